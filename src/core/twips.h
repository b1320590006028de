#pragma once
// Twips, the unit the windows' layouts are given in: 1/1440 inch.

namespace kv {

inline constexpr int kTwipsPerInch = 1440;
// At 96 dots per inch, the program's reference screen.
inline constexpr int kTwipsPerPixel = 15;

// Twips to pixels of a device of `dotsPerInch`.
inline double twipsToPixels(double twips, double dotsPerInch) { return twips * dotsPerInch / kTwipsPerInch; }

}  // namespace kv
