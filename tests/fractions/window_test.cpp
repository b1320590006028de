#include "fractions/bankdrill.h"
#include "fractions/calculator.h"
#include "fractions/fractionview.h"
#include "fractions/register.h"
#include "fractions/fractionwindow.h"
#include "platform/commondialog.h"
#include "support/menuwalk.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QScreen>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kv {
namespace {

class FakePrinter final : public WindowPrinter {
public:
  bool printPages(int copies) override {
    calls << copies;
    return works;
  }
  QList<int> calls;
  bool works = true;
};

TEST(PrintCommand, CopyCounts) {
  struct C {
    const char16_t* typed;
    int pages;          // 0: nothing printed
    const char16_t* message;  // what the window says, if anything
  };
  const char16_t* notANumber = u"打印数必须是数字！";
  const char16_t* belowOne = u"打印数不能小于1！";
  const char16_t* tooMany = u"打印数不能超过99！";
  for (const C& c : {C{u"3", 3, nullptr}, C{u" 2.5 ", 2, nullptr}, C{u"1", 1, nullptr}, C{u"99", 99, nullptr},
                     C{u"99.5", 99, nullptr}, C{u"", 0, nullptr}, C{u"  ", 0, nullptr}, C{u"0", 0, belowOne},
                     C{u"-2", 0, belowOne}, C{u"0.5", 0, belowOne}, C{u"abc", 0, notANumber}, C{u"3abc", 0, notANumber},
                     C{u"100", 0, tooMany}, C{u"1e9", 0, tooMany}}) {
    const QString typed = QString::fromUtf16(c.typed);
    分数 w;
    test::ScriptedRandom rnd;
    test::ScriptedDialogs dlg;
    FakePrinter printer;
    FractionPorts ports{rnd, dlg, &printer};
    dlg.inputAnswers = {typed};
    打印试题_Click(w, ports);
    EXPECT_EQ(dlg.prompts, QStringList{kPrintPrompt});
    EXPECT_EQ(printer.calls, c.pages ? QList<int>{c.pages} : QList<int>{}) << typed.toStdString();
    EXPECT_EQ(dlg.messages, c.message ? QStringList{QString::fromUtf16(c.message)} : QStringList{}) << typed.toStdString();
    if (c.message) {
      EXPECT_EQ(dlg.messageTitles, QStringList{kFractionCaption}) << typed.toStdString();
    }
  }
}

TEST(PrintCommand, FailingPrinterIsReported) {
  分数 w;
  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  FakePrinter printer;
  printer.works = false;
  FractionPorts ports{rnd, dlg, &printer};
  dlg.inputAnswers = {QStringLiteral("2")};
  打印试题_Click(w, ports);
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("打印失败！")});
}

TEST(FractionDrillView, MenusStandEnabledOnlyWhereACommandExists) {
  registerOneStepDrills(FractionCommands::instance());
  registerFractionCalculator(FractionCommands::instance());
  registerFractionPrint(FractionCommands::instance());
  registerFractionDrills(FractionCommands::instance());
  registerBankProblems(FractionCommands::instance());
  分数 state;
  test::FakeWindows windows;
  FractionDrillView view(state, windows);
  EXPECT_EQ(view.windowTitle(), kFractionCaption);
  QStringList top;
  for (QAction* a : view.menuBar()->actions()) top << a->text();
  EXPECT_EQ(top, (QStringList{"一步计算", "两步计算", "混合运算", "简便计算", "解方程", "解决问题", "试题计算", "打印试题"}));
  // Every item of the window has its command.
  test::expectCommandBehindEveryLeaf(fractionMenuTree(), view,
                                     [](const QString& c) { return FractionCommands::instance().has(c); });
}

TEST(FractionDrillView, LoadingResetsTheGridButKeepsTheArraysAndClosingShowsTheMainWindow) {
  分数 state;
  state.cells[2][Lbl::a] = GridLabel{QStringLiteral("5"), true};
  state.cells[1].T = QStringLiteral("old");
  state.rawDraw[1][0] = 7LL;
  test::FakeWindows windows;
  {
    FractionDrillView view(state, windows);
    EXPECT_FALSE(state.cells[2][Lbl::a].visible);
    EXPECT_TRUE(state.cells[1].T.isEmpty());
    EXPECT_EQ(state.rawDraw[1][0].number(), 7);
    view.show();
    view.close();
  }
  EXPECT_EQ(windows.log, QStringList{QStringLiteral("show MDIForm1")});
}

