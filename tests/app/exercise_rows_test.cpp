// Sections whose items belong together in rows: every row stands whole on a line of its own, on
// screen at any width and on A4, and the congruences of one system stand in one column, under
// which the key's solution of that system stands.  An answer typed into a cell moves no item.
#include "app/programtest.h"
#include "app/registry.h"
#include "frame/docdoubles.h"
#include "exercise/exerciseview.h"
#include "platform/appstate.h"
#include "document/cellcolumns.h"
#include "platform/commondialog.h"
#include "quickcalc/tallyvoview.h"
#include "support/scripted.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kv {
namespace {

// An item of a paragraph: its text [start, end).
struct Item {
  int start = 0, end = 0;
};

// The items of a paragraph as a pupil reads them: texts parted by two blanks or more, or, in the
// key of the congruence systems, each solution up to and with its "(k为自然数)".
std::vector<Item> itemsOf(const QString& text) {
  std::vector<Item> out;
  static const QRegularExpression solution(QStringLiteral("解：x=[^ ]*\\(k为自然数\\)"));
  static const QRegularExpression item(QStringLiteral("\\S+(?: \\S+)*"));
  const QRegularExpression& re = text.startsWith(QStringLiteral("解：x=")) ? solution : item;
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    out.push_back({static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedEnd())});
  }
  return out;
}

// Where a character of a laid-out paragraph stands: its line and its left edge.
struct Place {
  int line = -1;
  double x = 0;
};
Place placeOf(const QTextBlock& b, int pos) {
  QTextLayout* layout = b.layout();
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    if (pos >= line.textStart() && pos < line.textStart() + line.textLength()) return {i, line.cursorToX(pos)};
  }
  ADD_FAILURE() << "character " << pos << " stands on no laid-out line: " << b.text().toStdString();
  return {};
}

// Cells per row of each command's paragraphs, as the sections are written: a pattern or an
// equation group is a line of 5, 6 or 7 related items; the congruence systems are columns of a
// block five wide.
struct Rows {
  const char* control;
  int perRow;
};
constexpr Rows kRowSections[] = {{"trft", 5},   {"urft", 6},   {"liqyt", 7},  {"uiqet", 7},
                                  {"tiqyt", 7},  {"biqyt", 7},  {"itqyt1", 5}, {"itqyt2", 5},
                                  {"itqyt3", 5}, {"itqyt4", 5}, {"mwxe", 5}};

bool isHeading(const QString& t) {
  return t.isEmpty() || t == QStringLiteral("参考答案") || !t.contains(u' ');
}

// Every row of `perRow` items of a paragraph that stands broken, or with another row on its line,
// or whose columns do not stand one below the other.
// `perRowOf` gives the items per row of a paragraph by its number (0: it stands in no rows).
QStringList brokenRows(QTextDocument& doc, const std::function<int(int)>& perRowOf) {
  QStringList out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QString t = b.text();
    const int perRow = perRowOf(b.blockNumber());
    if (isHeading(t) || perRow <= 0) continue;
    const std::vector<Item> items = itemsOf(t);
    const int n = static_cast<int>(items.size());
    if (n % perRow != 0) {
      out << QStringLiteral("%1 items: ").arg(n) + t;
      continue;
    }
    int lastLine = -1;
    for (int r = 0; r < n / perRow; ++r) {
      const int line = placeOf(b, items[r * perRow].start).line;
      for (int c = 0; c < perRow; ++c) {
        const Item& it = items[r * perRow + c];
        if (placeOf(b, it.start).line != line || placeOf(b, it.end - 1).line != line)
          out << QStringLiteral("row %1 broken: ").arg(r + 1) + t;
        if (r > 0 && std::abs(placeOf(b, it.start).x - placeOf(b, items[c].start).x) > 1.5)
          out << QStringLiteral("column %1 of row %2 stands aside: ").arg(c + 1).arg(r + 1) + t;
      }
      if (line <= lastLine) out << QStringLiteral("row %1 shares a line: ").arg(r + 1) + t;
      lastLine = line;
    }
  }
  return out;
}

QStringList brokenRows(QTextDocument& doc, int perRow) {
  return brokenRows(doc, [perRow](int) { return perRow; });
}

