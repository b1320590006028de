/*
 * Checks the calculator for typed expressions. calculateTyped turns keyboard text into T(0), which
 * holds an echo with full-width signs, an equals sign and the result. It also gives T(3), an
 * outline of any square-bracket layout, or it sets a FractionFault in place of a result.
 * 试题计算_Click asks for the text through the dialog port and writes cells 0, 2 and 3; on a fault it
 * shows faultText under kCalculatorTitle. Tables of worked cases fix the exact outputs, and tables
 * of faults fix the message and what stays in T(0). A seeded random run then compares every
 * accepted layout with the oracle's value.
 */
#include "fractions/calculator.h"
#include "support/casename.h"
#include "support/scripted.h"

#include "oracle.h"

#include <gtest/gtest.h>
#include <random>

namespace kv {
namespace {

// One worked expression: the keyboard text, the exact T(0) expected, and the exact T(3). T(3) is
// empty unless square brackets were typed.
struct CalcCase {
  const char16_t* typed;
  const char16_t* t0;
  const char16_t* t3;
};

class CalculatorExamples : public ::testing::TestWithParam<CalcCase> {};

// The streamed message is built only when the expectation fails, that is only when a fault is
// present, so *out.fault is read only then.
TEST_P(CalculatorExamples, ShowsEchoResultAndBrackets) {
  const CalcCase& k = GetParam();
  const CalculatorOutput out = calculateTyped(QString::fromUtf16(k.typed));
  EXPECT_FALSE(out.fault.has_value()) << faultText(*out.fault).toStdString();
  EXPECT_EQ(out.t0, QString::fromUtf16(k.t0));
  EXPECT_EQ(out.t3, QString::fromUtf16(k.t3));
}

// In these cases, "*" and ":" (also the full-width "：") echo as "×" and "÷", and blanks stay in
// the echo. Multiplication binds first: 1/2+1/3*3/4 gives 1/3×3/4 = 1/4, then 1/2+1/4 = 3/4. Whole
// results drop "/1". A lone operand echoes with "=" and nothing after it. A negative result may
// carry its sign on either part, as in -2 and 1/-6. Decimals stay exact: 0.3333×3 = 9999/10000. In
// the bracket outline, [3/4-(1/4+1/4)]*2 gives "[－(＋)](＋)": the operators inside the square
// brackets, then the inner parenthesised one again.
INSTANTIATE_TEST_SUITE_P(Worked, CalculatorExamples, ::testing::Values(
    CalcCase{u"1/2+1/3*3/4", u"1/2＋1/3×3/4=3/4", u""},
    CalcCase{u"2/3*3/4+1/2:1/4", u"2/3×3/4＋1/2÷1/4=5/2", u""},
    CalcCase{u"(1/2+1/3)*6", u"(1/2＋1/3)×6=5", u""},
    CalcCase{u"(1/2+1/4)+1/2*1/3", u"(1/2＋1/4)＋1/2×1/3=11/12", u""},
    CalcCase{u"2:(1/2+1/2)", u"2÷(1/2＋1/2)=2", u""},
    CalcCase{u"3/4-(1/4+1/4)*2", u"3/4－(1/4＋1/4)×2=1/-4", u""},
    CalcCase{u"1/2+1/3*(1/4+1/4)", u"1/2＋1/3×(1/4＋1/4)=2/3", u""},
    CalcCase{u"3:1/2*(1/3+1/3)", u"3÷1/2×(1/3＋1/3)=4", u""},
    CalcCase{u"(1/2-1/3)*(1/4+1/4)", u"(1/2－1/3)×(1/4＋1/4)=1/12", u""},
    CalcCase{u"1/2+(1/3:1/6:2)", u"1/2＋(1/3÷1/6÷2)=3/2", u""},
    CalcCase{u"[3/4-(1/4+1/4)]*2", u"[3/4－(1/4＋1/4)]×2=1/2", u"[－(＋)](＋)"},
    CalcCase{u"1/2+[(1/3+1/6)*3]", u"1/2＋[(1/3＋1/6)×3]=2", u"[(＋)×](＋)"},
    CalcCase{u"2*[1/2-(1/3-1/4)]", u"2×[1/2－(1/3－1/4)]=5/6", u"[－(－)](－)"},
    CalcCase{u"[2*(1/2+1/2)]+1", u"[2×(1/2＋1/2)]＋1=3", u"[×(＋)](＋)"},
    CalcCase{u"1/2：1/4", u"1/2÷1/4=2", u""},
    CalcCase{u"1/2:1/4", u"1/2÷1/4=2", u""},
    CalcCase{u"0.25*4", u"0.25×4=1", u""},
    CalcCase{u"5-7", u"5－7=-2", u""},
    CalcCase{u"1/3-1/2", u"1/3－1/2=1/-6", u""},
    CalcCase{u"1/2-1/2", u"1/2－1/2=0", u""},
    CalcCase{u"3/4", u"3/4=", u""},
    CalcCase{u"3", u"3=", u""},
    CalcCase{u" 1/2 + 1/3 ", u" 1/2 ＋ 1/3 =5/6", u""},
    CalcCase{u"1-2-(3-4)", u"1－2－(3－4)=0", u""},
    CalcCase{u"1+2*(3+4)", u"1＋2×(3＋4)=15", u""},
    CalcCase{u"(1+2)*(3+4)", u"(1＋2)×(3＋4)=21", u""},
    CalcCase{u"(1/2+1/3)", u"(1/2＋1/3)=5/6", u""},
    CalcCase{u"(1/2+1/3*3)", u"(1/2＋1/3×3)=3/2", u""},
    CalcCase{u"46*46", u"46×46=2116", u""},
    CalcCase{u"2000+147", u"2000＋147=2147", u""},       // exact, not a near value
    CalcCase{u"50*50", u"50×50=2500", u""},
    CalcCase{u"0.3333*3", u"0.3333×3=9999/10000", u""},  // four decimals stay exact
    CalcCase{u"1/2＋1/3", u"1/2＋1/3=5/6", u""},        // full-width signs typed directly
    CalcCase{u"2*(1/2+1/3)", u"2×(1/2＋1/3)=5/3", u""},  // with the sign the cases compute
    CalcCase{u"1/2*(1/3+1/4)", u"1/2×(1/3＋1/4)=7/24", u""},
    CalcCase{u"(1/2+1/3)*2", u"(1/2＋1/3)×2=5/3", u""},
    CalcCase{u"3/2+1/2", u"3/2＋1/2=2", u""},
    CalcCase{u"1 / 2 + 1/ 3", u"1 / 2 ＋ 1/ 3=5/6", u""}),  // blanks around "/" are no mixed number
    [](const auto& info) { return test::caseName({QString::fromUtf16(info.param.typed)}); });

// In this table, T(0) is empty for faults found while the text is read: empty text, too many
// operators, a bad operand, a missing sign at a bracket, or a mixed number. For faults found later
// (zero divisor, overflow, unsupported layout, bracket mismatch), T(0) holds the echo up to "="
// with no result.
struct CalcFault {
  const char16_t* typed;
  const char16_t* t0;  // what stands in T(0) with the message
  FractionFault fault;
};

class CalculatorFaults : public ::testing::TestWithParam<CalcFault> {};

// Goes through the click handler rather than calculateTyped, so the fault must surface as exactly
// one message with the calculator's title.
TEST_P(CalculatorFaults, RefusedWithAMessage) {
  const CalcFault& k = GetParam();
  test::ScriptedDialogs dlg;
  test::ScriptedRandom rnd;
  dlg.inputAnswers = {QString::fromUtf16(k.typed)};
  分数 w;
  FractionPorts ports{rnd, dlg};
  试题计算_Click(w, ports);
  EXPECT_EQ(w.cells[0].T, QString::fromUtf16(k.t0));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], faultText(k.fault));
  EXPECT_EQ(dlg.messageTitles[0], kCalculatorTitle);
}

