#pragma once
// Sheets and papers run their items on in padded cells (an item's text and blanks up to a fixed
// width, 82 characters on the sheets and papers) with no line break between them.  In a
// document face every blank is as wide as a digit, so a cell of 82 characters fills a printed
// line and a paper of 100 items takes four pages.  The texts must keep their cells (they are
// saved and copied as they are), so the columns are made in the layout only: the blanks that
// end each cell are drawn narrower or wider, so that every cell of a paragraph is one column
// wide and a line holds as many columns as fit (up to four).  A line of labels that begins with
// blanks (the paper's header "编号：… 学校：…") keeps its blanks in proportion, narrowed so that it
// stands on one line.  A paragraph that its generator wrote as rows of related items (a pattern
// 41×69, 410×69, 41×690; the congruences of a system) stands a row to a line, where a row is
// wider than the line in smaller type down to a size a pupil still reads and then in narrower
// type, so that no row is parted and the items of one place in the rows stand one below the
// other (each solution of the congruence systems under its system).  Typing an answer into a
// cell moves no other item while the items still fit their columns.  A saved file keeps the rows
// (see paragraphRows), so that they come back as rows when it is opened again.
#include <QSyntaxHighlighter>
#include <QTextFormat>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPagedPaintDevice;
class QTextBlock;
class QTextDocument;
class QTextEdit;

namespace kv {

inline constexpr int kMaxColumns = 4;
inline constexpr int kSheetCell = 82;  // the cells of the sheets and papers
// The exercise window's drills have cells of their own widths (about 10 to 65 characters), each
// drill its own, and a width may be one character off where an item's length was counted
// before its last digit: a line holds as many whole cells as fit, up to this many.
inline constexpr int kMaxDrillColumns = 12;

// Which paragraphs are runs of cells, and how wide a column is at least.
enum class CellKind {
  // Cells of `cellWidth` characters, and key lines of long cells; a column is as wide as the
  // paragraph's widest item and three blanks (the cells' blanks are much wider than an answer).
  Sheet,
  // Cells of any width that the paragraph shows: all of one width, or items ending in runs of
  // blanks of about one length; a column is as wide as the widest cell with its blanks (they
  // are the room for the answer).  Word problems and other text wrap as text.
  Drill,
  // Only the paragraphs that stand in rows; everything else as it is (a document that no window
  // lays out, printed as it was read).
  RowsOnly,
};

// How many cells make a row of a paragraph that stands in rows is a property of the paragraph
// itself, in its block format: set where a generator writes it (the generator knows its rows) and
// where a file that kept its rows is read (another day, another window), kept while it is typed
// into, and read alike by the layout, a save and a print.
inline constexpr int kRowsProperty = QTextFormat::UserProperty + 0x52;
// No row of a generator holds more cells than this; a larger count read from a file names no rows.
inline constexpr int kMaxRowCells = 32;
// Cells per row of `block`; 0 where its cells flow.
int blockRows(const QTextBlock& block);
// `block` stands in rows of `perRow` cells from now on (0: its cells flow).
void setBlockRows(const QTextBlock& block, int perRow);
// The paragraphs of `doc` between the positions `from` and `to` (what a paste put there) that hold
// the text of a paragraph standing in rows stand in rows like it: a section's rows copied and pasted,
// as plain text or through another program, are set as the rows they were copied from.  The others
// the paste made flow, whatever paragraph the paste was made in.
void rowsLikeTheirOriginals(QTextDocument& doc, int from, int to);

// The cells of a paragraph that stands in rows: `perRow` of them to a row, each ending before
// `ends[k]` (the first starts at 0, the last ends with the paragraph).
struct ParagraphRows {
  int perRow = 0;
  std::vector<int> ends;
  bool empty() const { return perRow <= 0; }
};
// How `block` stands in rows, its cells cut as the window that lays out its document cuts them;
// empty where its cells flow or no longer make whole rows.  What a save writes as rows, so that
// they come back as rows.
ParagraphRows paragraphRows(const QTextBlock& block);

// The kind of columns `doc` is laid out in by the window that shows it (wrapInColumns records it
// on the document); RowsOnly for a document that no window shows.
CellKind columnsKind(const QTextDocument& doc);

struct CellSegment;
struct Laid;

// The type a row is set in: its size and its width, each in percent of the document's type.  A
// row wider than the line is set smaller, down to a size a pupil still reads; past that it keeps
// that size and is set narrower, so that it still stands whole under its columns (the five
// solutions of the congruence systems on a narrow window or on A4).
struct RowType {
  int percent = 100;
  int stretch = 100;
  bool operator==(const RowType&) const = default;
};

class CellColumns final : public QSyntaxHighlighter {
  Q_OBJECT
public:
  // `lineWidth` gives the width, in the document's layout pixels, that its lines have; a
  // paragraph of `cellWidth`-character cells is cut into them, other paragraphs at their long
  // runs of blanks.  A paragraph that stands in rows (blockRows) stands a row to a line, each row
  // whole, its cells in as many columns as a row has (in smaller type where a row is wider than
  // the line).
  CellColumns(QTextDocument* doc, std::function<double()> lineWidth, int cellWidth = kSheetCell,
              CellKind kind = CellKind::Sheet);
  int cellWidth() const { return cellWidth_; }
  CellKind kind() const { return kind_; }
  // Lays every paragraph out afresh, for a new line width or font.  Between such layouts a
  // paragraph that is typed into keeps its columns while its items fit them.
  void relayOut();
protected:
  void highlightBlock(const QString& text) override;

private:
  // Rows of `rows` cells, a row to a line, in the type (size and width) that the paragraphs of
  // rows next to it share; none when no type fits.  `steady` is kept if every item still fits
  // its column in it.
  std::optional<RowType> layRows(const std::vector<CellSegment>& segs, int rows, std::optional<RowType> steady,
                                 double usable);
  // A line of labels and blanks to write in ("编号：… 学校：…"), narrowed in proportion to stand
  // on one line.
  void layLabels(const std::vector<CellSegment>& segs, double usable);
  // Items that flow in columns, as many to a line as fit; `now` gets the columns laid.
  void layColumns(const std::vector<CellSegment>& segs, bool steady, const Laid& was, Laid& now, double line,
                  double usable);
  // The current block's characters [from, to) in the row type `type`, their letter spacing
  // `spacingPercent` unless it is negative.
  void formatRange(int from, int to, const RowType& type, double spacingPercent);

  // A paragraph's own cells in rows of `rows` (0 where they make no whole rows) and the largest
  // type its rows fit in columns `column` wide.
  struct OwnRows {
    std::size_t cells = 0;
    std::optional<RowType> type;
  };
  OwnRows ownRows(const QTextBlock& block, int rows, double column);

  std::function<double()> lineWidth_;
  int cellWidth_;
  CellKind kind_;
  bool fresh_ = false;
  // While every paragraph is laid out afresh: each paragraph's OwnRows, by its number.
  std::unordered_map<int, OwnRows> ownRows_;
};

// Lays the cells of `box` out in columns of `kind` from now on, following its width, its font and
// the document it shows (a file opened into it included).
void wrapInColumns(QTextEdit& box, CellKind kind);

// `doc` laid out on the pages of `printer` (its page size, orientation and margins), in the
// columns of its kind (columnsKind): a copy, paginated, whose page count and lines are those that
// printDocument prints.
std::unique_ptr<QTextDocument> layOutForPages(const QTextDocument& doc, const QPagedPaintDevice& printer);

// Prints `doc` on `printer` as layOutForPages lays it out.
void printDocument(const QTextDocument& doc, QPagedPaintDevice& printer);

}  // namespace kv