// For the congruence systems: each solution of the key "解：x=X+Mk" stands in the column of the
// three congruences x≡e (mod m) that it solves (X ≡ e modulo each m, M the product of the m).
QStringList unrecognisedSystems(QTextDocument& doc) {
  QStringList out;
  static const QRegularExpression congruence(QStringLiteral("^x≡(\\d+) \\(mod (\\d+)\\)$"));
  static const QRegularExpression solution(QStringLiteral("^解：x=(\\d+)\\+(\\d+)k\\(k为自然数\\)$"));
  QTextBlock problems;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QString t = b.text();
    if (t.startsWith(QStringLiteral("x≡"))) problems = b;
    if (!t.startsWith(QStringLiteral("解：x=")) || !problems.isValid()) continue;
    const std::vector<Item> cells = itemsOf(problems.text());
    const std::vector<Item> keys = itemsOf(t);
    if (cells.size() != 15 || keys.size() != 5) {
      out << QStringLiteral("not 15 congruences and 5 solutions: ") + problems.text();
      continue;
    }
    for (const Item& key : keys) {
      const auto s = solution.match(t.mid(key.start, key.end - key.start));
      if (!s.hasMatch()) {
        out << QStringLiteral("no solution: ") + t;
        continue;
      }
      const long long x = s.captured(1).toLongLong(), M = s.captured(2).toLongLong();
      const double at = placeOf(b, key.start).x;
      long long product = 1;
      int found = 0;
      for (const Item& cell : cells) {
        if (std::abs(placeOf(problems, cell.start).x - at) > 1.5) continue;
        const auto c = congruence.match(problems.text().mid(cell.start, cell.end - cell.start));
        if (!c.hasMatch()) continue;
        const long long e = c.captured(1).toLongLong(), m = c.captured(2).toLongLong();
        ++found;
        product *= m;
        if (x % m != e) out << QStringLiteral("x=%1 does not solve x≡%2 (mod %3) in its column").arg(x).arg(e).arg(m);
      }
      if (found != 3 || product != M)
        out << QStringLiteral("%1 congruences, moduli product %2, under x=%3+%4k").arg(found).arg(product).arg(x).arg(M);
    }
  }
  return out;
}

void typeAt(QTextEdit& box, int pos, const QString& text);

// Every paragraph whose type the layout set smaller than four fifths of the sheet's (under 9.6 of
// its 12 points), too small for a pupil to read.
QStringList smallType(QTextDocument& doc) {
  QStringList out;
  const double least = 0.8 * doc.defaultFont().pointSizeF() - 0.01;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    double smallest = doc.defaultFont().pointSizeF();
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
      if (r.format.hasProperty(QTextFormat::FontPointSize)) smallest = std::min(smallest, r.format.fontPointSize());
    if (smallest < least) out << QStringLiteral("%1 pt: ").arg(smallest) + b.text();
  }
  return out;
}

class ExerciseRows : public ::testing::Test {
protected:
  void SetUp() override {
    registerAll();
    numberMode() = QStringLiteral("整数");
    setUpPage(printer_);
  }
  static void run(自动出题& state, const QString& control, NumberMode mode, std::uint64_t seed) {
    test::ScriptedRandom rnd(seed);
    test::ScriptedDialogs dlg;
    for (int i = 0; i < 4; ++i) dlg.okAnswers.push_back(true);
    Ports ports{rnd, dlg, mode};
    ASSERT_TRUE(ExerciseCommands::instance().run(control, state, ports)) << control.toStdString();
  }
  // Lays the window out at 650, 900 and 1,920 px and on A4 and checks each layout.
  void atEveryWidth(DocumentView& view, const std::function<QStringList(QTextDocument&)>& faults,
                    const QString& what) {
    QTextDocument& doc = *view.richTextBox()->document();
    for (const int width : {650, 900, 1920}) {
      view.resize(width, 640);
      QApplication::processEvents();
      doc.documentLayout()->documentSize();
      const QStringList found = faults(doc) + smallType(doc);
      EXPECT_TRUE(found.isEmpty()) << what.toStdString() << ", " << width << " px:\n"
                                   << found.join(u'\n').toStdString();
    }
    const auto pages = layOutForPages(doc, printer_);
    pages->documentLayout()->documentSize();  // laid out whole, as printing lays it out
    const QStringList found = faults(*pages) + smallType(*pages);
    EXPECT_TRUE(found.isEmpty()) << what.toStdString() << ", A4:\n" << found.join(u'\n').toStdString();
  }

  QBuffer pdf_;
  QPdfWriter printer_{&pdf_};
};

