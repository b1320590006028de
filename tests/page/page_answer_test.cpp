// What the page worker answers of a parsed page, judged as the window would judge its RTF before the
// window reads a byte of it: what passes goes as RTF within the paste's bound; what does not goes as
// the fault 打开文件 would find; a page past the bound only for the empty cells of its tables goes
// without them, said; its tables are counted; the answer's bytes come back as they went, and bytes
// that are no answer are no answer.
#include "page/pageanswer.h"

#include "document/rtf.h"
#include "document/rtflimits.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kv {
namespace {

using page::PageAnswer;

QString repeatedTags(const QString& tag, int n) {
  QString out;
  out.reserve(tag.size() * n);
  for (int i = 0; i < n; ++i) out += tag;
  return out;
}

// A table of `rows`, each a cell spanning the rows below it: the parse fills every place no cell
// covers with an empty cell, rows × (rows - 1) / 2 of them.
QString spanTable(int rows) {
  QString page = QStringLiteral("<table>");
  for (int r = 0; r < rows; ++r) page += QStringLiteral("<tr><td rowspan=%1>x</td></tr>").arg(rows - r);
  return page + QStringLiteral("</table>");
}

QString cellTable(int rows, int columns, bool emptyFirst) {
  QString page = QStringLiteral("<table>");
  for (int r = 0; r < rows; ++r) {
    page += QStringLiteral("<tr>");
    for (int c = 0; c < columns; ++c) page += c == 0 && emptyFirst ? QStringLiteral("<td></td>") : QStringLiteral("<td>%1</td>").arg(c);
    page += QStringLiteral("</tr>");
  }
  return page + QStringLiteral("</table>");
}

PageAnswer answerOf(const QString& html) {
  QTextDocument doc;
  doc.setUndoRedoEnabled(false);
  doc.setHtml(html);
  return page::answerPage(doc);
}

TEST(PageAnswer, EachPageIsAnsweredAsTheWindowWouldJudgeIt) {
  struct Case {
    const char* what;
    QString page;
    std::optional<RtfFault> refused;
    int tables, emptyCells;
    QString text;  // the answer's RTF as read, where it passed
  };
  const QString exercises = QStringLiteral(
      "<table border=1><tr><td>3 + 4 =</td><td>5 + 2 =</td><td>9 - 6 =</td></tr>"
      "<tr><td>8 - 1 =</td><td>2 + 7 =</td><td>6 + 3 =</td></tr></table>");
  QString links;
  for (int i = 0; i < 70000; ++i) links += QStringLiteral("%1<a href=#%2>链</a>").arg(i % 100 == 0 ? QStringLiteral("<p>") : QString()).arg(i);
  const std::vector<Case> cases = {
      {"a 2 x 3 table of exercises", exercises, std::nullopt, 1, 0,
       QStringLiteral("\n3 + 4 =\n5 + 2 =\n9 - 6 =\n8 - 1 =\n2 + 7 =\n6 + 3 =\n")},
      // Within the bound an empty cell stays the empty line 打开文件 would show.
      {"a small table with an empty cell", QStringLiteral("<p>甲</p><table><tr><td>1</td><td></td><td>2</td></tr></table>"),
       std::nullopt, 1, 0, QStringLiteral("甲\n1\n\n2\n")},
      {"two tables, one within the other", QStringLiteral("<table><tr><td>a<table><tr><td>b</td></tr></table></td></tr></table>"),
       std::nullopt, 2, 0, QStringLiteral("\na\nb\n\n")},
      {"a span table past the bound for its empty cells", spanTable(500), std::nullopt, 1, 500 * 499 / 2,
       QStringLiteral("\n") + QStringLiteral("x\n").repeated(500)},
      // Each link a run of its own in the parse, and past the bound so counted: the document keeps no
      // link's address, and its RTF holds a paragraph's links as one run.
      {"70,000 links", links, std::nullopt, 0, 0, (QStringLiteral("链").repeated(100) + u'\n').repeated(700).chopped(1)},
      {"700 rows of 100 cells", cellTable(700, 100, false), RtfFault::TooManyPieces, 1, 0, {}},
      {"700 rows of 100 cells, the first of each empty", cellTable(700, 100, true), RtfFault::TooManyPieces, 1, 0, {}},
      {"70,000 short paragraphs", repeatedTags(QStringLiteral("<p>第1题</p>"), 70000), RtfFault::TooManyPieces, 0, 0, {}},
      // Each letter under as many accents as a cluster may hold: few pieces, a costly layout.
      {"250 letters under 999 accents each", repeatedTags(QStringLiteral("<p>a") + QString(999, QChar(0x301)) + QStringLiteral("</p>"), 250),
       RtfFault::SlowLayout, 0, 0, {}},
      {"past a document's characters", repeatedTags(QStringLiteral("<p>") + QString(100000, u'字') + QStringLiteral("</p>"), 11),
       RtfFault::TooMuchText, 0, 0, {}},
      {"a paragraph past its bound", QStringLiteral("<p>") + QString(kMaxParagraphChars + 1, u'字'), RtfFault::LongParagraph, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PageAnswer answer = answerOf(c.page);
    EXPECT_EQ(answer.refused, c.refused);
    EXPECT_EQ(answer.tables, c.tables);
    EXPECT_EQ(answer.emptyCells, c.emptyCells);
    if (c.refused) {
      EXPECT_TRUE(answer.rtf.isEmpty());
      continue;
    }
    // What went is what the window reads within its bound.
    QTextDocument read;
    ASSERT_TRUE(judgeRtf(answer.rtf, read).has_value());
    EXPECT_EQ(read.toPlainText(), c.text);
    EXPECT_LE(page::pastedPageWork(read), page::kMaxPastedPageWork);
  }
}

// A table drawn at random: rows of cells, each with its text (empty or blank for an empty cell), a
// run of it in bold, or a list of its own, and the rows and columns it spans.
struct Cell {
  QString text;
  bool bold = false, list = false;
  int rowspan = 1, colspan = 1;
};

QString htmlOf(const std::vector<std::vector<Cell>>& rows) {
  QString page = QStringLiteral("<p>前</p><table>");
  for (const auto& row : rows) {
    page += QStringLiteral("<tr>");
    for (const Cell& cell : row) {
      page += QStringLiteral("<td rowspan=%1 colspan=%2>").arg(cell.rowspan).arg(cell.colspan);
      if (cell.list)
        page += QStringLiteral("<ul><li>%1</li></ul>").arg(cell.text);
      else if (cell.bold)
        page += QStringLiteral("<b>%1</b>乙").arg(cell.text);
      else
        page += cell.text;
      page += QStringLiteral("</td>");
    }
    page += QStringLiteral("</tr>");
  }
  return page + QStringLiteral("</table><p>后</p>");
}

// What a paragraph holds, its bold text in brackets, "*" before a list's item.
QString lineOf(const QTextBlock& b) {
  QString line = b.textList() ? QStringLiteral("*") : QString();
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    line += f.charFormat().fontWeight() >= QFont::Bold ? u'[' + f.text() + u']' : f.text();
  }
  return line;
}

// Without its empty cells, a table is its other cells' paragraphs, in the order their first places
// stand row by row, each with its runs' formats and its list; the cells left out are the empty ones
// and every place no cell covers, which the parse fills with an empty cell.
TEST(PageAnswer, ATableWithoutItsEmptyCellsKeepsEveryOtherCellAsItStood) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const int rowCount = 1 + static_cast<int>(random() % 6);
    std::vector<std::vector<Cell>> rows(static_cast<std::size_t>(rowCount));
    std::vector<std::vector<char>> covered(static_cast<std::size_t>(rowCount));
    QStringList expected{QStringLiteral("前")};
    int empty = 0, columns = 0, places = 0;
    for (int r = 0; r < rowCount; ++r) {
      const int cells = static_cast<int>(random() % 5);
      int c = 0;
      for (int k = 0; k < cells; ++k) {
        Cell cell;
        const unsigned kind = random() % 6;
        cell.text = kind == 0 ? QString() : kind == 1 ? QStringLiteral(" ") : QStringLiteral("格%1").arg(r * 10 + k);
        cell.bold = kind == 2;
        cell.list = kind == 3;
        // Its place: the first in its row no cell above covers; it spans only places no other cell
        // covers, as a page's table is written.
        auto& here = covered[static_cast<std::size_t>(r)];
        while (c < std::ssize(here) && here[static_cast<std::size_t>(c)]) ++c;
        const auto free = [&covered](int row, int column) {
          const auto& line = covered[static_cast<std::size_t>(row)];
          return column >= std::ssize(line) || !line[static_cast<std::size_t>(column)];
        };
        const int wantRows = 1 + static_cast<int>(random() % static_cast<unsigned>(std::min(3, rowCount - r)));
        const int wantColumns = 1 + static_cast<int>(random() % 2);
        while (cell.rowspan < wantRows && free(r + cell.rowspan, c)) ++cell.rowspan;
        bool wider = wantColumns > 1;
        for (int dr = 0; dr < cell.rowspan; ++dr) wider = wider && free(r + dr, c + 1);
        if (wider) cell.colspan = 2;
        for (int dr = 0; dr < cell.rowspan; ++dr) {
          auto& line = covered[static_cast<std::size_t>(r + dr)];
          if (std::ssize(line) < c + cell.colspan) line.resize(static_cast<std::size_t>(c + cell.colspan), 0);
          for (int dc = 0; dc < cell.colspan; ++dc) line[static_cast<std::size_t>(c + dc)] = 1;
        }
        places += cell.rowspan * cell.colspan;
        c += cell.colspan;
        if (kind <= 1) {
          ++empty;
        } else {
          expected << (cell.list ? u'*' + cell.text : cell.bold ? u'[' + cell.text + QStringLiteral("]乙") : cell.text);
        }
        rows[static_cast<std::size_t>(r)].push_back(cell);
      }
    }
    for (const auto& line : covered) columns = std::max(columns, static_cast<int>(line.size()));
    if (columns == 0) continue;
    empty += rowCount * columns - places;
    expected << QStringLiteral("后");
    QTextDocument doc;
    doc.setHtml(htmlOf(rows));
    const page::WithoutEmptyCells without = page::withoutEmptyCells(doc);
    EXPECT_EQ(without.cells, empty) << htmlOf(rows).toStdString();
    if (empty == 0) {
      EXPECT_EQ(without.doc, nullptr);
      continue;
    }
    ASSERT_NE(without.doc, nullptr);
    QStringList lines;
    for (QTextBlock b = without.doc->begin(); b.isValid(); b = b.next()) lines << lineOf(b);
    // The empty paragraphs outside the table stand as they stood, and no other.
    int outside = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) outside += b.length() == 1 && !QTextCursor(b).currentTable();
    EXPECT_EQ(lines.removeAll(QString()), outside);
    EXPECT_EQ(lines, expected) << htmlOf(rows).toStdString();
  }
}

