/*
 * Tests the workbench oipcl without a window. calc chooses an operation as the menu does, fills
 * T1, T3 and T4, presses Command1_Click and returns what is left in T2. Example and Case tables
 * pin exact output for the big-number arithmetic, block division, functional groups, consecutive
 * addends and prime lists, and the refusal for each kind of bad input. Further tests cover the
 * menu's labels, visibility flags and operationCode, the cancel flag of the long routines,
 * primesBetween against trial division, and how finish reports a cancelled run.
 */
#include "numbertheory/workbench.h"

#include "numbertheory/addends.h"
#include "numbertheory/bignumber.h"

#include "support/scripted.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Chooses an operation the way the menu does (opening a drop-down first), types and calculates.
QString calc(std::int16_t code, const QString& t1, const QString& t3 = {}, const QString& t4 = {}) {
  oipcl w;
  // Codes 11 to 19 sit under drop-down 1 and codes above 30 under drop-down 3, so that drop-down
  // is opened before the code is chosen.
  if (code > 10 && code < 20) w.p_Click(1);
  if (code > 30) w.p_Click(3);
  w.p_Click(code);
  w.T1 = t1;
  w.T3 = t3;
  w.T4 = t4;
  w.Command1_Click();
  return w.T2;
}

// Every field is a char16_t literal; u"" stands for an empty box.
struct Example {
  std::int16_t code;
  const char16_t *t1, *t3, *t4;
  const char16_t* out;
};

// On failure the message shows the code and all three inputs, so a row of the table can be found.
void checkAll(const std::vector<Example>& examples) {
  for (const Example& e : examples) {
    EXPECT_EQ(calc(e.code, QString::fromUtf16(e.t1), QString::fromUtf16(e.t3), QString::fromUtf16(e.t4)),
              QString::fromUtf16(e.out))
        << e.code << " " << QString::fromUtf16(e.t1).toStdString() << " " << QString::fromUtf16(e.t3).toStdString()
        << " " << QString::fromUtf16(e.t4).toStdString();
  }
}

}  // namespace

// Exact quotients and roots print =, inexact ones print ≈ with four decimals cut off (10÷3 gives
// 3.3333). Division by zero is answered inside the output line itself.
TEST(Workbench, OutputLines) {
  checkAll({
      {31, u"12", u"5", u"", u"12-5=7"},
      {31, u"21", u"12", u"", u"21-12=9"},
      {32, u"99", u"99", u"", u"99+99=198"},
      {34, u"12", u"34", u"", u"12×34=408"},
      {33, u"10", u"4", u"", u"10÷4=2.5000"},
      {33, u"10", u"3", u"", u"10÷3≈3.3333"},
      {33, u"7", u"0", u"", u"7÷0=？  请重新输入除数！"},
      {35, u"27", u"3", u"", u"3√27=3"},
      {35, u"2", u"2", u"", u"2√2≈1.4142"},
      {36, u"2", u"10", u"", u"2^10=1024"},
      {5, u"1", u"50", u"", u"质数有：2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 "},
  });
}

// Codes 11 and 13 read T4 only, codes 12 and 14 also read the block length from T1, and code 2
// reads block, repeat count and divisor. For example, [12]3÷7 is 121212÷7 = 17316, and [05]2÷3 is
// 0505÷3 = 168 remainder 1, with the leading zero dropped.
TEST(Workbench, FunctionalGroupsAndBlockDivision) {
  checkAll({
      {11, u"", u"", u"7", u"7的基本官能团是：[a]6"},
      {11, u"", u"", u"3", u"3的基本官能团是：[a]3"},
      {11, u"", u"", u"17", u"17的基本官能团是：[a]16"},
      {11, u"", u"", u"9", u"9不是质数！请重新输入一个质数"},
      {11, u"", u"", u"4", u"4不是质数！请重新输入一个质数"},
      {11, u"", u"", u"5", u"5没有数学官能团！"},
      {11, u"", u"", u"2", u"2没有数学官能团！"},
      {12, u"2", u"", u"7", u"重复数为2位，7的其他官能团是：[a2]3"},
      {12, u"3", u"", u"7", u"重复数为3位，7的其他官能团是：[a3]2"},
      {12, u"2", u"", u"11", u"重复数为2位，11的其他官能团是：[a2]11"},
      {12, u"2", u"", u"5", u"5没有其他数学官能团！"},
      {13, u"", u"", u"21", u"21的基本官能团是：[a]6"},
      {13, u"", u"", u"9", u"9的基本官能团是：[a]9"},
      {13, u"", u"", u"6", u"6的基本官能团是：[a]3。这个官能团，只能除尽，不能整除！"},
      {13, u"", u"", u"12", u"12的基本官能团是：[a]3。这个官能团，只能除尽，不能整除！"},
      {13, u"", u"", u"10", u"10没有数学官能团！"},
      {13, u"", u"", u"8", u"8没有数学官能团！"},
      {13, u"", u"", u"25", u"25没有数学官能团！"},
      {13, u"", u"", u"7", u"7是质数！请重新输入一个合数"},
      {14, u"2", u"", u"21", u"重复数为2位，21的其他数学官能团是：[a2]3"},
      {14, u"3", u"", u"12", u"重复数为3位，12的其他数学官能团是：[a3]3。这个官能团，只能除尽，不能整除！"},
      {14, u"3", u"", u"20", u"20没有其他数学官能团！"},
      {2, u"12", u"3", u"7", u"[12]3÷7=17316"},
      {2, u"1", u"3", u"3", u"[1]3÷3=37"},
      {2, u"25", u"2", u"4", u"[25]2÷4=631……1"},
      {2, u"1", u"1", u"7", u"[1]1÷7=0……1"},
      {2, u"25", u"2", u"5", u"[25]2÷5=505"},
      {2, u"05", u"2", u"3", u"[05]2÷3=168……1"},
  });
}

