// Paragraphs that stand in rows keep them in the file: each row a row of a table (what a word
// processor shows one row to a line), marked so that the program reads the rows back as the one
// paragraph they were, its text as written.  Files without the marks open as they always did.
#include "document/cellcolumns.h"
#include "document/rtf.h"
#include "support/cpuclock.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kv {
namespace {

// One paragraph of a document: its text and the cells per row it stands in (0: none).
struct Para {
  QString text;
  int rows = 0;
};

void fill(QTextDocument& doc, const std::vector<Para>& paras) {
  QTextCursor c(&doc);
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (i > 0) c.insertBlock(QTextBlockFormat());
    if (paras[i].rows > 0) {
      QTextBlockFormat f;
      f.setProperty(kRowsProperty, paras[i].rows);
      c.setBlockFormat(f);
    }
    c.insertText(paras[i].text);
  }
}

std::vector<Para> paragraphsOf(const QTextDocument& doc) {
  std::vector<Para> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    out.push_back({b.text(), b.blockFormat().intProperty(kRowsProperty)});
  return out;
}

QString shown(const std::vector<Para>& paras) {
  QString s;
  for (const Para& p : paras) s += QStringLiteral("[%1] %2\n").arg(p.rows).arg(p.text);
  return s;
}

QString padded(const QString& item, int width) { return item + QString(width - item.size(), u' '); }

// A congruence sheet as 同余式组 writes it: fifteen congruences five to a row, the five solutions.
std::vector<Para> congruenceSheet() {
  QString congruences, solutions;
  for (int i = 1; i <= 15; ++i) congruences += padded(QStringLiteral("x≡%1 (mod %2)").arg(i % 9).arg(10 + i % 7), 26);
  for (int k = 1; k <= 5; ++k)
    solutions += QStringLiteral("解：x=%1+%2k(k为自然数) ").arg(100 * k + 7).arg(1000 + k);
  return {{QStringLiteral("解下面各同余式组"), 0}, {congruences, 5}, {solutions, 5}, {QString(), 0}};
}

TEST(RtfRows, RowsAreWrittenAsTableRowsAndReadBackAsTheirParagraph) {
  QTextDocument doc;
  const std::vector<Para> sheet = congruenceSheet();
  fill(doc, sheet);
  // A cell she made bold keeps its type in the file.
  QTextCursor bold(doc.findBlockByNumber(1));
  bold.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 12);
  QTextCharFormat b;
  b.setFontWeight(QFont::Bold);
  bold.mergeCharFormat(b);

  const QByteArray rtf = writeRtf(doc);
  // One table row for each row: three of congruences, one of solutions, each of five cells.
  EXPECT_EQ(rtf.count("\\row"), 4);
  EXPECT_EQ(rtf.count("\\cell "), 20);
  EXPECT_EQ(rtf.count("\\intbl"), 4);

  QTextDocument back;
  const auto read = readRtf(rtf, back);
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->any()) << rtfLossMessage(*read).toStdString();
  EXPECT_EQ(shown(paragraphsOf(back)), shown(sheet));
  EXPECT_TRUE(back.findBlockByNumber(1).begin().fragment().charFormat().font().bold());
  EXPECT_EQ(writeRtf(back), rtf);
}

// Where the rows of each paragraph of `doc` in rows do not stand a row to a line, laid out whole.
QStringList rowsNotOnTheirLines(QTextDocument& doc) {
  doc.documentLayout()->documentSize();
  QStringList out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const ParagraphRows rows = paragraphRows(b);
    if (rows.empty()) continue;
    std::vector<int> starts{0};
    for (std::size_t k = rows.perRow; k < rows.ends.size(); k += rows.perRow) starts.push_back(rows.ends[k - 1]);
    QTextLayout* layout = b.layout();
    std::vector<int> lines;
    for (int i = 0; i < layout->lineCount(); ++i) lines.push_back(layout->lineAt(i).textStart());
    if (lines != starts) out << QStringLiteral("%1 rows on %2 lines: %3").arg(starts.size()).arg(lines.size()).arg(b.text());
  }
  return out;
}

