/*
 * Tests evaluate() and roundedResultText(). It checks values against the same arithmetic done in
 * C++ doubles, exact 64-bit whole results and the mark set when a whole step leaves 64 bits, empty
 * versus failed input, and the "=" or "≈" text of a result.
 */
#include "core/evaluator.h"
#include "core/resulttext.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(Evaluator, ValuesMatchDoubleArithmetic) {
  struct Case { const char* text; double want; };
  const Case cases[] = {
      {"10/29*87", 10.0 / 29.0 * 87.0},
      {"15/11*11*10", 15.0 / 11.0 * 11.0 * 10.0},
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"  2 - 3 - 4 ", -5},
      {"-2*-3", 6},
      {"-(4+1)", -5},
      {"8/2/2", 2},
      {"0.1+0.2", 0.1 + 0.2},
      {"3.7+3.7*3.7-3.7", 3.7 + 3.7 * 3.7 - 3.7},
      {".5+5.", 5.5},
      {"((2))", 2},
  };
  // EXPECT_EQ is exact equality: the evaluator must do the same double steps in the same
  // left-to-right order as the C++ expression, with no reassociation or tidying.
  for (const auto& c : cases) {
    EvalResult r = evaluate(QString::fromUtf8(c.text));
    ASSERT_TRUE(r.ok()) << c.text;
    EXPECT_EQ(r.value, c.want) << c.text;
  }
  // These pin the double rounding error (30 is not reached), so whole-number arithmetic must not
  // take over once a division leaves the integers.
  EXPECT_EQ(evaluate("10/29*87").value, 30.000000000000004);
  EXPECT_EQ(evaluate("15/11*11*10").value, 149.99999999999997);
}

TEST(Evaluator, WholeArithmeticIsExact) {
  EvalResult r = evaluate("123456789*1000+7");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.whole);
  EXPECT_EQ(r.text(), "123456789007");
  EXPECT_EQ(evaluate("7/2").text(), "3.5");
  // 121932631112635269 is above 2^53, where a double can't hold every whole number, so this exact
  // text needs integer multiplication.
  EXPECT_EQ(evaluate("123456789*987654321").text(), "121932631112635269");
  EXPECT_EQ(evaluate("9223372036854775807").text(), "9223372036854775807");
  EXPECT_FALSE(evaluate("9223372036854775807").wholeOverflow);
}

// A whole number or step beyond 64 bits goes on in double precision and says so: its value is
// near the result but not the exact whole number.
TEST(Evaluator, WholeOverflowIsMarked) {
  // Each text leaves signed 64 bits at some step: a product near 1e20, the literal 2^63,
  // INT64_MAX+1 before the -1 brings it back, a result below INT64_MIN, and a 20-digit literal.
  for (const char* over : {"9999999999*9999999999", "9999999999*9999999999/1", "9223372036854775808",
                           "9223372036854775807+1-1", "-9223372036854775807-2", "-(99999999999999999999)"}) {
    const EvalResult r = evaluate(QString::fromLatin1(over));
    ASSERT_TRUE(r.ok()) << over;
    EXPECT_FALSE(r.whole) << over;
    EXPECT_TRUE(r.wholeOverflow) << over;
  }
  // 1.5*9999999999 is never whole arithmetic, so it has no overflow to mark.
  for (const char* fine : {"0.1+0.2", "10/29*87", "123456789*1000+7", "1.5*9999999999"})
    EXPECT_FALSE(evaluate(QString::fromLatin1(fine)).wholeOverflow) << fine;
}

TEST(Evaluator, EmptyAndErrors) {
  EXPECT_TRUE(evaluate("").empty());
  EXPECT_TRUE(evaluate("   ").empty());
  // Names, functions, ** and ^, exponent notation and two numbers side by side all fail rather
  // than parse.
  for (const char* bad : {"1/0", "2/(3-3)", "1+", "(1+2", "1+2)", "abs(3)", "x", "2**3", "1 2", "MsgBox 1", "3^2", "1e5"})
    EXPECT_TRUE(evaluate(QString::fromUtf8(bad)).failed()) << bad;
}

TEST(RoundedResult, EqualsOrApproximately) {
  struct Case { double v; const char* want; };
  const Case cases[] = {
      {5, "=5"}, {2.5, "=2.5"}, {0.5, "=0.50"}, {0, "=0.00"}, {-3, "=-3.00"},
      {1.0 / 3.0, "≈0.33"}, {2.675, "≈2.68"}, {12.345, "≈12.35"}, {100.0 / 8.0, "=12.5"},
  };
  // Below one, negatives included, two decimals stay (0.5 gives =0.50, -3 gives =-3.00). From one
  // up, trailing zeros go (2.5 gives =2.5). A value two decimals can't hold gets ≈ and is rounded
  // (1/3 gives ≈0.33).
  for (const auto& c : cases) EXPECT_EQ(roundedResultText(c.v), QString::fromUtf8(c.want)) << c.v;
}