TEST(FractionDrillView, TextBoxesFollowTheStateBothWays) {
  分数 state;
  test::FakeWindows windows;
  FractionDrillView view(state, windows);
  state.cells[0].T = QStringLiteral("1/2＋1/3=5/6");
  view.surface()->refresh();
  EXPECT_EQ(view.surface()->textBox(0)->toPlainText(), QStringLiteral("1/2＋1/3=5/6"));
  view.surface()->textBox(4)->setPlainText(QStringLiteral("typed"));
  EXPECT_EQ(state.cells[4].T, QStringLiteral("typed"));
  // The boxes are set in 宋体 10.5 pt (a Song face stands in where it is missing).
  const QFont f = view.surface()->textBox(2)->font();
  EXPECT_EQ(f.families().value(0), QStringLiteral("宋体"));
  EXPECT_DOUBLE_EQ(f.pointSizeF(), 10.5);
}

// A command that fails unexpectedly is reported in Chinese; nothing leaves the menu's slot.
TEST(FractionDrillView, AFailingCommandIsReportedNotThrownOut) {
  FractionCommands::instance().add(QStringLiteral("zzFailing"), [](分数& w, FractionPorts&) {
    w.cells[0].T = QStringLiteral("half");
    throw std::runtime_error("broken");
  });
  test::ScriptedDialogs dlg;
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  分数 state;
  test::FakeWindows windows;
  {
    FractionDrillView view(state, windows);
    EXPECT_NO_THROW(view.runCommand(QStringLiteral("zzFailing")));
    EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("内部错误：broken")});
    EXPECT_EQ(view.surface()->textBox(0)->toPlainText(), QStringLiteral("half"));
  }
  setDialogPortFactory({});
}

// The drawn grid reaches the screen: a revealed drill paints its labels and bars.
TEST(FractionDrillView, PaintsTheGridFromTheState) {
  分数 state;
  test::FakeWindows windows;
  FractionDrillView view(state, windows);
  view.resize(1000, 800);
  QImage blank(view.surface()->size(), QImage::Format_RGB32);
  view.surface()->render(&blank);
  state.beginDrill(QStringLiteral(" 计算下列各题："));
  for (GridCell& c : state.cells) {
    for (Lbl l : {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e, Lbl::f, Lbl::g, Lbl::h})
      c[l] = GridLabel{QStringLiteral("37"), true};
    c.bars[1] = c.bars[2] = c.bars[3] = true;
  }
  view.surface()->refresh();
  QImage drawn(view.surface()->size(), QImage::Format_RGB32);
  view.surface()->render(&drawn);
  // The bar of fraction 1 in cell 0 lies at y = 1800 + 360 twips, x 360 to 840.
  const int y = static_cast<int>(twipsToPixels(view.surface(), 2160));
  const int x = static_cast<int>(twipsToPixels(view.surface(), 600));
  bool bar = false;
  for (int dy = -1; dy <= 1; ++dy) bar = bar || drawn.pixel(x, y + dy) != blank.pixel(x, y + dy);
  EXPECT_TRUE(bar);
  EXPECT_NE(drawn, blank);
}

// A long answer of the left column's last fraction would reach across the divider between the
// columns: it is drawn smaller, clear of it, and the divider stands whole.
TEST(FractionDrillView, ALongAnswerKeepsClearOfTheDivider) {
  分数 state;
  test::FakeWindows windows;
  FractionDrillView view(state, windows);
  view.resize(1000, 800);
  QImage blank(view.surface()->size(), QImage::Format_RGB32);
  view.surface()->render(&blank);
  state.beginDrill(QStringLiteral(" 计算下列各题："));
  GridCell& c = state.cells[0];
  c[Lbl::m] = GridLabel{QStringLiteral("1874161"), true};
  c[Lbl::n] = GridLabel{QStringLiteral("1048576"), true};
  c.bars[5] = true;
  view.surface()->refresh();
  QImage drawn(view.surface()->size(), QImage::Format_RGB32);
  view.surface()->render(&drawn);
  const QRgb ground = blank.pixel(blank.width() - 2, blank.height() - 2);
  // The divider's column: the one dark on the empty grid halfway down.
  const int mid = static_cast<int>(twipsToPixels(view.surface(), 3200));
  int x = -1;
  for (int cx = 0; cx < blank.width() && x < 0; ++cx)
    if (blank.pixel(cx, mid) != ground) x = cx;
  ASSERT_GE(x, 0);
  EXPECT_NEAR(x, twipsToPixels(view.surface(), 5640), 2);
  // Within the numerator's and the denominator's rows the divider is whole and nothing of the
  // numbers touches it; the numbers are drawn (dark pixels left of it).
  for (int top : {1800, 2280}) {
    int dark = 0;
    for (int y = static_cast<int>(twipsToPixels(view.surface(), top));
         y < static_cast<int>(twipsToPixels(view.surface(), top + 315)); ++y) {
      EXPECT_EQ(drawn.pixel(x, y), blank.pixel(x, y)) << y;
      EXPECT_EQ(drawn.pixel(x - 1, y), blank.pixel(x - 1, y)) << y;
      EXPECT_EQ(drawn.pixel(x + 2, y), blank.pixel(x + 2, y)) << y;
      for (int cx = x - 60; cx < x - 1; ++cx)
        if (drawn.pixel(cx, y) != ground) ++dark;
    }
    EXPECT_GT(dark, 0) << top;
  }
}

