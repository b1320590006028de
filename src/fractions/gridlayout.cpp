#include "fractions/gridlayout.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

constexpr int kLabelWidth = 195, kLabelHeight = 315;

// Left of each label per cell, in the order of Lbl.
constexpr int kLabelLeft[kLabelCount][kCellCount] = {
    {0, 5760, 120, 5760, 0, 5760},            // o
    {510, 6510, 630, 6390, 630, 6390},        // a
    {510, 6480, 630, 6390, 630, 6390},        // b
    {1155, 7155, 1275, 7035, 1275, 7035},     // c
    {1860, 7860, 1980, 7740, 1980, 7740},     // d
    {1890, 7800, 2010, 7770, 2010, 7770},     // e
    {2475, 8355, 2595, 8355, 2595, 8355},     // f
    {3060, 8820, 3180, 8820, 3180, 8820},     // g
    {3090, 8880, 3195, 8850, 3210, 8850},     // h
    {3675, 9315, 3675, 9315, 3675, 9450},     // i
    {4290, 9930, 4290, 9930, 4290, 9930},     // j
    {4275, 9960, 4275, 9915, 4320, 9915},     // k
    {4650, 10410, 4770, 10410, 4755, 10410},  // L
    {5250, 10890, 5250, 10890, 5250, 10890},  // m
    {5250, 10920, 5250, 10890, 5250, 10890},  // n
};
// x range of Line1 .. Line5 per cell.
constexpr int kBarX[5][kCellCount][2] = {
    {{360, 840}, {6360, 6840}, {480, 960}, {6240, 6720}, {480, 960}, {6240, 6720}},
    {{1680, 2160}, {7680, 8160}, {1800, 2400}, {7560, 8040}, {1800, 2280}, {7560, 8040}},
    {{2880, 3360}, {8640, 9120}, {3000, 3480}, {8640, 9120}, {3000, 3480}, {8640, 9120}},
    {{4080, 4680}, {9720, 10320}, {4080, 4680}, {9720, 10320}, {4080, 4680}, {9720, 10320}},
    {{5040, 5640}, {10680, 11280}, {5040, 5640}, {10680, 11280}, {5040, 5640}, {10680, 11280}},
};

// Clear space kept between two neighbours, and beside the divider, in twips; a bar reaches this
// far beyond the numbers it stands under.
constexpr double kGapTwips = 45, kBarOverhangTwips = 30;
// No text is drawn smaller than this share of its design size.
constexpr double kMinScale = 0.4;
// A sign label that would touch the fraction before or after it moves this far at most, in
// twips, where there is room on its other side ("＝" after a bracket reaches the bar before it).
constexpr double kMaxShiftTwips = 150;

// One thing of the label row: the prefix o, a sign label, or a fraction (numerator, bar and
// denominator sharing one extent).
struct Element {
  std::vector<Lbl> labels;  // the visible ones
  int slot = 0;             // fraction slot 1..5, 0 for a sign or the prefix
  bool leftAnchored = false;
  double anchor = 0;   // x of the centre (or the left edge of o), px
  double natural = 0;  // text width at the design size, px
  double barFrom = 0, barTo = 0;
  bool bar = false;
  double scale = 1;

  bool isSign() const { return slot == 0 && !leftAnchored; }

  double textWidth() const { return natural * scale; }
  // The extent of the text (a fraction's numbers with a little of their bar); a bar without
  // numbers stands as the design draws it.
  double left(double overhang) const {
    if (leftAnchored) return anchor;
    if (slot > 0 && labels.empty()) return barFrom;
    return anchor - textWidth() / 2 - (slot > 0 ? overhang : 0);
  }
  double right(double overhang) const {
    if (leftAnchored) return anchor + textWidth();
    if (slot > 0 && labels.empty()) return barTo;
    return anchor + textWidth() / 2 + (slot > 0 ? overhang : 0);
  }
  // Shrinks the text so that the extent loses `by` pixels on one side; false when it is at its
  // smallest already.
  bool shrink(double by) {
    if (scale <= kMinScale || natural <= 0) return false;
    const double perScale = leftAnchored ? natural : natural / 2;
    scale = std::max(kMinScale, scale - by / perScale);
    return true;
  }
};

// The elements of row i: each sign shown and each fraction with its shown numbers or its bar, at
// the places the design gives them.
std::vector<Element> rowElements(const GridCell& cell, int i, double pxPerTwip, const TextWidth& width) {
  const auto px = [pxPerTwip](double twips) { return twips * pxPerTwip; };
  const auto shown = [&cell](Lbl l) { return cell[l].visible && !cell[l].caption.isEmpty(); };
  std::vector<Element> row;
  for (int slot = 0; slot <= 5; ++slot) {
    // The sign before the fraction (the prefix o before the first one), then the fraction.
    const Lbl sign = signBefore(slot == 0 ? 1 : slot);
    if (slot == 0 || slot > 1) {
      if (shown(sign)) {
        Element e;
        e.labels = {sign};
        e.leftAnchored = sign == Lbl::o;
        const int left = kLabelLeft[static_cast<int>(sign)][i];
        e.anchor = px(e.leftAnchored ? left : left + kLabelWidth / 2.0);
        e.natural = width(cell[sign].caption, kLabelPoints);
        row.push_back(e);
      }
      if (slot == 0) continue;
    }
    Element e;
    e.slot = slot;
    e.bar = cell.bars[static_cast<std::size_t>(slot)];
    e.barFrom = px(kBarX[slot - 1][i][0]);
    e.barTo = px(kBarX[slot - 1][i][1]);
    e.anchor = (e.barFrom + e.barTo) / 2;
    for (Lbl l : {numeratorOf(slot), denominatorOf(slot)})
      if (shown(l)) {
        e.labels.push_back(l);
        e.natural = std::max(e.natural, width(cell[l].caption, kLabelPoints));
      }
    if (!e.labels.empty() || e.bar) row.push_back(e);
  }
  return row;
}