TEST(Workbench, BigNumberArithmetic) {
  // ax0 compares by numeric value and returns -1, 0 or 1, so 99 ranks below 100 even though it has
  // fewer digits.
  EXPECT_EQ(ax0(QStringLiteral("99"), QStringLiteral("100")), -1);
  EXPECT_EQ(ax0(QStringLiteral("523"), QStringLiteral("519")), 1);
  EXPECT_EQ(ax0(QStringLiteral("523"), QStringLiteral("523")), 0);
  EXPECT_EQ(ax19(QStringLiteral("1000"), QStringLiteral("999")), QStringLiteral("1"));
  // Subtraction refuses when the subtrahend is larger. Decimals are cut off, not rounded (22÷7
  // gives 3.1428). A zero integer part is left off before the point, while a quotient that cuts to
  // zero prints 0. Powers take 0^0 as 1, and a huge exponent of 1 is accepted because its result
  // has one digit.
  checkAll({
      {31, u"1000", u"999", u"", u"1000-999=1"},
      {31, u"52", u"39", u"", u"52-39=13"},
      {31, u"5", u"5", u"", u"5-5=0"},
      {31, u"12", u"21", u"", u"请重新输入减数!"},
      {31, u"5", u"12", u"", u"请重新输入减数!"},
      {32, u"95", u"17", u"", u"95+17=112"},
      {32, u"999", u"1", u"", u"999+1=1000"},
      {32, u"9", u"9", u"", u"9+9=18"},
      {34, u"125", u"8", u"", u"125×8=1000"},
      {34, u"0", u"12345", u"", u"0×12345=0"},
      {34, u"99", u"99", u"", u"99×99=9801"},
      {36, u"12", u"3", u"", u"12^3=1728"},
      {36, u"3", u"1", u"", u"3^1=3"},
      {36, u"7", u"0", u"", u"7^0=1"},
      {36, u"0", u"0", u"", u"0^0=1"},
      {36, u"1", u"999999999999", u"", u"1^999999999999=1"},
      {33, u"100", u"4", u"", u"100÷4=25"},
      {33, u"22", u"7", u"", u"22÷7≈3.1428"},
      {33, u"2", u"3", u"", u"2÷3≈.6666"},
      {33, u"1", u"7", u"", u"1÷7≈.1428"},
      {33, u"1", u"10", u"", u"1÷10=.1000"},
      {33, u"0", u"5", u"", u"0÷5=0"},
      // A divisor far above the dividend still gives its four decimals.
      {33, u"1", u"1000", u"", u"1÷1000=.0010"},
      {33, u"3", u"70000", u"", u"3÷70000≈0"},
      {35, u"100", u"2", u"", u"2√100=10"},
      {35, u"105", u"2", u"", u"2√105≈10.2469"},
      {35, u"10", u"3", u"", u"3√10≈2.1544"},
      {35, u"5", u"1", u"", u"1√5=5"},
      {35, u"1000000", u"2", u"", u"2√1000000=1000"},
      // The degree is read as a number and rounded, halves to even; the line shows it as typed.
      {35, u"27", u"2.5", u"", u"2.5√27≈5.1961"},
      {35, u"16", u"3.5", u"", u"3.5√16=2"},
  });
}

