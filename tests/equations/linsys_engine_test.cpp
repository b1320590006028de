// The linear-system window's engine piece by piece: evaluators, rewrites, numeric lines, the
// equation solver's steps, bracket expansion and y in terms of x.
#include "equations/linsysengine.h"
#include "equations/linsysexact.h"

#include <gtest/gtest.h>

namespace kv::eq::ls {
namespace {

// The notation typed in ASCII: + - * \ for the four operators.
QString n(const char* ascii) {
  // Each ASCII key maps to the engine's own operator sign. '~' becomes the plain ASCII '-', which
  // marks a negative number, because '-' is already taken for the wide minus. For example, "~1\\3"
  // becomes a negative 1 divided by 3.
  QString s = QString::fromUtf8(ascii);
  QString out;
  for (const QChar c : s) {
    if (c == u'+') out += kWidePlus;
    else if (c == u'-') out += kWideMinus;
    else if (c == u'*') out += kTimes;
    else if (c == u'\\') out += kDivide;
    else if (c == u'~') out += u'-';  // the sign of a number
    else out += c;
  }
  return out;
}

// steps returns each reduction as a "\r\n="-prefixed line, ending on the value. value returns only
// that final text, as an exact fraction or a decimal.
TEST(LinsysEvaluator, StepsAndValues) {
  QString screen;
  Engine e(screen);
  // Multiplication goes first: 1+2×3 shows 1+6, then 7.
  EXPECT_EQ(e.steps(n("1+2*3")), "\r\n=" + n("1+6") + "\r\n=7");
  EXPECT_EQ(e.steps(n("2-5*3")), "\r\n=" + n("2-15") + "\r\n=-13");
  EXPECT_EQ(e.value(n("1/2+1/3")), "5/6");
  EXPECT_EQ(e.value(n("0.5+1/3")), "5/6");
  EXPECT_EQ(e.value(n("6\\4")), "1.5");
  EXPECT_EQ(e.value(n("1\\3*3")), "1");
  // A lone number needs no reduction, so value returns an empty string rather than "7".
  EXPECT_EQ(e.value(n("7")), "");
  EXPECT_EQ(e.value(n("1-4+2")), "-1");
  EXPECT_EQ(e.value(n("1\\3")), "1/3");
  // The '~' sign binds to the number alone, so the quotient is −1/3.
  EXPECT_EQ(e.value(n("~1\\3")), "-1/3");
  EXPECT_EQ(e.value(n("0.5\\0.25")), "2");
  EXPECT_EQ(e.value(n("12.5\\3")), "25/6");
  EXPECT_EQ(e.value(n("1\\8")), "0.125");
  EXPECT_EQ(e.value(n("0\\7")), "0");
  EXPECT_EQ(e.value(n("0.3-0.1")), "0.2");
  EXPECT_EQ(e.value(n("0.1*0.2")), "0.02");
  EXPECT_EQ(e.value(n("0.1+0.2")), "0.3");
  EXPECT_EQ(e.value(n("1/2-1/2")), "0");
  EXPECT_EQ(e.value(n("1/2\\~1/4")), "-2");
  // Exact where a six-decimal rounding would lose digits, and the common scale never overflows.
  EXPECT_EQ(e.value(n("1\\256")), "0.00390625");
  // 0.5÷3000 = 1/6000. Because 6000 has a factor 3, the decimal never ends and the fraction is
  // written.
  EXPECT_EQ(e.value(n("0.5\\3000")), "1/6000");
  // None of these evaluations writes a message to the screen.
  EXPECT_TRUE(screen.isEmpty());
}

// A value is written alike by the steps (64-bit) and by the exact reading (any size): whole
// numbers plainly, a terminating value as its decimal with a "0" before the point while it has at
// most 15 significant digits, otherwise n/d; "-" before a negative value.
TEST(LinsysEvaluator, ValuesWrittenAsTheExactReadingWritesThem) {
  struct Case {
    const char* typed;    // for the steps, in the ASCII notation
    const char* rational;  // the same value for the exact reading, as GMP reads it
    const char* written;
  };
  // 123456789012345.6 has 16 significant digits, one past the limit, so it is written as
  // 617283945061728/5 in lowest terms. 1/2048⁴ = 1/2^44 terminates, but with far more than 15
  // significant digits, so it too stays a fraction.
  const Case cases[] = {
      {"6\\3", "2", "2"},
      {"1\\4", "1/4", "0.25"},
      {"0-1\\4", "-1/4", "-0.25"},
      {"1\\1024", "1/1024", "0.0009765625"},
      {"5\\6", "5/6", "5/6"},
      {"0-5\\6", "-5/6", "-5/6"},
      {"123456789012345\\10", "123456789012345/10", "12345678901234.5"},
      {"1234567890123456\\10", "1234567890123456/10", "617283945061728/5"},
      {"1\\2048\\2048\\2048\\2048", "1/17592186044416", "1/17592186044416"},
  };
  for (const Case& c : cases) {
    QString screen;
    // A fresh engine and screen for each case, so no message from one case is carried into the
    // next.
    Engine e(screen);
    EXPECT_EQ(e.value(n(c.typed)), c.written) << c.typed;
    mpq_class v(c.rational);
    // GMP needs the fraction in lowest terms before use. "123456789012345/10" is not, so it is
    // reduced first.
    v.canonicalize();
    // exactText must write the value exactly as the 64-bit steps did.
    EXPECT_EQ(exactText(v), c.written) << c.rational;
  }
}

TEST(LinsysEvaluator, ChecksAndQuietFailures) {
  QString screen;
  Engine e(screen);
  // quietValue of a single bracketed number returns empty and writes nothing.
  EXPECT_EQ(e.quietValue(n("(1+2)")), "");
  EXPECT_EQ(screen, "");
  // An unclosed bracket makes quietValue write the brackets message, while still returning empty.
  EXPECT_EQ(e.quietValue(n("1+(2")), "");
  EXPECT_EQ(screen, kBracketsIncomplete);
  screen.clear();
  // Through steps, an unclosed bracket writes nothing, but a stray closing bracket (next case)
  // writes the message.
  EXPECT_EQ(e.steps(n("1+(2")), "");
  EXPECT_EQ(screen, "");
  EXPECT_EQ(e.steps(n("1)+2")), "");
  EXPECT_EQ(screen, kBracketsIncomplete);
  screen.clear();
  EXPECT_EQ(e.value(n("1.2.3+4")), "");
  EXPECT_EQ(screen, kBadDecimal);
  screen.clear();
  EXPECT_EQ(e.value(n("1/2/3*4")), "");
  EXPECT_EQ(screen, kBadFraction);
  screen.clear();
  // The steps get as far as 3+3.3.3 before the malformed decimal stops them and writes
  // kBadDecimal.
  EXPECT_EQ(e.steps(n("1+2+3.3.3")), "\r\n=" + n("3+3.3.3"));
  EXPECT_EQ(screen, kBadDecimal);
  screen.clear();
  // On division by zero, quietValue returns the last line it reached, whereas value throws Fault.
  EXPECT_EQ(e.quietValue(n("1+2-3\\0")), n("3-3\\0"));
  EXPECT_THROW(e.value(n("1+2-3\\0")), Fault);
  // A 101-digit number is refused quietly, with an empty result.
  EXPECT_EQ(e.quietValue(QString(101, u'1') + kWidePlus + "1"), "");
  // A letter cannot be evaluated, so value throws.
  EXPECT_THROW(e.value(n("2x+1")), Fault);
  // Neither thrown case wrote anything to the screen.
  EXPECT_TRUE(screen.isEmpty());
}

// rewrite returns the line recast for easier mental arithmetic, or empty when no pattern fits.
// 298+157 becomes 300+157−2 because 298 is 2 short of 300, but 298+57 is left alone. 36×25+100
// becomes (36+4)×25 because 100 = 4×25, while 12×5+7 fails since 7 is no multiple of 5.
TEST(LinsysRewrite, Patterns) {
  QString screen;
  Engine e(screen);
  const struct {
    const char *sign, *in, *out;
  } cases[] = {
      {"+", "36*25+64*25", "(36+64)*25"},
      {"+", "36*25+100", "(36+4)*25"},
      {"+", "12*5+7", ""},
      {"+", "100*25", ""},
      {"+", "298+157", "300+157-2"},
      {"+", "203+198", "200+200+3-2"},
      {"+", "298+57", ""},
      {"+", "503-198", "500-200+3+2"},
      {"+", "503-98", "500-90+3-8"},
      {"+", "1.5+2.25", ""},
      {"+", "3/4+125", ""},
      {"+", "12+34+66", "12+(34+66)"},
      {"+", "25+37+75", "37+(25+75)"},
      {"+", "100-37-63", "100-(37+63)"},
      {"+", "345-67-45", "345-45-67"},
      {"+", "8+27-13-7", "8+27-(13+7)"},
      {"+", "100-23-77+50", "100-(23+77)+50"},
      {"+", "80-15+37-17", "80-15+(37-17)"},
      {"-", "298-157", "300+157-2"},
      {"+", "12+34-5", ""},
      {"+", "36\\4+64", ""},
      // A zero factor has no multiples; the search ends.
      {"+", "0*5+7", ""},
      {"+", "300+157", ""},
  };
  // Both sides go through n, so an empty expected output stays empty.
  for (const auto& c : cases) EXPECT_EQ(e.rewrite(n(c.sign), n(c.in)), n(c.out)) << c.in;
}

// A numeric line's transcript as the window's evaluation appends it.
QString line(const char* text, Engine::LineOutcome expected = Engine::LineOutcome::Done) {
  // A fresh screen per call, so the returned transcript holds only this line's working.
  QString screen;
  Engine e(screen);
  EXPECT_EQ(e.numericLine(n(text)), expected) << text;
  return screen;
}

TEST(LinsysNumericLine, Steps) {
  EXPECT_EQ(line("3+4"), "\r\n=7");
  EXPECT_EQ(line("1+2*3"), "\r\n=" + n("1+6") + "\r\n=7");
  EXPECT_EQ(line("(1+2)*(3+4)"), "\r\n=" + n("3*(3+4)") + "\r\n=" + n("3*7") + "\r\n=21");
  EXPECT_EQ(line("[1+2]*3"), "\r\n=" + n("3*3") + "\r\n=9");
  EXPECT_EQ(line("(5)*3"), "\r\n=" + n("5*3") + "\r\n=15");
  EXPECT_EQ(line("[(1+2)*3]+1"), "\r\n=" + n("[3*3]+1") + "\r\n=" + n("9+1") + "\r\n=10");
  EXPECT_EQ(line("36*25+64*25"), "\r\n=" + n("(36+64)*25") + "\r\n=" + n("100*25") + "\r\n=2500");
  EXPECT_EQ(line("3\\8"), "\r\n=0.375");
  // A non-whole value that terminates is shown as its fraction and then its decimal. 1/3, which
  // does not terminate, shows only the fraction.
  EXPECT_EQ(line("1/2+1/8"), "\r\n=5/8=0.625");
  EXPECT_EQ(line("7/10+7/10"), "\r\n=7/5=1.4");
  EXPECT_EQ(line("1/3+0"), "\r\n=1/3");
  EXPECT_EQ(line("-3+5"), "\r\n=2");
  EXPECT_EQ(line("(1+2", Engine::LineOutcome::Failed), kBracketsIncomplete);
  EXPECT_EQ(line("3)*2", Engine::LineOutcome::Failed), kBracketsIncomplete);
  // Division by zero is reported through the outcome alone, with nothing on the screen.
  EXPECT_EQ(line("5\\0", Engine::LineOutcome::DivideByZero), "");
  // Fifteen terms are refused with kCheckLine rather than worked.
  EXPECT_EQ(line("1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", Engine::LineOutcome::Failed), kCheckLine);
  EXPECT_EQ(line(")1+2(", Engine::LineOutcome::Failed), kBracketsIncomplete);
  EXPECT_EQ(line("(~3)*2"), "\r\n=" + n("~3*2") + "\r\n=-6");
  // A bracket around a negative number unwraps to the same ASCII-signed −3, whether it was typed
  // with '~' or '-'.
  EXPECT_EQ(line("(-3)*2"), "\r\n=" + n("~3*2") + "\r\n=-6");
}

TEST(LinsysNumericLine, RewritesKeepTheValue) {
  // After "－" the rewrite of the subtracted group stands in brackets.
  const QString s = line("500-298+157");
  // 500−298+157 = 359, so the rewrites have not changed the value.
  EXPECT_TRUE(s.endsWith("=359")) << s.toStdString();
  EXPECT_EQ(line("298+157"), "\r\n=" + n("300+157-2") + "\r\n=" + n("457-2") + "\r\n=455");
}

// One equation's working.
QString solved(const char* text, int* pos = nullptr) {
  // pos, when given, receives eqPos after solving.
  QString screen;
  Engine e(screen);
  e.solve(n(text));
  if (pos) *pos = e.eqPos;
  return screen;
}
// Joins the lines with "\r\n" and no leading break, each converted through n.
QString lines(std::initializer_list<const char*> l) {
  QString s;
  bool first = true;
  for (const char* x : l) {
    if (!first) s += "\r\n";
    s += n(x);
    first = false;
  }
  return s;
}

TEST(LinsysSolver, Working) {
  int pos = 0;
  EXPECT_EQ(solved("2x+3=7", &pos), lines({"          2x+3=7", "             2x=7-3", "             2x=4",
                                            "              x=4\\2", "              x=2"}));
  // '=' of the first line sits at screen column 15: ten spaces, then 2x, a two-column plus, and 3.
  // eqPos is one past it, 16.
  EXPECT_EQ(pos, 16);
  EXPECT_EQ(solved("5=2x+1"), lines({"          5=2x+1", "         2x=5-1", "         2x=4", "          x=4\\2",
                                     "          x=2"}));
  // x terms from both sides combine in one step, 3x−x giving 2x and 2−4 moved across giving −6,
  // with no separate transfer line.
  EXPECT_EQ(solved("3x+2=x-4"),
            lines({"          3x+2=x-4", "             2x=~6", "              x=~6\\2", "              x=~3"}));
  EXPECT_TRUE(solved("2*(x+1)+3=9").endsWith(n("x=2")));
  EXPECT_EQ(solved("2*(x+1)+3=9"),
            lines({"          2*(x+1)+3=9", "             2*(x+1)=9-3", "             2*(x+1)=6",
                   "                (x+1)=6\\2", "                (x+1)=3", "                     x=3-1",
                   "                     x=2"}));
  // The group without x is worked out silently.
  EXPECT_EQ(solved("x+(2+3)=8"), lines({"          x+(2+3)=8", "                  x=8-5", "                  x=3"}));
  EXPECT_TRUE(solved("[x+2]*3=15").endsWith(n("x=3")));
  EXPECT_TRUE(solved("10x+[x+1]=12").endsWith(n("x=1")));
  EXPECT_TRUE(solved("2x=3/2").endsWith(n("x=3/4=0.75")));
  EXPECT_TRUE(solved("3x=2/7").endsWith(n("x=2/21")));
  EXPECT_TRUE(solved("3x+1/3=2x+2/3").endsWith(n("x=1/3")));
  EXPECT_TRUE(solved("4x=3").endsWith(n("x=0.75")));
  // 2÷x−1÷x = 1÷x = 4, so x = 0.25.
  EXPECT_TRUE(solved("2\\x-1\\x=4").endsWith(n("x=0.25")));
  // Whether an equation is linear the window's reading says before the steps run (its cases are
  // in the window's tables).
  EXPECT_EQ(solved("2*(x+3=7"), kBracketsIncomplete);
  // x cancels: no solution, or every x.
  EXPECT_TRUE(solved("x+1=x+2").endsWith(n("0x=1") + kNoSolution));
  EXPECT_TRUE(solved("x+1=x+1").endsWith(n("0x=0") + kEverySolution));
  // A number before a bracket is a factor.
  EXPECT_TRUE(solved("3(x+1)=6").endsWith(n("x=1")));
  EXPECT_TRUE(solved("3(-x+2)=3").endsWith(n("x=1")));
  EXPECT_TRUE(solved("2(x+1)+3(x+2)=13").endsWith(n("x=1")));
  EXPECT_TRUE(solved("(x-3)\\2+1=x").endsWith(n("x=~1")));
  EXPECT_TRUE(solved("(2x+1)\\(x)=3").endsWith(n("x=1")));
  // Clearing the divisor gives x+1 = 3x, so x = 0.5.
  EXPECT_TRUE(solved("(x+1)\\x=3").endsWith(n("x=0.5")));
  EXPECT_TRUE(solved("(x+1)\\(x-1)=2").endsWith(n("x=3")));
  EXPECT_TRUE(solved("2x\\(x+1)=3").endsWith(n("x=~3")));
  EXPECT_TRUE(solved("3-(x+1)\\(2x)=2").endsWith(n("x=1")));
  // (x+1)÷x = 1 needs x+1 = x, which no x satisfies.
  EXPECT_TRUE(solved("2+(x+1)\\x=3").endsWith(kNoSolution));
}

TEST(LinsysSolver, Pieces) {
  QString screen;
  Engine e(screen);
  // The indent puts '=' at screen column pos−1, with each wide operator taking two columns. "2x"
  // puts '=' at column 2, giving 16−1−2 = 13 spaces. "x×1" puts it at column 4, giving 20−1−4 =
  // 15.
  e.printStep(n("2x=7-3"), 16);
  EXPECT_EQ(screen, "\r\n" + QString(13, ' ') + n("2x=7-3"));
  screen.clear();
  e.printStep(n("x*1=2*3"), 20);
  EXPECT_EQ(screen, "\r\n" + QString(15, ' ') + n("x*1=2*3"));
  screen.clear();
  // kSimpleEquation is indented by the full pos.
  e.printStep(kSimpleEquation, 17);
  EXPECT_EQ(screen, "\r\n" + QString(17, ' ') + kSimpleEquation);
  screen.clear();
  // Only the bracketed groups here hold numbers, so each reduces to one value: 12÷(2×3) = 2.
  EXPECT_EQ(e.groupsValue(n("12\\(2*3)")), "2");
  EXPECT_EQ(e.groupsValue(n("7-(1+2)")), "4");
  EXPECT_EQ(e.groupsValue(n("[2*(1+2)]\\3")), "2");
  // x terms stay on the left in their order, and constants cross to the right with the opposite
  // sign.
  EXPECT_EQ(e.moveTerms(n("3x+2-1x+4=0"), "x"), n("3x-1x=0-2-4"));
  EXPECT_EQ(e.moveTerms(n("2+3x=5"), "x"), n("3x=5-2"));
  // Nothing to move, so the equation comes back unchanged.
  EXPECT_EQ(e.moveTerms(n("x-1x=0"), "x"), n("x-1x=0"));
  EXPECT_EQ(e.moveTerms(n("~1x+3+2x=5"), "x"), n("~1x+2x=5-3"));
  e.eqPos = 0;
  // isolate returns the value its target equals. The target may be a bracket's contents, as x+1
  // equals 3 below.
  EXPECT_EQ(e.isolate(n("2x+3=7"), "x"), "2");
  EXPECT_EQ(e.isolate(n("x+5=8"), "x"), "3");
  EXPECT_EQ(e.isolate(n("2*(x+1)+3=9"), n("x+1")), "3");
  EXPECT_EQ(e.isolate(n("(x+1)=3"), n("x+1")), "3");
  EXPECT_EQ(e.isolate(n("(5-x)=2"), n("5-x")), "2");
  EXPECT_EQ(e.isolate(n("5-x=2"), "x"), "3");
  EXPECT_EQ(e.isolate(n("12\\x=4"), "x"), "3");
  EXPECT_EQ(e.isolate(n("2*3*x=12"), "x"), "2");
  screen.clear();
  EXPECT_EQ(e.isolate(n("x/2=3"), "x"), "6");
  // x/2 = 3 is worked as the cross product x×1 = 2×3.
  EXPECT_TRUE(screen.contains(n("x*1=2*3"))) << screen.toStdString();
  EXPECT_EQ(e.isolate(n("2/x=4"), "x"), "0.5");
}

TEST(LinsysExpand, Brackets) {
  QString screen;
  Engine e(screen);
  // expand writes each product as factor×term and repeats the factor's sign on every product:
  // 5−2(x+1) gives 5−2×x−2×1.
  EXPECT_EQ(e.expand(n("3*(x+2)+5=11")), n("3*x+3*2+5=11"));
  EXPECT_EQ(e.expand(n("5-2(x+1)=3")), n("5-2*x-2*1=3"));
  EXPECT_EQ(e.expand(n("5-(x+1)*3=2")), n("5-x*3-1*3=2"));
  // A divisor after the bracket is distributed as a division on each term.
  EXPECT_EQ(e.expand(n("(x-3)\\2+1=x")), n("x\\2-3\\2+1=x"));
  EXPECT_EQ(e.expand(n("2x+y=3(x+1)")), n("2x+y=3*x+3*1"));
  EXPECT_EQ(e.expand(n("2(x+1+3)+3(x+2)=0")), n("2*x+2*1+2*3+3*x+3*2=0"));
  // A bracket of numbers before x collapses to its value, 5.
  EXPECT_EQ(e.expand(n("(2+3)x+1=6")), n("5x+1=6"));
  EXPECT_EQ(e.expand(n("2x+3(y-1)=5")), n("2x+3*y-3*1=5"));
  EXPECT_EQ(e.expand(n("[2(x+1)+3]*2=10")), n("[2*x+2*1+3]*2=10"));
  // A letter times a letter, or a bracket containing a letter used as a divisor, cannot be
  // expanded linearly, so expand returns empty.
  EXPECT_EQ(e.expand(n("(x+1)x+y=2")), "");
  EXPECT_EQ(e.expand(n("x*(x+1)=2")), "");
  EXPECT_EQ(e.expand(n("6\\(x+1)+y=2")), "");
  // A single number in brackets just loses them.
  EXPECT_EQ(e.expand(n("(5)*x=10")), n("5*x=10"));
}

// yInTermsOfX gives y as (right side minus the other terms) over y's coefficient, with no divisor
// when the coefficient is 1. Like y terms merge first, so 2x+3y = y+4 divides by 2. −2x leaves as
// "0+2x", and y÷2 becomes a division by 0.5.
TEST(LinsysYOfX, Expressions) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"2x+3y=12", "(12-2x)\\3"},  {"2x+y=5", "(5-2x)"},           {"2x-y=5", "(5-2x)\\~1"},
      {"x+2*y=4", "(4-x)\\2"},     {"2x-2y=4", "(4-2x)\\~2"},      {"2x+3y=y+4", "(4-2x)\\2"},
      {"2x-y+3y=5", "(5-2x)\\2"},  {"-2x+y=5", "(5-0+2x)"},        {"2(x+1)+y=8", "(8-2*x-2*1)"},
      {"2x+3(y-1)=5", "(5-2x+3*1)\\3"}, {"[x+1]*2+y=5", "(5-x*2-1*2)"}, {"x+y\\2=3", "(3-x)\\0.5"},
  };
  for (const auto& c : cases) {
    QString screen;
    Engine e(screen);
    QStringList expanded;
    EXPECT_EQ(e.yInTermsOfX(n(c.in), expanded), n(c.out)) << c.in;
  }
  QString screen;
  Engine e(screen);
  QStringList expanded;
  EXPECT_EQ(e.yInTermsOfX(n("2(x+1)+y=8"), expanded), n("(8-2*x-2*1)"));
  // expanded receives the first equation with its brackets multiplied out.
  EXPECT_EQ(expanded, QStringList{n("2*x+2*1+y=8")});
  // y before x, or y on the right side, is refused with kNoSystem.
  EXPECT_EQ(e.yInTermsOfX(n("3y+2x=12"), expanded), "");
  EXPECT_EQ(screen, n("3y+2x=12") + kNoSystem);
  EXPECT_EQ(e.yInTermsOfX(n("2x=3y+1"), expanded), "");
  // Each refusal replaces the screen with the equation and its message. The earlier refusal is
  // gone.
  EXPECT_EQ(screen, n("2x=3y+1") + kNoSystem);
  EXPECT_EQ(e.yInTermsOfX(n("x*x+y=3"), expanded), "");
  EXPECT_EQ(screen, n("x*x+y=3") + kNotLinear);
  EXPECT_EQ(e.yInTermsOfX(n("6\\x+2x+y=1"), expanded), "");
  // A division by x next to other x terms is refused as not linear.
  EXPECT_EQ(screen, n("6\\x+2x+y=1") + kNotLinear);
  EXPECT_EQ(e.yInTermsOfX(n("6\\(x+1)+y=2"), expanded), "");
  EXPECT_EQ(screen, n("6\\(x+1)+y=2") + kNoSystem);
  // 6÷x standing alone beside y is kept as a term in y's expression.
  EXPECT_EQ(e.yInTermsOfX(n("6\\x+y=2"), expanded), n("(2-6\\x)"));
}

}  // namespace
}  // namespace kv::eq::ls