// The rows are the paragraphs' own: a document that no window shows (no layout of columns anywhere)
// is saved with its rows, read back with them, and its print copy stands a row to a line on A4.
TEST(RtfRows, RowsSurviveSaveOpenAndPrintWithoutAWindow) {
  QTextDocument doc;
  QFont type(QStringLiteral("Noto Sans Mono CJK SC"));
  type.setPointSize(12);
  doc.setDefaultFont(type);
  const std::vector<Para> sheet = congruenceSheet();
  fill(doc, sheet);
  ASSERT_EQ(doc.findChild<CellColumns*>(), nullptr);
  const QByteArray rtf = writeRtf(doc);
  EXPECT_EQ(rtf.count("\\row"), 4);

  QTextDocument back;
  back.setDefaultFont(type);
  const auto read = readRtf(rtf, back);
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->any()) << rtfLossMessage(*read).toStdString();
  EXPECT_EQ(shown(paragraphsOf(back)), shown(sheet));
  ASSERT_EQ(back.findChild<CellColumns*>(), nullptr);
  EXPECT_EQ(writeRtf(back), rtf);

  QBuffer pdf;
  QPdfWriter printer(&pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  const auto pages = layOutForPages(back, printer);
  const QStringList faults = rowsNotOnTheirLines(*pages);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  // The congruences and their solutions stood in rows.
  int inRows = 0;
  for (QTextBlock b = pages->begin(); b.isValid(); b = b.next()) inRows += !paragraphRows(b).empty();
  EXPECT_EQ(inRows, 2);
}

// A paragraph in rows keeps its rows while she types into it; Enter at its end starts a paragraph of
// her own, which stands in no rows, and Enter between two of its rows parts it into two paragraphs
// in rows.
TEST(RtfRows, TypingKeepsARowsParagraphAndEnterAtItsEndStartsOneOfHerOwn) {
  QTextEdit box;
  wrapInColumns(box, CellKind::Drill);
  fill(*box.document(), congruenceSheet());
  const QString row = congruenceSheet()[1].text;
  auto press = [&box](int block, int at, int key, const QString& text = {}) {
    QTextCursor c(box.document()->findBlockByNumber(block));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, at);
    box.setTextCursor(c);
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&box, &e);
  };
  press(1, 2, Qt::Key_9, QStringLiteral("9"));                     // an answer typed into a cell
  press(1, static_cast<int>(row.size()) + 1, Qt::Key_Return);      // Enter at the paragraph's end
  press(2, 0, Qt::Key_A, QStringLiteral("a"));                     // her note
  press(1, 26 * 5 + 1, Qt::Key_Return);                            // Enter after the first row
  const QString typed = row.left(2) + u'9' + row.mid(2);
  const std::vector<Para> expected = {{congruenceSheet()[0].text, 0}, {typed.left(26 * 5 + 1), 5},
                                      {typed.mid(26 * 5 + 1), 5},    {QStringLiteral("a"), 0},
                                      congruenceSheet()[2],          {QString(), 0}};
  EXPECT_EQ(shown(paragraphsOf(*box.document())), shown(expected));
  // Both parts are saved as rows, her note as a paragraph.
  const QByteArray rtf = writeRtf(*box.document());
  EXPECT_EQ(rtf.count("\\kvlastrow5"), 3);
  EXPECT_EQ(rtf.count("\\row"), 4);
}

// Older files, other programs' tables and marks that name no rows read as they always did.
struct OldFile {
  const char* name;
  QByteArray rtf;
  QString text;
  int tables;
};

TEST(RtfRows, FilesWithoutTheMarksOpenAsBefore) {
  const QString flat = congruenceSheet()[1].text;
  QByteArray older = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 Noto Sans Mono CJK SC;}}"
                     "\\pard\\plain\\f0\\fs24 ";
  for (const QChar c : flat)
    older += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : "\\u" + QByteArray::number(c.unicode()) + "?";
  older += "\\par\n}";
  const std::vector<OldFile> cases = {
      {"an older sheet in one paragraph", older, flat, 0},
      {"another program's table", "{\\rtf1\\ansi \\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row}",
       QStringLiteral("a\tb\t"), 1},
      {"a mark of no cells", "{\\rtf1\\ansi {\\*\\kvlastrow0}\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell\\row}",
       QStringLiteral("a\tb\t"), 1},
      {"a mark of too many cells",
       "{\\rtf1\\ansi {\\*\\kvlastrow999}\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell\\row}",
       QStringLiteral("a\tb\t"), 1},
  };
  for (const OldFile& c : cases) {
    QTextDocument doc;
    const auto read = readRtf(c.rtf, doc);
    ASSERT_TRUE(read.has_value()) << c.name;
    EXPECT_EQ(doc.toPlainText(), c.text) << c.name;
    EXPECT_EQ(read->tables, c.tables) << c.name;
    EXPECT_EQ(doc.begin().blockFormat().intProperty(kRowsProperty), 0) << c.name;
  }
}

