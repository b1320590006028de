// The window 二元一次方程器 driven by keys, its transcripts to the character, and its Qt view as the
// program registers it.
#include "equations/linsysview.h"
#include "equations/linsyswindow.h"
#include "equations/register.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace kv::eq {
namespace {

QString joined(std::initializer_list<const char*> lines) {
  QStringList l;
  for (const char* s : lines) l << QString::fromUtf8(s);
  return l.join("\r\n");
}

TEST(LinsysWindow, NumericLineResultAndWorkingViews) {
  二元一次方程器 w;
  EXPECT_EQ(w.screenText, " ");
  w.type("1+2*3");
  EXPECT_EQ(w.screenText, " 1＋2×3");
  w.key(13);
  EXPECT_EQ(w.screenText, joined({" 1＋2×3", "=7"}));
  EXPECT_EQ(w.lines(), (QStringList{" 1＋2×3", "=7"}));
  w.key(u'g');
  EXPECT_EQ(w.screenText, joined({" 1＋2×3", "=1＋6", "=7"}));
  w.key(13);
  EXPECT_EQ(w.screenText, joined({" 1＋2×3", "=7"}));
  // Keys typed after a result are dropped: the problem stays the problem.
  w.type("99\r");
  EXPECT_EQ(w.screenText, joined({" 1＋2×3", "=7"}));
  EXPECT_TRUE(w.yExpression.isEmpty());
}

TEST(LinsysWindow, NumericLines) {
  const struct {
    const char *keys, *screen;
  } cases[] = {
      {"(3+4)*2\r", " (3＋4)×2\r\n=14"},
      {"c(3+4)*2\r", "(3＋4)×2\r\n=14"},
      {"3+4\r", " 3＋4\r\n=7"},
      {"3/8+0\r", " 3/8＋0\r\n=0.375"},
      {"3/8+0g", " 3/8＋0\r\n=3/8=0.375"},
      {"36*25+64*25g", " 36×25＋64×25\r\n=(36＋64)×25\r\n=100×25\r\n=2500"},
      {"298+157g", " 298＋157\r\n=300＋157－2\r\n=457－2\r\n=455"},
      {"[1+2]*3g", " [1＋2]×3\r\n=3×3\r\n=9"},
      {"(1+2\r", " (1＋2\r\n括号不完整！"},
      {"(1+2g", " (1＋2 括号不完整！"},
      {"5\r", " 5请输入正确的算式！"},
      {"c\r", "请输入正确的算式！"},
      {"3=3\r", " 3=3"},
      {"1.2.3+4\r", " 1.2.3＋4\r\n小数输错了！"},
      {"-3+5g", " －3＋5\r\n=2"},
      // A bar beside a bracket is the fraction bar of the bracket's value.
      {"(1+2)/3g", " (1＋2)/3\r\n=3/3=1"},
      {"2/(1+1)g", " 2/(1＋1)\r\n=2/2=1"},
      {"3/[4+2]\r", " 3/[4＋2]\r\n=0.5"},
      {"(1+2)/(2+2)g", " (1＋2)/(2＋2)\r\n=3/(2＋2)\r\n=3/4=0.75"},
      {"2(1+2)/3g", " 2(1＋2)/3\r\n=2×3/3\r\n=2"},
  };
  for (const auto& c : cases) {
    二元一次方程器 w;
    w.type(QString::fromUtf8(c.keys));
    EXPECT_EQ(w.screenText, QString::fromUtf8(c.screen)) << c.keys;
  }
}

TEST(LinsysWindow, DivisionByZeroInALineIsAMessageBox) {
  二元一次方程器 w;
  test::ScriptedDialogs dialogs;
  w.dialogs = &dialogs;
  w.type("5\\0\r");
  EXPECT_EQ(dialogs.messages, QStringList{"除数为零"});
  EXPECT_EQ(dialogs.messageTitles, QStringList{"错误"});
  EXPECT_EQ(w.screenText, " 5÷0");
  w.type("c2+3\r");
  EXPECT_EQ(w.screenText, "2＋3\r\n=5");
}

TEST(LinsysWindow, OneEquation) {
  二元一次方程器 w;
  w.type("2x+3=7\r");
  EXPECT_EQ(w.screenText, " 2x＋3=7\r\nx=2");
  w.key(u'G');
  EXPECT_EQ(w.screenText, joined({"          2x＋3=7", "             2x=7－3", "             2x=4",
                                  "              x=4÷2", "              x=2"}));
  EXPECT_EQ(w.eqPos, 16);
  w.key(13);
  EXPECT_EQ(w.screenText, " 2x＋3=7\r\nx=2");

  二元一次方程器 y;
  y.type("2y+1=5\r");
  EXPECT_EQ(y.screenText, " 2x＋1=5\r\nx=2");

  二元一次方程器 f;
  f.type("2x=3/2\r");
  EXPECT_EQ(f.screenText, " 2x=3/2\r\nx=3/4=0.75");

  二元一次方程器 bad;
  bad.type("x*x+1=5\r");
  EXPECT_EQ(bad.screenText, "x×x＋1=5   此方程不是一元一次方程！");
}

TEST(LinsysWindow, BackspaceClearAndMainWindow) {
  二元一次方程器 w;
  w.key(8);
  EXPECT_EQ(w.screenText, "");
  w.key(8);
  EXPECT_EQ(w.screenText, "");
  w.type("12+3\b4");
  EXPECT_EQ(w.screenText, "12＋4");
  EXPECT_EQ(w.workEquation, "12＋");
  int shown = 0;
  w.showMain = [&] { ++shown; };
  w.type("\rm");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.screenText, "");
  EXPECT_TRUE(w.firstEquation.isEmpty());
  w.type("Q {}^ ");
  EXPECT_EQ(w.screenText, "");
}

