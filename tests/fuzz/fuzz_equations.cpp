// Arbitrary key sequences into the three equation windows.  The first byte picks the window;
// every further byte is one key, mostly from the keys the windows react to.
#include "equations/equationwindows.h"

#include <cstdint>

namespace {
constexpr char16_t kKeys[] = u"0123456789.+-*\\/()[]{}x^:=\r\bcm 12x=+";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kv::eq::整式方程器 simplifier;
  kv::eq::一元二次方程器 quadratic;
  kv::eq::一元一次方程器 linear;
  kv::eq::EquationWindow* windows[] = {&simplifier, &quadratic, &linear};
  kv::eq::EquationWindow& w = *windows[data[0] % 3];
  constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]) - 1;
  for (size_t i = 1; i < size; ++i) {
    const uint8_t b = data[i];
    // The high bit passes the byte itself on as a key code; otherwise it picks a useful key.
    w.key(b & 0x80 ? static_cast<char16_t>(b & 0x7F) : kKeys[b % kKeyCount]);
  }
  (void)w.lines();
  return 0;
}
