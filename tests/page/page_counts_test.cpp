// The window holds a worker's counts (tables kept as text, empty cells left out) against the answer
// and the page's own reading before it believes them: the worker's real answers to pages of tables
// hold; counts that cannot be true of the answer or of the page (more tables than the page opened or
// than the answer's paragraphs hold, more empty cells than its tables' places, a refusal that left
// cells out, a negative count) do not, sent by a worker that lies as by one that does not.
#include "page/pageanswer.h"
#include "page/pagescan.h"
#include "page/pageworker.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <climits>

namespace kv {
namespace {

using page::PageAnswer;

QString nested(int depth) {
  return QStringLiteral("<table><tr><td>").repeated(depth) + u'x' + QStringLiteral("</td></tr></table>").repeated(depth);
}

QString spanning(int rows) {
  QString page = QStringLiteral("<table>");
  for (int r = 0; r < rows; ++r) page += QStringLiteral("<tr><td rowspan=%1></td></tr>").arg(rows - r);
  return page + QStringLiteral("</table>");
}

TEST(PageCounts, TheWorkersOwnAnswersHold) {
  const QString pages[] = {
      QStringLiteral("<p>甲</p>"),
      QStringLiteral("<table><tr><td>3 + 4 =</td><td></td></tr><tr><td colspan=2>7</td></tr></table>"),
      nested(22),
      spanning(300),
      QStringLiteral("<table><tr><td></td></tr></table><table><tr><td></td><td></td></tr></table>"),
      QStringLiteral("<td>alone</td><tr><td>a row alone</td></tr>"),
      QStringLiteral("<table>") + QStringLiteral("<tr><td>1</td><td>2</td></tr>").repeated(400) + QStringLiteral("</table>"),
  };
  page::PageWorker worker;
  for (const QString& page : pages) {
    SCOPED_TRACE(page.left(80).toStdString());
    const PageScan scan = scanPage(page);
    ASSERT_FALSE(scan.tooComplex);
    const auto answer = worker.parse(scan.html, QFont());
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(page::answerCountsHold(*answer, scan.tables, scan.tablePlaces));
  }
}

TEST(PageCounts, CountsThatCannotBeTrueMakeNoAnswer) {
  QTextDocument one;
  one.setPlainText(QStringLiteral("甲\n乙"));  // two paragraphs
  PageAnswer two = page::answerPage(one);
  ASSERT_FALSE(two.refused.has_value());
  const struct {
    const char* what;
    int tables, emptyCells;
    bool refused;
    long long tablesOpened, tablePlaces;
    bool holds;
  } cases[] = {
      {"as many tables as paragraphs", 2, 0, false, 5, 5, true},
      {"more tables than its paragraphs", 3, 0, false, 5, 5, false},
      {"tables held by the empty cells left out", 4, 2, false, 5, 5, true},
      {"more tables than the page opened", 2, 0, false, 1, 5, false},
      {"more empty cells than the places", 1, 6, false, 5, 5, false},
      {"every count at its most", INT_MAX, INT_MAX, false, 5, 5, false},
      {"a negative count of tables", -1, 0, false, 5, 5, false},
      {"a negative count of cells", 0, -1, false, 5, 5, false},
      {"a refusal with its tables", 5, 0, true, 5, 5, true},
      {"a refusal that left cells out", 1, 1, true, 5, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageAnswer answer = two;
    answer.tables = c.tables;
    answer.emptyCells = c.emptyCells;
    if (c.refused) {
      answer.refused = RtfFault::TooManyPieces;
      answer.rtf.clear();
    }
    EXPECT_EQ(page::answerCountsHold(answer, c.tablesOpened, c.tablePlaces), c.holds);
  }
}

// The counts come through the worker's own frame as it sent them: the window finds them untrue.
TEST(PageCounts, AWorkerThatLiesIsFoundOut) {
  page::PageWorker worker({.program = {}, .testRequests = true});
  const PageScan scan = scanPage(QStringLiteral("<table><tr><td>x</td></tr></table>"));
  for (const char* lie : {"x-lie 2147483647 0", "x-lie 1 2147483647", "x-lie 2 0", "x-lie 1 2"}) {
    SCOPED_TRACE(lie);
    const auto answer = worker.parse(QString::fromLatin1(lie), QFont());
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(page::answerCountsHold(*answer, scan.tables, scan.tablePlaces));
  }
  const auto truth = worker.parse(QStringLiteral("x-lie 1 0"), QFont());
  ASSERT_TRUE(truth.has_value());
  EXPECT_TRUE(page::answerCountsHold(*truth, scan.tables, scan.tablePlaces));
}

}  // namespace
}  // namespace kv