TEST(PageAnswer, AnAnswerComesBackFromItsBytesAndNothingElseIsOne) {
  const PageAnswer sent{QByteArray("{\\rtf1 x}"), std::nullopt, 3, 41};
  const auto back = page::answerFromBytes(page::answerBytes(sent));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->rtf, sent.rtf);
  EXPECT_EQ(back->tables, 3);
  EXPECT_EQ(back->emptyCells, 41);
  EXPECT_FALSE(back->refused.has_value());
  for (const RtfFault fault : {RtfFault::NotRtf, RtfFault::TooManyPieces, RtfFault::OutOfTime}) {
    const auto refused = page::answerFromBytes(page::answerBytes(PageAnswer{{}, fault, 2, 0}));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->refused, fault);
    EXPECT_EQ(refused->tables, 2);
  }
  const QByteArray refusal = page::answerBytes(PageAnswer{{}, RtfFault::TooTall, 0, 0});
  QByteArray pastVerdicts = refusal;
  pastVerdicts[0] = static_cast<char>(2 + static_cast<int>(RtfFault::OutOfTime));
  QByteArray negative = page::answerBytes(sent);
  negative[7] = '\x80';
  for (const QByteArray& bytes : {QByteArray(), refusal.first(11), refusal + "x", pastVerdicts, negative}) {
    EXPECT_FALSE(page::answerFromBytes(bytes).has_value()) << bytes.toHex().toStdString();
  }
}

}  // namespace
}  // namespace kv
