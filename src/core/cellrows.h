#pragma once
// Paragraphs of cells that a generator writes as rows of related items: a line of one pattern
// (41×69, 410×69, 41×690 ...), or a block of congruences whose columns are the systems.  The
// text keeps its cells as written (it is saved and copied as it is); the layout asks here how
// many cells make a row and keeps every row whole on its line.  Only the generator knows its
// rows, so it names them as it writes the paragraph.
#include <QHash>
#include <QString>

namespace kv {

class CellRows {
public:
  // `paragraph` (its cells, without the line break) stands in rows of `perRow` cells.
  void add(const QString& paragraph, int perRow) {
    if (perRow > 0 && !paragraph.isEmpty()) rows_.insert(paragraph, perRow);
  }
  // Cells per row of a paragraph written so; 0 for any other text.
  int perRow(const QString& paragraph) const { return rows_.value(paragraph, 0); }
  bool empty() const { return rows_.isEmpty(); }

private:
  QHash<QString, int> rows_;
};

}  // namespace kv