// "1+2+3+4+5" has four operators, one more than any accepted layout. A zero denominator inside an
// operand (1/0+1) counts as a zero divisor. A single operand in parentheses, as in 1+(2), is an
// unsupported layout. A blank after a whole number followed by a fraction is read as a mixed
// number. A blank between a fraction and a whole number, or between two whole numbers, is a bad
// operand.
INSTANTIATE_TEST_SUITE_P(Cases, CalculatorFaults, ::testing::Values(
    CalcFault{u"", u"", FractionFault::EmptyExpression},
    CalcFault{u"1+2+3+4+5", u"", FractionFault::TooManyOperators},
    CalcFault{u"x+1/2", u"", FractionFault::BadOperand},
    CalcFault{u"1/2+-1/3", u"", FractionFault::BadOperand},
    CalcFault{u"1/+1/2", u"", FractionFault::BadOperand},
    CalcFault{u"1/x*2", u"", FractionFault::BadOperand},
    CalcFault{u"1/2:0", u"1/2÷0=", FractionFault::ZeroDivisor},
    CalcFault{u"1/0+1", u"1/0＋1=", FractionFault::ZeroDivisor},
    CalcFault{u"1/0", u"1/0=", FractionFault::ZeroDivisor},
    // A second "/" in one operand is refused, never read as the first fraction alone.
    CalcFault{u"1/2/3+1", u"", FractionFault::BadOperand},
    CalcFault{u"0/0", u"0/0=", FractionFault::ZeroDivisor},
    CalcFault{u"1/2*(3/0)", u"1/2×(3/0)=", FractionFault::ZeroDivisor},
    CalcFault{u"9999999*9999999*9999999", u"9999999×9999999×9999999=", FractionFault::Overflow},
    CalcFault{u"[1/2+1/3]*2", u"[1/2＋1/3]×2=", FractionFault::UnsupportedLayout},
    CalcFault{u"1+(2)", u"1＋(2)=", FractionFault::UnsupportedLayout},
    // Three operators in one pair of parentheses would be read as if it held two: refused.
    CalcFault{u"(1/2+1/3+1/4*2)", u"(1/2＋1/3＋1/4×2)=", FractionFault::UnsupportedLayout},
    CalcFault{u"1/2+(1/3", u"1/2＋(1/3=", FractionFault::BracketMismatch},
    CalcFault{u"(1/2+1/3]", u"(1/2＋1/3]=", FractionFault::BracketMismatch},
    // A number written against a bracket would be joined to the operand beside it (2(1/2+1/3)
    // read as 21/2+1/3): a multiplication sign is asked for.
    CalcFault{u"2(1/2+1/3)", u"", FractionFault::SignAtBracket},
    CalcFault{u"1/2(1/3+1/4)", u"", FractionFault::SignAtBracket},
    CalcFault{u"(1/2+1/3)2", u"", FractionFault::SignAtBracket},
    CalcFault{u"(1/2+1/3) 2", u"", FractionFault::SignAtBracket},
    CalcFault{u"2 [(1/2+1/3)*3]", u"", FractionFault::SignAtBracket},
    CalcFault{u"(1+2)(3+4)", u"", FractionFault::SignAtBracket},
    CalcFault{u"1+[(1/2+1/3)(3)]", u"", FractionFault::SignAtBracket},
    // A mixed number typed with a blank would be read as 11/2.
    CalcFault{u"1 1/2+1/2", u"", FractionFault::MixedNumber},
    CalcFault{u"1/2*2  3/4", u"", FractionFault::MixedNumber},
    CalcFault{u"1/2 3+1", u"", FractionFault::BadOperand},
    CalcFault{u"1 2+3", u"", FractionFault::BadOperand}),
    [](const auto& info) { return test::caseName({QString::fromUtf16(info.param.typed)}); });

