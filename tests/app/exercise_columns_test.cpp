// The exercise window's drills stand in columns: at the opening size, maximised and on A4, no
// laid-out line ends inside an item or an answer, while word problems wrap as text; the text
// itself (as saved and copied) keeps its cells.
#include "app/registry.h"
#include "exercise/exerciseview.h"
#include "exercisemenu/exercisemenu.h"
#include "platform/appstate.h"
#include "document/cellcolumns.h"
#include "platform/commondialog.h"
#include "support/scripted.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The menu controls below `node` that have a command.
void collect(const MenuNode& node, QStringList& out) {
  if (node.children.empty()) {
    if (ExerciseCommands::instance().has(node.control)) out << node.control;
    return;
  }
  for (const MenuNode& c : node.children) collect(c, out);
}

QStringList controlsUnder(const QString& control) {
  QStringList out;
  std::function<void(const MenuNode&)> find = [&](const MenuNode& n) {
    if (n.control == control)
      collect(n, out);
    else
      for (const MenuNode& c : n.children) find(c);
  };
  find(exerciseMenuTree());
  return out;
}

bool isSign(QChar c) { return QStringLiteral("+-－×÷=＝≈≡*/").contains(c); }

// Why a line that ends at `end` of the paragraph `text` cuts an item, or nothing when it does not.
// Items end in blanks; inside an item a blank stands alone next to a sign ("867 - 702",
// "x≡4 (mod 7)") or within brackets, and a line may end only after an item's blanks.
QString cutAt(const QString& text, int end) {
  if (end <= 0 || end >= text.size()) return {};
  if (text[end - 1] != u' ') return QStringLiteral("no blank before the break");
  if (text[end] == u' ') return QStringLiteral("the break falls among blanks");
  int open = 0;
  for (int i = 0; i < end; ++i) {
    if (text[i] == u'(' || text[i] == u'[' || text[i] == u'（') ++open;
    if (text[i] == u')' || text[i] == u']' || text[i] == u'）') --open;
  }
  if (open != 0) return QStringLiteral("inside brackets");
  const bool single = end < 2 || text[end - 2] != u' ';
  if (single && ((end >= 2 && isSign(text[end - 2])) || isSign(text[end]))) return QStringLiteral("beside a sign");
  return {};
}

// Every line of `doc` that ends inside an item, as "paragraph text ⟂ at position".
QStringList cutLines(QTextDocument& doc) {
  QStringList out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QTextLayout* layout = b.layout();
    if (!layout) continue;
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const int end = line.textStart() + line.textLength();
      if (const QString why = cutAt(b.text(), end); !why.isEmpty())
        out << why + QStringLiteral(": ") + b.text().left(end).right(30) + QStringLiteral("⟂") + b.text().mid(end, 20);
    }
  }
  return out;
}

class ExerciseColumns : public ::testing::Test {
protected:
  void SetUp() override {
    registerAll();
    numberMode() = QStringLiteral("整数");
  }
  // Runs `control` in `view` with a seeded source, answering OK to every question.
  static void run(自动出题& state, const QString& control, NumberMode mode, std::uint64_t seed) {
    test::ScriptedRandom rnd(seed);
    test::ScriptedDialogs dlg;
    for (int i = 0; i < 8; ++i) {
      dlg.okAnswers.push_back(true);
      dlg.inputAnswers.push_back(QStringLiteral("3"));
    }
    Ports ports{rnd, dlg, mode};
    ASSERT_TRUE(ExerciseCommands::instance().run(control, state, ports)) << control.toStdString();
  }
};

