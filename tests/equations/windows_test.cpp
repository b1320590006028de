// The three keyboard windows driven by key sequences, checked line by line on their transcript.
#include "equations/equation_testing.h"
#include "equations/equationwindows.h"
#include "core/numbers.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <memory>

namespace kv::eq {
namespace {

// Prefixes the text with blanks(blankCount), so each expected line carries the indent the window
// writes before it.
QString L(int blankCount, const QString& text) { return blanks(blankCount) + text; }

// Goes through makeWindow, so transcripts check the window the factory builds for each kind.
std::unique_ptr<EquationWindow> make(WindowKind k) { return makeWindow(k); }

// One case: the window kind, all keys fed in a single type() call (\r as Enter), and every line
// the window holds afterwards, echoed input included.
struct Transcript {
  WindowKind window;
  QString keys;
  QStringList lines;
};

// Each case gets a fresh window so nothing from an earlier case carries over, and a failure names
// its keys.
void expectTranscripts(const std::vector<Transcript>& cases) {
  for (const Transcript& c : cases) {
    auto w = make(c.window);
    w->type(c.keys);
    EXPECT_EQ(w->lines(), c.lines) << "keys: " << c.keys.toStdString();
  }
}

constexpr auto S = WindowKind::Simplifier;
constexpr auto Q = WindowKind::Quadratic;
constexpr auto Lin = WindowKind::Linear;

// The first line echoes the input and each "=" line is one rewrite: "2x+1" still prints two "="
// lines, "x÷3" goes through 1/3x to 1x/3, and "x÷2" reaches .5x at once.
TEST(SimplifierWindow, PrintsEveryStep) {
  expectTranscripts({
      {S, "2×(x+1)-3x\r", {"2×(x+1)-3x", "=2×(x+1)-3x", "=2x+2-3x", "=-1x+2"}},
      {S, "3x×2\r", {"3x×2", "=6x"}},
      {S, "2x×1+1\r", {"2x×1+1", "=2x+1"}},
      {S, "2x+1\r", {"2x+1", "=2x+1", "=2x+1"}},
      {S, "x÷3\r", {"x÷3", "=1/3x", "=1x/3"}},
      {S, "x÷2\r", {"x÷2", "=.5x"}},
      {S, "(x+1)×(x+2)\r", {"(x+1)×(x+2)", "=(x+1)×(x+2)", "=1x^2+1x+2x+2", "=1x^2+3x+2"}},
      {S, "(x+1)×(x-1)÷2\r", {"(x+1)×(x-1)÷2", "=(x+1)×(x-1)÷2", "=.5x^2+.5x-.5x-.5", "=.5x^2-.5"}},
      {S, "2×[3×(x+1)+1]\r", {"2×[3×(x+1)+1]", "=2×(3×(+x+1)+1)", "=2×(+3x+3+1)", "=6x+6+2", "=6x+8"}},
      {S, "{2×[x+1]-x}\r",
       {"{2×[x+1]-x}", "={2×(x+1)-x}", "=(2×(x+1)-x)", "=(+2x+2-x)", "=2x+2-1x", "=1x+2"}},
      {S, "x^-1+(x+1)\r", {"x^-1+(x+1)", "=x^-1+(x+1)", "=x^-1+1x+1", "=1x+1+1x^-1"}},
      {S, "1÷3×x+1÷2\r", {"1÷3×x+1÷2", "=1/3x+.5", "=1x/3+.5"}},
      {S, "2x+1÷3\r", {"2x+1÷3", "=2x+1/3", "=2x+1/3"}},  // x before the bar: no rewrite
      {S, "x÷3+1÷3\r", {"x÷3+1÷3", "=1/3x+1/3", "=1x/3+1/3"}},
  });
}

// After Enter the next keys start a new line below the transcript, and inputLine holds only that
// line ("5").
TEST(SimplifierWindow, EchoesKeysAndStartsBelowTheTranscript) {
  整式方程器 w;
  w.type("2×(x+1)");
  EXPECT_EQ(w.lines(), QStringList{"2×(x+1)"});
  w.type("-3x\r5");
  EXPECT_EQ(w.lines(), (QStringList{"2×(x+1)-3x", "=2×(x+1)-3x", "=2x+2-3x", "=-1x+2", "5"}));
  EXPECT_EQ(w.inputLine, "5");
}

// Keys the window does not know are dropped without echo: of "2a=:y;x" only 2 and x remain, while
// "X^2" appends "x^2", so uppercase X is taken as x.
TEST(SimplifierWindow, KeysOutsideTheTableDoNothing) {
  整式方程器 w;
  w.type("2a=:y;x");
  EXPECT_EQ(w.inputLine, "2x");
  EXPECT_EQ(w.lines(), QStringList{"2x"});
  w.type("X^2");
  EXPECT_EQ(w.inputLine, "2xx^2");
}

// Enter closes the line, so the backspace after it erases nothing; on a new line backspace removes
// one character, and "c" empties both the transcript and inputLine.
TEST(SimplifierWindow, BackspaceAndClearing) {
  整式方程器 w;
  w.type("x+1\r\b");  // nothing left to erase after an Enter
  EXPECT_EQ(w.lines(), (QStringList{"x+1", "=x+1", "=1x+1"}));
  w.type("2x+3\b");
  EXPECT_EQ(w.lines(), QStringList{"2x+"});
  w.type("c");
  EXPECT_TRUE(w.lines().isEmpty());
  EXPECT_TRUE(w.inputLine.isEmpty());
}

// Enter after "/" shows kSlashMessage instead of steps, and a further Enter changes nothing.
// Backspace drops the message and the last typed character, leaving "x/", and "c" clears the
// window so a new line is solved normally.
TEST(SimplifierWindow, FractionBarAfterXAsksForTheDivisionKey) {
  整式方程器 w;
  w.type("x/2\r");
  const QStringList shown{"x/2", kSlashMessage};
  EXPECT_EQ(w.lines(), shown);
  w.type("\r");
  EXPECT_EQ(w.lines(), shown);
  w.type("\b");
  EXPECT_EQ(w.lines(), QStringList{"x/"});
  w.type("c2x\r");
  EXPECT_EQ(w.lines(), (QStringList{"2x", "=2x"}));
}

// M calls the showMain callback once and, in this window, also clears input and transcript, unlike
// the linear window's m.
TEST(SimplifierWindow, KeyMShowsTheMainWindowAndClears) {
  整式方程器 w;
  int shown = 0;
  w.showMain = [&] { ++shown; };
  w.type("x+1M");
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(w.inputLine.isEmpty());
  EXPECT_TRUE(w.lines().isEmpty());
}

// Equation lines end at column 32 (22 blanks plus the 10 characters of "x^2-3x+2=0"), and root
// lines start after 28 blanks, or 29 for a single "x=" root. A double root prints one line. x^2=4
// first moves its right side over as -(4). A cubic is normalised before kNotQuadratic is shown.
TEST(QuadraticWindow, SolvesAndPlacesTheRootsInColumn31) {
  expectTranscripts({
      {Q, "x^2-3x+2=0\r", {L(22, "x^2-3x+2=0"), L(22, "x^2-3x+2=0"), L(21, "1x^2-3x+2=0"), L(28, "x1= 2"), L(28, "x2= 1")}},
      {Q, "x^2+2x+1=0\r", {L(22, "x^2+2x+1=0"), L(22, "x^2+2x+1=0"), L(21, "1x^2+2x+1=0"), L(29, "x=-1")}},
      {Q, "x^2=0\r", {L(27, "x^2=0"), L(27, "x^2=0"), L(29, "x= 0")}},
      {Q, "x^2=4\r", {L(27, "x^2=4"), L(23, "x^2-(4)=0"), L(25, "x^2-4=0"), L(24, "1x^2-4=0"), L(28, "x1= 2"), L(28, "x2=-2")}},
      {Q, "x^3+x^2=0\r", {L(23, "x^3+x^2=0"), L(23, "x^3+x^2=0"), L(21, "1x^3+1x^2=0"), L(20, kNotQuadratic)}},
  });
}

// Only the last two lines are compared. A positive value gets a blank where its sign would be, and
// a decimal drops its leading zero. For x^2×3-x÷3=0, 3x²=x/3 gives x=1/9, written
// ".111111111111111".
TEST(QuadraticWindow, RootLines) {
  struct Case {
    QString keys;
    QStringList roots;
  } cases[] = {
      {"x^2+2x+5=0", {L(28, "x1=-1+ 2i"), L(28, "x2=-1- 2i")}},
      {"2x^2-x-1=0", {L(28, "x1= 1"), L(28, "x2=-.5")}},
      {"x^2-4x=0", {L(28, "x1= 4"), L(28, "x2= 0")}},
      {"x^2-1/4=0", {L(28, "x1= .5"), L(28, "x2=-.5")}},
      {"1=x^2", {L(28, "x1=-1"), L(28, "x2= 1")}},
      {"-x^2-2x-5=0", {L(28, "x1=-1+-2i"), L(28, "x2=-1--2i")}},
      {"x^2-2=0", {L(28, "x1= 1.4142135623731"), L(28, "x2=-1.4142135623731")}},
      {"x^2×3-x÷3=0", {L(28, "x1= .111111111111111"), L(28, "x2= 0")}},
  };
  for (const Case& c : cases) {
    一元二次方程器 w;
    w.type(c.keys + "\r");
    EXPECT_EQ(w.lines().mid(w.lines().size() - 2), c.roots) << c.keys.toStdString();
  }
}

// Enter on a line without x^2 replaces the transcript with kOnlyQuadratic and empties inputLine,
// with or without "="; Enter on an empty line shows nothing.
TEST(QuadraticWindow, OnlyEquationsWithXSquared) {
  for (const QString keys : {"x^2+1\r", "x+1=0\r"}) {
    一元二次方程器 w;
    w.type(keys);
    EXPECT_EQ(w.lines(), QStringList{kOnlyQuadratic});
    EXPECT_TRUE(w.inputLine.isEmpty());
  }
  一元二次方程器 w;
  w.type("\r");
  EXPECT_TRUE(w.lines().isEmpty());
}

TEST(QuadraticWindow, NotQuadraticAfterPlacing) {
  // Whatever the typed line holds, only x², x and constants may remain, with x² kept.
  for (const QString keys : {"x^2=x^2+1", "x^2+x+1=x^2", "x^21=0", "x^2+x^-1=0", "x^2×x=1"}) {
    一元二次方程器 w;
    w.type(keys + "\r");
    ASSERT_FALSE(w.lines().isEmpty());
    EXPECT_EQ(w.lines().last(), L(20, kNotQuadratic)) << keys.toStdString();
    // The window stays usable after kNotQuadratic: the next equation still ends with its second
    // root.
    w.type("x^2=9\r");
    EXPECT_EQ(w.lines().last(), L(28, "x2=-3"));
  }
}

// The right side moves over as -(…), brackets drop and terms collect, then x=+a÷+b and its value
// follow: 2x+3=7 → 2x-4=0 → x=+4÷+2 → x=+2. "x+1=x" ends at 1=0 with kNoSolution, while 2x=2x
// stops at 0=0. Products x×x turn the equation quadratic, and the general case prints its formula
// lines unindented before each root.
TEST(LinearWindow, SolvesExactly) {
  expectTranscripts({
      {Lin, "2x+3=7\r",
       {L(26, "2x+3=7"), L(22, "2x+3-(7)=0"), L(24, "2x+3-7=0"), L(26, "2x-4=0"), L(29, "x=+4÷+2"), L(29, "x=+2")}},
      {Lin, "5x=0\r", {L(28, "5x=0"), L(28, "5x=0"), "x=0"}},
      {Lin, "x+1=x\r", {L(27, "x+1=x"), L(23, "x+1-(x)=0"), L(24, "x+1-1x=0"), L(29, "1=0"), L(24, kNoSolution)}},
      {Lin, "2x=2x\r", {L(28, "2x=2x"), L(23, "2x-(2x)=0"), L(25, "2x-2x=0"), L(29, "0=0")}},
      {Lin, "x×x-4=0\r", {L(25, "x×x-4=0"), L(24, "1x^2-4=0"), L(27, "x^2=+4"), L(28, "x1= 2"), L(28, "x2=- 2")}},
      {Lin, "x×x+x-6=0\r",
       {L(23, "x×x+x-6=0"), L(22, "1x^2+x-6=0"), L(21, "1x^2+1x-6=0"), "x1={-1+sqr[(+1)×(+1)-4×(+1)×(-6)]}÷[2×(+1)]",
        L(28, "x1= 2"), "x2={-1-sqr[(+1)×(+1)-4×(+1)×(-6)]}÷[2×(+1)]", L(28, "x2=-3")}},
      {Lin, "x×x×x=8\r", {L(25, "x×x×x=8"), L(21, "x×x×x-(8)=0"), L(24, "1x^3-8=0")}},
  });
}

// 3x=2 keeps 2/3 while 4x=1 gives .25. x÷3+x÷7 collects to 10/21 of x, so x=21/10=2.1. The last
// line count compared varies with each case's answer.
TEST(LinearWindow, AnswerLines) {
  struct Case {
    QString keys;
    QStringList answer;
  } cases[] = {
      {"3x=2", {L(29, "x=+2÷+3"), L(29, "x=+2/3")}},
      {"4x=1", {L(29, "x=+1÷+4"), L(29, "x=+.25")}},
      {"1÷3×x=1÷2", {L(29, "x=+.5÷+1/3"), L(29, "x=+1.5")}},  // fractional coefficient, exact
      {"x÷3+x÷7=1", {L(29, "x=+1÷+10/21"), L(29, "x=+2.1")}},
      {"x×x+9=0", {L(27, "x^2=-9"), L(28, "x1= 3i"), L(28, "x2=- 3i")}},
      {"x×x-4×x=0", {L(27, "x1=0"), L(27, "x2=+4")}},
      {"x×x+2×x+1=0", {L(29, "x=-1")}},
      {"x×x+2×x+5=0", {L(28, "x1=-1+ 2i"), L(28, "x2=-1- 2i")}},
      {"1÷x=2", {L(29, "x=-1÷-2"), L(29, "x=+.5")}},
      {"x-4÷x=0", {L(27, "x^2=+4"), L(28, "x1= 2"), L(28, "x2=- 2")}},  // x and 1/x: x² = 4
      {"1÷x+1÷x÷x=0", {L(29, "x=-1÷+1"), L(29, "x=-1")}},               // no root at 0
      {"1÷x=0", {L(24, kNoSolution)}},
  };
  for (const Case& c : cases) {
    一元一次方程器 w;
    w.type(c.keys + "\r");
    EXPECT_EQ(w.lines().mid(w.lines().size() - c.answer.size()), c.answer) << c.keys.toStdString();
  }
}

// A line without "=" is kept with one leading blank and is not solved; the next line "=7"
// completes it, giving x=+2 and an empty inputLine.
TEST(LinearWindow, LineWithoutXOrEqualsWaitsForMore) {
  一元一次方程器 w;
  w.type("2x+3\r");
  EXPECT_EQ(w.lines(), QStringList{" 2x+3"});
  w.type("=7\r");
  EXPECT_EQ(w.lines().last(), L(29, "x=+2"));
  EXPECT_TRUE(w.inputLine.isEmpty());
}

// m here only calls showMain: inputLine, enteredLine and the transcript stay. "^" is not a key of
// this window and is dropped.
TEST(LinearWindow, KeyMOnlyShowsTheMainWindow) {
  一元一次方程器 w;
  int shown = 0;
  w.showMain = [&] { ++shown; };
  w.type("2x=4\r3x");
  const QStringList before = w.lines();
  w.type("m");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.inputLine, "3x");
  EXPECT_EQ(w.enteredLine, "2x=4");
  EXPECT_EQ(w.lines(), before);
  w.type("^");  // no caret key here
  EXPECT_EQ(w.inputLine, "3x");
}

// a/b=c/d cross-multiplies to a×d=b×c: x/3=4/5 → x×5=3×4 → x=12/5=2.4. A side with one number
// counts as over 1, as in 3/x=2 → 3×1=x×2. A value that is not a finite decimal stays a fraction
// (3/7). A coefficient on x adds one more division in square brackets.
TEST(Proportions, CrossProductAndValue) {
  expectTranscripts({
      {Lin, "x/3=4/5\r", {L(28, "x/3=4/5"), L(26, "x×5=3×4"), L(29, "x=(3×4)÷5"), L(29, "x=2.4")}},
      {Lin, "x:3=4:5\r", {L(28, "x:3=4:5"), L(26, "x×5=3×4"), L(29, "x=(3×4)÷5"), L(29, "x=2.4")}},
      {Lin, "3/x=2\r", {L(28, "3/x=2"), L(26, "3×1=x×2"), L(29, "x=(1×3)÷2"), L(29, "x=1.5")}},
      {Lin, "4/5=x/3\r", {L(28, "4/5=x/3"), L(26, "4×3=5×x"), L(29, "x=(3×4)÷5"), L(29, "x=2.4")}},
      {Lin, "2x/3=4/5\r",
       {L(27, "2x/3=4/5"), L(26, "2x×5=3×4"), L(29, "2x=(3×4)÷5"), L(30, "x=[(3×4)÷5]÷2"), L(30, "x=1.2")}},
      {Lin, "x/3=2\r", {L(28, "x/3=2"), L(26, "x×1=3×2"), L(29, "x=(3×2)÷1"), L(29, "x=6")}},
      {Lin, "x/3=1/7\r", {L(28, "x/3=1/7"), L(26, "x×7=3×1"), L(29, "x=(3×1)÷7"), L(29, "x=3/7")}},
  });
  一元一次方程器 w;
  w.type("x/3=4/5\r");
  EXPECT_EQ(w.enteredLine, "3");
}

// A member holding an operator is bracketed, (x+1)×4=2×3, and then solved as a linear equation
// with +6 moved across.
TEST(Proportions, MembersWithOperatorsAreBracketed) {
  expectTranscripts({
      {Lin, "x+1:2=3:4\r",
       {L(26, "x+1:2=3:4"), L(26, "(x+1)×4=2×3"), L(18, "(x+1)×4-(+6)=0"), L(24, "4x+4-6=0"), L(26, "4x-2=0"),
        L(29, "x=+2÷+4"), L(29, "x=+.5")}},
      // 1/x+1=2 is no proportion (its left side is 1/x + 1, not 1/(x+1)): the fraction bar is
      // refused, and the line typed with the division key is solved as an equation.
      {Lin, "1/x+1=2\r", {L(1, "1/x+1=2"), kSlashMessage}},
      {Lin, "1÷x+1=2\r",
       {L(25, "1÷x+1=2"), L(21, "1÷x+1-(2)=0"), L(21, "1x^-1+1-2=0"), L(22, "-1+1x^-1=0"), L(29, "x=-1÷-1"),
        L(29, "x=+1")}},
  });
  // x in two members: worked out from the cross product, a root that zeroes a member is none.
  for (auto [keys, last] : {std::pair{"x/2=8/x", L(28, "x2=- 4")}, std::pair{"x:(x-1)=1:2", L(29, "x=-1")},
                            std::pair{"(x-1):(x-1)=2", L(24, kNoSolution)}}) {
    // x:(x-1)=1:2 gives 2x=x-1, so x=-1. (x-1):(x-1)=2 gives x=1, which zeroes the denominators,
    // so there is no solution.
    一元一次方程器 w;
    w.type(QString(keys) + "\r");
    EXPECT_EQ(w.lines().last(), last) << keys;
  }
}

// isProportion is static and looks at the text alone. A side without a bar may hold any
// expression, as in "3/x=2+1", but a side with a bar must be one ratio, so "3/x=4/5-1" is refused.
TEST(Proportions, WhichLinesAreProportions) {
  for (const char* yes : {"x/3=4/5", "3/x=2", "x:3=4:5", "x+1:2=3:4", "3/x=2+1", "2x/3=4/5", "3/4/x=1"})
    EXPECT_TRUE(一元一次方程器::isProportion(yes)) << yes;
  // A side with the fraction bar that is not one ratio.
  for (const char* no : {"x/3+1=2", "2/3=x", "2x+3=7", "1/x+1=2", "2+3/x=1", "3/x×2=1", "3/x=4/5-1"})
    EXPECT_FALSE(一元一次方程器::isProportion(no)) << no;
}

// A zero above the bar is a value: x/3=0 is solved by x = 0; where x stands below the bar the
// cross product is solved and a root that zeroes a denominator is none.
TEST(Proportions, ZeroAboveTheBar) {
  expectTranscripts({
      {Lin, "x/3=0\r", {L(28, "x/3=0"), L(26, "x×1=3×0"), L(29, "x=(3×0)÷1"), L(29, "x=0")}},
      {Lin, "x:3=0:4\r", {L(28, "x:3=0:4"), L(26, "x×4=3×0"), L(29, "x=(3×0)÷4"), L(29, "x=0")}},
      {Lin, "2x/3=0/5\r",
       {L(27, "2x/3=0/5"), L(26, "2x×5=3×0"), L(29, "2x=(3×0)÷5"), L(30, "x=[(3×0)÷5]÷2"), L(30, "x=0")}},
  });
  // 0/x=3 cross-multiplies to 0=3x, whose root zeroes the denominator. 3/x=0 gives 3=0, and
  // 0x/3=4/5 loses x to its zero coefficient. 0:x=0:5 becomes 0×5=x×0 and ends at 0=0.
  for (auto [keys, last] : {std::pair{"0/x=3", L(24, kNoSolution)}, std::pair{"3/x=0", L(24, kNoSolution)},
                            std::pair{"0x/3=4/5", L(24, kNoSolution)}, std::pair{"0:x=0:5", L(29, "0=0")}}) {
    一元一次方程器 w;
    w.type(QString(keys) + "\r");
    EXPECT_EQ(w.lines().last(), last) << keys;
  }
}

}  // namespace
}  // namespace kv::eq

namespace kv::eq {

// Return and Enter map to kEnter and Backspace to kBackspace by key code. Other keys map to the
// first character of their text (Key_X with "xy" gives x), and a key without text, such as Shift,
// maps to 0.
TEST(EquationKeys, EnterAndBackspaceByCodeOtherKeysByTheirCharacter) {
  EXPECT_EQ(keyCode(Qt::Key_Return, QStringLiteral("\r")), kEnter);
  EXPECT_EQ(keyCode(Qt::Key_Enter, QStringLiteral("\r")), kEnter);
  EXPECT_EQ(keyCode(Qt::Key_Backspace, QStringLiteral("\b")), kBackspace);
  EXPECT_EQ(keyCode(Qt::Key_Asterisk, QStringLiteral("*")), u'*');
  EXPECT_EQ(keyCode(Qt::Key_X, QStringLiteral("xy")), u'x');
  EXPECT_EQ(keyCode(Qt::Key_Shift, QString()), 0);
}

}  // namespace kv::eq
