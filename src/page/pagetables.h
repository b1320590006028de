#pragma once
// The tables a page's parse will make, counted before it is parsed, as Qt's parser lays their cells
// out (Qt 6.4's HTML importer): a table of as many rows as its rows and as many columns as its widest
// row, each cell placed past the columns the cells of the rows above still span, and every place of
// it a cell of the document, made and then merged into a cell that spans it, or left empty, where the
// page wrote none.  A table of 500 rows, each a cell spanning the rows below, is 1,000 elements and
// 250,000 places: what its parse costs is in the places its elements do not count.
#include <vector>

namespace kv {

class TablePlaces {
public:
  // Followed no further once its places pass `most`: a count past it says enough.
  explicit TablePlaces(long long most) : most_(most) {}
  // A table opens, inside those open.
  void open();
  // A row of the innermost table open.
  void row();
  // A cell of the innermost table's last row, spanning `columns` columns and `rows` rows (as the
  // parser reads them: less than one is one).
  void cell(long long columns, long long rows);
  // The innermost table open ends.
  void close();

  // The tables the parse makes of those read: each of at least a row and a cell.
  long long tables() const;
  // The places of the tables closed and of those open as far as they are read.
  long long places() const { return closed_ + open_; }
  // The places no cell of the page's own stands at first: those its spans cover beyond their first,
  // and those left empty.
  long long placesBeyondCells() const { return places() - cells_; }

private:
  struct Grid {
    long long rows = 0, columns = 0;
    long long column = 0;  // where the last row's next cell goes
    struct Span {
      long long rowEnd = 0, columns = 1;
    };
    std::vector<Span> spans;  // at each column, the cell of the rows so far that covers it last
  };
  void grew(const Grid& grid, long long before);
  long long most_;
  std::vector<Grid> grids_;
  long long tables_ = 0, cells_ = 0, closed_ = 0, open_ = 0;
};

}  // namespace kv
