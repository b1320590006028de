#pragma once
// Where the labels and bars of the fraction grid stand on the window, in pixels: the twip places
// of the window's design, with every text that would reach a neighbour drawn smaller.  The design
// gives each label a fixed place and lets it grow with its caption, so a long caption ("解X＝", a
// four-digit numerator, the whole part of a mixed number) would cover the numbers beside it or
// cross the divider between the columns; here each stays at its place and is drawn at the size
// at which it keeps clear of its neighbours (a sign label may first step aside a little, within
// its cell, where the room beside it allows).
#include "fractions/fractionwindow.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace kv {

inline constexpr double kLabelPoints = 15.75;  // the labels' design size
inline constexpr int kDividerX = 5640;         // the vertical line between the columns, in twips
inline constexpr int kGridRight = 11415, kGridBottom = 8715;

struct PlacedLabel {
  Lbl label;
  QString caption;
  QRectF rect;    // the caption's extent, as wide as its text at `points`
  double points;  // the size it is drawn at
};

struct PlacedBar {
  int slot;  // 1..5
  double from, to, y;
};

struct CellPlacement {
  std::vector<PlacedLabel> labels;
  std::vector<PlacedBar> bars;
};

// The width in pixels of `text` at `points` in the labels' face.
using TextWidth = std::function<double(const QString& text, double points)>;

// The visible labels and bars of cell `i`, `pxPerTwip` pixels to the twip.
CellPlacement placeCell(const GridCell& cell, int i, double pxPerTwip, const TextWidth& width);

// Twip places of the grid's controls, shared with the painting of the text boxes.
inline constexpr int kRowBase[] = {1800, 4800, 7920};
inline constexpr int kBoxTop[] = {240, 2640, 5760};
inline constexpr int kBoxHeight[] = {1455, 2055, 2055};

}  // namespace kv
