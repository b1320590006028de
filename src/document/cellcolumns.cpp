#include "document/cellcolumns.h"
#include "document/unloadeddocument.h"
#include "document/rtflimits.h"
#include "document/rtfpicture.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPointer>
#include <QSignalBlocker>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kv {

struct CellSegment {
  int text = 0, pad = 0, end = 0;  // the item text [text, pad), its blanks [pad, end)
};

// How a paragraph was last laid out, kept in its block's state: a paragraph that is typed into
// keeps its rows, its columns and its type for as long as its items fit them.
struct Laid {
  int rows = 0;     // cells per row as the generator wrote them; 0: the cells flow
  int columns = 0;  // 0: not laid out in columns
  RowType type;
};

namespace {

using Segment = CellSegment;

// A block longer than this is no sheet: it is left as it is, so that a huge opened file costs
// nothing here.
constexpr int kMaxBlock = 200'000;
// Cells whose items are at least this long are a sheet's or a key's even where their lengths
// differ (a key line is as long as its answer makes it).
constexpr int kLongCell = 40;

// Where no cell width marks the cells, the blanks that end them are runs of this many or more
// (an item's text may hold two blanks in a row, "867 -  702").
constexpr int kPadRun = 6;

// The cells of a paragraph of `cell`-character cells, each item's own text without the blanks
// that fill its cell; none when the paragraph is not such a run of cells.
std::vector<Segment> fixedCells(const QString& text, int cell) {
  const int n = static_cast<int>(text.size());
  if (cell < 2 || n < 2 * cell || n % cell != 0) return {};
  std::vector<Segment> out;
  for (int at = 0; at < n; at += cell) {
    if (text[at + cell - 1] != u' ') return {};
    int pad = at + cell;
    while (pad > at && text[pad - 1] == u' ') --pad;
    out.push_back({at, pad, at + cell});
  }
  return out;
}

// Text and the runs of blanks (of at least `run` blanks) that end its parts.
std::vector<Segment> paddedParts(const QString& text, int run = kPadRun) {
  std::vector<Segment> out;
  int start = 0;
  const int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n) {
    if (text[i] != u' ') {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && text[j] == u' ') ++j;
    if (j - i >= run || (i == 0 && j - i >= 2)) {
      out.push_back({start, i, j});
      start = j;
    }
    i = j;
  }
  if (start < n) out.push_back({start, n, n});
  return out;
}

// A drill's cells all of one width: the narrowest width of at least this many characters that
// cuts the paragraph into parts that each begin with an item and end in a blank.
constexpr int kLeastDrillCell = 4;

// A cell whose item holds a run of this many blanks may hold two items (its width a multiple of
// the true one, or a sentence cut by chance); items with such runs are found by their blanks.
constexpr int kItemGap = 2;
// Fewer cells than this are no run of cells (two halves of a sentence may end in blanks).
constexpr int kLeastEvenCells = 3;

std::vector<Segment> evenCells(const QString& text) {
  const int n = static_cast<int>(text.size());
  const QString gap(kItemGap, u' ');
  const auto oneItem = [&](const Segment& s) {
    return s.pad > s.text && text[s.text] != u' ' && QStringView(text).mid(s.text, s.pad - s.text).indexOf(gap) < 0;
  };
  for (int cell = kLeastDrillCell; kLeastEvenCells * cell <= n; ++cell) {
    if (n % cell != 0) continue;
    std::vector<Segment> cells = fixedCells(text, cell);
    if (!cells.empty() && std::all_of(cells.begin(), cells.end(), oneItem)) return cells;
  }
  return {};
}

// Whether the cells' lengths (item and blanks) are about one: at least two, and all but a
// quarter (or one) within a few characters of the middle one (an item too long for its cell runs on into
// the next, and the two stand as one).
bool aboutOneLength(std::vector<int> lengths) {
  if (lengths.size() < 2) return false;
  std::sort(lengths.begin(), lengths.end());
  const int middle = lengths[lengths.size() / 2];
  const int slack = std::max(4, middle / 4);
  const auto near = std::count_if(lengths.begin(), lengths.end(), [&](int l) { return std::abs(l - middle) <= slack; });
  const long count = static_cast<long>(lengths.size());
  return near >= 2 && near >= count - std::max(1L, count / 4);
}