// Sums longer than twelve terms show the first eleven, then ……, then the last term. 8, 2 and 1024
// cannot be split. Each listed prime is followed by a blank, and an empty or reversed range leaves
// only the heading.
TEST(Workbench, ConsecutiveAddendsAndPrimes) {
  checkAll({
      {4, u"15", u"", u"", u"15=7+8\r\n15=1+2+3+4+5\r\n15=4+5+6\r\n"},
      {4, u"9", u"", u"", u"9=4+5\r\n9=2+3+4\r\n"},
      {4, u"3", u"", u"", u"3=1+2\r\n"},
      {4, u"100", u"", u"", u"100=9+10+11+12+13+14+15+16\r\n100=18+19+20+21+22\r\n"},
      {4, u"105", u"", u"",
       u"105=52+53\r\n105=15+16+17+18+19+20\r\n105=6+7+8+9+10+11+12+13+14+15\r\n"
       u"105=1+2+3+4+5+6+7+8+9+10+11+……+14\r\n105=12+13+14+15+16+17+18\r\n105=19+20+21+22+23\r\n"
       u"105=34+35+36\r\n"},
      // Twelve terms in full, thirteen shortened.
      {4, u"78", u"", u"", u"78=18+19+20+21\r\n78=1+2+3+4+5+6+7+8+9+10+11+12\r\n78=25+26+27\r\n"},
      {4, u"91", u"", u"", u"91=45+46\r\n91=1+2+3+4+5+6+7+8+9+10+11+……+13\r\n91=10+11+12+13+14+15+16\r\n"},
      {4, u"8", u"", u"", u"8不能分解成连续加数的和!"},
      {4, u"2", u"", u"", u"2不能分解成连续加数的和!"},
      {4, u"1024", u"", u"", u"1024不能分解成连续加数的和!"},
      {5, u"50", u"100", u"", u"质数有：53 59 61 67 71 73 79 83 89 97 "},
      {5, u"2", u"50", u"", u"质数有：2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 "},
      {5, u"0", u"10", u"", u"质数有：2 3 5 7 "},
      {5, u"3", u"10", u"", u"质数有：3 5 7 "},
      {5, u"4", u"10", u"", u"质数有：5 7 "},
      {5, u"100", u"50", u"", u"质数有："},
      {5, u"1", u"1", u"", u"质数有："},
      {5, u"999999999989", u"1000000000000", u"", u"质数有：999999999989 "},
  });
}

TEST(Workbench, MenuSetsUpTheRows) {
  oipcl w;
  // Nothing chosen yet: 计算 leaves the output alone, and opening drop-downs chooses nothing.
  w.T2 = QStringLiteral("x");
  // With operationCode 0, pressing Command1_Click changes nothing.
  w.Command1_Click();
  EXPECT_EQ(w.T2, QStringLiteral("x"));
  // Opening drop-down 1 writes its prompt into T2, but neither drop-down sets an operation or
  // labels.
  w.p_Click(1);
  EXPECT_EQ(w.T2, QStringLiteral("请输入以上数据！"));
  w.p_Click(3);
  EXPECT_EQ(w.operationCode, 0);
  EXPECT_TRUE(w.L1.isEmpty() && w.L2.isEmpty());
  EXPECT_FALSE(w.visL3 || w.visT4);

  w.p_Click(1);
  w.p_Click(11);
  EXPECT_EQ(w.L3, QStringLiteral("输入质数："));
  EXPECT_TRUE(w.visL3 && w.visT4);
  EXPECT_FALSE(w.visL1 || w.visT1 || w.visL2 || w.visT3);
  // T1 and T3 are hidden for code 11, so their 9s are ignored and only T4's 7 is used.
  w.T1 = QStringLiteral("9");
  w.T3 = QStringLiteral("9");
  w.T4 = QStringLiteral("7");
  w.Command1_Click();
  EXPECT_EQ(w.T2, QStringLiteral("7的基本官能团是：[a]6"));

  // Block division shows all three rows with their labels.
  w.p_Click(2);
  EXPECT_EQ(w.L1, QStringLiteral("官能团的重复数："));
  EXPECT_EQ(w.L2, QStringLiteral("重复数的重复次数："));
  EXPECT_EQ(w.L3, QStringLiteral(" 除数："));
  EXPECT_TRUE(w.visL1 && w.visT1 && w.visL2 && w.visT3 && w.visL3 && w.visT4);

  w.p_Click(3);
  w.p_Click(31);
  w.p_Click(5);
  EXPECT_EQ(w.L1, QStringLiteral("输入开始数："));
  EXPECT_EQ(w.L2, QStringLiteral("输入结束数："));
  w.p_Click(3);
  w.p_Click(36);
  EXPECT_EQ(w.L1, QStringLiteral("输入一个底数："));
  EXPECT_EQ(w.L2, QStringLiteral("输入一个指数："));
  EXPECT_TRUE(w.visL1 && w.visT1 && w.visL2 && w.visT3);
  EXPECT_FALSE(w.visL3 || w.visT4);
  EXPECT_EQ(w.operationCode, 36);

  // Code 4 shows only the T1 row.
  w.p_Click(4);
  EXPECT_EQ(w.L1, QStringLiteral("输入一个大于1的自然数数："));
  EXPECT_TRUE(w.visT1);
  EXPECT_FALSE(w.visT3 || w.visT4);

  // Reopening shows the designed state but keeps the chosen operation.
  w.load();
  EXPECT_TRUE(w.L1.isEmpty() && w.T1.isEmpty() && w.visT3 && w.visT4);
  EXPECT_EQ(w.operationCode, 4);
  // load cleared T1, so operation 4 asks for a number instead of computing.
  w.Command1_Click();
  EXPECT_EQ(w.T2, QStringLiteral("请输入自然数！"));
}