const char* kSolvedView =
    "     ∣  2x＋3y=12\r\n"
    "     ∣ x＋3y=7\r\n"
    "     \r\n"
    "     ∣ x=5 \r\n"
    "     ∣ y=2/3\r\n"
    "       是方程组的解！";

TEST(LinsysWindow, SystemResultView) {
  二元一次方程器 w;
  w.type("2x+3y=12\r");
  EXPECT_EQ(w.screenText, "     ∣  2x＋3y=12\r\n     ∣ ");
  EXPECT_EQ(w.yExpression, "(12－2x)÷3");
  w.type("x+3y=7\r");
  EXPECT_EQ(w.screenText, QString::fromUtf8(kSolvedView));
  EXPECT_TRUE(w.yExpression.isEmpty());
  // More keys, then Enter: the same view; g: the working view.
  w.type("123\r");
  EXPECT_EQ(w.screenText, QString::fromUtf8(kSolvedView));
  w.key(u'g');
  EXPECT_EQ(w.screenText, w.solvedTextWide);
  EXPECT_EQ(w.solvedTextWide,
            joined({"     ∣  2x＋3y=12", "     ∣ x＋3y=7", "          x＋3×(12－2x)÷3=7",
                    "      x＋3×12÷3－3×2x÷3=7", "                        -1x=-5",
                    "                          x=-5÷-1", "                          x=5 ", "y=(12－2×5 )÷3", "=2÷3",
                    "=2/3", "x=5 y=2/3是方程组的解！"}));
}

TEST(LinsysWindow, SystemWorkingViewAndMixedKeys) {
  二元一次方程器 w;
  w.type("2x+3y=12g");
  EXPECT_EQ(w.screenText, "            ∣  2x＋3y=12\r\n            ∣ ");
  // Pressing the key again before the second equation waits for it.
  w.key(u'g');
  EXPECT_EQ(w.screenText, "            ∣  2x＋3y=12\r\n            ∣ ");
  w.type("x+3y=7g");
  EXPECT_TRUE(w.screenText.endsWith("=2/3\r\n\r\nx=5 y=2/3是方程组的解！"));
  EXPECT_EQ(w.solvedText,
            "            ∣  2x＋3y=12\r\n            ∣ x＋3y=7\r\n     \r\n     ∣ x=5 \r\n     ∣ y=2/3\r\n"
            "       是方程组的解！");

  二元一次方程器 m;
  m.type("2x+3y=12gx+3y=7\r");
  EXPECT_EQ(m.screenText, m.solvedText);
  EXPECT_TRUE(m.screenText.startsWith("            ∣  2x＋3y=12\r\n"));
  EXPECT_TRUE(m.screenText.endsWith("     ∣ x=5 \r\n     ∣ y=2/3\r\n       是方程组的解！"));
}