// The items of a key that closes each item with one blank ("解：x=22+90k(k为自然数) 解：x=…"):
// items of one kind, each opening as the first does, the paragraph ending in the last one's
// blank.  None when the paragraph is anything else (a sentence ends in no blank).
std::vector<Segment> blankClosedItems(const QString& text) {
  const int n = static_cast<int>(text.size());
  if (n < 4 || text[n - 1] != u' ' || text.contains(QStringLiteral("  "))) return {};
  const QStringView opening = QStringView(text).left(2);
  std::vector<Segment> out;
  int start = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] != u' ') continue;
    if (i - start < 2 || QStringView(text).mid(start, 2) != opening) return {};
    out.push_back({start, i, i + 1});
    start = i + 1;
  }
  if (out.size() < 2) return {};
  return out;
}

// The cells of a drill's paragraph, or none when it is text (a word problem, a solution).  An
// item may hold a blank or two ("(  ) - 42= 46", "42x≡46  (mod72)"), a cell may be a character
// longer or shorter than the next: the parts are cut at the shortest runs of blanks that give
// cells of about one length.  A line of two items apart ("42的因数有：…      42的倍数有：…") is
// two cells.
std::vector<Segment> drillCells(const QString& text) {
  if (text.isEmpty() || text[0] == u' ') return {};
  if (std::vector<Segment> items = blankClosedItems(text); !items.empty()) return items;
  if (std::vector<Segment> cells = evenCells(text); !cells.empty()) return cells;
  // A line of two items apart ends in text, not in a cell's blanks: its two items are its cells,
  // whatever runs of blanks each holds (the factors "1  2  3", a solution "x=…   y =…").
  if (text.back() != u' ') {
    std::vector<Segment> two = paddedParts(text, kPadRun);
    if (two.size() == 2) return two;
  }
  for (int run = 2; run <= kPadRun; ++run) {
    std::vector<Segment> segs = paddedParts(text, run);
    std::vector<int> lengths;
    for (const Segment& s : segs)
      if (s.end > s.pad) lengths.push_back(s.end - s.text);
    if (lengths.size() < 2) break;
    if (aboutOneLength(lengths)) return segs;
  }
  std::vector<Segment> segs = paddedParts(text, kPadRun);
  if (segs.size() >= 2) return segs;
  return {};
}

// A paragraph in rows holds at most this many cells (the congruence systems, the largest, 15), and
// shares its type with at most this many paragraphs of rows on either side (a pattern's 8 rows):
// a file that names rows costs the layout no more than the generators' sheets do.
constexpr std::size_t kMaxCellsInRows = 256;
constexpr int kMaxSharingRows = 32;

// Whether the cells `segs` can stand in rows of `rows`: a whole number of rows, each cell an
// item.
bool rowCells(const std::vector<Segment>& segs, int rows) {
  return rows > 0 && !segs.empty() && segs.size() <= kMaxCellsInRows &&
         segs.size() % static_cast<std::size_t>(rows) == 0 &&
         std::all_of(segs.begin(), segs.end(), [](const Segment& s) { return s.pad > s.text; });
}

// The cells of a paragraph as a window of `kind` cuts them; a paragraph in rows of `rows` that
// such a window would not cut into whole rows (a drill's rows opened in a paper's window) is cut
// as a drill's, as its generator wrote it.
std::vector<Segment> cutCells(const QString& text, CellKind kind, int cellWidth, int rows) {
  std::vector<Segment> segs = kind == CellKind::Sheet ? fixedCells(text, cellWidth) : drillCells(text);
  if (rows > 0 && kind == CellKind::Sheet && !rowCells(segs, rows)) {
    std::vector<Segment> drill = drillCells(text);
    if (rowCells(drill, rows)) return drill;
  }
  // A row of one cell is the whole paragraph, its item and the blanks that end it (a cell ends in
  // its blanks; a sentence that ends in none is no cell).
  if (rows == 1 && segs.empty() && text.size() > 1 && text[0] != u' ' && text.back() == u' ') {
    qsizetype pad = text.size();
    while (pad > 0 && text[pad - 1] == u' ') --pad;
    segs.push_back({0, static_cast<int>(pad), static_cast<int>(text.size())});
  }
  return segs;
}

// The font of `f` in the row type `t` (a font sized in pixels keeps its size).
QFont typed(QFont f, const RowType& t) {
  if (t.percent != 100 && f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * t.percent / 100.0);
  if (t.stretch != 100) f.setStretch(t.stretch);
  return f;
}

