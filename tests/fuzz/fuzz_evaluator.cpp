// The calculator's typed formula: any text must give a value, an error or nothing.
#include "core/evaluator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const kv::EvalResult r = kv::evaluate(text);
  if (r.ok() && !std::isfinite(r.value)) std::abort();  // an overflow must be an error
  if (r.failed() && r.error.isEmpty()) std::abort();     // every error says why
  (void)r.text();
  return 0;
}