// The texts of the refusals say what to type, and a layout outside the table is not called a
// bracket fault.
TEST(CalculatorMessages, SayWhatToType) {
  EXPECT_EQ(faultText(FractionFault::SignAtBracket), QStringLiteral("数和括号之间、两个括号之间要写乘号“*”！"));
  EXPECT_EQ(faultText(FractionFault::MixedNumber), QStringLiteral("带分数要化为假分数输入！"));
  EXPECT_EQ(faultText(FractionFault::UnsupportedLayout), QStringLiteral("这种算式无法计算，请分步计算！"));
  EXPECT_EQ(faultText(FractionFault::BracketMismatch), QStringLiteral("请检查，算式的括号是否有错！"));
}

// The second queued answer is left for the second click. Each click takes one input and adds
// exactly one prompt.
TEST(CalculatorCommand, AsksWithItsPromptAndClearsTheThreeBoxes) {
  test::ScriptedDialogs dlg;
  test::ScriptedRandom rnd;
  分数 w;
  for (GridCell& c : w.cells) c.T = QStringLiteral("old");
  FractionPorts ports{rnd, dlg};
  dlg.inputAnswers = {QStringLiteral("[3/4-(1/4+1/4)]*2"), QStringLiteral("1/2+1/3")};
  试题计算_Click(w, ports);
  EXPECT_EQ(dlg.prompts, QStringList{kCalculatorPrompt});
  EXPECT_EQ(w.cells[0].T, QStringLiteral("[3/4－(1/4＋1/4)]×2=1/2"));
  // Box 2 is emptied even though the result goes to box 0 and the outline to box 3.
  EXPECT_EQ(w.cells[2].T, QString());
  EXPECT_EQ(w.cells[3].T, QStringLiteral("[－(＋)](＋)"));
  EXPECT_EQ(w.cells[1].T, QStringLiteral("old"));  // the other boxes are not touched
  // A run without square brackets after one with them leaves T(3) empty.
  试题计算_Click(w, ports);
  EXPECT_EQ(w.cells[0].T, QStringLiteral("1/2＋1/3=5/6"));
  EXPECT_EQ(w.cells[3].T, QString());
  EXPECT_TRUE(dlg.messages.isEmpty());
}