// Keeps the row inside its column and its texts apart: signs move a little, then texts shrink.
void fitRow(std::vector<Element>& row, int i, double pxPerTwip) {
  const auto px = [pxPerTwip](double twips) { return twips * pxPerTwip; };
  // The row stays inside its column: the left one ends before the divider, the right one begins
  // after it and ends at the grid's edge.
  const double gap = px(kGapTwips), overhang = px(kBarOverhangTwips);
  const bool leftColumn = i % 2 == 0;
  const double lowest = leftColumn ? 0 : px(kDividerX) + gap;
  const double highest = leftColumn ? px(kDividerX) - gap : px(kGridRight + 120);
  // A sign that collides with a neighbour first moves towards the middle of the room between
  // its neighbours, a little at most.
  for (std::size_t k = 1; k + 1 < row.size(); ++k) {
    Element& e = row[k];
    if (!e.isSign()) continue;
    const double from = row[k - 1].right(overhang) + gap, to = row[k + 1].left(overhang) - gap;
    if (e.left(overhang) >= from && e.right(overhang) <= to) continue;
    const double most = px(kMaxShiftTwips);
    e.anchor = std::clamp((from + to) / 2, e.anchor - most, e.anchor + most);
  }
  // Each pass shrinks, of two neighbours that collide, the wider text first; a few passes settle
  // every row, since texts only ever get smaller.
  for (int pass = 0; pass < 8; ++pass) {
    bool changed = false;
    for (std::size_t k = 0; k + 1 < row.size(); ++k) {
      Element& a = row[k];
      Element& b = row[k + 1];
      double overlap = a.right(overhang) + gap - b.left(overhang);
      if (overlap <= 0.01) continue;
      Element& wider = a.textWidth() >= b.textWidth() ? a : b;
      Element& other = &wider == &a ? b : a;
      const double before = wider.scale;
      if (wider.shrink(overlap)) changed = true;
      overlap -= (before - wider.scale) * (wider.leftAnchored ? wider.natural : wider.natural / 2);
      if (overlap > 0.01 && other.shrink(overlap)) changed = true;
    }
    if (!row.empty()) {
      const double over = row.back().right(overhang) - highest;
      if (over > 0.01 && row.back().shrink(over)) changed = true;
      const double under = lowest - row.front().left(overhang);
      if (under > 0.01 && !row.front().leftAnchored && row.front().shrink(under)) changed = true;
    }
    if (!changed) break;
  }
}

}  // namespace

CellPlacement placeCell(const GridCell& cell, int i, double pxPerTwip, const TextWidth& width) {
  const auto px = [pxPerTwip](double twips) { return twips * pxPerTwip; };
  std::vector<Element> row = rowElements(cell, i, pxPerTwip, width);
  fitRow(row, i, pxPerTwip);
  const double gap = px(kGapTwips), overhang = px(kBarOverhangTwips);
  const bool leftColumn = i % 2 == 0;

  CellPlacement out;
  const int base = kRowBase[i / 2];
  for (std::size_t k = 0; k < row.size(); ++k) {
    const Element& e = row[k];
    const double points = kLabelPoints * e.scale;
    for (Lbl l : e.labels) {
      const double w = width(cell[l].caption, points);
      const int top = e.slot == 0 ? base + 240 : (isNumerator(l) ? base : base + 480);
      const double left = e.leftAnchored ? e.anchor : e.anchor - w / 2;
      out.labels.push_back({l, cell[l].caption, QRectF(left, px(top), w, px(kLabelHeight)), points});
    }
    if (e.bar) {
      // A bar stands where the design puts it, at least as long as its numbers and a little
      // longer, and stops short of the text beside it and of the divider.
      double from = std::min(e.barFrom, e.left(overhang)), to = std::max(e.barTo, e.right(overhang));
      if (k > 0) from = std::max(from, row[k - 1].right(overhang) + gap);
      if (k + 1 < row.size()) to = std::min(to, row[k + 1].left(overhang) - gap);
      to = std::min(to, leftColumn ? px(kDividerX) : px(kGridRight + 120));
      if (!e.labels.empty()) {
        from = std::min(from, e.left(overhang));
        to = std::max(to, e.right(overhang));
      }
      out.bars.push_back({e.slot, from, to, px(base + 360)});
    }
  }
  return out;
}

}  // namespace kv
