/*
 * Checks woyt, which takes an expression text of fractions, decimals and whole numbers joined by
 * full-width operators and gives back either the result's text or a FractionFault. Fixed examples
 * pin the exact output text in both FractionModes, and further cases pin the fault for each kind
 * of bad input. Two sweeps compare woyt's values with test::oracleEvaluate over a fixed set of
 * bracket layouts. One runs every operator choice and the other random operands.
 * test::oracleReadFraction parses woyt's text back into a value for that comparison.
 */
#include "fractions/woyt.h"
#include "oracle.h"
#include "support/casename.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <random>

namespace kv {
namespace {

// One example: the input text and the exact text woyt must return for it.
struct WoytCase {
  const char16_t* expr;
  const char16_t* result;
};

class WoytExamples : public ::testing::TestWithParam<WoytCase> {};

TEST_P(WoytExamples, SameTextInBothModes) {
  const WoytCase& k = GetParam();
  // None of these examples divides by zero, so the mode must not change the text; as in the
  // expected "1/-6", a negative non-whole result carries its sign on the denominator.
  for (FractionMode mode : {FractionMode::Strict, FractionMode::Tolerant}) {
    auto r = woyt(QString::fromUtf16(k.expr), mode);
    // ASSERT rather than EXPECT, so the dereference below never runs on an error.
    ASSERT_TRUE(r.has_value()) << faultText(r.error()).toStdString();
    EXPECT_EQ(*r, QString::fromUtf16(k.result));
  }
}

// The name lambda builds each case's test name from its expression text, so a failure names the
// expression.
INSTANTIATE_TEST_SUITE_P(Worked, WoytExamples, ::testing::Values(
    WoytCase{u"1/2＋1/3×3/4", u"3/4"},
    WoytCase{u"3/4－1/2÷2/3", u"0"},
    WoytCase{u"2－1/3×6", u"0"},
    WoytCase{u"1/2－3/2", u"-1"},
    WoytCase{u"1/3－1/2", u"1/-6"},
    WoytCase{u"(1/2 －1/3÷1/4)×2", u"-5/3"},
    WoytCase{u"(1/2＋1/3)×(3/4－1/2)", u"5/24"},
    WoytCase{u"[3/4 －(1/3＋1/4)]÷1/2", u"1/3"},
    WoytCase{u"2/3 ÷[3/4－(1/2－1/4)]", u"4/3"},
    WoytCase{u"5/6÷[(3/4－1/3)×2]", u"1"},
    WoytCase{u"0.5×1/4＋0.25", u"3/8"},
    WoytCase{u"(1/2－1/4)＋1/3×3", u"5/4"},
    WoytCase{u"(1/2÷1/3÷1/4)×2", u"12"},
    WoytCase{u"1/2 ＋(3/4－1/3)×2", u"4/3"},
    WoytCase{u"3 ÷(3/4－1/8－1/8)", u"6"},
    WoytCase{u"3/4 ÷1/3＋(1/4＋1/2)", u"3"},
    WoytCase{u"(1/2＋1/3)－1/4", u"7/12"},
    WoytCase{u"1/2＋(1/3÷1/4÷1/5)", u"43/6"},
    WoytCase{u"2000＋147", u"2147"},             // whole numbers stay exact
    WoytCase{u"50×50", u"2500"}),
    [](const auto& info) { return test::caseName({QString::fromUtf16(info.param.expr)}); });

// Dividing by a zero value is refused in Strict. Tolerant keeps going with a zero denominator:
// 1/2÷0 gives 1/0, a later ×2 doubles it to 2/0, and 0÷0 gives 0/0.
TEST(Woyt, ZeroDivisorIsAFaultWhenStrictAndAZeroDenominatorWhenTolerant) {
  struct C { const char16_t* expr; const char16_t* tolerant; };
  for (const C& c : {C{u"1/2÷(1/3－1/3)", u"1/0"}, C{u"1/2÷(1/3－1/3)×2", u"2/0"}, C{u"0÷0", u"0/0"}}) {
    const QString e = QString::fromUtf16(c.expr);
    EXPECT_EQ(woyt(e, FractionMode::Strict).error(), FractionFault::ZeroDivisor) << e.toStdString();
    // The dereference needs Tolerant to return a value for each case here.
    EXPECT_EQ(*woyt(e, FractionMode::Tolerant), QString::fromUtf16(c.tolerant)) << e.toStdString();
  }
}

// Runs in the default mode. A lone operand has no operator, and four operators are more than any
// layout in the table holds. A leading minus is taken as a bad operand, not as a sign.
TEST(Woyt, MalformedExpressionsFail) {
  struct C { const char16_t* expr; FractionFault fault; };
  for (const C& c : {C{u"5", FractionFault::NoOperator}, C{u"1/2", FractionFault::NoOperator},
                     C{u"1/2＋1/3＋1/4＋1/5＋1/6", FractionFault::TooManyOperators},
                     C{u"－1/2", FractionFault::BadOperand}, C{u"1/2＋", FractionFault::BadOperand},
                     C{u"1/2＋x", FractionFault::BadOperand},
                     C{u"1/2＋1/3＋(1/4)", FractionFault::UnsupportedLayout},  // no operator inside
                     C{u"(1/2＋1/3)", FractionFault::UnsupportedLayout},
                     C{u"1/2÷[1/3－1/4]", FractionFault::UnsupportedLayout},
                     C{u"9999999999×9999999999", FractionFault::Overflow}}) {
    auto r = woyt(QString::fromUtf16(c.expr));
    // The streamed r-> text is only built when the assertion fails, that is, only when r does hold
    // a value.
    ASSERT_FALSE(r.has_value()) << QString::fromUtf16(c.expr).toStdString() << " gave " << r->toStdString();
    EXPECT_EQ(r.error(), c.fault) << QString::fromUtf16(c.expr).toStdString();
  }
}

// Layouts outside the evaluator's table: each is an error the caller sees, never a value (the
// table's steps would give (1/2＋1/3＋1/4×2) as 13/6, [1/2＋1/3]×2 as the empty text).
TEST(Woyt, LayoutsOutsideItsTableAreErrors) {
  // Each fault is checked in both modes, so Tolerant gives no value for a layout it cannot read
  // either.
  struct C { const char16_t* expr; FractionFault fault; };
  for (const C& c : {C{u"(1/2＋1/3＋1/4×2)", FractionFault::UnsupportedLayout},
                     C{u"(1/2×1/3＋1/4＋1/5)", FractionFault::UnsupportedLayout},
                     C{u"[1/2＋1/3]×2", FractionFault::UnsupportedLayout},
                     C{u"[(1/2＋1/3)]×2", FractionFault::UnsupportedLayout},
                     C{u"[(1/2＋1/3)×2]", FractionFault::UnsupportedLayout},
                     C{u"(1/2＋1/3)", FractionFault::UnsupportedLayout},
                     C{u"(1/2＋1/3)×2×(1/4)", FractionFault::UnsupportedLayout},
                     C{u"((1/2＋1/3))×2", FractionFault::UnsupportedLayout},
                     C{u"(1/2＋1/3)×(1/4)", FractionFault::UnsupportedLayout},
                     C{u"1/2＋1/3×(1/4)", FractionFault::UnsupportedLayout},
                     C{u"1/2＋(1/3)×1/4", FractionFault::UnsupportedLayout},
                     C{u"[1/2＋1/3×(1/4－1/5)]", FractionFault::UnsupportedLayout},
                     C{u"[1/2×(1/3＋1/4)]", FractionFault::UnsupportedLayout},
                     C{u"(1/2＋1/3]×2", FractionFault::BracketMismatch},
                     C{u"(1/2＋1/3×2", FractionFault::BracketMismatch},
                     C{u")1/2＋1/3(×2", FractionFault::BracketMismatch},
                     C{u"2(1/2＋1/3)", FractionFault::SignAtBracket},
                     C{u"1/2(1/3＋1/4)＋1", FractionFault::SignAtBracket},
                     C{u"(1/2＋1/3)2", FractionFault::SignAtBracket},
                     C{u"(1/2＋1/3)(1/4＋1/5)", FractionFault::SignAtBracket},
                     C{u"1 1/2＋1/2", FractionFault::BadOperand},
                     C{u"1/2/3＋1", FractionFault::BadOperand}}) {
    for (FractionMode mode : {FractionMode::Strict, FractionMode::Tolerant}) {
      const QString e = QString::fromUtf16(c.expr);
      auto r = woyt(e, mode);
      ASSERT_FALSE(r.has_value()) << e.toStdString() << " gave " << r->toStdString();
      EXPECT_EQ(r.error(), c.fault) << e.toStdString();
    }
  }
}

// Every layout of the table, with every choice of its operators, gives the value of the usual
// reading: the operands are fixed, the operators run through all 4^n choices.
TEST(Woyt, EveryOperatorChoiceInEveryLayoutHasItsExactValue) {
  // Fifteen layouts with %1..%4 for operands and %5..%7 for operators; the highest operator
  // placeholder gives its operator count.
  const QStringList layouts = {
      QStringLiteral("%1%5%2"), QStringLiteral("%1%5%2%6%3"), QStringLiteral("%1%5%2%6%3%7%4"),
      QStringLiteral("(%1%5%2)%6%3"), QStringLiteral("(%1%5%2)%6%3%7%4"), QStringLiteral("%1%5(%2%6%3)"),
      QStringLiteral("%1%5(%2%6%3)%7%4"), QStringLiteral("%1%5%2%6(%3%7%4)"), QStringLiteral("(%1%5%2)%6(%3%7%4)"),
      QStringLiteral("(%1%5%2%6%3)%7%4"), QStringLiteral("%1%5(%2%6%3%7%4)"), QStringLiteral("[(%1%5%2)%6%3]%7%4"),
      QStringLiteral("[%1%5(%2%6%3)]%7%4"), QStringLiteral("%1%5[(%2%6%3)%7%4]"), QStringLiteral("%1%5[%2%6(%3%7%4)]")};
  const QString ops = QStringLiteral("＋－×÷");
  // The operands mix a fraction, a decimal and a whole number, so every layout mixes all three
  // kinds.
  const QStringList operands = {QStringLiteral("5/6"), QStringLiteral("2/7"), QStringLiteral("0.75"), QStringLiteral("3")};
  for (const QString& layout : layouts) {
    const int operators = layout.contains(QStringLiteral("%7")) ? 3 : layout.contains(QStringLiteral("%6")) ? 2 : 1;
    int choices = 1;
    // 4^n choices: 4, 16 or 64 for one, two or three operators.
    for (int k = 0; k < operators; ++k) choices *= 4;
    for (int choice = 0; choice < choices; ++choice) {
      QString e = layout;
      for (int k = 1; k <= 4; ++k) e.replace(QStringLiteral("%%1").arg(k), operands[k - 1]);
      // The choice is read as base-4 digits, lowest first, one per operator: choice 6 = 1·4+2 puts
      // ops[2] (×) at %5 and ops[1] (－) at %6. A placeholder that is not in the layout makes
      // replace do nothing.
      for (int k = 0, rest = choice; k < 3; ++k, rest /= 4) e.replace(QStringLiteral("%%1").arg(k + 5), QString(ops[rest % 4]));
      const auto expected = test::oracleEvaluate(e);
      ASSERT_TRUE(expected.has_value()) << e.toStdString();
      auto r = woyt(e);
      ASSERT_TRUE(r.has_value()) << e.toStdString() << ": " << faultText(r.error()).toStdString();
      // The comparison is on values, so this part does not depend on how woyt writes its text.
      EXPECT_EQ(test::oracleReadFraction(*r), *expected) << e.toStdString() << " gave " << r->toStdString();
    }
  }
}

// Random expressions in every bracket layout the evaluator knows, checked against an
// independent exact evaluator.
TEST(Woyt, ValueAgreesWithAnExactEvaluatorOnRandomExpressions) {
  const char16_t ops[] = {u'＋', u'－', u'×', u'÷'};
  // %1..%4 operands, %5..%7 operators.
  const QStringList layouts = {
      QStringLiteral("%1%5%2"), QStringLiteral("%1%5%2%6%3"), QStringLiteral("%1%5%2%6%3%7%4"),
      QStringLiteral("(%1%5%2)%6%3"), QStringLiteral("(%1%5%2)%6%3%7%4"), QStringLiteral("%1%5(%2%6%3)"), QStringLiteral("%1%5(%2%6%3)%7%4"),
      QStringLiteral("%1%5%2%6(%3%7%4)"), QStringLiteral("(%1%5%2)%6(%3%7%4)"), QStringLiteral("(%1%5%2%6%3)%7%4"), QStringLiteral("%1%5(%2%6%3%7%4)"),
      QStringLiteral("[(%1%5%2)%6%3]%7%4"), QStringLiteral("[%1%5(%2%6%3)]%7%4"), QStringLiteral("%1%5[(%2%6%3)%7%4]"),
      QStringLiteral("%1%5[%2%6(%3%7%4)]")};
  // A fixed seed makes every run draw the same 4000 expressions, so a failure can be repeated.
  std::mt19937 gen(20261212);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  // One operand in four is a whole number from 1 to 12. One in four is a decimal from pick×25,
  // e.g. 0.25, 0.100 or 0.225. Half are fractions with numerator 1–20 and denominator 2–20, not
  // necessarily in lowest terms.
  auto operand = [&]() -> QString {
    switch (pick(0, 3)) {
      case 0: return QString::number(pick(1, 12));
      case 1: return QStringLiteral("0.%1").arg(pick(1, 9) * 25);
      default: return QStringLiteral("%1/%2").arg(pick(1, 20)).arg(pick(2, 20));
    }
  };
  int checked = 0;
  for (int run = 0; run < 4000; ++run) {
    QString e = layouts[pick(0, static_cast<int>(layouts.size()) - 1)];
    for (int k = 1; k <= 4; ++k) e = e.replace(QStringLiteral("%%1").arg(k), operand());
    // Each of the three operator placeholders gets its own random operator, and any the layout
    // lacks is left out.
    for (int k = 5; k <= 7; ++k) e = e.replace(QStringLiteral("%%1").arg(k), QString(QChar(ops[pick(0, 3)])));
    const auto expected = test::oracleEvaluate(e);
    auto r = woyt(e);
    // The oracle has no value for these expressions. In the default mode, woyt must then report
    // ZeroDivisor rather than give a text.
    if (!expected) {  // a division by zero somewhere
      ASSERT_FALSE(r.has_value()) << e.toStdString();
      EXPECT_EQ(r.error(), FractionFault::ZeroDivisor) << e.toStdString();
      continue;
    }
    ASSERT_TRUE(r.has_value()) << e.toStdString() << ": " << faultText(r.error()).toStdString();
    const auto got = test::oracleReadFraction(*r);
    ASSERT_TRUE(got.has_value()) << e.toStdString() << " gave " << r->toStdString();
    EXPECT_EQ(*got, *expected) << e.toStdString() << " gave " << r->toStdString();
    // A whole-number result is written without a denominator.
    EXPECT_FALSE(r->endsWith(QStringLiteral("/1"))) << r->toStdString();
    ++checked;
  }
  // At least 3000 of the 4000 draws must reach the value comparison, so the zero-divisor branch
  // cannot take over the test.
  EXPECT_GT(checked, 3000);
}

}  // namespace
}  // namespace kv