// What a user may type by mistake never reaches the arithmetic: each gets a refusal naming the
// number to type again, shown alone in the output box.
TEST(Workbench, BadInputIsRefused) {
  // kMaxDigits+1 sevens is one digit over the limit, so only the length check can refuse it.
  const QString big = QString(kMaxDigits + 1, u'7');
  struct Case {
    std::int16_t code;
    QString t1, t3, t4, out;
  };
  const Case cases[] = {
      {31, {}, QStringLiteral("5"), {}, QStringLiteral("请输入被减数！")},
      {31, QStringLiteral("12"), QStringLiteral("-5"), {}, QStringLiteral("请重新输入减数！减数不能是负数。")},
      {32, QStringLiteral("1.5"), QStringLiteral("2"), {}, QStringLiteral("请重新输入加数！加数不能是小数。")},
      {32, QStringLiteral("12a"), QStringLiteral("2"), {},
       QStringLiteral("请重新输入加数！加数只能由数字0～9组成，不能有空格或其他符号。")},
      {32, QStringLiteral("1 2"), QStringLiteral("2"), {},
       QStringLiteral("请重新输入加数！加数只能由数字0～9组成，不能有空格或其他符号。")},
      {34, QStringLiteral("007"), QStringLiteral("2"), {}, QStringLiteral("请重新输入因数！因数的最高位不能是0。")},
      {34, big, QStringLiteral("2"), {}, QStringLiteral("请重新输入因数！因数不能超过1000000位。")},
      {33, QStringLiteral("0"), QStringLiteral("0"), {}, QStringLiteral("0÷0=？  请重新输入除数！")},
      {33, QStringLiteral("-4"), QStringLiteral("2"), {}, QStringLiteral("请重新输入被除数！被除数不能是负数。")},
      {35, QStringLiteral("0"), QStringLiteral("2"), {}, QStringLiteral("请重新输入被开方数！被开方数不能是0。")},
      {35, QStringLiteral("8"), QStringLiteral("0"), {}, QStringLiteral("请重新输入开方次数！开方次数应是1到32767之间的整数。")},
      {35, QStringLiteral("8"), QStringLiteral("-3"), {}, QStringLiteral("请重新输入开方次数！开方次数应是1到32767之间的整数。")},
      {35, QStringLiteral("8"), QStringLiteral("abc"), {}, QStringLiteral("请重新输入开方次数！开方次数应是1到32767之间的整数。")},
      {35, QStringLiteral("8"), QStringLiteral("1e9"), {}, QStringLiteral("请重新输入开方次数！开方次数应是1到32767之间的整数。")},
      {36, QStringLiteral("2"), QStringLiteral("2.5"), {}, QStringLiteral("请重新输入指数！指数不能是小数。")},
      {36, QStringLiteral("10"), QStringLiteral("1000000"), {}, QStringLiteral("结果超过1000000位，太长了！请重新输入指数！")},
      {36, QStringLiteral("2"), QStringLiteral("99999999999"), {}, QStringLiteral("结果超过1000000位，太长了！请重新输入指数！")},
      {11, {}, {}, QStringLiteral("1"), QStringLiteral("1不是质数！请重新输入一个质数")},
      {11, {}, {}, QStringLiteral("0"), QStringLiteral("0不是质数！请重新输入一个质数")},
      {11, {}, {}, {}, QStringLiteral("请输入质数！")},
      {11, {}, {}, QStringLiteral("1234567890123456789"), QStringLiteral("请重新输入质数！质数不能超过18位。")},
      {12, QStringLiteral("0"), {}, QStringLiteral("7"), QStringLiteral("请重新输入重复数的位数！重复数的位数不能是0。")},
      {12, QStringLiteral("x"), {}, QStringLiteral("7"),
       QStringLiteral("请重新输入重复数的位数！重复数的位数只能由数字0～9组成，不能有空格或其他符号。")},
      {13, {}, {}, QStringLiteral("1"), QStringLiteral("1不是合数！请重新输入一个合数")},
      {13, {}, {}, QStringLiteral("0"), QStringLiteral("0不是合数！请重新输入一个合数")},
      {13, {}, {}, QStringLiteral("-9"), QStringLiteral("请重新输入合数！合数不能是负数。")},
      {2, QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("请重新输入除数！除数不能是0。")},
      {2, QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("请重新输入重复数的重复次数！重复次数不能是0。")},
      {2, QStringLiteral("12"), QStringLiteral("500001"), QStringLiteral("7"),
       QStringLiteral("重复后的数超过1000000位，太长了！请重新输入重复次数！")},
      {2, QStringLiteral("1"), QStringLiteral("99999999999999999999"), QStringLiteral("7"),
       QStringLiteral("重复后的数超过1000000位，太长了！请重新输入重复次数！")},
      {4, QStringLiteral("1"), {}, {}, QStringLiteral("请重新输入自然数！应输入一个大于1的自然数。")},
      {4, QStringLiteral("0"), {}, {}, QStringLiteral("请重新输入自然数！应输入一个大于1的自然数。")},
      {4, QStringLiteral("3.5"), {}, {}, QStringLiteral("请重新输入自然数！自然数不能是小数。")},
      {5, QStringLiteral("1"), QStringLiteral("10000001000000"), {}, QStringLiteral("请重新输入结束数！结束数不能超过1000000000000。")},
      // the start keeps to the same limit as the end, in the same words, whatever its length
      {5, QStringLiteral("1000000000001"), QStringLiteral("1000000000002"), {}, QStringLiteral("请重新输入开始数！开始数不能超过1000000000000。")},
      {5, QStringLiteral("123456789012345678"), QStringLiteral("5"), {}, QStringLiteral("请重新输入开始数！开始数不能超过1000000000000。")},
      {5, QStringLiteral("5"), QString(30, u'9'), {}, QStringLiteral("请重新输入结束数！结束数不能超过1000000000000。")},
      {5, QStringLiteral("999999999962"), QStringLiteral("1000000000000"), {}, QStringLiteral("质数有：999999999989 ")},
      {5, QStringLiteral("1"), QStringLiteral("100000000"), {},
       QStringLiteral("这个范围里的质数超过100000个，太多了，无法显示！请缩小范围。")},
      {5, QStringLiteral("-1"), QStringLiteral("10"), {}, QStringLiteral("请重新输入开始数！开始数不能是负数。")},
  };
  // The refusal must be the whole of T2, not appended to a result.
  for (const Case& c : cases)
    EXPECT_EQ(calc(c.code, c.t1, c.t3, c.t4), c.out) << c.code << " " << c.t1.left(30).toStdString() << " | "
                                                      << c.t3.toStdString() << " | " << c.t4.toStdString();
}

