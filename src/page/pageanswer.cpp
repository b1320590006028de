#include "page/pageanswer.h"
#include "page/pagedocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtEndian>

#include <cctype>
#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kv::page {

namespace {

// The paragraphs and the runs of differently formatted text of `doc`, as the reader counts its
// pieces.
long long piecesOf(const QTextDocument& doc) {
  long long pieces = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    ++pieces;
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().isValid()) ++pieces;
  }
  return pieces;
}

// The tables among the frames within `frame`, at any depth.
int tablesWithin(const QTextFrame* frame) {
  int tables = 0;
  for (const QTextFrame* child : frame->childFrames()) {
    if (qobject_cast<const QTextTable*>(child)) ++tables;
    tables += tablesWithin(child);
  }
  return tables;
}

// Whether `cell` shows nothing: not a character, a list's number or a table of its own.
bool emptyCell(const QTextTableCell& cell) {
  for (auto it = cell.begin(); !it.atEnd(); ++it) {
    if (it.currentFrame()) return false;
    const QTextBlock b = it.currentBlock();
    if (b.length() > 1 || b.textList()) return false;
  }
  return true;
}

// Marks in `out`, by their numbers, the paragraphs of every empty cell of the tables within `frame`:
// the number of those cells.  A cell that spans several places is looked at once.
int markEmptyCells(const QTextFrame* frame, std::vector<char>& out) {
  int cells = 0;
  for (QTextFrame* child : frame->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(child)) {
      for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
          const QTextTableCell cell = table->cellAt(r, c);
          if (!cell.isValid() || cell.row() != r || cell.column() != c || !emptyCell(cell)) continue;
          ++cells;
          for (auto it = cell.begin(); !it.atEnd(); ++it) out[static_cast<std::size_t>(it.currentBlock().blockNumber())] = 1;
        }
    }
    cells += markEmptyCells(child, out);
  }
  return cells;
}

// `doc` without the paragraphs `leftOut` marks, as a document of paragraphs alone: what its RTF holds
// of it anyway (a table is written as its cells' paragraphs), each paragraph with its format, its
// runs and its place in its list.
std::unique_ptr<QTextDocument> withoutParagraphs(const QTextDocument& doc, const std::vector<char>& leftOut) {
  std::unique_ptr<QTextDocument> out = std::make_unique<PageDocument>();
  out->setUndoRedoEnabled(false);
  out->setDefaultFont(doc.defaultFont());
  QTextCursor c(out.get());
  std::unordered_map<const QTextList*, QTextList*> lists;
  bool first = true;
  std::size_t n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++n) {
    if (leftOut[n]) continue;
    QTextBlockFormat format = b.blockFormat();
    // Its list is the copy's, made below.
    format.setObjectIndex(-1);
    if (first) {
      c.setBlockFormat(format);
      c.setBlockCharFormat(b.charFormat());
      first = false;
    } else {
      c.insertBlock(format, b.charFormat());
    }
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (const QTextFragment f = it.fragment(); f.isValid()) c.insertText(f.text(), f.charFormat());
    if (const QTextList* list = b.textList()) {
      QTextList*& copy = lists[list];
      if (copy)
        copy->add(c.block());
      else
        copy = c.createList(list->format());
    }
  }
  return out;
}

// Why `read` (the answer's RTF as the window reads it, `numberedAsText` of its list items numbered as
// text) cannot go to the window: a bound 打开文件 keeps, counted on the document as its reader counts
// what it reads, or the paste's own, said by the part of it that weighs more (its paragraphs and
// runs, or the rest of its layout).
std::optional<RtfFault> pastedFault(const QTextDocument& read, int numberedAsText) {
  if (documentCharacters(read) > kMaxDocumentChars) return RtfFault::TooMuchText;
  const long long pieces = piecesOf(read);
  if (pieces > kMaxRtfPieces) return RtfFault::TooManyPieces;
  if (const auto fault = documentFault(read)) return fault;
  const double work = pastedPageWork(read, numberedAsText);
  if (work > kMaxPastedPageWork)
    return static_cast<double>(pieces) * kPastedRunWork * 2 >= work ? RtfFault::TooManyPieces : RtfFault::SlowLayout;
  return std::nullopt;
}

// A bound the window's reading of `doc`'s RTF is sure to pass, told before it is written from what
// writing it cannot change: its characters, and its paragraphs, each with at least one run where it
// holds anything.  Its runs themselves may be fewer in its RTF (runs that differ only in what the
// RTF does not keep, such as a link's address, are one run there): they are counted on what the
// window will read.
std::optional<RtfFault> surelyPast(const QTextDocument& doc) {
  if (documentCharacters(doc) > kMaxDocumentChars) return RtfFault::TooMuchText;
  long long pieces = 0;
  double work = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const bool holds = b.length() > 1;
    pieces += holds ? 2 : 1;
    work += kPastedParagraphWork + (holds ? kPastedRunWork : 0);
  }
  if (pieces > kMaxRtfPieces || work > kMaxPastedPageWork) return RtfFault::TooManyPieces;
  return std::nullopt;
}