// The printed page holds the drill filling the page's width, on white: not the whole maximized
// window shrunk into a corner on grey.
TEST(QtWindowPrinter, DrillFillsThePageWidthOnWhite) {
  分数 state;
  test::FakeWindows windows;
  FractionDrillView view(state, windows);
  view.resize(1600, 1000);
  state.beginDrill(QStringLiteral(" 计算下列各题："));
  for (GridCell& c : state.cells) {
    for (Lbl l : {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e, Lbl::f, Lbl::g, Lbl::h, Lbl::i, Lbl::j, Lbl::k, Lbl::L, Lbl::m, Lbl::n})
      c[l] = GridLabel{QStringLiteral("37"), true};
    c.bars[1] = c.bars[2] = c.bars[3] = c.bars[4] = c.bars[5] = true;
  }
  view.surface()->refresh();
  // An A4 page's printable area at 150 dpi.
  QImage page(1180, 1700, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  paintWindowPage(painter, *view.surface(), QRectF(page.rect()));
  painter.end();
  int left = page.width(), right = -1, bottom = -1, grey = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (p == qRgb(255, 255, 255)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
      if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 200) ++grey;
    }
  ASSERT_GE(right, 0);
  EXPECT_GT(right - left, page.width() * 3 / 4);         // the drill spans the page
  EXPECT_LT(bottom, page.height() * 9 / 10);             // aspect kept: it is wider than tall
  EXPECT_LT(grey, page.width() * page.height() / 100);   // no grey ground
}

TEST(QtWindowPrinter, FillPageWidthKeepsTheAspectRatio) {
  EXPECT_EQ(fillPageWidth(QSizeF(800, 600), QRectF(0, 0, 1600, 2000)), QRectF(0, 0, 1600, 1200));
  EXPECT_EQ(fillPageWidth(QSizeF(800, 600), QRectF(10, 20, 1600, 600)), QRectF(10, 20, 800, 600));
  EXPECT_TRUE(fillPageWidth(QSizeF(0, 600), QRectF(0, 0, 100, 100)).isEmpty());
}

// The page's streams of `pdf`, inflated (the PDF writer compresses them).
QList<QByteArray> pdfStreams(const QByteArray& pdf) {
  QList<QByteArray> out;
  for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
    if (at >= 3 && pdf.mid(at - 3, 3) == "end") continue;
    const qsizetype from = at + 7;
    const qsizetype to = pdf.indexOf("endstream", from);
    if (to < 0) break;
    QByteArray packed = pdf.mid(from, to - from);
    // qUncompress takes zlib data behind its expected length.
    packed.prepend(QByteArray("\x00\x10\x00\x00", 4));
    out << qUncompress(packed);
  }
  return out;
}

// The fraction drill window, 800 × 600, printed as `copies` copies into a PDF file.
struct PrintedWindow {
  bool printed = false;
  QString path;         // the file asked for
  QString destination;  // where the printer says it wrote
  QByteArray pdf;
};
PrintedWindow printDrillWindow(int copies) {
  PrintedWindow out;
  QTemporaryDir dir;
  if (!dir.isValid()) return out;
  分数 state;
  test::FakeWindows windows;
  FractionDrillView view(state, windows);
  view.resize(800, 600);
  out.path = dir.filePath(QStringLiteral("grid.pdf"));
  QtWindowPrinter printer(&view, out.path);
  out.printed = printer.printPages(copies);
  out.destination = printer.destination();
  QFile f(out.path);
  if (out.printed && f.open(QIODevice::ReadOnly)) out.pdf = f.readAll();
  out.printed = out.printed && !out.pdf.isEmpty();
  return out;
}

// The drill is printed inside the A4 margins every window uses, not from the paper's edge: the
// PDF page is A4 and the page's drawing is moved in by the margin (15 mm, some 42.5 pt).
TEST(QtWindowPrinter, PrintsOnA4WithinTheMargins) {
  const PrintedWindow printed = printDrillWindow(1);
  ASSERT_TRUE(printed.printed);
  const QByteArray& pdf = printed.pdf;
  EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595.000000 842.000000]"));
  const double margin = kPrintMarginMm * 72 / 25.4;
  bool found = false;
  // The page's first transformation: the printer's scale, moved to the printable area's corner.
  static const QRegularExpression matrix(QStringLiteral("^[^\\n]*\\n[0-9.]+ 0 0 -[0-9.]+ ([0-9.]+) ([0-9.]+) cm"));
  for (const QByteArray& stream : pdfStreams(pdf)) {
    const auto m = matrix.match(QString::fromLatin1(stream));
    if (!m.hasMatch()) continue;
    found = true;
    EXPECT_NEAR(m.captured(1).toDouble(), margin, 1.0) << stream.left(200).toStdString();
    EXPECT_NEAR(m.captured(2).toDouble(), 842 - margin, 1.0) << stream.left(200).toStdString();
  }
  EXPECT_TRUE(found);
}