// Width of the block's characters [from, to) in the fonts the document gives them, in the row
// type `type`.
double widthOf(const QTextBlock& block, const QFont& base, int from, int to, const RowType& type = {}) {
  double w = 0;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const int a = std::max(from, f.position() - block.position());
    const int b = std::min(to, f.position() - block.position() + f.length());
    if (a >= b) continue;
    const QFont font = typed(f.charFormat().font().resolve(base), type);
    w += QFontMetricsF(font).horizontalAdvance(block.text().mid(a, b - a));
  }
  return w;
}

QTextCharFormat spacing(double percent) {
  QTextCharFormat f;
  f.setFontLetterSpacingType(QFont::PercentageSpacing);
  f.setFontLetterSpacing(std::max(1.0, percent));
  return f;
}

// The state keeps a row's cells in 6 bits (kMaxRowCells), its columns and type in 8 and 7 each.
int encode(const Laid& l) {
  return (l.type.stretch << 22) | (l.rows << 16) | (l.type.percent << 8) | l.columns;
}
Laid decode(int state) {
  if (state < 0) return {};
  return {(state >> 16) & 0x3f, state & 0xff, {(state >> 8) & 0xff, state >> 22}};
}

// Rows are set no narrower than this percent of their natural width; a narrower line lets them
// flow.
constexpr int kLeastPercent = 30;
// Rows are set no smaller than this percent of the type size (9.6 points of the sheets' 12): a
// row wider than the line at this size is set narrower instead.
constexpr int kReadablePercent = 80;
// Blanks that stand at least between two items of a row, at the row's type size.
constexpr double kRowGap = 2.0;
// While a paragraph is typed into, its columns stay as long as each item leaves this much of a
// blank free in its column.
constexpr double kSteadyGap = 0.5;

// A heading among the lines of a key ("二、简算下面各题：") stands on a line of its own and does
// not set the columns' width.
bool isHeading(const QString& text, const CellSegment& s, bool drill) {
  return !drill && s.pad > s.text && text[s.pad - 1] == u'：';
}

}  // namespace

CellColumns::CellColumns(QTextDocument* doc, std::function<double()> lineWidth, int cellWidth, CellKind kind)
    : QSyntaxHighlighter(doc), lineWidth_(std::move(lineWidth)), cellWidth_(cellWidth), kind_(kind) {}

void CellColumns::relayOut() {
  fresh_ = true;
  rehighlight();
  fresh_ = false;
  ownRows_.clear();
}

void CellColumns::formatRange(int from, int to, const RowType& type, double spacingPercent) {
  const QTextBlock block = currentBlock();
  const QFont base = document()->defaultFont();
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const int a = std::max(from, f.position() - block.position());
    const int b = std::min(to, f.position() - block.position() + f.length());
    if (a >= b) continue;
    QTextCharFormat format = spacingPercent >= 0 ? spacing(spacingPercent) : QTextCharFormat();
    const QFont font = f.charFormat().font().resolve(base);
    if (type.percent != 100 && font.pointSizeF() > 0) format.setFontPointSize(font.pointSizeF() * type.percent / 100.0);
    if (type.stretch != 100) format.setFontStretch(type.stretch);
    setFormat(a, b - a, format);
  }
}

