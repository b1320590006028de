// Exact values of arithmetic texts, checked against values worked out by hand.
#include "core/exactvalue.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(ExactValue, RoundingToTwoDecimals) {
  struct Case {
    const char* expr;
    bool exact, belowOne;
    const char *fixed, *plain;
  };
  // exact means the value fits in two decimals; belowOne holds for values under one, negatives and
  // zero included; fixed always shows two decimals and plain drops trailing zeros.
  const Case cases[] = {
      {"86.30-86.10", true, true, "0.20", "0.2"},          // the double is 0.19999999999999574
      {"(7.6+4.8)*6", true, false, "74.40", "74.4"},
      {"(5.3*(3.7/2))-9.3", false, true, "0.51", "0.51"},  // exactly 0.505: the half rounds up
      {"(65.2*(7+4)-493.5)/4", false, false, "55.93", "55.93"},
      {"0.30-(0.10+0.20)", true, true, "0.00", "0"},
      {"1/3", false, true, "0.33", "0.33"},
      {"2-5", true, true, "-3.00", "-3"},
      {"-1/1000", false, true, "0.00", "0"},               // no "-" before a rounded zero
      {"-0.005", false, true, "-0.01", "-0.01"},
      {"", true, true, "0.00", "0"},
      {"123456789*987654321", true, false, "121932631112635269.00", "121932631112635269"},
  };
  for (const Case& c : cases) {
    // The 2 is the number of decimals; the result holds either the rounding or an ExactFault.
    const auto r = exactRounding(QString::fromLatin1(c.expr), 2);
    ASSERT_TRUE(r.has_value()) << c.expr;
    EXPECT_EQ(r->exact, c.exact) << c.expr;
    EXPECT_EQ(r->belowOne, c.belowOne) << c.expr;
    EXPECT_EQ(r->fixed, QString::fromLatin1(c.fixed)) << c.expr;
    EXPECT_EQ(r->plain, QString::fromLatin1(c.plain)) << c.expr;
  }
}

TEST(ExactValue, ResultTexts) {
  // With the flag false, 0.2 prints plain. With it true, a value below one keeps two decimals (0.5
  // gives =0.50) while 1.5 stays =1.5. An inexact value gets ≈ and two decimals either way.
  EXPECT_EQ(exactResultText("86.30-86.10", false).value(), QStringLiteral("=0.2"));
  EXPECT_EQ(exactResultText("0.25+(0.15+0.10)", true).value(), QStringLiteral("=0.50"));
  EXPECT_EQ(exactResultText("0.50+(0.50+0.50)", true).value(), QStringLiteral("=1.5"));
  EXPECT_EQ(exactResultText("(5.3*(3.7/2))-9.3", false).value(), QStringLiteral("≈0.51"));
  EXPECT_EQ(exactResultText("1/3", true).value(), QStringLiteral("≈0.33"));
}

TEST(ExactValue, SignificantDigitsAndSigns) {
  // Seven significant digits, leading zeros not counted (2/3 gives 0.6666667). 9999999.5 rounds up
  // and carries to 10000000; trailing zeros are dropped.
  EXPECT_EQ(exactSignificantText("5.1*16", 7).value(), QStringLiteral("81.6"));
  EXPECT_EQ(exactSignificantText("500.33+436", 7).value(), QStringLiteral("936.33"));
  EXPECT_EQ(exactSignificantText("100/3", 7).value(), QStringLiteral("33.33333"));
  EXPECT_EQ(exactSignificantText("2/3", 7).value(), QStringLiteral("0.6666667"));
  EXPECT_EQ(exactSignificantText("99999995/10", 7).value(), QStringLiteral("10000000"));
  EXPECT_EQ(exactSignificantText("3-5.5", 7).value(), QStringLiteral("-2.5"));
  EXPECT_EQ(exactSignificantText("0", 7).value(), QStringLiteral("0"));
  EXPECT_EQ(exactSignificantText("0.0001234", 7).value(), QStringLiteral("0.0001234"));
  // In doubles 0.1+0.2 exceeds 0.3, so only exact decimal arithmetic gives sign 0 here.
  EXPECT_EQ(exactSign("0.3-(0.1+0.2)").value(), 0);
  EXPECT_EQ(exactSign("0.3-(0.1+0.21)").value(), -1);
  // LeadingZero::No drops the 0 before the point, and the 5 decimals are an upper bound, so -0.25
  // stays -.25.
  EXPECT_EQ(exactRoundedText("-1/4", 5, LeadingZero::No).value(), QStringLiteral("-.25"));
}

TEST(ExactValue, Faults) {
  // Faults come back as error values, with division by zero kept apart from syntax.
  EXPECT_EQ(exactRounding("1/(2-2)", 2).error(), ExactFault::DivisionByZero);
  for (const char* bad : {"2 *", "(2", "2x", ".", "1 2"}) EXPECT_EQ(exactRounding(bad, 2).error(), ExactFault::Syntax) << bad;
  // A long run of signs or brackets is no crash.
  EXPECT_EQ(exactSign(QString(100000, u'-') + "1").value(), 1);
  // An even run of minus signs cancels to +1, while brackets never closed give no value instead of
  // deep recursion.
  EXPECT_FALSE(exactSign(QString(100000, u'(') + "1").has_value());
}