TEST(Workbench, BlanksAndLineBreaksAroundANumberAreIgnored) {
  // Blanks and line breaks are trimmed on both sides before a number is read.
  EXPECT_EQ(calc(32, QStringLiteral(" 95\r\n"), QStringLiteral("17 ")), QStringLiteral("95+17=112"));
  EXPECT_EQ(calc(11, {}, {}, QStringLiteral("\n7")), QStringLiteral("7的基本官能团是：[a]6"));
}

// With stop already set, each long routine returns kCancelledText instead of a result. ax18 then
// gives its value with the same input once stop is cleared, so the flag alone caused the
// cancellation.
TEST(Workbench, LongOperationsStopWhenCancelled) {
  std::atomic<bool> stop{true};
  EXPECT_EQ(ax16(QStringLiteral("1"), QStringLiteral("1000000"), &stop).text, kCancelledText);
  EXPECT_EQ(ax14(QStringLiteral("3"), QStringLiteral("100000"), &stop).text, kCancelledText);
  EXPECT_EQ(ax18(QStringLiteral("3"), 2, &stop).text, kCancelledText);
  stop = false;
  EXPECT_EQ(ax18(QStringLiteral("3"), 2, &stop).text, QStringLiteral("≈1.7320"));
}

TEST(Workbench, PrimeListMatchesTrialDivision) {
  std::vector<std::uint64_t> got;
  // The list must match trial division exactly over 0 to 200000, within the kMaxPrimes cap.
  ASSERT_TRUE(primesBetween(0, 200000, kMaxPrimes, got));
  std::vector<std::uint64_t> expected;
  for (std::uint64_t n = 2; n <= 200000; ++n) {
    bool prime = true;
    for (std::uint64_t d = 2; d * d <= n && prime; ++d) prime = n % d != 0;
    if (prime) expected.push_back(n);
  }
  EXPECT_EQ(got, expected);
  // Ranges across segment ends, high up.
  for (std::uint64_t lo : {999'999'000ULL, 1'000'000'000'000ULL - 3000}) {
    // The ranges near 10^9 and just below the 10^12 end limit are each checked against trial
    // division, like the low range.
    got.clear();
    ASSERT_TRUE(primesBetween(lo, lo + 3000, kMaxPrimes, got));
    expected.clear();
    for (std::uint64_t n = lo; n <= lo + 3000; ++n) {
      bool prime = true;
      for (std::uint64_t d = 2; d * d <= n && prime; ++d) prime = n % d != 0;
      if (prime) expected.push_back(n);
    }
    EXPECT_EQ(got, expected) << lo;
  }
}