namespace {

// Whether each item of `segs` in the row type `type` leaves `gap` blanks free in a column
// `column` wide; `widths` gets the items' widths in that type.
bool fitsAt(const QTextBlock& block, const QFont& base, const std::vector<Segment>& segs, const RowType& type,
            double column, double gap, std::vector<double>* widths = nullptr) {
  const QFont font = typed(block.charFormat().font().resolve(base), type);
  const double blank = QFontMetricsF(font).horizontalAdvance(u' ');
  bool fits = true;
  if (widths) widths->clear();
  for (const Segment& s : segs) {
    const double w = widthOf(block, base, s.text, s.pad, type);
    if (widths) widths->push_back(w);
    fits = fits && w + gap * blank <= column;
  }
  return fits;
}

// Of two row types, the narrower.
RowType narrower(const RowType& a, const RowType& b) {
  return a.percent * a.stretch <= b.percent * b.stretch ? a : b;
}

// The largest row type at which the items of `segs` fit columns `column` wide with kRowGap blanks
// beside them: smaller type down to kReadablePercent, then narrower type at that size; none when
// even kLeastPercent of the natural width is too wide.
std::optional<RowType> rowType(const QTextBlock& block, const QFont& base, const std::vector<Segment>& segs,
                               double column) {
  std::vector<double> widths;
  if (fitsAt(block, base, segs, {}, column, kRowGap, &widths)) return RowType{};
  const double blank = QFontMetricsF(block.charFormat().font().resolve(base)).horizontalAdvance(u' ');
  const double widest = *std::max_element(widths.begin(), widths.end());
  // Sizes and widths do not scale exactly: from the share that scaling would give, down until the
  // row fits.
  const int share = std::min(99, static_cast<int>(std::floor(100 * column / (widest + kRowGap * blank))));
  for (int percent = share; percent >= kReadablePercent; --percent)
    if (fitsAt(block, base, segs, {percent, 100}, column, kRowGap)) return RowType{percent, 100};
  const int leastStretch = (100 * kLeastPercent + kReadablePercent - 1) / kReadablePercent;
  for (int stretch = std::min(99, 100 * share / kReadablePercent + 1); stretch >= leastStretch; --stretch) {
    const RowType narrow{kReadablePercent, stretch};
    if (fitsAt(block, base, segs, narrow, column, kRowGap)) return narrow;
  }
  return std::nullopt;
}

}  // namespace

int blockRows(const QTextBlock& block) {
  const int rows = block.blockFormat().intProperty(kRowsProperty);
  return rows > 0 && rows <= kMaxRowCells ? rows : 0;
}

void setBlockRows(const QTextBlock& block, int perRow) {
  if (!block.isValid() || block.blockFormat().intProperty(kRowsProperty) == perRow) return;
  QTextBlockFormat f = block.blockFormat();
  if (perRow > 0) f.setProperty(kRowsProperty, perRow);
  else f.clearProperty(kRowsProperty);
  QTextCursor(block).setBlockFormat(f);
}

void rowsLikeTheirOriginals(QTextDocument& doc, int from, int to) {
  const QTextBlock first = doc.findBlock(from), last = doc.findBlock(to);
  if (!first.isValid() || !last.isValid()) return;
  // The paragraphs the paste made took the format of the one it was made in: only those that stood
  // before it (the one the paste began in among them) tell which texts stand in rows.
  QHash<QString, int> rows;
  const int firstNumber = first.blockNumber(), lastNumber = last.blockNumber();
  int number = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++number) {
    const bool made = number > firstNumber && number <= lastNumber;
    if (const int n = blockRows(b); n > 0 && !made) rows.insert(b.text(), n);
  }
  // With no paragraph to stand like, each the paste made flows, and its text is not looked at.
  const auto rowsOf = [&rows](const QTextBlock& b) { return rows.isEmpty() ? 0 : rows.value(b.text(), 0); };
  if (blockRows(first) == 0) setBlockRows(first, rowsOf(first));
  number = firstNumber + 1;
  for (QTextBlock b = first.next(); b.isValid() && number <= lastNumber; b = b.next(), ++number) setBlockRows(b, rowsOf(b));
}

namespace {
// The name under which wrapInColumns records a document's kind of columns.
constexpr char kColumnsKindName[] = "kvColumnsKind";
}  // namespace

CellKind columnsKind(const QTextDocument& doc) {
  const QVariant kind = doc.property(kColumnsKindName);
  return kind.isValid() ? static_cast<CellKind>(kind.toInt()) : CellKind::RowsOnly;
}

ParagraphRows paragraphRows(const QTextBlock& block) {
  const QTextDocument* doc = block.document();
  if (!doc || block.length() > kMaxBlock) return {};
  const int rows = blockRows(block);
  if (rows <= 0) return {};
  const QString text = block.text();
  const std::vector<Segment> segs = cutCells(text, columnsKind(*doc), kSheetCell, rows);
  if (!rowCells(segs, rows)) return {};
  ParagraphRows out{rows, {}};
  int at = 0;
  for (const Segment& s : segs) {
    if (s.text != at) return {};
    at = s.end;
    out.ends.push_back(at);
  }
  if (at != text.size()) return {};
  return out;
}