TEST_F(ExerciseColumns, NoLineEndsInsideAnItemOnScreenOrOnPaper) {
  const QStringList controls = controlsUnder(QStringLiteral("ytjg"));
  ASSERT_GT(controls.size(), 50);
  QBuffer pdf;
  QPdfWriter printer(&pdf);
  setUpPage(printer);
  int checkedLines = 0;
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    for (const NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
      自动出题 state;
      ExerciseView view(state);
      view.show();
      for (const QString& control : controls) run(state, control, mode, seed);
      // The text as the box holds it keeps its cells, blank for blank.
      EXPECT_EQ(view.richTextBox()->toPlainText(), QString(state.boxText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      for (const int width : {900, 1600}) {
        view.resize(width, 640);
        QApplication::processEvents();
        QTextDocument& doc = *view.richTextBox()->document();
        doc.documentLayout()->documentSize();  // laid out at the new width
        const QStringList cut = cutLines(doc);
        EXPECT_TRUE(cut.isEmpty()) << width << " px, seed " << seed << ":\n" << cut.join(u'\n').toStdString();
        checkedLines += doc.lineCount();
      }
      const auto pages = layOutForPages(*view.richTextBox()->document(), printer);
      pages->documentLayout()->documentSize();  // laid out whole, as printing lays it out
      const QStringList cut = cutLines(*pages);
      EXPECT_TRUE(cut.isEmpty()) << "A4, seed " << seed << ":\n" << cut.join(u'\n').toStdString();
    }
  }
  EXPECT_GT(checkedLines, 1000);
}

// Lays the window's document out at widths from 640 to 1,700 px and on A4 pages, and expects
// `faults` to find nothing in any of them.
void expectAtEveryWidth(ExerciseView& view, QPdfWriter& printer, std::uint64_t seed,
                        QStringList (*faults)(QTextDocument&)) {
  QTextDocument& doc = *view.richTextBox()->document();
  for (int width = 640; width <= 1700; width += 53) {
    view.resize(width, 640);
    QApplication::processEvents();
    doc.documentLayout()->documentSize();
    const QStringList found = faults(doc);
    EXPECT_TRUE(found.isEmpty()) << width << " px, seed " << seed << ":\n" << found.join(u'\n').toStdString();
  }
  const auto pages = layOutForPages(doc, printer);
  pages->documentLayout()->documentSize();  // laid out whole, as printing lays it out
  const QStringList found = faults(*pages);
  EXPECT_TRUE(found.isEmpty()) << "A4, seed " << seed << ":\n" << found.join(u'\n').toStdString();
}

// The key of 同余式组 closes each solution with one blank and nothing more: at any width a
// solution stands whole on its line, in columns, on screen and on A4.
TEST_F(ExerciseColumns, AKeyOfItemsClosedByOneBlankStandsWholeInColumns) {
  QBuffer pdf;
  QPdfWriter printer(&pdf);
  setUpPage(printer);
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    自动出题 state;
    ExerciseView view(state);
    view.show();
    run(state, QStringLiteral("mwxe"), NumberMode::Whole, seed);
    ASSERT_TRUE(view.richTextBox()->toPlainText().contains(QStringLiteral("(k为自然数) 解：x=")));
    expectAtEveryWidth(view, printer, seed, cutLines);
  }
}

// The layout line of `b` that holds its character `pos`.
int lineOf(const QTextBlock& b, int pos) {
  for (int i = 0; i < b.layout()->lineCount(); ++i) {
    const QTextLine line = b.layout()->lineAt(i);
    if (pos >= line.textStart() && pos < line.textStart() + line.textLength()) return i;
  }
  return -1;
}

// Lines of two items apart, each holding runs of blanks of its own: a number's factors and its
// multiples (因数、倍数), an equation and its solution (不定方程).  Each item stands whole on one
// line, on screen at any width and on A4.
QStringList splitPairs(QTextDocument& doc) {
  QStringList out;
  const QString apart(6, u' ');
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QString t = b.text();
    const auto gap = t.indexOf(apart);
    if (gap <= 0 || t.endsWith(u' ') || !b.layout()) continue;
    auto second = gap;
    while (t[second] == u' ') ++second;
    const int n = static_cast<int>(t.size());
    if (lineOf(b, 0) != lineOf(b, static_cast<int>(gap) - 1) || lineOf(b, static_cast<int>(second)) != lineOf(b, n - 1))
      out << t;
  }
  return out;
}

TEST_F(ExerciseColumns, EachOfTwoItemsApartStandsWhole) {
  QBuffer pdf;
  QPdfWriter printer(&pdf);
  setUpPage(printer);
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    自动出题 state;
    ExerciseView view(state);
    view.show();
    run(state, QStringLiteral("lowo"), NumberMode::Whole, seed);
    run(state, QStringLiteral("gpyt"), NumberMode::Whole, seed);
    ASSERT_TRUE(view.richTextBox()->toPlainText().contains(QStringLiteral("的倍数有：")));
    expectAtEveryWidth(view, printer, seed, splitPairs);
  }
}

// Word problems and the geometry problems are text: they wrap as text, with no blank made
// narrower or wider, and their lines fill the box.
TEST_F(ExerciseColumns, WordProblemsWrapAsText) {
  QStringList controls = controlsUnder(QStringLiteral("yejg")) + controlsUnder(QStringLiteral("mwjg")) +
                         controlsUnder(QStringLiteral("qdws")) + controlsUnder(QStringLiteral("ypjg"));
  if (ExerciseCommands::instance().has(QStringLiteral("ypjg"))) controls << QStringLiteral("ypjg");
  ASSERT_GT(controls.size(), 15);
  自动出题 state;
  ExerciseView view(state);
  view.resize(500, 640);
  view.show();
  for (const QString& control : controls) run(state, control, NumberMode::Whole, 7);
  QApplication::processEvents();
  QTextDocument& doc = *view.richTextBox()->document();
  doc.documentLayout()->documentSize();
  int wrapped = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (!b.text().startsWith(u'(')) continue;
    EXPECT_TRUE(b.layout()->formats().isEmpty()) << b.text().toStdString();
    if (b.layout()->lineCount() > 1) ++wrapped;
  }
  EXPECT_GT(wrapped, 5);
}

}  // namespace
}  // namespace kv
