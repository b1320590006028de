#include "page/pagetables.h"

#include <algorithm>

namespace kv {

void TablePlaces::open() { grids_.emplace_back(); }

long long TablePlaces::tables() const {
  long long open = 0;
  for (const Grid& g : grids_) open += g.rows * g.columns > 0 ? 1 : 0;
  return tables_ + open;
}

void TablePlaces::grew(const Grid& grid, long long before) { open_ += grid.rows * grid.columns - before; }

void TablePlaces::row() {
  if (grids_.empty()) return;
  Grid& g = grids_.back();
  const long long before = g.rows * g.columns;
  ++g.rows;
  g.column = 0;
  grew(g, before);
}

void TablePlaces::cell(long long columns, long long rows) {
  if (grids_.empty()) return;
  Grid& g = grids_.back();
  if (g.rows == 0) row();
  ++cells_;
  // A span past every bound is as good as the bound: the table is past it either way.
  columns = std::clamp(columns, 1LL, most_ + 1);
  rows = std::clamp(rows, 1LL, most_ + 1);
  const long long before = g.rows * g.columns, row = g.rows - 1;
  // Past the columns still covered by cells of the rows above, a cell at a time as the parser passes them.
  while (g.column < std::ssize(g.spans) && g.spans[static_cast<std::size_t>(g.column)].rowEnd > row)
    g.column += g.spans[static_cast<std::size_t>(g.column)].columns;
  const long long first = g.column;
  g.column += columns;
  g.columns = std::max(g.columns, g.column);
  grew(g, before);
  // A table past every bound is not followed further: its count already says it.
  if (places() > most_) return;
  if (std::ssize(g.spans) < g.column) g.spans.resize(static_cast<std::size_t>(g.column));
  for (long long c = first; c < g.column; ++c)
    g.spans[static_cast<std::size_t>(c)] = {row + rows, columns};
}

void TablePlaces::close() {
  if (grids_.empty()) return;
  const Grid& g = grids_.back();
  open_ -= g.rows * g.columns;
  closed_ += g.rows * g.columns;
  // One of no row or no cell the parse makes no table of.
  if (g.rows * g.columns > 0) ++tables_;
  grids_.pop_back();
}

}  // namespace kv