CellColumns::OwnRows CellColumns::ownRows(const QTextBlock& block, int rows, double column) {
  // While every paragraph is laid out afresh each is measured once, however many neighbours ask.
  if (fresh_)
    if (const auto it = ownRows_.find(block.blockNumber()); it != ownRows_.end()) return it->second;
  OwnRows own;
  const std::vector<Segment> cells = cutCells(block.text(), kind_, cellWidth_, rows);
  if (rowCells(cells, rows)) own = {cells.size(), rowType(block, document()->defaultFont(), cells, column)};
  if (fresh_) ownRows_.emplace(block.blockNumber(), own);
  return own;
}

std::optional<RowType> CellColumns::layRows(const std::vector<Segment>& segs, int rows,
                                           std::optional<RowType> steady, double usable) {
  if (!rowCells(segs, rows)) return std::nullopt;
  const QTextBlock block = currentBlock();
  const QFont base = document()->defaultFont();
  // Each cell of a row is a column of the line: the cells of one place in every row stand one
  // below the other (a system of congruences, the same numbers scaled).
  const double column = usable / rows;
  std::vector<double> widths;
  std::optional<RowType> type = steady;
  if (!type || !fitsAt(block, base, segs, *type, column, kSteadyGap, &widths)) {
    // The paragraphs of rows next to it, of as many cells, share one type: the largest in which
    // all of them fit (the pattern's rows, an equation group and its solutions).
    type = ownRows(block, rows, column).type;
    for (const bool forward : {false, true}) {
      int shared = 0;
      for (QTextBlock b = forward ? block.next() : block.previous(); type && b.isValid() && shared < kMaxSharingRows;
           b = forward ? b.next() : b.previous(), ++shared) {
        if (blockRows(b) != rows) break;
        const OwnRows own = ownRows(b, rows, column);
        if (own.cells != segs.size()) break;
        if (own.type) type = narrower(*type, *own.type);
      }
    }
    if (!type) return std::nullopt;
    fitsAt(block, base, segs, *type, column, kRowGap, &widths);
  }
  for (std::size_t k = 0; k < segs.size(); ++k) {
    const Segment& s = segs[k];
    if (*type != RowType{}) formatRange(s.text, s.pad, *type, -1);
    const double natural = widthOf(block, base, s.pad, s.end, *type);
    formatRange(s.pad, s.end, *type, natural > 0 ? 100 * (column - widths[k]) / natural : 100);
  }
  return type;
}

void CellColumns::highlightBlock(const QString& text) {
  if (text.size() > kMaxBlock) return;
  const int stored = currentBlockState();
  const Laid was = decode(stored);
  // The paragraph says whether it stands in rows (its generator or its file named them).
  Laid now;
  now.rows = blockRows(currentBlock());
  setCurrentBlockState(encode(now));
  if (kind_ == CellKind::RowsOnly && now.rows <= 0) return;
  // Laid out afresh when the line's width or the document changes; while the paragraph is typed
  // into, its columns stay as they are for as long as its items fit them.
  const bool steady = !fresh_ && stored >= 0 && was.columns > 0;

  const bool drill = kind_ != CellKind::Sheet;
  if (!text.contains(QStringLiteral("  ")) && !((drill || now.rows > 0) && !blankClosedItems(text).empty())) return;
  std::vector<Segment> segs = cutCells(text, kind_, cellWidth_, now.rows);
  if (drill && segs.empty()) return;
  const bool cells = !segs.empty();
  if (!cells) segs = paddedParts(text);
  const double line = lineWidth_ ? lineWidth_() : 0;
  if (line <= 0) return;
  // Lines are filled a little short of their width, so that no first word of a further item
  // fits in what is left (that would split the item over two lines).
  const QFont base = document()->defaultFont();
  const double blank = QFontMetricsF(currentBlock().charFormat().font().resolve(base)).horizontalAdvance(u' ');
  const double usable = line - std::max(2.0, 0.45 * blank);

  if (!cells && segs.front().text == segs.front().pad) return layLabels(segs, usable);
  if (!cells) {
    // Lines of a key: an item, its answer and blanks to a long width, one after the other.
    const auto padded = std::count_if(segs.begin(), segs.end(), [](const Segment& s) { return s.end > s.pad; });
    if (padded < 2) return;
    for (const Segment& s : segs)
      if (s.end > s.pad && s.end - s.text < kLongCell) return;
  }
  // Cells written as rows keep every row whole on a line of its own.
  if (now.rows > 0 && cells && std::none_of(segs.begin(), segs.end(), [&](const Segment& s) {
        return isHeading(text, s, drill);
      })) {
    const bool sameRows = steady && was.rows == now.rows && was.columns == now.rows;
    if (const std::optional<RowType> type = layRows(segs, now.rows, sameRows ? std::optional(was.type) : std::nullopt,
                                                    usable)) {
      now.columns = now.rows;
      now.type = *type;
      setCurrentBlockState(encode(now));
      return;
    }
  }
  if (kind_ != CellKind::RowsOnly) layColumns(segs, steady, was, now, line, usable);
}

