// The fraction calculator's typed expression and the fraction evaluator on arbitrary text.
#include "fractions/calculator.h"
#include "fractions/woyt.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)kv::calculateTyped(text);
  (void)kv::woyt(text, kv::FractionMode::Strict);
  (void)kv::woyt(text, kv::FractionMode::Tolerant);
  return 0;
}
