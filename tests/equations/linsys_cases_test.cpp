// The cases a teacher found in the linear-system window, each with the whole transcript that Enter
// leaves after a cleared window, and the working that g shows read line by line: an answer or a
// message for what the input is, never a working line that is no equation.
#include "linsys_generator.h"
#include "equations/linsyswindow.h"

#include <gtest/gtest.h>

namespace kv::eq {
namespace {

struct Case {
  const char* what;
  const char* keys;  // '\r' between the two equations of a system
  const char* shows;  // the transcript after Enter
};

#define SYSTEM(first, second, x, y) \
  "     ∣ " first "\r\n     ∣ " second "\r\n     \r\n     ∣ x=" x " \r\n     ∣ y=" y "\r\n       是方程组的解！"

const Case kCases[] = {
    // A first equation not of first degree in y is refused before any working.
    {"y times y", "x+y*y=2\rx-y=0", "x＋y×y=2   此方程不是一元一次方程！"},
    {"y times y, two integer solutions", "x+y*y=19\rx+y=7", "x＋y×y=19   此方程不是一元一次方程！"},
    {"y times y with y", "x+2y*y-y=6\rx+y=6", "x＋2y×y－y=6   此方程不是一元一次方程！"},
    {"y times a bracket with y", "x+y(y+1)=7\rx=5", "x＋y(y＋1)=7   此方程不是一元一次方程！"},
    {"a second equation with y times y", "x+y=3\rx*y-y*y+x=3",
     "     ∣ x＋y=3\r\n     ∣ x×y－y×y＋x=3\r\n   此方程不是一元一次方程！"},
    // y cancels in the first equation: x from it, y from the second.
    {"0y", "x+0y=3\rx+y=5", SYSTEM("x＋0y=3", "x＋y=5", "3", "2")},
    {"y on both sides", "3x+y=y+4.7\rx*6-y\\2=8", SYSTEM("3x＋y=y＋4.7", "x×6－y÷2=8", "47/30", "2.8")},
    // ... and the second equation may then write y first, or y alone.
    {"y cancels, y before x in the second", "x+0y=3\r2y+x=7", SYSTEM("x＋0y=3", "2y＋x=7", "3", "2")},
    {"y cancels, y alone in the second", "x+0y=3\ry=2", SYSTEM("x＋0y=3", "y=2", "3", "2")},
    {"y cancels, y equal to x", "x+0y=7\ry=x", SYSTEM("x＋0y=7", "y=x", "7", "7")},
    {"y cancels, y minus x", "x+y=y+3\ry-x=1", SYSTEM("x＋y=y＋3", "y－x=1", "3", "4")},
    {"no y in either equation", "x+0y=3\r2x=6", "     ∣ x＋0y=3\r\n     ∣ 2x=6\r\n 此方程不能组成二元一次方程! "},
    // A negative x after a sign in y's line, and a negative term moved into y's expression, join
    // their signs (the working shows no "－-").
    {"a negative x in y's line", "x+y=1\rx-y=-5", SYSTEM("x＋y=1", "x－y=－5", "-2", "3")},
    {"a negative term in y's expression", "(6-9)[x/5-1.4]=0.4+3+y/3-7-11-4\r10+y=1000",
     "     ∣ (6－9)[x/5－1.4]=0.4＋3＋y/3－7－11－4\r\n        -3×[x/5－1.4]=0.4＋3＋y/3－7－11－4\r\n"
     "        -3×x/5＋3×1.4=0.4＋3＋y/3－7－11－4\r\n     ∣ 10＋y=1000\r\n     \r\n     ∣ x=-512 \r\n     ∣ y=990\r\n"
     "       是方程组的解！"},
    // A negative group opening the right side of a first equation, as the factor of y's bracket.
    {"a negative group after = times y's bracket", "x+1=(1-5)(y+2)\rx+y=1",
     "     ∣ x＋1=(1－5)(y＋2)\r\n        x＋1=-4×y－4×2\r\n     ∣ x＋y=1\r\n     \r\n     ∣ x=13/3 \r\n"
     "     ∣ y=-10/3\r\n       是方程组的解！"},
    {"the same in the second equation when y cancels", "x+y=y+78\r-x*4-82=(3-6)*(y-8)-7/6",
     SYSTEM("x＋y=y＋78", "－x×4－82=(3－6)×(y－8)－7/6", "78", "2501/18")},
    // Square brackets nested in a first equation are read exactly and solved.
    {"a square bracket in a square bracket", "x+[2[y+1]+3]=9\rx-y=0", SYSTEM("x＋[2[y＋1]＋3]=9", "x－y=0", "4/3", "4/3")},
    // A number group before the square bracket that holds x.
    {"group minus a square bracket", "(8+2)-[3+x]=5", "(8＋2)－[3＋x]=5\r\nx=2"},
    {"group times a square bracket", "(4-3)*[x-4]=18", "(4－3)×[x－4]=18\r\nx=22"},
    {"group plus a square bracket", "(1+2)+[x+1]=6", "(1＋2)＋[x＋1]=6\r\nx=2"},
    // ... and a numeric square bracket after the one that holds x.
    {"a square bracket with x, then a numeric one", "2[x-1]+[3+4]=20", "2[x－1]＋[3＋4]=20\r\nx=7.5"},
    {"a numeric square bracket with a group in it", "2[x-1]-[(1-3)\\2+4]=7", "2[x－1]－[(1－3)÷2＋4]=7\r\nx=6"},
    {"a negative numeric square bracket as a factor", "[x+1]-[1-4]*2=7", "[x＋1]－[1－4]×2=7\r\nx=0"},
    // Number groups inside it.
    {"two groups in the square bracket", "[(x+1)+(1+1)+(1+1)]=14", "[(x＋1)＋(1＋1)＋(1＋1)]=14\r\nx=9"},
    {"a factor and two groups in it", "6+[9(x-2)-(2+1)-(2+3)]=3", "6＋[9(x－2)－(2＋1)－(2＋3)]=3\r\nx=23/9"},
    // A negative group after "－" as the factor of an x bracket.
    {"minus a negative group times a bracket", "5-(1-3)(x+1)=x", "5－(1－3)(x＋1)=x\r\nx=-7"},
    {"the same with 2×x", "2-(3-4)(2*x+3)=x+4", "2－(3－4)(2×x＋3)=x＋4\r\nx=-1"},
    {"a leading minus before the group", "-(1-3)[x+1]=x+5", "－(1－3)[x＋1]=x＋5\r\nx=3"},
    // a÷bx is a÷(bx).
    {"8÷2x", "8\\2x=1", "8÷2x=1\r\nx=4"},
    {"7÷7x", "7\\7x=6", "7÷7x=6\r\nx=1/6"},
    {"a fraction before x after ÷", "4\\2/3x=3", "4÷2/3x=3\r\nx=2"},
    // Roots whose decimal is long: up to 15 significant digits as a decimal, past that the fraction.
    {"2^19 x = 1", "524288x=1", "524288x=1\r\nx=0.0000019073486328125"},
    {"2^20 x = 3", "1048576x=3", "1048576x=3\r\nx=0.00000286102294921875"},
    {"2^62 x = 1, 62 decimals", "4611686018427387904x=1",
     "4611686018427387904x=1\r\nx=1/4611686018427387904"},
    {"a typed decimal whose fraction does not fit", "x=0.000000000000000000216840434497100886801490560173988342285156251",
     "x=0.000000000000000000216840434497100886801490560173988342285156251  数值太大，无法计算！"},
    {"the largest whole number over x", "9223372036854775807/x=8", "9223372036854775807/x=8\r\nx=9223372036854775807/8"},
    {"a system near the end of the range", "x+y=4611686018427387904\rx-y=3037000499",
     SYSTEM("x＋y=4611686018427387904", "x－y=3037000499", "4611686021464388403/2", "4611686015390387405/2")},
    // A divisor that is 0.
    {"x÷0", "x\\0=3", "x÷0=3  除数为零！"},
    {"x÷(2－2)", "x\\(2-2)=3", "x÷(2－2)=3  除数为零！"},
    {"a square bracket ÷0", "[x+5]\\0=6", "[x＋5]÷0=6  除数为零！"},
    // A number beyond the exact range in a first equation.
    {"a coefficient of y beyond the range", "x+10000000000000000000y=1",
     "x＋10000000000000000000y=1  数值太大，无法计算！"},
    // Two signs in a row are refused before any working.
    {"plus minus", "x+-6=10", "x＋－6=10  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"minus minus", "x--2=26", "x－－2=26  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    // ... in a system's first equation too, before its brackets are multiplied out.
    {"two signs before a bracket in a first equation", "0.1=7x--(4/8+4)[1*y+4]\r9/7=x*4+9/5",
     "0.1=7x－－(4/8＋4)[1×y＋4]  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"plus minus before a bracket with y", "x+-2(y+1)=3\rx+y=1",
     "x＋－2(y＋1)=3  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"two signs in a first equation without brackets", "x+y--0y=3\rx=1",
     "x＋y－－0y=3  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    // Nested parentheses.
    {"a bracket in a bracket", "((x+1))=3", "((x＋1))=3\r\nx=2"},
    {"a product in a bracket", "(2(x+1)+3)=9", "(2(x＋1)＋3)=9\r\nx=2"},
    {"a bracket in a bracket in a line", "((1+2)*3)", "((1＋2)×3)\r\n=9"},
    {"double parentheses around y in a second equation", "x+y=5\r((y+1))=3", SYSTEM("x＋y=5", "((y＋1))=3", "3", "2")},
    {"two double parentheses with y", "x+y=5\rx/5+((y+4))+((y/4-6/2))=6",
     SYSTEM("x＋y=5", "x/5＋((y＋4))＋((y/4－6/2))=6", "25/21", "80/21")},
    {"three brackets one in another", "(((x+1)))=3", "(((x＋1)))=3\r\nx=2"},
    // A bar divides by what follows it alone, as both the steps and the answer read it.
    {"a bracket over a number, then its letter", "(1)/2x=3", "(1)/2x=3\r\nx=6"},
    {"x over a number after ÷", "6\\x/2=3", "6÷x/2=3\r\nx=4"},
    {"a÷bx over a number", "6\\2x/3=3", "6÷2x/3=3\r\nx=3"},
    {"x over a number, then y", "x+y=3\rx/2y=1", "     ∣ x＋y=3\r\n     ∣ x/2y=1\r\n   此方程不是一元一次方程！"},
    // A bar next to another division could mean either: the pupil is asked to write it plainly.
    {"a bar after a bracket over a number", "x/(1)/2=3", "x/(1)/2=3  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"a bar after x over x", "1/x/2=3", "1/x/2=3  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"a bar after a bracket that follows ÷", "6\\(x)/2=3", "6÷(x)/2=3  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"the same in a second equation", "x+y=3\r6\\(y)/2=3",
     "     ∣ x＋y=3\r\n     ∣ 6÷(y)/2=3\r\n  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
};

TEST(LinsysCases, EachCaseItsAnswerOrItsMessage) {
  for (const Case& c : kCases) {
    const QString keys = QString::fromUtf8(c.keys);
    二元一次方程器 w;
    w.key(u'c');
    w.type(keys + "\r");
    EXPECT_EQ(w.screenText, QString::fromUtf8(c.shows)) << c.what << "\n" << w.screenText.toStdString();
    // The working: every line after the typed one is a whole equation, or a message.
    二元一次方程器 g;
    g.key(u'c');
    g.type(keys + "g");
    oracle::expectWholeLines(g.screenText, keys);
    // A refusal of one equation stands right after it: no working line before the message.
    if (!keys.contains(u'\r') && w.screenText.endsWith(u'！')) {
      EXPECT_FALSE(g.screenText.contains("\r\n")) << c.what << "\n" << g.screenText.toStdString();
    }
  }
}

// Systems a tester found misjudged or refused, and lines with brackets three deep: the answer the
// oracle checks in both typed equations, or the words the transcript ends with.  No line of any
// working is broken or longer than the window's working takes.
struct Judged {
  const char* keys;      // '\r' between the equations; the last key is Enter or g
  const char* x;         // the answer, when there is one
  const char* y;
  const char* endsWith;  // otherwise the end of the transcript
};
const Judged kJudged[] = {
    // a÷by is a÷(by) in either equation: cleared of y, x is multiplied into y.
    {"x+2\\2y=3\rx+y=3\r", nullptr, nullptr, "x＋2÷2y=3   此方程不是一元一次方程！"},
    {"x-7\\7y=4\rx-y=1\r", nullptr, nullptr, "x－7÷7y=4   此方程不是一元一次方程！"},
    {"x+6\\2y=3\rx+y=1\r", nullptr, nullptr, "x＋6÷2y=3   此方程不是一元一次方程！"},
    {"x+13\\5y=10\rx-y=9\r", nullptr, nullptr, "x＋13÷5y=10   此方程不是一元一次方程！"},
    {"x+y=3\rx+2\\2y=3\r", nullptr, nullptr, "∣ x＋2÷2y=3\r\n   此方程不是一元一次方程！"},
    {"6\\x+y=2\rx-y=1\r", nullptr, nullptr, "6÷x＋y=2   此方程不是一元一次方程！"},
    // A letter in a divisor gets one outcome in either equation.
    {"x+y=3\rx/y=2\r", "2", "1", nullptr},
    {"x/y=2\rx+y=3\r", "2", "1", nullptr},
    {"x+y=3\r6\\2y=1\r", "0", "3", nullptr},
    {"x/y+x=3\rx+y=3\r", nullptr, nullptr, "x/y＋x=3   此方程不是一元一次方程！"},
    // Short systems whose working once grew past what the window takes.
    {"x-[8x-6]=2(y-5)-19\r6/3y-0.5y=x-[4y-1]\r", "127/27", "28/27", nullptr},
    {"x+0.9y+10=6y-7(y+3)\r13+5y=8y+0.5y-0.7y\r", "-1115/28", "65/14", nullptr},
    {"x-[8x-6]=2(y-5)-19\r6/3y-0.5y=x-[4y-1]g", "127/27", "28/27", nullptr},
    // The substitution form, y alone or x alone on the left.
    {"x=2y+1\rx+y=7\r", "5", "2", nullptr},
    {"y=2x-1\rx+y=5\r", "2", "3", nullptr},
    {"3y+2x=12\rx-y=1g", "3", "2", nullptr},
    // Numbers of 10 to 19 digits: the answer when it fits, else said before any x.
    {"x+9999999999y=999999999\rx-y=0\r", "0.0999999999", "0.0999999999", nullptr},
    {"x+9999999999y=999999999\rx-y=0g", "0.0999999999", "0.0999999999", nullptr},
    {"x+4611686018427387904y=3037000499\rx-y=0\r", "3037000499/4611686018427387905",
     "3037000499/4611686018427387905", nullptr},
    {"999999999999999999x+y=1\rx+999999999999999999y=0\r", nullptr, nullptr,
     "     ∣ 999999999999999999x＋y=1\r\n     ∣ x＋999999999999999999y=0\r\n  数值太大，无法计算！"},
    // Verdicts of a linear system only.
    {"x+y=3\r2x+2y=6\r", nullptr, nullptr, "  此方程组有无数个解！"},
    {"x+y=3\r2x+2y=7\r", nullptr, nullptr, "  此方程组无解！"},
    // Brackets three deep.
    {"(((6x)))=18\r", nullptr, nullptr, "(((6x)))=18\r\nx=3"},
    {"(((11-5)))*2g", nullptr, nullptr, "(((11－5)))×2\r\n=6×2\r\n=12"},
    {"[((16+2))*9]-8\r", nullptr, nullptr, "[((16＋2))×9]－8\r\n=154"},
    {"[(2*(3+4))+1]\r", nullptr, nullptr, "[(2×(3＋4))＋1]\r\n=15"},
    {"x+[2(y+(1+x))]=9\rx-y=0\r", "1.4", "1.4", nullptr},
    // The truer words: a factor 0, no x at all, two signs opening a side as in the middle.
    {"[6x-1]*(7-7)*4x=9x\r", nullptr, nullptr, "[6x－1]×(7－7)×4x=9x\r\nx=0"},
    {"x=-x\\[x-1]+[x+1]\r", nullptr, nullptr, "  此方程无解！"},
    {"+-7=x+2\r", nullptr, nullptr, "＋－7=x＋2  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    {"x=3+-7\r", nullptr, nullptr, "x=3＋－7  请检查，是否是一元一次方程，如果是，化简后重新输入！"},
    // A bracket divided by itself is 1 wherever it is defined: 1=0 has no point, 1=1 none on the
    // line where its divisor is 0.  The working ends on that divisor, or on the point where the
    // equations cleared of their divisors meet.
    {"x+y=3\r(x+y-3)\\(x+y-3)=0\r", nullptr, nullptr, "0x=0\r\n            x＋y－3=0  此方程组无解！"},
    {"x+y=1\r(x+y-1)\\(x+y-1)=1\r", nullptr, nullptr, "0x=0\r\n          x＋y－1=0  此方程组无解！"},
    {"(x+y-1)\\(x+y-1)=0\rx+y=1\r", nullptr, nullptr, "0x=0\r\n            x＋y－1=0  此方程组无解！"},
    {"x+y=1\r(x+y-1)\\(x+y-1)=1g", nullptr, nullptr, "x＋y－1=0  此方程组无解！"},
    {"2x+2y=6\r(x+y-3)\\(2x+2y-6)=1\r", nullptr, nullptr, "2x＋2y－6=0  此方程组无解！"},
    {"x+y=2\ry\\(x-1)=1\\(x-1)\r", nullptr, nullptr, "x=1\r\n               y=1  此方程组无解！"},
    {"x+y=2\rx\\(y-1)=1\\(y-1)g", nullptr, nullptr, "x=1\r\n             y=1  此方程组无解！"},
    {"x+y=2\r(x-y)\\(x-y)=1\r", nullptr, nullptr, "  此方程组有无数个解！"},
    // The same divisor on both sides is cleared once.
    {"x+y=5\ry\\x=2\\x\r", "3", "2", nullptr},
    {"x+y=5\ry\\x=2\\xg", "3", "2", nullptr},
    {"(y+9)\\x=4\\x\r4x-4y=4\r", "-4", "-5", nullptr},
    {"x+y=5\ry\\x=5\\x\r", nullptr, nullptr, "  此方程组无解！"},
    {"(x+2)\\x=10\\x\r", nullptr, nullptr, "(x＋2)÷x=10÷x\r\nx=8"},
    {"(x+2)\\x=2\\x\r", nullptr, nullptr, "  此方程无解！"},
    // Answers past 15 significant digits are written as their fractions.
    {"9223372036854775807x+y=3037000499\rx-y=1g", "3037000500/9223372036854775808",
     "-9223372033817775308/9223372036854775808", nullptr},
    // A refused second equation is printed once.
    {"x+y=4\rx+2\\2y=3\r", nullptr, nullptr, "     ∣ x＋y=4\r\n     ∣ x＋2÷2y=3\r\n   此方程不是一元一次方程！"},
};

TEST(LinsysCases, EachSystemAndLineJudgedByTheOracle) {
  for (const Judged& c : kJudged) {
    const QString keys = QString::fromUtf8(c.keys);
    二元一次方程器 w;
    w.key(u'c');
    w.type(keys);
    const QString wide = w.solvedTextWide.isEmpty() ? w.screenText : w.solvedTextWide;
    SCOPED_TRACE(keys.toStdString() + "\n" + wide.toStdString());
    oracle::expectWholeLines(wide, keys);
    for (const QString& line : wide.split("\r\n")) {
      EXPECT_FALSE(line.contains("=)") || line.contains("=]") || line.contains("=[)"));
      if (line.contains(u'∣')) continue;
      EXPECT_LE(line.trimmed().size(), 100);
    }
    if (!c.x) {
      EXPECT_TRUE(w.screenText.endsWith(QString::fromUtf8(c.endsWith))) << w.screenText.toStdString();
      continue;
    }
    ASSERT_TRUE(w.solvedText.endsWith("是方程组的解！")) << w.screenText.toStdString();
    const auto [x, y] = oracle::printedAnswer(w.solvedText);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(*x, *oracle::exact(c.x));
    EXPECT_EQ(*y, *oracle::exact(c.y));
    for (const QString& eq : oracle::typed(keys.left(keys.size() - 1)).split(u'\r')) {
      const QStringList sides = eq.split(u'=');
      EXPECT_EQ(oracle::Oracle(sides[0], *x, *y).run(), oracle::Oracle(sides[1], *x, *y).run()) << eq.toStdString();
    }
    oracle::expectStepsHold(w.solvedTextWide, *x, *y, keys);
  }
}

// The engine reports a refusal as a value; the words are only what the transcript shows.
TEST(LinsysCases, RefusalsAreValuesWithTheirWords) {
  QString screen = "x×(1＋2=3";
  ls::Engine engine(screen);
  EXPECT_FALSE(engine.solve("x×(1＋2=3"));
  EXPECT_EQ(engine.refusal(), ls::Refusal::BracketsIncomplete);
  EXPECT_EQ(screen, "x×(1＋2=3" + ls::refusalText(ls::Refusal::BracketsIncomplete));
  screen.clear();
  EXPECT_TRUE(engine.solve("2x＋3=7"));
  EXPECT_FALSE(engine.refusal().has_value());
  EXPECT_EQ(ls::refusalText(ls::Refusal::SystemNoSolution), "  此方程组无解！");
  EXPECT_EQ(ls::refusalText(ls::Refusal::NoSystem), " 此方程不能组成二元一次方程! ");
}

// x=2 written out to exactly n characters: x, as many ＋y－y as fit, =2, and zeros to the length.
QString xIsTwoOfLength(int n) {
  QString s = "x";
  while (s.size() + 4 <= n - 2) s += "+y-y";
  s += "=2";
  static const char* const pads[] = {"", "", "+0", "+00"};
  if (s.size() + 1 == n) s.replace("=2", "=02");
  else s += pads[n - s.size()];
  return s;
}

// Columns on the screen: each of ＋ － × ÷ takes two.
int columnOf(const QString& line, qsizetype index) {
  int c = 0;
  for (qsizetype i = 0; i < index; ++i) c += QStringLiteral("＋－×÷").contains(line[i]) ? 2 : 1;
  return c;
}

struct Length {
  int n;
  bool read;  // read and solved, else refused by its length
};
class LinsysLongLines : public ::testing::TestWithParam<Length> {};

TEST_P(LinsysLongLines, ReadExactlyOrRefusedByTheirLengthBeforeAnyWorking) {
  const auto [n, read] = GetParam();
  const QString second = xIsTwoOfLength(n);
  ASSERT_EQ(second.size(), n);
  for (const char* key : {"\r", "g"}) {
    二元一次方程器 w;
    w.type("cx+y=3\r" + second + key);
    if (read) {
      EXPECT_TRUE(w.solvedText.endsWith("∣ x=2 \r\n     ∣ y=1\r\n       是方程组的解！")) << w.screenText.toStdString();
      for (const QString& line : w.solvedTextWide.split("\r\n")) {
        if (!line.contains(u'∣')) {
          EXPECT_LE(line.trimmed().size(), 100);
        }
      }
    } else {
      const QStringList lines = w.screenText.split("\r\n");
      ASSERT_EQ(lines.size(), 3) << w.screenText.toStdString();
      EXPECT_EQ(lines[2], "  此方程太长，请化简后重新输入！");
    }
  }
  // The same line as a first equation, and as one equation in x.
  二元一次方程器 f;
  f.type("c" + QString(second).replace("=2", "+0x=2") + "\r");
  二元一次方程器 one;
  one.type("c" + QString(second).replace(u'y', u'x') + "\r");
  if (read) {
    EXPECT_TRUE(one.screenText.endsWith("\r\nx=2")) << one.screenText.toStdString();
  } else {
    // The line itself and the words, nothing between.
    for (const 二元一次方程器* refused : {&f, &one}) {
      EXPECT_TRUE(refused->screenText.endsWith("  此方程太长，请化简后重新输入！")) << refused->screenText.toStdString();
      EXPECT_FALSE(refused->screenText.contains("\r\n") || refused->screenText.contains(u'∣'));
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Lengths, LinsysLongLines,
                         ::testing::Values(Length{399, true}, Length{400, true}, Length{401, false},
                                           Length{1000, false}),
                         [](const auto& info) { return "n" + std::to_string(info.param.n); });

TEST(LinsysWorkingFromValues, AnswersFitTheWindowAndStepsAlignOnTheScreen) {
  // x = 3037000500/2^63: 61 decimals, written as its fraction.
  二元一次方程器 big;
  big.type("9223372036854775807x+y=3037000499\rx-y=1\r");
  ASSERT_TRUE(big.solvedText.endsWith("是方程组的解！")) << big.screenText.toStdString();
  for (const QString& line : big.solvedText.split("\r\n")) EXPECT_LE(line.size(), 60) << line.toStdString();
  // A system worked out from its values: every step's "=" in one screen column, and a term with a
  // letter opens with "－", never with the ASCII sign of a number.
  二元一次方程器 w;
  w.type("x+0.9y+10=6y-7(y+3)\r13+5y=8y+0.5y-0.7yg");
  const QStringList lines = w.solvedTextWide.split("\r\n");
  QList<int> columns;
  // The steps stand between the second equation's line and y's line.
  const qsizetype from = lines.lastIndexOf(lines.filter(QStringLiteral("∣")).last()) + 1;
  for (const QString& line : lines.mid(from)) {
    if (line.startsWith("y=")) break;
    columns << columnOf(line, line.indexOf(u'='));
    const QString t = line.trimmed();
    EXPECT_FALSE(t.startsWith(u'-') && (t.contains(u'x') || t.contains(u'y'))) << t.toStdString();
  }
  ASSERT_GE(columns.size(), 3) << w.solvedTextWide.toStdString();
  EXPECT_EQ(columns.count(columns.first()), columns.size()) << w.solvedTextWide.toStdString();
}

}  // namespace
}  // namespace kv::eq