// Every layout the calculator accepts, with random operators and operands typed with the
// keyboard keys, gives the value of the usual reading.
TEST(CalculatorProperty, AcceptedLayoutsGiveTheUsualValue) {
  // %1 to %4 stand for the operands and %5 to %7 for the operators. The shapes allow at most three
  // operators and one pair of parentheses, and square brackets always enclose parentheses,
  // matching the accepted layouts above.
  const QStringList layouts = {
      QStringLiteral("%1%5%2"), QStringLiteral("%1%5%2%6%3"), QStringLiteral("%1%5%2%6%3%7%4"),
      QStringLiteral("(%1%5%2)%6(%3%7%4)"), QStringLiteral("(%1%5%2)%6%3%7%4"), QStringLiteral("(%1%5%2)%6%3"),
      QStringLiteral("(%1%5%2)"), QStringLiteral("%1%5(%2%6%3)%7%4"), QStringLiteral("%1%5(%2%6%3)"),
      QStringLiteral("%1%5%2%6(%3%7%4)"), QStringLiteral("(%1%5%2%6%3)%7%4"), QStringLiteral("(%1%5%2%6%3)"),
      QStringLiteral("%1%5(%2%6%3%7%4)"), QStringLiteral("[(%1%5%2)%6%3]%7%4"), QStringLiteral("[(%1%5%2)%6%3]"),
      QStringLiteral("[(%1%5%2)]%6%3"), QStringLiteral("[(%1%5%2)]"), QStringLiteral("[%1%5(%2%6%3)]%7%4"),
      QStringLiteral("[%1%5(%2%6%3)]"), QStringLiteral("%1%5[(%2%6%3)%7%4]"), QStringLiteral("%1%5[(%2%6%3)]"),
      QStringLiteral("%1%5[%2%6(%3%7%4)]")};
  // The keyboard keys, with ":" standing for division, are fed raw so that the calculator's own
  // sign conversion is exercised.
  const char keys[] = {'+', '-', '*', ':'};
  // A fixed seed makes the 4000 expressions the same on every run, so a failure can be reproduced.
  std::mt19937 gen(1212);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int run = 0; run < 4000; ++run) {
    QString e = layouts[pick(0, static_cast<int>(layouts.size()) - 1)];
    // "%%1".arg(k) yields the marker "%k". pick(0, 2) is nonzero two times in three, giving a
    // fraction n/d with n in 1..15 and d in 2..15; otherwise it gives a whole number in 1..9.
    for (int k = 1; k <= 4; ++k)
      e.replace(QStringLiteral("%%1").arg(k), pick(0, 2) ? QStringLiteral("%1/%2").arg(pick(1, 15)).arg(pick(2, 15))
                                                         : QString::number(pick(1, 9)));
    for (int k = 5; k <= 7; ++k) e.replace(QStringLiteral("%%1").arg(k), QString(QChar(keys[pick(0, 3)])));
    const CalculatorOutput out = calculateTyped(e);
    const auto expected = test::oracleEvaluate(e);
    // Operands are never zero, so a missing oracle value can only come from a divisor that works
    // out to zero, such as :(3-3). The calculator must then report ZeroDivisor.
    if (!expected) {
      EXPECT_EQ(out.fault, FractionFault::ZeroDivisor) << e.toStdString();
      continue;
    }
    ASSERT_FALSE(out.fault.has_value()) << e.toStdString() << ": " << faultText(*out.fault).toStdString();
    // The result is whatever follows the last "=" in T(0). The oracle's reader has to accept whole
    // numbers and a sign on the denominator, such as 1/-6.
    const qsizetype eq = out.t0.lastIndexOf(u'=');
    const auto got = test::oracleReadFraction(out.t0.mid(eq + 1));
    ASSERT_TRUE(got.has_value()) << out.t0.toStdString();
    EXPECT_EQ(*got, *expected) << out.t0.toStdString();
  }
}

}  // namespace
}  // namespace kv
