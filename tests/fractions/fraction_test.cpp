/*
 * Checks fractionOp, which applies one full-width operator to a/b and c/d and returns the result
 * as text in the form the reduction leaves it, or a FractionFault. Strict mode refuses a zero
 * denominator; tolerant mode returns the value over 0 but still refuses overflow. bdwlo supplies
 * the signed divisor used in the reduction. scaledOperand and slashOperand turn typed numbers into
 * exact fractions.
 */
#include "fractions/fraction.h"
#include "support/casename.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <limits>

namespace kv {
namespace {

// The operator text, then a/b as the first operand and c/d as the second. An empty text means no
// result text is expected.
struct OpCase {
  const char16_t* op;
  long long a, b, c, d;
  const char16_t* text;  // expected result text; empty for the empty result
};

class FractionOpTable : public ::testing::TestWithParam<OpCase> {};

TEST_P(FractionOpTable, ResultTextAsTheReductionLeavesIt) {
  const OpCase& k = GetParam();
  auto r = fractionOp(QString::fromUtf16(k.op), k.a, k.b, k.c, k.d);
  ASSERT_TRUE(r.has_value()) << faultText(r.error()).toStdString();
  EXPECT_EQ(*r, QString::fromUtf16(k.text));
}

// The expected signs follow the divisor's sign. For 1/3－1/2, the numerator 1·2−1·3 is −1 over 6;
// bdwlo(−1, 6) gives −1, so the text is "1/-6". For 1/1－5/3, −2 over 3 has divisor 1, so the text
// is "-2/3". ASCII "+", the empty text and "÷ " with a trailing blank all give the empty text
// rather than a fault.
INSTANTIATE_TEST_SUITE_P(Cases, FractionOpTable, ::testing::Values(
    OpCase{u"＋", 1, 2, 1, 3, u"5/6"},
    OpCase{u"÷", 3, 4, 3, 8, u"2/1"},          // a whole result keeps "/1"
    OpCase{u"－", 1, 2, 1, 2, u"0/1"},
    OpCase{u"×", 0, 1, 5, 3, u"0/1"},
    OpCase{u"－", 1, 3, 1, 2, u"1/-6"},        // two remainder steps: sign on the denominator
    OpCase{u"－", 1, 4, 3, 4, u"1/-2"},
    OpCase{u"－", 1, 1, 5, 3, u"-2/3"},        // three steps: sign on the numerator
    OpCase{u"－", 2, 9, 8, 9, u"-2/3"},
    OpCase{u"－", 1, 2, 3, 2, u"-1/1"},        // one step
    OpCase{u"－", 2, 3, 4, 3, u"-2/3"},
    OpCase{u"＋", 1, -4, 1, 1, u"3/4"},        // a signed operand is used unchanged
    OpCase{u"×", -3, -4, 1, 1, u"3/4"},
    OpCase{u"×", 2, 1, 3, 4, u"3/2"},
    OpCase{u"＋", 500, 1000, 1, 4, u"3/4"},
    OpCase{u"＋", 37, 4, 37, 25, u"1073/100"},
    OpCase{u"×", 37, 2, 37, 3, u"1369/6"},
    // Beyond 2^24 the result stays exact.
    OpCase{u"×", 4999, 3, 4001, 7, u"20000999/21"},
    OpCase{u"＋", 2000000, 1000, 147000, 1000, u"2147/1"},
    OpCase{u"×", 50000, 1000, 50000, 1000, u"2500/1"},
    // Intermediate products may pass 64 bits as long as the reduced result fits.
    OpCase{u"×", 3037000500LL, 3037000500LL, 3037000500LL, 3037000500LL, u"1/1"},
    OpCase{u"+", 1, 2, 1, 3, u""},             // ASCII plus is no operator
    OpCase{u"", 1, 2, 1, 3, u""},
    OpCase{u"÷ ", 1, 2, 1, 3, u""}),
    [](const auto& info) {
      const OpCase& k = info.param;
      return test::caseName({QString::fromUtf16(k.op), QString::number(k.a), QString::number(k.b), QString::number(k.c),
                             QString::number(k.d), QString::fromUtf16(k.text)});
    });

struct FaultCase {
  const char16_t* op;
  long long a, b, c, d;
  FractionFault fault;
};

class FractionOpFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FractionOpFaults, StrictModeFailsInsteadOfGivingANumber) {
  const FaultCase& k = GetParam();
  auto r = fractionOp(QString::fromUtf16(k.op), k.a, k.b, k.c, k.d);
  ASSERT_FALSE(r.has_value()) << r->toStdString();
  EXPECT_EQ(r.error(), k.fault);
}

// The largest long long, so that any sum or product involving it passes 64 bits.
constexpr long long kBig = std::numeric_limits<long long>::max();

INSTANTIATE_TEST_SUITE_P(Cases, FractionOpFaults, ::testing::Values(
    FaultCase{u"÷", 3, 4, 0, 1, FractionFault::ZeroDivisor},
    FaultCase{u"＋", 1, 2, 1, 0, FractionFault::ZeroDivisor},
    FaultCase{u"×", kBig, 1, 2, 1, FractionFault::Overflow},
    FaultCase{u"＋", kBig, 1, kBig, 1, FractionFault::Overflow},
    FaultCase{u"－", -kBig, 1, kBig, 1, FractionFault::Overflow},
    FaultCase{u"÷", 1, kBig, 3, 2, FractionFault::Overflow}),
    [](const auto& info) {
      const FaultCase& k = info.param;
      return test::caseName({QString::fromUtf16(k.op), QString::number(k.a), QString::number(k.b), QString::number(k.c),
                             QString::number(k.d)});
    });

// With tolerant mode the cross products are kept unreduced over a zero denominator. For 3/4 ÷ 0/1,
// 3·1 over 4·0 gives "3/0"; for 1/2 ＋ 1/0, 1·0+1·2 over 2·0 gives "2/0".
TEST(FractionOpTolerant, ZeroDenominatorLeavesTheUnreducedNumeratorOverZero) {
  const auto tol = FractionMode::Tolerant;
  EXPECT_EQ(*fractionOp(u"÷", 3, 4, 0, 1, tol), QStringLiteral("3/0"));
  EXPECT_EQ(*fractionOp(u"＋", 1, 2, 1, 0, tol), QStringLiteral("2/0"));
  EXPECT_EQ(*fractionOp(u"÷", 0, 1, 0, 1, tol), QStringLiteral("0/0"));
  // An overflow is never skipped.
  EXPECT_FALSE(fractionOp(u"×", kBig, 1, 2, 1, tol).has_value());
}

// The expected values match a truncating remainder loop that returns the last nonzero value with
// its sign. For (4, −6), the pairs run (−6, 4), then (4, −2), and the loop ends at −2; for (0, 5),
// it ends at 5. A zero second argument is refused from the start.
TEST(Bdwlo, SignedAsTheRemainderLoopLeavesIt) {
  struct C { long long a, b, g; };
  for (const C& c : {C{12, 18, 6}, C{18, 12, 6}, C{0, 5, 5}, C{-4, 6, 2}, C{4, -6, -2}, C{37, 2, 1},
                     C{std::numeric_limits<long long>::min(), -1, -1}}) {
    auto g = bdwlo(c.a, c.b);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(*g, c.g) << c.a << "," << c.b;
  }
  EXPECT_EQ(bdwlo(5, 0).error(), FractionFault::ZeroDivisor);
}

// scaledOperand puts a decimal over 1000, or over 10000 when four decimals are typed: "3" becomes
// 3000/1000 and "2e3" becomes 2000000/1000.
TEST(OperandReaders, ExactFormsOfTypedNumbers) {
  struct C { const char16_t* text; long long num, den; };
  for (const C& c : {C{u"3", 3000, 1000}, C{u"0.5", 500, 1000}, C{u".5", 500, 1000}, C{u"1.25", 1250, 1000},
                     C{u" 0.125 ", 125, 1000}, C{u"0.3333", 3333, 10000}, C{u"2e3", 2000000, 1000}}) {
    auto f = scaledOperand(QString::fromUtf16(c.text));
    ASSERT_TRUE(f.has_value()) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(*f, (Fraction{c.num, c.den})) << QString::fromUtf16(c.text).toStdString();
  }
  // slashOperand keeps the parts as typed, including a sign on the denominator. A decimal part
  // scales both sides, so 2.5/3 becomes 25/30, and a whole number becomes n/1.
  for (const C& c : {C{u"3/4", 3, 4}, C{u" 3 / 4 ", 3, 4}, C{u"1/-6", 1, -6}, C{u"2.5/3", 25, 30},
                     C{u"6", 6, 1}}) {
    auto f = slashOperand(QString::fromUtf16(c.text));
    ASSERT_TRUE(f.has_value()) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(*f, (Fraction{c.num, c.den})) << QString::fromUtf16(c.text).toStdString();
  }
  // A second "/" is refused: 3/4/5 is not 3/4.
  for (const char16_t* bad : {u"", u"x", u"1/", u"1/x", u"3x", u"/4", u"1e", u"3/4/5"})
    EXPECT_EQ(slashOperand(QString::fromUtf16(bad)).error(), FractionFault::BadOperand) << QString::fromUtf16(bad).toStdString();
  // Twenty digits do not fit 64 bits at all.
  EXPECT_EQ(scaledOperand(u"99999999999999999999").error(), FractionFault::Overflow);
  // The sixteen digits themselves fit, but scaling them by 1000 goes past 64 bits.
  EXPECT_EQ(scaledOperand(u"9999999999999999").error(), FractionFault::Overflow);  // ×1000 passes 64 bits
}

}  // namespace
}  // namespace kv
