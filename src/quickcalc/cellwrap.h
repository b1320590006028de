#pragma once
// The sheets and papers run their items on in 82-character cells with no line break between
// them.  On screen, as in print, the box lays each paragraph of cells out in columns (see
// document/cellcolumns.h): every line starts with a cell, a line holds as many as fit (up to
// four), and an item is never split over two lines.
#include "document/cellcolumns.h"

class QTextEdit;

namespace kv {

inline constexpr int kCellWidth = kSheetCell;

// Lays the cells of `box` out in columns from now on, following its width, its font and the
// document it shows.
void wrapAtWholeCells(QTextEdit& box);

}  // namespace kv