TEST(LinsysWindow, SystemDetails) {
  // A term 10x: x's value follows a "×" and ends with its blank.
  二元一次方程器 w;
  w.type("10x+y=25\rx+y=7g");
  EXPECT_TRUE(w.screenText.contains("y=(25－10×2 )")) << w.screenText.toStdString();
  EXPECT_TRUE(w.solvedText.endsWith("∣ x=2 \r\n     ∣ y=5\r\n       是方程组的解！"));

  // c after the first equation: a new first equation.
  二元一次方程器 c;
  c.type("2x+3y=12\rcx+y=3\rx-y=1\r");
  EXPECT_TRUE(c.screenText.endsWith("∣ x=2 \r\n     ∣ y=1\r\n       是方程组的解！"));

  // y may come before x in a first equation, and stand alone on either side.
  二元一次方程器 r;
  r.type("3y+2x=12\r");
  EXPECT_EQ(r.yExpression, "(12－2x)÷3");
  r.type("x-y=1\r");
  EXPECT_TRUE(r.screenText.endsWith("∣ x=3 \r\n     ∣ y=2\r\n       是方程组的解！")) << r.screenText.toStdString();
  // A first equation that says nothing of x or y stays a first equation.
  二元一次方程器 n;
  n.type("x-x+y-y=3\r");
  EXPECT_EQ(n.screenText, " x－x＋y－y=3 此方程不能组成二元一次方程! ");
  EXPECT_TRUE(n.yExpression.isEmpty());

  // Expanded forms of the first equation stand above the second equation's line.
  二元一次方程器 b;
  b.type("c2(x+1)+y=8\r");
  EXPECT_EQ(b.screenText, "     ∣ 2(x＋1)＋y=8\r\n        2×x＋2×1＋y=8\r\n     ∣ ");
  b.type("x-y=1\r");
  EXPECT_TRUE(b.screenText.endsWith("∣ x=7/3 \r\n     ∣ y=4/3\r\n       是方程组的解！"));
}

TEST(LinsysWindow, SecondEquationMessagesFollowTheBraceOnce) {
  // A check that fails before the working starts: the two equation lines, then the message.
  二元一次方程器 w;
  w.type("x+y=3\rx-(y=1\r");
  EXPECT_EQ(w.screenText, joined({"     ∣  x＋y=3", "     ∣ x－(y=1", " 括号不完整！"}));
  w.key(u'g');
  EXPECT_EQ(w.screenText, joined({"     ∣  x＋y=3", "     ∣ x－(y=1", " 括号不完整！"}));

  // A product of two brackets with x and y is no linear equation; it says so, once.
  二元一次方程器 p;
  p.type("x+y=3\r(x+1)*(y+1)=6\r");
  EXPECT_EQ(p.screenText.count("x＋y=3"), 1) << p.screenText.toStdString();
  EXPECT_TRUE(p.screenText.startsWith("     ∣  x＋y=3\r\n     ∣ (x＋1)×(y＋1)=6\r\n"));
  EXPECT_TRUE(p.screenText.endsWith(ls::kNotLinear)) << p.screenText.toStdString();
}

TEST(LinsysWindow, SecondEquationThroughABracketThatCannotBeMultipliedOut) {
  // y+1 = 3: y = 2, x = 1.
  二元一次方程器 w;
  w.type("x+y=3\r6\\(y+1)=2\r");
  EXPECT_TRUE(w.screenText.endsWith("∣ x=1 \r\n     ∣ y=2\r\n       是方程组的解！")) << w.screenText.toStdString();
  // y−1 = 2: y = 3, x = 2.
  二元一次方程器 d;
  d.type("x+y=5\r10\\(y-1)=5g");
  EXPECT_TRUE(d.screenText.endsWith("x=2 y=3是方程组的解！")) << d.screenText.toStdString();
}

