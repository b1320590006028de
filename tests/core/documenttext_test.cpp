// The rows a generator names travel with its text to the box: each shown text says which of its
// paragraphs stand in rows, counted as the box parts the text (CR LF is one break), and a paragraph
// that a command took back names no rows.
#include "core/documenttext.h"
#include "core/numbers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

struct Shown {
  QString text;
  std::vector<ShownRows> rows;
  BoxChange change;
};

struct Watched {
  explicit Watched(BoxUse use) : doc(use) {
    doc.onBoxText = [this](const QString& t, const std::vector<ShownRows>& r, BoxChange c) {
      shown.push_back({t, r, c});
    };
  }
  DocumentText doc;
  std::vector<Shown> shown;
};

// The paragraphs of `text` as the box makes them: a CR LF pair, a lone CR or LF and U+2029 each
// end one.  The oracle for the paragraph numbers the text names.
QStringList paragraphsOf(QString text) {
  text.replace(CRLF, QStringLiteral("\n")).replace(u'\r', u'\n').replace(QChar::ParagraphSeparator, u'\n');
  return text.split(u'\n');
}

TEST(DocumentTextRows, EachShownTextNamesItsParagraphsOfRows) {
  const QString row5 = QStringLiteral("1+1=      2+2=      3+3=      4+4=      5+5=      ");
  const QString row2 = QStringLiteral("x=1   x=2   ");
  Watched w(BoxUse::Adds);
  w.doc.docText += QStringLiteral("口算下面各题") + CRLF;
  w.doc.appendRows(row5, 5);
  w.doc.docText += CRLF + QStringLiteral("a\rb\nc") + CRLF;
  w.doc.appendRows(row2, 2);
  w.doc.showDoc();
  // The next part starts on the line the last one left open.
  w.doc.docText += CRLF + QStringLiteral("参考答案") + CRLF;
  w.doc.appendRows(row5, 5);
  w.doc.showDoc();
  ASSERT_EQ(w.shown.size(), 2u);
  const std::vector<std::pair<QString, int>> expected[] = {{{row5, 5}, {row2, 2}}, {{row5, 5}}};
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(w.shown[k].change, BoxChange::Append);
    const QStringList paras = paragraphsOf(w.shown[k].text);
    ASSERT_EQ(w.shown[k].rows.size(), expected[k].size()) << k;
    for (std::size_t i = 0; i < expected[k].size(); ++i) {
      const ShownRows r = w.shown[k].rows[i];
      ASSERT_LT(r.paragraph, paras.size()) << k;
      EXPECT_EQ(paras[r.paragraph], expected[k][i].first) << k << ", " << i;
      EXPECT_EQ(r.perRow, expected[k][i].second) << k << ", " << i;
    }
  }
}

// Text taken back (a redraw that reached its cap restores what stood before; a command cut
// docText short and wrote something else in its place) names no rows; a window that replaces its
// sheet names the rows of the whole sheet.
TEST(DocumentTextRows, TextTakenBackNamesNoRows) {
  const QString row = QStringLiteral("12×3=     12×30=    120×3=    ");
  Watched w(BoxUse::Adds);
  w.doc.docText += QStringLiteral("积的规律") + CRLF;
  const QString before = w.doc.docText;
  w.doc.appendRows(row, 3);
  w.doc.docText = before;  // taken back
  w.doc.showDoc();
  w.doc.appendRows(row, 3);
  w.doc.docText.truncate(before.size());
  w.doc.docText += QStringLiteral("12×3=     12×30=    ") + CRLF + QStringLiteral("120×3=    ");  // not the row
  w.doc.showDoc();
  for (const Shown& s : w.shown) EXPECT_TRUE(s.rows.empty()) << s.text.toStdString();

  Watched sheet(BoxUse::Replaces);
  sheet.doc.docText = QStringLiteral("试卷") + CRLF;
  sheet.doc.appendRows(row, 3);
  sheet.doc.showDoc();
  sheet.doc.showDoc();
  ASSERT_EQ(sheet.shown.size(), 2u);
  for (const Shown& s : sheet.shown) {
    EXPECT_EQ(s.change, BoxChange::Replace);
    EXPECT_EQ(s.rows, (std::vector<ShownRows>{{1, 3}}));
  }
  // A document that starts from nothing forgets what was written for the one before.
  Watched gone(BoxUse::Adds);
  gone.doc.appendRows(row, 3);
  gone.doc.clearBox();
  gone.doc.docText = row;
  gone.doc.showDoc();
  EXPECT_TRUE(gone.shown.back().rows.empty());
}

}  // namespace
}  // namespace kv