void CellColumns::layLabels(const std::vector<Segment>& segs, double usable) {
  const QTextBlock block = currentBlock();
  const QFont base = document()->defaultFont();
  double texts = 0, blanks = 0;
  for (const Segment& s : segs) {
    texts += widthOf(block, base, s.text, s.pad);
    if (s.end < block.length() - 1) blanks += widthOf(block, base, s.pad, s.end);
  }
  if (blanks <= 0 || texts + blanks <= usable) return;
  const double percent = 100 * std::max(0.0, usable - texts) / blanks;
  for (const Segment& s : segs)
    if (s.end > s.pad) setFormat(s.pad, s.end - s.pad, spacing(percent));
}

void CellColumns::layColumns(const std::vector<Segment>& segs, bool steady, const Laid& was, Laid& now, double line,
                             double usable) {
  const QTextBlock block = currentBlock();
  const QString text = block.text();
  const QFont base = document()->defaultFont();
  const bool drill = kind_ != CellKind::Sheet;
  const double blank = QFontMetricsF(block.charFormat().font().resolve(base)).horizontalAdvance(u' ');
  auto padPercent = [&](const Segment& s, double target) {
    const double natural = widthOf(block, base, s.pad, s.end);
    return natural > 0 ? 100 * target / natural : 100;
  };
  const auto heading = [&](const Segment& s) { return isHeading(text, s, drill); };
  double widest = 0, widestCell = 0;
  std::vector<double> widths;
  for (const Segment& s : segs) {
    widths.push_back(widthOf(block, base, s.text, s.pad));
    if (heading(s)) continue;
    widest = std::max(widest, widths.back());
    widestCell = std::max(widestCell, s.end > s.pad ? widths.back() + widthOf(block, base, s.pad, s.end) : 0.0);
  }
  // Columns as wide as the widest item and three blanks (a drill's: as its widest cell, so that
  // each item keeps the room its cell gives the answer), as many as fit, the line shared out
  // among them.  An answer typed into a cell moves no item while every item still fits its
  // column.
  const double least = std::max(widest + 3 * blank, drill ? widestCell : 0.0);
  int columns = std::clamp(static_cast<int>(std::floor(usable / least)), 1, drill ? kMaxDrillColumns : kMaxColumns);
  if (steady && was.type == RowType{} && was.columns != columns &&
      widest + kSteadyGap * blank < usable / was.columns)
    columns = was.columns;
  now.columns = columns;
  setCurrentBlockState(encode(now));
  const double column = usable / columns;
  int at = 0;              // the column the next item stands in
  std::size_t before = 0;  // the item before it, while `at` > 0
  for (std::size_t k = 0; k < segs.size(); ++k) {
    const Segment& s = segs[k];
    if (heading(s)) {
      // The item before it fills the rest of its line.
      if (at > 0) {
        const Segment& p = segs[before];
        setFormat(p.pad, p.end - p.pad, spacing(padPercent(p, (columns - at + 1) * column - widths[before])));
      }
      if (s.end > s.pad) setFormat(s.pad, s.end - s.pad, spacing(padPercent(s, line)));
      at = 0;
      continue;
    }
    if (s.end == s.pad) continue;
    // An item wider than a line wraps; its blanks then reach past the line's end, so that the
    // next item starts a line of its own.
    const bool fits = widths[k] < column;
    setFormat(s.pad, s.end - s.pad, spacing(padPercent(s, fits ? column - widths[k] : line)));
    at = fits ? (at + 1) % columns : 0;
    before = k;
  }
}

