// The control words that set the character properties of the current group.
#include "platform/rtfinternal.h"

#include <algorithm>
#include <array>

namespace kv::rtfdetail {

bool isCharacterWord(const QByteArray& w) {
  static constexpr std::array<const char*, 13> kWords{"plain", "cf", "highlight", "cb", "chcbpat", "f", "fs",
                                                      "v",     "b",  "i",         "ul", "ulnone",  "strike"};
  return std::any_of(kWords.begin(), kWords.end(), [&](const char* k) { return w == k; });
}

void applyCharacterWord(GroupState& g, const QByteArray& w, std::optional<int> p) {
  // A toggle word without a parameter turns its property on, and only a parameter of 0 turns it
  // off: \b sets bold, \b0 clears it.
  const bool on = p.value_or(1) != 0;
  if (w == "plain") {
    // A font or size of -1 makes the reader fall back to the document's default font and default
    // type size.
    g.font = -1;
    g.halfPoints = -1;
    g.bold = g.italic = g.underline = g.strike = g.hidden = false;
    g.colour = g.background = 0;
  } else if (w == "cf") {
    // A negative index becomes 0, the automatic colour: \cf-3 gives 0.
    g.colour = std::max(0, p.value_or(0));
  } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
    g.background = std::max(0, p.value_or(0));
  } else if (w == "f") {
    g.font = p.value_or(0);
  } else if (w == "fs") {
    // The size is in half-points: no parameter gives 24, which is 12 points, and any size is
    // capped at kMaxTypePoints.
    g.halfPoints = std::min(p.value_or(24), 2 * kMaxTypePoints);
  } else if (w == "v") {
    g.hidden = on;
  } else if (w == "b") {
    g.bold = on;
  } else if (w == "i") {
    g.italic = on;
  } else if (w == "ul") {
    g.underline = on;
  } else if (w == "ulnone") {
    g.underline = false;
  } else if (w == "strike") {
    g.strike = on;
  }
}

}  // namespace kv::rtfdetail