TEST(Workbench, MenuControlsNameTheirOperations) {
  QStringList names;
  // Walks the tree depth first, recording each node as control:caption.
  std::function<void(const MenuNode&)> walk = [&](const MenuNode& n) {
    names << n.control + ":" + n.caption;
    for (const MenuNode& c : n.children) walk(c);
  };
  for (const MenuNode& n : oipcl::menuTree()) walk(n);
  EXPECT_EQ(names, (QStringList{"p1:求官能团", "p11:质数的基本官能团", "p12:质数的其他官能团", "p13:合数的基本官能团",
                                "p14:合数的其他官能团", "p2:官能团除法", "p3:大数运算", "p31:大数减法", "p32:大数加法",
                                "p33:大数除法", "p34:大数乘法", "p35:大数开方", "p36:大数乘方", "p4:分解连续加数",
                                "p5:寻找质数"}));
  oipcl byName, byIndex;
  // Choosing by control name must reach the same state as choosing by number through p_Click.
  for (const char* control : {"p3", "p36"}) byName.menuClick(control);
  byIndex.p_Click(3);
  byIndex.p_Click(36);
  EXPECT_EQ(byName.operationCode, 36);
  EXPECT_EQ(byName.L1, byIndex.L1);
  EXPECT_EQ(byName.L2, byIndex.L2);
  // Names that match no control leave the chosen operation as it was.
  byName.menuClick("q5");  // not a control of this menu
  byName.menuClick("px");
  EXPECT_EQ(byName.operationCode, 36);
}

TEST(Workbench, StartingClearsTheOutputOnlyForTheConsecutiveAddends) {
  oipcl w;
  w.T2 = QStringLiteral("old");
  // With nothing chosen, start returns false and leaves T2 untouched.
  EXPECT_FALSE(w.start());  // nothing chosen
  EXPECT_EQ(w.T2, QStringLiteral("old"));
  w.p_Click(5);
  EXPECT_TRUE(w.start());
  EXPECT_EQ(w.T2, QStringLiteral("old"));
  // Only operation 4 clears T2 when it starts; operation 5 keeps the old text.
  w.p_Click(4);
  EXPECT_TRUE(w.start());
  EXPECT_TRUE(w.T2.isEmpty());
}

TEST(Workbench, ACancelledRunShowsTheCancelledTextWhateverItReturned) {
  oipcl w;
  // A true second argument shows kCancelledText even though the outcome carries text; without it
  // the outcome's text is shown.
  w.finish(Outcome{QStringLiteral("12"), false}, true);
  EXPECT_EQ(w.T2, kCancelledText);
  w.finish(Outcome{QStringLiteral("12"), false});
  EXPECT_EQ(w.T2, QStringLiteral("12"));
}
