// The control words that set the character and the paragraph properties of the current group.
#include "document/rtfinternal.h"

#include "core/twips.h"

#include <algorithm>
#include <array>

namespace kv::rtfdetail {

// Compares the word's name alone, without its parameter, against the thirteen names
// applyCharacterWord acts on; any other name gives false.
bool isCharacterWord(const QByteArray& w) {
  static constexpr std::array<const char*, 13> kWords{"plain", "cf", "highlight", "cb", "chcbpat", "f", "fs",
                                                      "v",     "b",  "i",         "ul", "ulnone",  "strike"};
  return std::any_of(kWords.begin(), kWords.end(), [&](const char* k) { return w == k; });
}

void applyCharacterWord(GroupState& g, const QByteArray& w, std::optional<int> p) {
  // A toggle word with no parameter or a nonzero one turns its property on: \b sets bold, \b0
  // clears it.
  const bool on = p.value_or(1) != 0;
  // \plain puts back every character property this function sets: font and size to -1, colours to
  // index 0.
  if (w == "plain") {
    g.font = -1;
    g.halfPoints = -1;
    g.bold = g.italic = g.underline = g.strike = g.hidden = false;
    g.colour = g.background = 0;
  } else if (w == "cf") {
    // A missing or negative colour index becomes 0.
    g.colour = std::max(0, p.value_or(0));
  } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
    g.background = std::max(0, p.value_or(0));
  } else if (w == "f") {
    g.font = p.value_or(0);
  } else if (w == "fs") {
    // With no parameter the size is 24 half-points, 12 points. \fs counts half-points, so the cap
    // is twice the point bound.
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
    // Underline ends whatever the parameter.
    g.underline = false;
  } else if (w == "strike") {
    g.strike = on;
  }
}

}  // namespace kv::rtfdetail

namespace kv::rtfdetail {

// The seventeen names applyParagraphWord acts on, compared exactly.
bool isParagraphWord(const QByteArray& w) {
  static constexpr std::array<const char*, 17> kWords{"pard", "ql", "qc", "qr", "qj",     "li",   "lin",
                                                      "ri",   "rin", "fi", "sb", "sa", "sl", "slmult",
                                                      "ls",   "ilvl", "outlinelevel"};
  return std::any_of(kWords.begin(), kWords.end(), [&](const char* k) { return w == k; });
}

void applyParagraphWord(ParagraphProps& g, const QByteArray& w, std::optional<int> p) {
  // Both clamps are worked out for every word, but only the indent and spacing words use them. A
  // negative indent or spacing becomes 0: \li-200 gives 0.
  const int indent = std::clamp(p.value_or(0), 0, kMaxIndentTwips);
  const int spacing = std::clamp(p.value_or(0), 0, kMaxSpacingTwips);
  if (w == "pard") g = {};
  else if (w == "ql") g.align = ParagraphProps::Left;
  else if (w == "qc") g.align = ParagraphProps::Centre;
  else if (w == "qr") g.align = ParagraphProps::Right;
  else if (w == "qj") g.align = ParagraphProps::Justify;
  else if (w == "li" || w == "lin") g.left = indent;
  else if (w == "ri" || w == "rin") g.right = indent;
  // A hanging first line goes back at most to the paragraph's left edge.
  else if (w == "fi") g.first = std::clamp(p.value_or(0), -kMaxIndentTwips, kMaxIndentTwips);
  else if (w == "sb") g.before = spacing;
  else if (w == "sa") g.after = spacing;
  else if (w == "ls") g.list = std::max(0, p.value_or(0));
  else if (w == "ilvl") g.level = std::clamp(p.value_or(0), 0, kMaxListLevels - 1);
  else if (w == "sl") g.line = std::clamp(p.value_or(0), -kMaxLineTwips * kMaxLineMultiple, kMaxLineTwips * kMaxLineMultiple);
  else if (w == "slmult") g.lineMultiple = p.value_or(1) != 0;
  else if (w == "outlinelevel") {
    const int level = p.value_or(0);
    // A level outside 0 to kOutlineLevels-1 clears the outline level rather than clamping it.
    g.outline = level >= 0 && level < kOutlineLevels ? std::optional(level) : std::nullopt;
  }
}

// A negative \sl is a fixed height of its absolute value and 0 is single spacing. With \slmult,
// 240 twips is one line. Otherwise the value is a minimum height. Twips are turned into pixels by
// kTwipsPerPixel.
LineSpacing lineSpacingOf(const ParagraphProps& g) {
  if (g.line < 0) return {LineSpacing::Fixed, std::min(-g.line, kMaxLineTwips) / double(kTwipsPerPixel)};
  if (g.line == 0) return {};
  if (g.lineMultiple) {
    // Single spacing written as a multiple (\sl240\slmult1) is single spacing.
    const int line = std::min(g.line, 240 * kMaxLineMultiple);
    if (line == 240) return {};
    // For example, \sl360\slmult1 gives 360 × 100 / 240 = 150 percent.
    return {LineSpacing::Proportional, line * 100.0 / 240};
  }
  return {LineSpacing::Minimum, std::min(g.line, kMaxLineTwips) / double(kTwipsPerPixel)};
}

// Maps a Qt block format's line height back to the same LineSpacing kinds. Any other height type
// is taken as single spacing.
LineSpacing lineSpacingOf(const QTextBlockFormat& f) {
  switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight: return {LineSpacing::Proportional, f.lineHeight()};
    case QTextBlockFormat::MinimumHeight: return {LineSpacing::Minimum, f.lineHeight()};
    case QTextBlockFormat::FixedHeight: return {LineSpacing::Fixed, f.lineHeight()};
    default: return {};
  }
}

}  // namespace kv::rtfdetail