// A paragraph whose cells no longer make whole rows (one was joined to the next) is saved as a
// paragraph: rows that a file cannot give back whole are not claimed.  A file cut inside its
// rows keeps the text it has and says that its end is missing.
TEST(RtfRows, WhatNoLongerStandsInRowsIsWrittenAsAParagraph) {
  std::vector<Para> sheet = congruenceSheet();
  sheet[1].text.remove(26 * 3 - 14, 14);  // the third congruence runs on into the fourth
  QTextDocument doc;
  fill(doc, sheet);
  const QByteArray rtf = writeRtf(doc);
  EXPECT_EQ(rtf.count("\\row"), 1);  // the solutions only
  QTextDocument back;
  ASSERT_TRUE(readRtf(rtf, back).has_value());
  sheet[1].rows = 0;
  EXPECT_EQ(shown(paragraphsOf(back)), shown(sheet));

  QTextDocument whole;
  fill(whole, congruenceSheet());
  const QByteArray full = writeRtf(whole);
  const QByteArray cut = full.left(full.indexOf("\\row") + 2);
  QTextDocument part;
  const auto read = readRtf(cut, part);
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->cut);
  EXPECT_TRUE(part.toPlainText().startsWith(QStringLiteral("解下面各同余式组\nx≡")));
}

// Documents of random paragraphs, some in rows (items of any sign, blanks padding each to a cell,
// braces and backslashes the file must escape, solutions closed by one blank), written and read
// back: every paragraph as it was, with its rows, nothing counted lost, and the same file again.
TEST(RtfRows, RandomDocumentsComeBackWithTheirRows) {
  std::mt19937_64 rng(20261213);
  const QString alphabet = QStringLiteral("0123456789x+-=()＋－×÷＝≡（）{}\\解方程自然数.");
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto item = [&](int len) {
    QString s;
    for (int i = 0; i < len; ++i) s += alphabet[pick(0, alphabet.size() - 1)];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<Para> paras;
    const int count = pick(1, 5);
    for (int p = 0; p < count; ++p) {
      const int kind = pick(0, 2);
      if (kind == 0) {
        // Her own text: words, blanks, runs of blanks.
        QString text = item(pick(0, 12));
        if (pick(0, 1)) text += QStringLiteral("   ") + item(pick(1, 6));
        paras.push_back({text, 0});
        continue;
      }
      const int perRow = pick(2, 7), rows = pick(1, 4);
      if (perRow * rows < 3) {
        paras.push_back({item(3), 0});
        continue;
      }
      QString text;
      if (kind == 1) {
        // Items padded to one width, at least two blanks after the longest.
        std::vector<QString> items;
        int longest = 0;
        for (int k = 0; k < perRow * rows; ++k) {
          items.push_back(item(pick(1, 14)));
          longest = std::max(longest, static_cast<int>(items.back().size()));
        }
        const int width = longest + pick(2, 6);
        for (const QString& it : items) text += padded(it, width);
      } else {
        // Solutions, each closed by one blank.
        for (int k = 0; k < perRow * rows; ++k) text += QStringLiteral("解：x=") + item(pick(1, 9)) + u' ';
      }
      paras.push_back({text, perRow});
    }
    QTextDocument doc;
    fill(doc, paras);
    const QByteArray rtf = writeRtf(doc);
    QTextDocument back;
    const auto read = readRtf(rtf, back);
    ASSERT_TRUE(read.has_value()) << round;
    EXPECT_FALSE(read->any()) << round << ": " << rtfLossMessage(*read).toStdString();
    ASSERT_EQ(shown(paragraphsOf(back)), shown(paras)) << round << "\n" << rtf.toStdString();
    EXPECT_EQ(writeRtf(back), rtf) << round;
  }
}

// A file that names thousands of paragraphs of rows, all alike, is laid out in about the time the
// same paragraphs take as cells that flow: a paragraph shares its type with a bounded number of
// neighbours, each measured once, not with every paragraph of the file.
TEST(RtfRows, AFileOfManyRowsIsLaidOutInBoundedTime) {
  QByteArray rows = "{\\rtf1\\ansi ", flowing = rows;
  for (int p = 0; p < 3000; ++p) {
    QByteArray cells;
    for (int c = 0; c < 5; ++c) cells += "12" + QByteArray::number(p % 7 + c) + "+x=5      \\cell ";
    rows += "{\\*\\kvlastrow5}\\trowd\\cellx1000\\pard\\intbl " + cells + "\\row\n";
    flowing += QByteArray(cells).replace("\\cell ", "") + "\\par\n";
  }
  rows += "}";
  flowing += "}";
  auto layOut = [](const QByteArray& rtf) {
    QTextDocument doc;
    EXPECT_TRUE(readRtf(rtf, doc).has_value());
    kv::testing::CpuClock clock;
    auto* columns = new CellColumns(&doc, [] { return 640.0; }, kSheetCell, CellKind::Drill);
    columns->relayOut();
    doc.documentLayout()->documentSize();
    return clock.elapsed();
  };
  const long long asFlowing = layOut(flowing);
  const long long asRows = layOut(rows);
  EXPECT_LT(asRows, 3 * asFlowing + 300) << "flowing " << asFlowing << " ms";
}

}  // namespace
}  // namespace kv
