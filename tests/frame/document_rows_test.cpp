// The rows a generator names reach the box as properties of the paragraphs it wrote, wherever its
// text joins the document: after the generators' last line, after her note, after a break it left
// for the next command; and only those paragraphs stand in rows.
#include "frame/documentcommandstest.h"
#include "core/documenttext.h"
#include "core/numbers.h"
#include "document/cellcolumns.h"

#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace kv {
namespace {

using test::FakeBox;

// A paragraph standing in rows: its text and its cells per row.
using RowsPara = std::pair<QString, int>;

std::vector<RowsPara> rowsInBox(QTextDocument& doc) {
  std::vector<RowsPara> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (const int rows = blockRows(b); rows > 0) out.emplace_back(b.text(), rows);
  return out;
}

// A window's document text shown in a box through the commands, as the window's view shows it.
struct Shown {
  Shown(BoxUse use, const QString& cls) : state(use), box(cls, QStringLiteral("t")), cmds(box) {
    state.onBoxText = [this](const QString& text, const std::vector<ShownRows>& rows, BoxChange change) {
      if (change == BoxChange::Append) {
        if (!text.isEmpty()) cmds.appendGenerated(withLineFeeds(text), rows);
      } else {
        cmds.replaceGenerated(withLineFeeds(text), rows);
      }
    };
  }
  DocumentText state;
  FakeBox box;
  DocumentCommands cmds;
};

TEST(DocumentRows, TheGeneratorsRowsStandWhereTheyWroteThem) {
  std::mt19937_64 rng(20261213);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int serial = 0;
  // Cells of one width, each an item and blanks (every paragraph's text its own, by its number).
  auto cells = [&](int count) {
    QString s;
    for (int k = 0; k < count; ++k) s += QStringLiteral("%1×%2＝    ").arg(++serial).arg(k);
    return s;
  };
  for (int round = 0; round < 40; ++round) {
    const bool adds = round % 4 != 3;
    Shown w(adds ? BoxUse::Adds : BoxUse::Replaces, adds ? QStringLiteral("自动出题") : QStringLiteral("试卷出题"));
    std::vector<RowsPara> written;
    for (int section = pick(1, 4); section > 0; --section) {
      if (!adds) {
        w.state.docText.clear();
        written.clear();
      }
      w.state.docText += QStringLiteral("口算下面各题") + CRLF;
      for (int p = pick(1, 4); p > 0; --p) {
        const int perRow = pick(0, 5);
        if (perRow == 0) {
          w.state.docText += cells(pick(1, 3));
        } else {
          const QString row = cells(perRow * pick(1, 3));
          w.state.appendRows(row, perRow);
          written.emplace_back(row, perRow);
        }
        if (p > 1) w.state.docText += CRLF;
      }
      // The part's closing line break before or after showing it.
      const bool breakFirst = pick(0, 1) == 1;
      if (breakFirst) w.state.docText += CRLF;
      w.state.showDoc();
      if (!breakFirst) w.state.docText += CRLF;
      if (adds && pick(0, 2) == 0) {
        // Her note in a paragraph of its own at the end.
        QTextCursor c(&w.box.document());
        c.movePosition(QTextCursor::End);
        if (!c.block().text().isEmpty()) c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("她的批注%1").arg(++serial));
      }
    }
    EXPECT_EQ(rowsInBox(w.box.document()), written) << round << ":\n" << w.box.text().toStdString();
  }
}

}  // namespace
}  // namespace kv