TEST(LinsysWindow, BackspaceAtTheSecondEquationsPrompt) {
  // The blank after the brace is gone; what follows the brace sign is still the second equation.
  二元一次方程器 w;
  w.type("x+y=3\r\b");
  EXPECT_EQ(w.screenText, "     ∣  x＋y=3\r\n     ∣");
  w.key(13);  // nothing typed yet: the window waits
  EXPECT_EQ(w.screenText, "     ∣  x＋y=3\r\n     ∣");
  EXPECT_EQ(w.yExpression, "(3－x)");
  w.type("x-y=1\r");
  EXPECT_TRUE(w.screenText.endsWith("∣ x=2 \r\n     ∣ y=1\r\n       是方程组的解！")) << w.screenText.toStdString();
}

void press(QWidget* w, Qt::Key key, const QString& text) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &e);
}

TEST(LinsysView, OpensFromTheRegistryAndTakesKeys) {
  registerEquationWindows();
  auto& reg = WindowRegistry::instance();
  if (!reg.has(cls::MainWindow)) reg.add(cls::MainWindow, [] { return new QWidget; });
  ASSERT_TRUE(reg.has(cls::LinearSystem));
  reg.show(cls::LinearSystem);
  QWidget* view = reg.view(cls::LinearSystem);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), "二元一次方程器");
  auto& state = 二元一次方程器::defaultWindow();
  press(view, Qt::Key_C, "c");
  for (const QChar c : QString("2x+3y=12")) press(view, Qt::Key_unknown, c);
  press(view, Qt::Key_Return, "\r");
  for (const QChar c : QString("x+3y=7")) press(view, Qt::Key_unknown, c);
  press(view, Qt::Key_Enter, "\r");
  EXPECT_TRUE(state.screenText.endsWith("是方程组的解！"));
  view->grab();  // paints the transcript

  reg.unload(cls::MainWindow);
  press(view, Qt::Key_M, "m");
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));
  EXPECT_TRUE(reg.isLoaded(cls::LinearSystem));
  EXPECT_EQ(state.screenText, "");
  view->close();
  QApplication::processEvents();
  EXPECT_EQ(state.dialogs, nullptr);
}

TEST(LinsysView, AWindowOpenedAgainStartsFresh) {
  // Closed with a problem pending: opened again, the typed problem is the one worked out.
  二元一次方程器 state;
  state.type("x+y=3\r");
  ASSERT_FALSE(state.yExpression.isEmpty());
  {
    LinsysView view(state);
    EXPECT_EQ(state.screenText, " ");
    EXPECT_TRUE(state.firstEquation.isEmpty());
    EXPECT_TRUE(state.yExpression.isEmpty());
    state.type("1+1\r");
    EXPECT_EQ(state.screenText, " 1＋1\r\n=2");
  }
  state.dialogs = nullptr;
}

TEST(LinsysView, TimesAndDivideTakeTwoColumns) {
  QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
  const QList<QRectF> boxes = LinsysView::characterBoxes("2×3＋1", f);
  ASSERT_EQ(boxes.size(), 5);
  EXPECT_DOUBLE_EQ(boxes[1].width(), 2 * boxes[0].width());
  EXPECT_DOUBLE_EQ(boxes[3].width(), 2 * boxes[0].width());
  EXPECT_DOUBLE_EQ(boxes[4].x(), 6 * boxes[0].width());
}

// The working lines up its "=" signs by counting columns in its text; painted, they stand one
// under the other, whatever signs stand before them.
TEST(LinsysView, AWorkingsEqualsSignsArePaintedInOneColumn) {
  const QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
  for (const char* keys : {"2x+3=7g", "x*3-4=5g", "x\\2+1=3g", "(x+1)*2=8g"}) {
    二元一次方程器 w;
    w.type(QString::fromUtf8(keys));
    const QStringList lines = w.screenText.split("\r\n");
    ASSERT_GE(lines.size(), 3) << keys;
    const qreal column = LinsysView::characterBoxes(lines[0], f)[lines[0].indexOf(u'=')].left();
    for (const QString& line : lines) {
      ASSERT_TRUE(line.contains(u'=')) << keys << " " << line.toStdString();
      EXPECT_DOUBLE_EQ(LinsysView::characterBoxes(line, f)[line.indexOf(u'=')].left(), column)
          << keys << " " << line.toStdString();
    }
  }
}

}  // namespace
}  // namespace kv::eq
