// A pasted page's tables are counted before the parse as the parse will make them: held against the
// linked Qt's own parse of random tables (rows and cells written or left out, spans of every value a
// page writes, header and body sections, tables within cells, cells and rows standing alone), the
// reading counts every table the parse makes and every place of their cells; and a page
// whose tables the parse would fill with more places than its elements count is said too complex
// before it is parsed, as one of too many elements is.
#include "page/pagescan.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <random>

namespace kv {
namespace {

// What the parse made: its tables and their places (rows by columns), at any depth.
std::pair<long long, long long> tablesOf(const QTextFrame* frame) {
  long long tables = 0, places = 0;
  for (const QTextFrame* child : frame->childFrames()) {
    if (const auto* table = qobject_cast<const QTextTable*>(child)) {
      ++tables;
      places += static_cast<long long>(table->rows()) * table->columns();
    }
    const auto [t, p] = tablesOf(child);
    tables += t;
    places += p;
  }
  return {tables, places};
}

// A random table of up to `depth` tables within its cells.
QString randomTable(std::mt19937& rng, int depth) {
  const auto chance = [&rng](int in) { return rng() % in == 0; };
  const auto span = [&](const char* name) -> QString {
    if (!chance(3)) return {};
    static const char* const values[] = {"0", "-2", "1", "2", "3", "5", "x", "2px", " 4", "&#51;", "\"2\"", "'6'", "40"};
    return QStringLiteral(" %1=%2").arg(QLatin1String(name), QLatin1String(values[rng() % std::size(values)]));
  };
  QString t = chance(8) ? QString() : QStringLiteral("<table>");
  const int rows = static_cast<int>(rng() % 7);
  const bool sections = chance(3);
  if (sections) t += chance(2) ? QStringLiteral("<thead>") : QStringLiteral("<tbody>");
  for (int r = 0; r < rows; ++r) {
    if (chance(10)) {
      t += QStringLiteral("<tr/>");
      continue;
    }
    if (!chance(8)) t += QStringLiteral("<tr>");
    const int cells = static_cast<int>(rng() % 6);
    for (int c = 0; c < cells; ++c) {
      t += QStringLiteral("<%1%2%3>").arg(chance(4) ? u"th" : u"td").arg(span("colspan"), span("rowspan"));
      t += depth > 0 && chance(5) ? randomTable(rng, depth - 1) : QStringLiteral("x");
      if (!chance(4)) t += QStringLiteral("</td>");
    }
    if (!chance(4)) t += QStringLiteral("</tr>");
    if (chance(8)) t += QStringLiteral("<p>between</p>");
  }
  if (sections && chance(2)) t += QStringLiteral("</tbody>");
  return t + (chance(6) ? QString() : QStringLiteral("</table>"));
}

TEST(PageTables, EveryTableAndPlaceThePageMakesIsCountedBeforeTheParse) {
  std::mt19937 rng(4099);
  for (int i = 0; i < 400; ++i) {
    QString page = QStringLiteral("<p>a</p>");
    for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) page += randomTable(rng, 2) + QStringLiteral("<p>b</p>");
    const PageScan scan = scanPage(page);
    ASSERT_FALSE(scan.tooComplex);
    QTextDocument doc;
    doc.setHtml(scan.html);
    const auto [tables, places] = tablesOf(doc.rootFrame());
    SCOPED_TRACE(page.toStdString());
    EXPECT_EQ(scan.tables, tables);
    EXPECT_EQ(scan.tablePlaces, places);
  }
}

// The pages whose tables are past the worker's bound by their places alone, and those within it: a
// verdict by counts, before the parse.
TEST(PageTables, APageOfTooManyPlacesIsTooComplexBeforeTheParse) {
  const auto spanning = [](int rows) {
    QString page = QStringLiteral("<table>");
    for (int r = 0; r < rows; ++r) page += QStringLiteral("<tr><td rowspan=%1>x</td></tr>").arg(rows - r);
    return page + QStringLiteral("</table>");
  };
  const auto wide = [](int rows, int columns) {
    QString page = QStringLiteral("<table><tr><td colspan=%1>x</td></tr>").arg(columns);
    for (int r = 1; r < rows; ++r) page += QStringLiteral("<tr><td>y</td></tr>");
    return page + QStringLiteral("</table>");
  };
  const auto cells = [](int rows, int columns) {
    return QStringLiteral("<table>") + (QStringLiteral("<tr>") + QStringLiteral("<td>1</td>").repeated(columns) +
                                        QStringLiteral("</tr>")).repeated(rows) + QStringLiteral("</table>");
  };
  const struct {
    const char* what;
    QString page;
    bool tooComplex;
  } cases[] = {
      {"500 rows, each a cell spanning the rows below", spanning(500), true},
      {"300 rows, each a cell spanning the rows below", spanning(300), false},
      {"one cell 1,000,000 columns wide", QStringLiteral("<table><tr><td colspan=1000000>x</td></tr></table>"), true},
      {"one cell 2,147,483,647 rows and columns wide",
       QStringLiteral("<table><tr><td colspan=2147483647 rowspan=2147483647>x</td></tr><tr><td>y</td></tr></table>"), true},
      {"a row 400 columns wide above 300 rows", wide(300, 400), true},
      {"a row 400 columns wide above 200 rows", wide(200, 400), false},
      {"800 rows of 100 cells, each written", cells(800, 100), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(scanPage(c.page).tooComplex, c.tooComplex);
  }
}

}  // namespace
}  // namespace kv
