#pragma once
// The sheets and papers run their items on in 82-character cells with no line break between
// them, and the box wraps them.  Wrapped at the box's own width, a line usually ends inside the
// text of a cell, so that an item is split over two lines ("3.2 ×11 + 3.2 ×18 + 3.2" and "×71")
// and the cells after it lose their columns.  This keeps the box's wrap width a whole number of
// cells wide (as many as fit, at least one), so that every line starts with a cell.
class QTextEdit;

namespace kv {

inline constexpr int kCellWidth = 82;

// Keeps `box` wrapped at whole cells from now on, following its size and font.
void wrapAtWholeCells(QTextEdit& box, int cellWidth = kCellWidth);

// The wrap width, in pixels, that the box gets for a viewport `viewportWidth` pixels wide.
int wholeCellWrapWidth(const QTextEdit& box, int viewportWidth, int cellWidth = kCellWidth);

}  // namespace kv
