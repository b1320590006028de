// Arbitrary key sequences into the linear-system window 二元一次方程器; every byte is one key,
// mostly from the keys the window reacts to.
#include "equations/linsyswindow.h"

#include <cstdint>

namespace {
constexpr char16_t kKeys[] = u"0123456789./+-*\\()[]=xyXY\r\bgGcm 12x=+y";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::eq::二元一次方程器 w;
  constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]) - 1;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    // The high bit passes the byte itself on as a key code; otherwise it picks a useful key.
    w.key(b & 0x80 ? static_cast<char16_t>(b & 0x7F) : kKeys[b % kKeyCount]);
  }
  (void)w.lines();
  return 0;
}