std::unique_ptr<QTextDocument> layOutForPages(const QTextDocument& doc, const QPagedPaintDevice& printer) {
  std::unique_ptr<QTextDocument> pages = copyOfDocument(doc);
  // The page in the layout's own pixels; the printer's resolution only scales the painting.
  const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
  const QSizeF page = paint.size() * (QFontMetricsF(pages->defaultFont()).fontDpi() / 72.0);
  pages->setDocumentMargin(0);
  // Pictures are kept for A4's text area: on a smaller one each is printed smaller, whole.
  fitPictures(*pages, page);
  // The columns are set before the page size: a document is laid out once it has a page size,
  // and a paragraph given its formats later would be laid out alone, the rest left unlaid.  The
  // copy keeps each paragraph's rows, which are its own.
  const CellKind kind = columnsKind(doc);
  pages->setProperty(kColumnsKindName, static_cast<int>(kind));
  auto* columns = new CellColumns(pages.get(), [width = page.width()] { return width; }, kSheetCell, kind);
  columns->relayOut();
  pages->setPageSize(page);
  return pages;
}

void printDocument(const QTextDocument& doc, QPagedPaintDevice& printer) {
  const std::unique_ptr<QTextDocument> pages = layOutForPages(doc, printer);
  printFromOwnBytes(*pages, printer.logicalDpiX());
  // A paginated document is printed page by page as laid out, scaled to the printer.
  pages->print(&printer);
}

namespace {

class CellWrapper final : public QObject {
public:
  CellWrapper(QTextEdit& box, CellKind kind) : QObject(&box), box_(box), viewport_(box.viewport()), kind_(kind) {
    box.setLineWrapMode(QTextEdit::WidgetWidth);
    box.installEventFilter(this);
    viewport_->installEventFilter(this);
    // An opened file replaces the box's document: the columns follow it.
    connect(&box, &QTextEdit::textChanged, this, [this] { follow(); });
    follow();
  }

  // The box sends events to its filters while it is being destroyed, when it is no longer a
  // text box: the test compares the watched object with pointers kept from the start and calls
  // nothing on the box unless the event is one it sends while alive.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (((e->type() == QEvent::Resize && watched == viewport_) ||
         (e->type() == QEvent::FontChange && watched == &box_)) &&
        columns_)
      relayOut();
    if (e->type() == QEvent::KeyPress && watched == &box_) return newParagraphAfterRows(*static_cast<QKeyEvent*>(e));
    return false;
  }

private:
  // Enter at the end of a paragraph in rows starts a paragraph of her own, which stands in no rows
  // (a new paragraph would take the format of the one it follows, and with it its rows); true when
  // the key was taken so.
  bool newParagraphAfterRows(const QKeyEvent& key) {
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || key.modifiers() != Qt::NoModifier ||
        box_.isReadOnly())
      return false;
    QTextCursor c = box_.textCursor();
    if (c.hasSelection() || !c.atBlockEnd() || blockRows(c.block()) <= 0) return false;
    QTextBlockFormat plain = c.blockFormat();
    plain.clearProperty(kRowsProperty);
    c.insertBlock(plain, c.charFormat());
    box_.setTextCursor(c);
    box_.ensureCursorVisible();
    return true;
  }

  // Lays the columns out now.  New columns change no text: the document does not announce a
  // change of its content (which would count as an edit of the document, also for one just
  // opened).
  void relayOut() {
    const QSignalBlocker quiet(columns_->document());
    columns_->relayOut();
  }

  void follow() {
    QTextDocument* doc = box_.document();
    if (columns_ && columns_->document() == doc) return;
    delete columns_;
    // The document knows its kind of columns, for a save and a print that work on it alone.
    doc->setProperty(kColumnsKindName, static_cast<int>(kind_));
    // The box wraps at its viewport's width, never narrower than kLayoutWidth; the document learns a
    // new width only after the viewport's resize has reached the filter, so the width is read from
    // the viewport.
    columns_ = new CellColumns(
        doc,
        [this] {
          const double margins = 2 * box_.document()->documentMargin();
          return std::max<double>(box_.viewport()->width(), std::ceil(kLayoutWidth + margins)) - margins;
        },
        kSheetCell, kind_);
    relayOut();
  }

  QTextEdit& box_;
  QObject* viewport_;
  CellKind kind_;
  QPointer<CellColumns> columns_;
};

}  // namespace

void wrapInColumns(QTextEdit& box, CellKind kind) { new CellWrapper(box, kind); }

}  // namespace kv
