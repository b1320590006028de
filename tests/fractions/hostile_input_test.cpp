// Typed fraction expressions found while fuzzing, replayed: each gives a result or its message,
// within a moment, in the calculator and in the evaluator of the paper (both modes).
#include "fractions/calculator.h"
#include "fractions/woyt.h"
#include "support/scripted.h"
#include "support/cpuclock.h"


#include <gtest/gtest.h>

#include <optional>

namespace kv {
namespace {

struct Case {
  QString typed;
  std::optional<FractionFault> calculator;  // the calculator's fault; none for a result
  // The evaluator's fault for the same text with the keyboard signs written as its operator
  // characters (strict mode); none when it gives `value`.
  std::optional<FractionFault> evaluator;
  QString value = {};
};

TEST(HostileInput, TypedFractionExpressionsGiveAResultOrAMessage) {
  using F = FractionFault;
  const Case cases[] = {
      {"9223372036854775807/1*9223372036854775807/1", F::Overflow, F::Overflow},
      {"9223372036854775807/1+9223372036854775807/1", F::Overflow, F::Overflow},
      // A leading "-" is an operator before an empty operand.
      {"-9223372036854775807/1-1/1", F::BadOperand, F::BadOperand},
      {"1/9223372036854775807:1/9223372036854775807", std::nullopt, std::nullopt, "1"},
      {"9223372036854775808/1+1", F::Overflow, F::Overflow},
      {"99999999999999999999", F::Overflow, F::NoOperator},
      {"1e40/1", F::Overflow, F::NoOperator},
      {"1/1e40", F::Overflow, F::NoOperator},
      {"1e999999999999", F::Overflow, F::NoOperator},
      {"0." + QString(100000, u'0') + "1+1", F::Overflow, F::Overflow},
      {"0e40+0." + QString(5000, u'0'), F::Overflow, F::Overflow},
      {"0e40+1", std::nullopt, std::nullopt, "1"},
      {"1/0:0/1", F::ZeroDivisor, F::ZeroDivisor},
      {"1/2/3/4/5", F::BadOperand, F::NoOperator},
      {"1/2+", F::BadOperand, F::BadOperand},
      {"+", F::BadOperand, F::BadOperand},
      {"－－－", F::BadOperand, F::BadOperand},
      {"1+2+3+4+5", F::TooManyOperators, F::TooManyOperators},
      {"[(]", F::BadOperand, F::NoOperator},
      {")(1+2", F::BracketMismatch, F::BracketMismatch},
      {"[1+(2]+3)", F::BracketMismatch, F::BracketMismatch},
      {"]1+2[", F::BracketMismatch, F::BracketMismatch},
      {"((((1+2))))", F::UnsupportedLayout, F::UnsupportedLayout},
      {"[[(1+2)+3]+4]", F::UnsupportedLayout, F::UnsupportedLayout},
      {QString(5000, u'(') + "1+2" + QString(5000, u')'), F::UnsupportedLayout, F::UnsupportedLayout},
      {"1/2" + QString(QChar(0xD800)) + "+1", F::BadOperand, F::BadOperand},
      {QStringLiteral("１/２＋１/３"), F::BadOperand, F::BadOperand},
      {QStringLiteral("1\u00002+3"), F::BadOperand, F::BadOperand},
      {"   ", F::EmptyExpression, F::NoOperator},
      // Numbers against brackets and mixed numbers would be misread: refused.
      {"2(1/2+1/3)", F::SignAtBracket, F::SignAtBracket},
      {"(1/2+1/3)2", F::SignAtBracket, F::SignAtBracket},
      {"1/2(1/3+1/4)", F::SignAtBracket, F::SignAtBracket},
      {"1 1/2+1/2", F::MixedNumber, F::BadOperand},
      {"(1/2+1/3+1/4*2)", F::UnsupportedLayout, F::UnsupportedLayout},
      {"[1/2+1/3]*2", F::UnsupportedLayout, F::UnsupportedLayout},
      {"1/2/3+1", F::BadOperand, F::BadOperand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.left(40).toStdString());
    kv::testing::CpuClock clock;
    const CalculatorOutput out = calculateTyped(c.typed);
    if (c.calculator) {
      ASSERT_TRUE(out.fault.has_value()) << out.t0.left(60).toStdString();
      EXPECT_EQ(faultText(*out.fault), faultText(*c.calculator));
    } else {
      EXPECT_FALSE(out.fault.has_value()) << faultText(*out.fault).toStdString();
      EXPECT_TRUE(out.t0.contains(u'=')) << out.t0.left(60).toStdString();
    }
    QString w = c.typed;
    w.replace(u'+', u'＋').replace(u'-', u'－').replace(u'*', u'×').replace(u':', u'÷');
    const auto strict = woyt(w, FractionMode::Strict);
    if (c.evaluator) {
      ASSERT_FALSE(strict.has_value()) << "woyt gave " << strict->toStdString();
      EXPECT_EQ(strict.error(), *c.evaluator) << faultText(strict.error()).toStdString();
    } else {
      ASSERT_TRUE(strict.has_value()) << faultText(strict.error()).toStdString();
      EXPECT_EQ(*strict, c.value);
    }
    // Tolerant mode differs only where a zero divisor leaves a value over 0.
    const auto tolerant = woyt(w, FractionMode::Tolerant);
    if (c.evaluator == F::ZeroDivisor) {
      EXPECT_TRUE(tolerant.has_value() && tolerant->endsWith(QStringLiteral("/0")));
    } else {
      EXPECT_EQ(tolerant, strict);
    }
    EXPECT_LT(clock.elapsed(), 1000);
  }
}

}  // namespace
}  // namespace kv