TEST_F(ExerciseRows, EveryRowStandsWholeOnALineOfItsOwn) {
  for (const Rows& rows : kRowSections) {
    for (const NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
      for (const std::uint64_t seed : {1u, 2u}) {
        自动出题 state;
        ExerciseView view(state);
        view.show();
        run(state, QString::fromLatin1(rows.control), mode, seed);
        const QString what = QStringLiteral("%1, %2, seed %3")
                                 .arg(QString::fromLatin1(rows.control))
                                 .arg(mode == NumberMode::Whole ? "整数" : "小数")
                                 .arg(seed);
        // The text keeps its cells as written.
        EXPECT_EQ(view.richTextBox()->toPlainText(),
                  QString(state.boxText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        atEveryWidth(view, [&rows](QTextDocument& d) { return brokenRows(d, rows.perRow); }, what);
      }
    }
  }
}

// Each system is a column: the key's first solution solves the first column, and so on; also
// when other sections stand above it.
TEST_F(ExerciseRows, EachSystemIsAColumnUnderWhichItsSolutionStands) {
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    自动出题 state;
    ExerciseView view(state);
    view.show();
    if (seed % 2 == 0) run(state, QStringLiteral("tikt"), NumberMode::Whole, seed);
    run(state, QStringLiteral("mwxe"), NumberMode::Whole, seed);
    ASSERT_TRUE(view.richTextBox()->toPlainText().contains(QStringLiteral("解：x=")));
    atEveryWidth(view, unrecognisedSystems, QStringLiteral("同余式组, seed %1").arg(seed));
  }
}

// Saving and opening through the windows' own commands, with scripted dialogs and a folder of
// their own.
class SavedRows : public ExerciseRows {
protected:
  void SetUp() override {
    ExerciseRows::SetUp();
    ASSERT_TRUE(dir.isValid());
    setDialogPortFactory([this](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
    setCommonDialogFactory([this](QWidget*) { return std::make_unique<ForwardCommonDialog>(common); });
  }
  void TearDown() override {
    setDialogPortFactory({});
    setCommonDialogFactory({});
  }
  QTemporaryDir dir;
  test::ScriptedDialogs dlg;
  test::ScriptedCommonDialog common;
};

// A sheet saved with 保存文件 (an answer typed into a row first) and opened with 打开文件 another
// day, in a window that never saw it made (as after a restart), and in a quick-calculation window:
// its rows come back as rows, each system a column with its solution under it, at every width and
// on A4; the text is as it was, no loss is reported, and saving it again writes the same file.
TEST_F(SavedRows, RowsComeBackFromTheSavedFile) {
  for (const Rows& rows : kRowSections) {
    const QString control = QString::fromLatin1(rows.control);
    const QString path = dir.filePath(control + QStringLiteral(".rtf"));
    QString written;
    {
      自动出题 state;
      ExerciseView view(state);
      view.show();
      // 同余式组 below a drill whose cells flow, the others alone.
      if (control == QStringLiteral("mwxe")) run(state, QStringLiteral("tikt"), NumberMode::Whole, 3);
      run(state, control, NumberMode::Whole, 3);
      QApplication::processEvents();
      // Into the first row (for 同余式组, whose key is read by its congruences, into the drill above).
      const QTextBlock row = view.richTextBox()->document()->findBlockByNumber(1);
      ASSERT_GE(itemsOf(row.text()).size(), 2u) << control.toStdString();
      typeAt(*view.richTextBox(), row.position() + itemsOf(row.text()).front().end, QStringLiteral("98"));
      written = view.richTextBox()->toPlainText();
      ASSERT_TRUE(written.contains(QStringLiteral("98"))) << control.toStdString();
      common.saveAnswers = {path};
      test::trigger(&view, "wdyw");
      ASSERT_EQ(view.windowTitle(), control + QStringLiteral(".rtf"));
      view.richTextBox()->document()->setModified(false);
    }
    自动出题 fresh;
    ExerciseView view(fresh);
    view.show();
    common.openAnswers = {path};
    dlg.messages.clear();
    test::trigger(&view, "rgyw");
    ASSERT_EQ(view.richTextBox()->toPlainText(), written) << control.toStdString();
    EXPECT_TRUE(dlg.messages.isEmpty()) << control.toStdString() << ": " << dlg.messages.join(u'\n').toStdString();
    // The congruence systems are checked as columns, every other section as whole rows.
    const bool systems = control == QStringLiteral("mwxe");
    const std::function<QStringList(QTextDocument&)> faults =
        systems ? std::function<QStringList(QTextDocument&)>(unrecognisedSystems)
                : [&rows](QTextDocument& d) { return brokenRows(d, rows.perRow); };
    const QString name = systems ? QStringLiteral("同余式组") : control;
    atEveryWidth(view, faults, name + QStringLiteral(", reopened"));
    // Saved again as it came, the file is the same.
    const QByteArray before = test::fileBytes(path);
    common.asked.clear();
    test::trigger(&view, "wdyw");
    EXPECT_TRUE(common.asked.isEmpty()) << control.toStdString() << " asked for a name";
    EXPECT_EQ(test::fileBytes(path), before) << control.toStdString();

    // A window whose own sheets are cut at fixed widths lays the file's rows out as rows too.
    Tallyvo quick;
    TallyvoView other(quick);
    other.show();
    common.openAnswers = {path};
    test::trigger(&other, "rgyw");
    ASSERT_EQ(other.richTextBox()->toPlainText(), written) << control.toStdString();
    atEveryWidth(other, faults, name + QStringLiteral(" in 速算"));
  }
}

// One sheet of the congruence systems and sections of rows of five, six and seven items, saved and
// opened in a fresh window: every row whole, each system a column, at every width and on A4.
TEST_F(SavedRows, ASheetOfSeveralSectionsInRowsComesBackWhole) {
  const QString path = dir.filePath(QStringLiteral("周一.rtf"));
  std::vector<int> perRow;  // by paragraph
  QString written;
  {
    自动出题 state;
    ExerciseView view(state);
    view.show();
    for (const Rows& rows : kRowSections) {
      const QString control = QString::fromLatin1(rows.control);
      if (control != QStringLiteral("mwxe") && control != QStringLiteral("trft") && control != QStringLiteral("urft") &&
          control != QStringLiteral("liqyt") && control != QStringLiteral("itqyt2"))
        continue;
      run(state, control, NumberMode::Whole, 11);
      perRow.resize(view.richTextBox()->document()->blockCount(), rows.perRow);
    }
    written = view.richTextBox()->toPlainText();
    common.saveAnswers = {path};
    test::trigger(&view, "wdyw");
    view.richTextBox()->document()->setModified(false);
  }
  自动出题 fresh;
  ExerciseView view(fresh);
  view.show();
  common.openAnswers = {path};
  test::trigger(&view, "rgyw");
  ASSERT_EQ(view.richTextBox()->toPlainText(), written);
  atEveryWidth(
      view,
      [&perRow](QTextDocument& d) {
        return unrecognisedSystems(d) + brokenRows(d, [&perRow](int block) {
                 return block < static_cast<int>(perRow.size()) ? perRow[block] : 0;
               });
      },
      QStringLiteral("a sheet of five sections, reopened"));
}

// The line and left edge of every item of every paragraph.
std::vector<std::vector<Place>> placesOf(QTextDocument& doc) {
  std::vector<std::vector<Place>> out;
  doc.documentLayout()->documentSize();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    out.emplace_back();
    for (const Item& it : itemsOf(b.text())) out.back().push_back(placeOf(b, it.start));
  }
  return out;
}

// Types `text` key by key into the box at `pos`.
void typeAt(QTextEdit& box, int pos, const QString& text) {
  QTextCursor c(box.document());
  c.setPosition(pos);
  box.setTextCursor(c);
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(&box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(&box, &release);
  }
}

// An answer typed into a cell moves none of the items, in drills whose cells flow and in rows.
TEST_F(ExerciseRows, TypingAnAnswerMovesNoItem) {
  for (const char* control : {"tikt", "likt", "titt", "bikt", "trft", "mwxe", "tiqyt"}) {
    for (const int width : {650, 900, 1920}) {
      自动出题 state;
      ExerciseView view(state);
      view.show();
      view.resize(width, 640);
      run(state, QString::fromLatin1(control), NumberMode::Whole, 5);
      QApplication::processEvents();
      QTextEdit& box = *view.richTextBox();
      QTextDocument& doc = *box.document();
      const std::vector<std::vector<Place>> before = placesOf(doc);
      // Answers after the sign of the first cell and of the last one of the problems.
      const QTextBlock problems = doc.findBlockByNumber(1);
      const std::vector<Item> items = itemsOf(problems.text());
      ASSERT_GE(items.size(), 2u) << control;
      typeAt(box, problems.position() + items.back().end, QStringLiteral("1234"));
      typeAt(box, problems.position() + items.front().end, QStringLiteral("98765"));
      ASSERT_TRUE(doc.findBlockByNumber(1).text().contains(QStringLiteral("98765"))) << control;
      // Printed, the rows that were typed into stay whole as well.
      for (const Rows& rows : kRowSections) {
        if (QString::fromLatin1(rows.control) != QString::fromLatin1(control)) continue;
        const auto pages = layOutForPages(doc, printer_);
        pages->documentLayout()->documentSize();
        const QStringList broken = brokenRows(*pages, rows.perRow);
        EXPECT_TRUE(broken.isEmpty()) << control << ", typed into, A4:\n" << broken.join(u'\n').toStdString();
      }
      const std::vector<std::vector<Place>> after = placesOf(doc);
      ASSERT_EQ(before.size(), after.size()) << control;
      for (std::size_t p = 0; p < before.size(); ++p) {
        ASSERT_EQ(before[p].size(), after[p].size()) << control << " paragraph " << p;
        for (std::size_t i = 0; i < before[p].size(); ++i) {
          EXPECT_EQ(before[p][i].line, after[p][i].line) << control << ", " << width << " px, paragraph " << p
                                                        << ", item " << i;
          EXPECT_NEAR(before[p][i].x, after[p][i].x, 1.5) << control << ", " << width << " px, paragraph " << p
                                                          << ", item " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kv