// Faults that the paragraphs of empty cells may be the cause of.
bool ofItsParagraphs(RtfFault fault) {
  return fault == RtfFault::TooManyPieces || fault == RtfFault::SlowLayout || fault == RtfFault::TooTall;
}

constexpr qsizetype kHeadBytes = 12;

}  // namespace

WithoutEmptyCells withoutEmptyCells(const QTextDocument& doc) {
  WithoutEmptyCells out;
  std::vector<char> leftOut(static_cast<std::size_t>(doc.blockCount()), 0);
  out.cells = markEmptyCells(doc.rootFrame(), leftOut);
  if (out.cells > 0) out.doc = withoutParagraphs(doc, leftOut);
  return out;
}

PageAnswer answerPage(QTextDocument& doc) {
  PageAnswer answer;
  answer.tables = tablesWithin(doc.rootFrame());
  std::unique_ptr<QTextDocument> smaller;
  for (;;) {
    const QTextDocument& from = smaller ? *smaller : doc;
    std::optional<RtfFault> fault = surelyPast(from);
    if (!fault) {
      // Read as the window will read it, by 打开文件's own reading and check, and counted as it will
      // stand there.
      QByteArray rtf = writeRtf(from);
      PageDocument read;
      read.setUndoRedoEnabled(false);
      read.setDefaultFont(from.defaultFont());
      const auto judged = judgeRtf(rtf, read, true, RtfPictures::Show);
      fault = judged ? pastedFault(read, judged->lists) : std::optional<RtfFault>(judged.error());
      if (!fault) {
        answer.rtf = std::move(rtf);
        return answer;
      }
    }
    if (!smaller && ofItsParagraphs(*fault)) {
      if (WithoutEmptyCells without = withoutEmptyCells(doc); without.doc) {
        smaller = std::move(without.doc);
        doc.clear();
        answer.emptyCells = without.cells;
        continue;
      }
    }
    answer.refused = fault;
    answer.emptyCells = 0;
    return answer;
  }
}

bool answerCountsHold(const PageAnswer& answer, long long tablesOpened, long long tablePlaces) {
  if (answer.tables < 0 || answer.emptyCells < 0) return false;
  if (answer.tables > tablesOpened || answer.emptyCells > tablePlaces) return false;
  if (answer.refused) return answer.emptyCells == 0;
  // The paragraphs its RTF holds at most: each ends at a \par, or at the \row of the rows it holds (a
  // word of its own, not \pard nor \rowd).
  long long paragraphs = 0;
  const QByteArray& rtf = answer.rtf;
  for (qsizetype at = rtf.indexOf('\\'); at >= 0; at = rtf.indexOf('\\', at + 1)) {
    const QByteArrayView word = QByteArrayView(rtf).sliced(at + 1, std::min<qsizetype>(4, rtf.size() - at - 1));
    const bool ends = word.startsWith("par") || word.startsWith("row");
    if (ends && (word.size() == 3 || !std::isalpha(static_cast<unsigned char>(word[3])))) ++paragraphs;
  }
  return answer.tables <= paragraphs + answer.emptyCells;
}

QByteArray answerBytes(const PageAnswer& answer) {
  QByteArray out(kHeadBytes, '\0');
  qToLittleEndian<quint32>(answer.refused ? 1 + static_cast<quint32>(*answer.refused) : 0, out.data());
  qToLittleEndian<quint32>(static_cast<quint32>(answer.tables), out.data() + 4);
  qToLittleEndian<quint32>(static_cast<quint32>(answer.emptyCells), out.data() + 8);
  if (!answer.refused) out += answer.rtf;
  return out;
}

std::optional<PageAnswer> answerFromBytes(QByteArray bytes) {
  if (bytes.size() < kHeadBytes) return std::nullopt;
  const quint32 verdict = qFromLittleEndian<quint32>(bytes.constData());
  const quint32 tables = qFromLittleEndian<quint32>(bytes.constData() + 4);
  const quint32 cells = qFromLittleEndian<quint32>(bytes.constData() + 8);
  if (verdict > 1 + static_cast<quint32>(RtfFault::OutOfTime) || tables > INT_MAX || cells > INT_MAX) return std::nullopt;
  PageAnswer answer;
  answer.tables = static_cast<int>(tables);
  answer.emptyCells = static_cast<int>(cells);
  if (verdict > 0) {
    // A refusal carries nothing more.
    if (bytes.size() != kHeadBytes) return std::nullopt;
    answer.refused = static_cast<RtfFault>(verdict - 1);
    return answer;
  }
  bytes.remove(0, kHeadBytes);
  answer.rtf = std::move(bytes);
  return answer;
}

}  // namespace kv::page
