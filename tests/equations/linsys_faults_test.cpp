// Inputs that once went wrong in this kind of window, each followed by an ordinary problem on the
// same window: the fault case gets its sound answer or its message, and nothing of it leaks into
// the next problem.
#include "equations/linsyswindow.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

namespace kv::eq {
namespace {

// One fault case: a label for failure output, the keys typed into a fresh window, and the tail the
// screen must end with. Because the check is endsWith, the working lines before that tail may
// change without breaking the case.
struct Case {
  const char* what;
  // Keys as typed: "\\" is a divide and "*" a times, shown on screen as ÷ and ×, with signs shown
  // full width (＋, －). "\r" ends a line or an equation, and a system's second equation follows the
  // first's "\r". Some cases end with "g" instead.
  const char* keys;
  const char* endsWith;  // the transcript's end after the keys
};

// Each entry runs once in the test below, on its own window. Write the expected end in screen
// form, not in typed form: "6\\(x+1)" is expected as "6÷(x＋1)". A solved system ends with its two
// answer lines and "是方程组的解！".
const Case kCases[] = {
    {"number before a bracket in an equation", "3(x+1)=6\r", "\r\nx=1"},
    {"bracket before a bracket in a line", "2(1+1)3(1+1)\r", "\r\n=24"},
    {"coefficient before y in the second equation", "2x+y=5\r3y=6\r", "∣ x=1.5 \r\n     ∣ y=2\r\n       是方程组的解！"},
    {"bracket after x before y", "x+y=3\r2(x)+y(1)=4\r", "∣ x=1 \r\n     ∣ y=2\r\n       是方程组的解！"},
    {"rewrite after a minus", "500-298+157\r", "\r\n=359"},
    {"rewrite of a product after a minus", "1000-36*25+64*25\r", "\r\n=1700"},
    {"division by a bracket with x in a first equation", "6\\(x+1)+y=2\r", "6÷(x＋1)＋y=2   此方程不是一元一次方程！"},
    {"division by a bracket with x and another x", "6\\(x+1)+x=5\r", "6÷(x＋1)＋x=5   此方程不是一元一次方程！"},
    {"x in a divisor after a bracket", "(x+1)\\(x-1)+1=2\r", "0x=2  此方程无解！"},
    {"a root at which a divisor is 0", "(2x-2)\\(x-1)=3\r", "x=1  此方程无解！"},
    {"division by a bracket with x alone", "6\\(x+1)=2\r", "\r\nx=2"},
    {"rewrites that undo each other", "300+157+0g", "=457"},
    {"zero factor in the multiple search", "5*0+7\r", "\r\n=7"},
    {"closing bracket before the opening one", ")1+2(\r", "\r\n括号不完整！"},
    {"closing square bracket first", "]1+2[\r", "\r\n括号不完整！"},
    {"closing bracket first in an equation", ")x+2(=3\r", " 括号不完整！"},
    {"nested parentheses", "((1+2)*3)\r", "\r\n=9"},
    {"a number in brackets", "(5)*3\r", "\r\n=15"},
    {"a negative number in brackets", "(-3)*2\r", "\r\n=-6"},
    {"a leading minus inside a bracket", "3(-x+2)=3\r", "\r\nx=1"},
    {"a number in brackets in an equation", "x+(5)=8\r", "\r\nx=3"},
    {"x cancels, no solution", "x+1=x+2\r", "0x=1  此方程无解！"},
    {"x cancels, every x", "x+1=x+1\r", "0x=0  此方程有无数个解！"},
    {"x times zero", "x*0=5\r", "  此方程无解！"},
    {"x as an exact fraction in y", "3x+y=2\rx+y=4/3\r", "∣ x=1/3 \r\n     ∣ y=1\r\n       是方程组的解！"},
    // Cleared of its divisor, 6÷x＋y=2 holds x·y: no linear system.
    {"y divides by x", "6\\x+y=2\rx=0\r", "6÷x＋y=2   此方程不是一元一次方程！"},
    {"quotient needing a large common scale", "0.5\\3000\r", "\r\n=1/6000"},
    {"beyond 64 bits", "999999999999*999999999999*999\r", "\r\n请检查，算式是否有错！"},
    // Past the range of the steps, but not of the answer: x from the exact values.
    {"beyond 64 bits in an equation", "999999999999x=999999999999*999999999\r", "\r\nx=999999999"},
    {"exact decimals", "1\\256\r", "\r\n=0.00390625"},
    {"second equation with a bracket left open", "x+y=3\rx-(y=1\r", " 括号不完整！"},
    {"system answer where a first fails", "x*x+y=3\r", "x×x＋y=3   此方程不是一元一次方程！"},
    {"a fraction before x is its coefficient", "2/3x+1=3\r", "\r\nx=3"},
    {"a zero denominator under x", "x/0=2\r", "x/0=2  除数为零！"},
    {"a zero denominator under x on the right", "2=x/0g", "2=x/0  除数为零！"},
    {"a denominator under x", "x/4=3\r", "\r\nx=12"},
    {"a bar after a bracket divides", "(x+1)/2=3\r", "\r\nx=5"},
    {"a bar after a bracket with a factor", "2(x+1)/4=3\r", "\r\nx=5"},
    {"x over a number on both sides", "x/2=x/3+1\r", "\r\nx=6"},
    {"two bars after x", "x/1/2=3\r", "x/1/2=3  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"y over a number in the second equation", "x+3y=36\ry/4+8x=297/4\r", "∣ x=9 \r\n     ∣ y=9\r\n       是方程组的解！"},
    {"y over a number in both equations", "3x+y/6=109/3\ry/6+8x=289/3\r", "∣ x=12 \r\n     ∣ y=2\r\n       是方程组的解！"},
    {"x over a number in the first equation", "x/2+y=3\rx-y=0\r", "∣ x=2 \r\n     ∣ y=2\r\n       是方程组的解！"},
    // Wrong values once printed as answers.
    {"÷y in the second equation", "x+2y=4\r6\\y=3\r", "∣ x=0 \r\n     ∣ y=2\r\n       是方程组的解！"},
    {"÷y after a coefficient of y", "3x+2y=12\r6\\y=2\r", "∣ x=2 \r\n     ∣ y=3\r\n       是方程组的解！"},
    {"/y in the second equation", "3x+y=18\r6/y=1\r", "∣ x=4 \r\n     ∣ y=6\r\n       是方程组的解！"},
    {"a line that opens with a minus", "-17+21\r", "\r\n=4"},
    {"a line that opens with a minus and rewrites", "-41+125+42\r", "\r\n=126"},
    {"a bar before a bracket", "6/(x+1)=2\r", "\r\nx=2"},
    {"a bar before a bracket with a coefficient", "6/(18-3x)=1\r", "\r\nx=4"},
    {"x in a divisor and over a numeric group", "6\\x+x\\(1+1)=5\r", "6÷x＋x÷(1＋1)=5   此方程不是一元一次方程！"},
    {"x in a divisor and over a numeric difference", "1\\x+x\\(3-1)=2\r", "   此方程不是一元一次方程！"},
    {"x in a divisor on both sides", "6\\x=x\\(1+1)\r", "6÷x=x÷(1＋1)   此方程不是一元一次方程！"},
    {"x times x", "x*x+1=5\r", "x×x＋1=5   此方程不是一元一次方程！"},
    {"x and x in a divisor", "6\\x+x=5\r", "6÷x＋x=5   此方程不是一元一次方程！"},
    {"a bracket and x in a divisor of second degree", "(x+1)+3\\(x+2)=5\r", "(x＋1)＋3÷(x＋2)=5   此方程不是一元一次方程！"},
    // Plain equations once refused.
    {"a right side that opens with a minus", "x=-2\r", "\r\nx=-2"},
    {"a coefficient and a negative right side", "2x=-4\r", "\r\nx=-2"},
    {"a sum and a negative right side", "x+5=-3\r", "\r\nx=-8"},
    {"a left side that opens with a minus", "-3=x+5\r", "\r\nx=-8"},
    {"a bracket and a negative right side", "2(x+1)=-4\r", "\r\nx=-3"},
    {"a minus before a bracket", "-(x+1)=3\r", "\r\nx=-4"},
    {"x on the right after a negative left side", "-8=12-9x\r", "\r\nx=20/9"},
    {"a second equation that opens with a minus", "x+2y=7\r-y=-2\r", "∣ x=3 \r\n     ∣ y=2\r\n       是方程组的解！"},
    {"x alone on the right", "6=x\r", "\r\nx=6"},
    {"x alone on the right of a bracket", "(7+12)=x\r", "\r\nx=19"},
    {"x alone in brackets", "(x)=3\r", "\r\nx=3"},
    {"x alone in square brackets", "[x]=3\r", "\r\nx=3"},
    {"a bracket after a number and a plus", "100+(x+1)=200\r", "\r\nx=99"},
    {"a bracket after a quotient and a plus", "7\\2+(5-4x)+6=10\r", "\r\nx=1.125"},
    // Forms a teacher would correct.
    {"a fraction not in lowest terms", "x=6/4\r", "\r\nx=3/2=1.5"},
    {"two equals signs", "x=3=4\r", "x=3=4  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"two bars in one number", "x=1/2/3\r", "x=1/2/3 分数输错了！"},
    {"a system without a solution", "x+y=1\rx+y=2\r", "0x=1  此方程组无解！"},
    {"a system with every solution", "x+y=1\r2x+2y=2\r", "0x=0  此方程组有无数个解！"},
    {"a coefficient beyond the range", "-9223372036854775808x=1\r", "x=1  数值太大，无法计算！"},
    {"a product beyond the range", "3037000500*3037000500x=1\r", "x=1  数值太大，无法计算！"},
    // Forms a pupil may type that the working once turned into false lines or refused.
    {"a plus that opens the right side", "x=+3\r", "\r\nx=3"},
    {"a plus that opens the left side", "+x=3\r", "\r\nx=3"},
    {"a plus after the equals sign of a sum", "2x+1=+5\r", "\r\nx=2"},
    {"a line that opens with a plus", "+5+3\r", "\r\n=8"},
    {"a plus that opens a bracket", "5+(+3)\r", "\r\n=8"},
    {"x before its coefficient", "x3=6\r", "x3=6  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"a sign straight after a times", "x*-2=4\r", "x×－2=4  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"a sign straight after a divide", "x\\-2=3\r", "x÷－2=3  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"a square divisor holding x twice", "6\\[x-(1-x)]=2\r", "\r\nx=2"},
    {"x and y in a divisor", "x-y=1\r6\\(x+y)=2\r", "∣ x=2 \r\n     ∣ y=1\r\n       是方程组的解！"},
    {"x over a bracket holding y", "2x+y=5\rx\\(y+1)=1/2\r", "∣ x=1.5 \r\n     ∣ y=2\r\n       是方程组的解！"},
    {"a bracket over a bracket holding y", "x+y=3\r(x+1)\\(y+1)=1\r", "∣ x=1.5 \r\n     ∣ y=1.5\r\n       是方程组的解！"},
};

// Each case runs in four steps: its keys, a repeat with Enter, then a plain line and a system on
// the same window. A fault case passes only if later problems show nothing of it.
TEST(LinsysFaults, EachCaseThenAnOrdinaryProblem) {
  for (const Case& c : kCases) {
    // A new window for each case, so one case cannot reach the next; leftovers are checked within
    // this window below.
    二元一次方程器 w;
    test::ScriptedDialogs dialogs;
    // Message boxes go to the scripted dialogs, which record them, so the test can tell a dialog
    // from a transcript message.
    w.dialogs = &dialogs;
    w.type(QString::fromUtf8(c.keys));
    // Only the end of the screen is compared. A working may gain or lose middle lines while its
    // answer or message stays the same.
    EXPECT_TRUE(w.screenText.endsWith(QString::fromUtf8(c.endsWith)))
        << c.what << "\n" << w.screenText.toStdString();
    // No case in kCases may report through a dialog; its result or refusal must appear on the
    // screen. Faults reported by a dialog belong in a test like
    // DivisionByZeroInALineThenAnotherLine.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << c.what;
    // The same problem again gives the same outcome, never a leftover of the run before.
    const QString first = w.screenText;
    // Key 13 is the same carriage return that "\r" types, pressed once more on the finished
    // problem.
    w.key(13);
    // Only inputs ended by "\r" must give the same screen after another Enter; inputs ended with
    // "g" are not checked here.
    if (!QString::fromUtf8(c.keys).endsWith('g')) {
      EXPECT_EQ(w.screenText, first) << c.what;
    }
    // "c" starts a new problem, so the whole screen must be this line alone: 12＋3×4 gives
    // 12+12=24.
    w.type("c12+3*4\r");
    // An exact compare, so any text left over from the fault case fails here rather than being
    // ignored.
    EXPECT_EQ(w.screenText, "12＋3×4\r\n=24") << c.what;
    // A system after the line: x+y=3 and x−y=1 add to 2x=4, so x=2 and y=1.
    w.type("cx+y=3\rx-y=1\r");
    EXPECT_TRUE(w.screenText.endsWith("∣ x=2 \r\n     ∣ y=1\r\n       是方程组的解！")) << c.what;
  }
}

// Unlike the cases above, a division by zero in a plain line is reported by a dialog. The window
// must then take the next line normally.
TEST(LinsysFaults, DivisionByZeroInALineThenAnotherLine) {
  二元一次方程器 w;
  test::ScriptedDialogs dialogs;
  w.dialogs = &dialogs;
  w.type("(1+2)+3\\0\r");
  // The message appears once, and nothing of it is written to the transcript.
  EXPECT_EQ(dialogs.messages, QStringList{"除数为零"});
  // The screen keeps the typed line with a leading space and no "=" line below it.
  EXPECT_EQ(w.screenText, " (1＋2)＋3÷0");
  w.type("c7\\2\r");
  // 7÷2 gives 3.5, shown as a decimal because it ends.
  EXPECT_EQ(w.screenText, "7÷2\r\n=3.5");
  // The same with brackets nested deeper than the steps take.
  w.type("c[(2*(3+4))\\(1-1)]\r");
  // Messages build up over the window's life, so a second entry means the nested division by (1−1)
  // also went to the dialog.
  EXPECT_EQ(dialogs.messages, (QStringList{"除数为零", "除数为零"}));
  // As in the first line, there is no result line; this screen has no leading space.
  EXPECT_EQ(w.screenText, "[(2×(3＋4))÷(1－1)]");
}

}  // namespace
}  // namespace kv::eq