TEST(QtWindowPrinter, WritesOnePdfPagePerCopy) {
  const PrintedWindow printed = printDrillWindow(3);
  ASSERT_TRUE(printed.printed);
  EXPECT_EQ(printed.destination, printed.path);
  const QByteArray& pdf = printed.pdf;
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3) ;
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(FractionDrillRegistration, TheMainMenuFindsTheWindowClass) {
  registerFractionWindows();
  WindowRegistry& reg = WindowRegistry::instance();
  ASSERT_TRUE(reg.has(cls::FractionDrill));
  reg.show(cls::FractionDrill);
  ASSERT_TRUE(reg.isLoaded(cls::FractionDrill));
  auto* view = qobject_cast<FractionDrillView*>(reg.view(cls::FractionDrill));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(reg.caption(cls::FractionDrill), QStringLiteral("分数出题自动化"));
  // Commands run on the default window's state.
  分数::defaultWindow().rawDraw[5][6] = 9LL;
  view->runCommand(QStringLiteral("lkbm"));
  EXPECT_EQ(分数::defaultWindow().surfaceText, QStringLiteral(" 计算下列各题："));
  EXPECT_EQ(分数::defaultWindow().rawDraw[5][6].number(), 9);
  reg.unload(cls::FractionDrill);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The calculator's and the print command's input boxes open at their own screen places; the
// typed text comes back, and Cancel gives the empty text.
TEST(FractionDialogPort, InputBoxesOpenAtTheirPlaces) {
  const double perTwip = QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 1440.0;
  const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
  struct C { QString prompt; QString title; int x, y; };
  for (const C& c : {C{kCalculatorPrompt, kCalculatorTitle, 1000, 5000}, C{kPrintPrompt, kFractionCaption, 10000, 5000}}) {
    for (bool accept : {true, false}) {
      FractionDialogPort port(nullptr);
      QPoint seenAt;
      QString seenTitle, seenLabel;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenAt = box->pos();
        seenTitle = box->windowTitle();
        seenLabel = box->labelText();
        box->setTextValue(QStringLiteral("3"));
        accept ? box->accept() : box->reject();
      });
      EXPECT_EQ(port.inputText(c.prompt, c.title), accept ? QStringLiteral("3") : QString());
      EXPECT_EQ(seenAt, origin + QPoint(static_cast<int>(c.x * perTwip + 0.5), static_cast<int>(c.y * perTwip + 0.5)));
      EXPECT_EQ(seenTitle, c.title);
      EXPECT_EQ(seenLabel, c.prompt);
    }
  }
}

}  // namespace
}  // namespace kv

namespace kv {
TEST(FractionMenu, ItemsFollowTheirCommandsSubmenusStandEnabled) {
  FractionCommands commands;
  commands.add("lkbm", [](分数&, FractionPorts&) {});
  const MenuNode& oneStep = fractionMenuTree().front();  // 一步计算
  ASSERT_EQ(oneStep.caption, "一步计算");
  const MenuNode& add = oneStep.children.front();  // 加法: lkbm, lkyt
  EXPECT_TRUE(commands.enabled(add.children[0]));
  EXPECT_FALSE(commands.enabled(add.children[1]));
  EXPECT_TRUE(commands.enabled(oneStep.children[1]));  // 减法, with none of its commands
}

}  // namespace kv

namespace kv {

TEST(FractionGrid, EveryNumberLabelBelongsToItsSlot) {
  QString seen;
  for (int l = 0; l < kLabelCount; ++l) {
    const Lbl lbl = static_cast<Lbl>(l);
    const int slot = slotOf(lbl);
    seen += slot == 0 ? QStringLiteral("-") : QString::number(slot) + (isNumerator(lbl) ? u'n' : u'd');
  }
  // o a b c d e f g h i j k L m n
  EXPECT_EQ(seen, QStringLiteral("-1n1d-2n2d-3n3d-4n4d-5n5d"));
  for (int s = 1; s <= 5; ++s) {
    EXPECT_EQ(slotOf(numeratorOf(s)), s);
    EXPECT_EQ(slotOf(denominatorOf(s)), s);
    EXPECT_EQ(slotOf(signBefore(s)), 0);
  }
}

}  // namespace kv
