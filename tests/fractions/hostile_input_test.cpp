// Typed fraction expressions found while fuzzing, replayed: each gives a result or its message,
// within a moment, in the calculator and in the evaluator of the paper (both modes).
#include "fractions/calculator.h"
#include "fractions/woyt.h"
#include "support/scripted.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>

namespace kv {
namespace {

struct Case {
  QString typed;
  std::optional<FractionFault> calculator;  // the calculator's fault; none for a result
};

TEST(HostileInput, TypedFractionExpressionsGiveAResultOrAMessage) {
  using F = FractionFault;
  const Case cases[] = {
      {"9223372036854775807/1*9223372036854775807/1", F::Overflow},
      {"9223372036854775807/1+9223372036854775807/1", F::Overflow},
      // A leading "-" is an operator before an empty operand.
      {"-9223372036854775807/1-1/1", F::BadOperand},
      {"1/9223372036854775807:1/9223372036854775807", std::nullopt},
      {"9223372036854775808/1+1", F::Overflow},
      {"99999999999999999999", F::Overflow},
      {"1e40/1", F::Overflow},
      {"1/1e40", F::Overflow},
      {"1e999999999999", F::Overflow},
      {"0." + QString(100000, u'0') + "1+1", F::Overflow},
      {"0e40+0." + QString(5000, u'0'), F::Overflow},
      {"0e40+1", std::nullopt},
      {"1/0:0/1", F::ZeroDivisor},
      {"1/2/3/4/5", std::nullopt},
      {"1/2+", F::BadOperand},
      {"+", F::BadOperand},
      {"－－－", F::BadOperand},
      {"1+2+3+4+5", F::TooManyOperators},
      {"[(]", F::BadOperand},
      {")(1+2", F::UnsupportedLayout},
      {"[1+(2]+3)", F::UnsupportedLayout},
      {"]1+2[", F::UnsupportedLayout},
      {"((((1+2))))", F::UnsupportedLayout},
      {"[[(1+2)+3]+4]", F::UnsupportedLayout},
      {QString(5000, u'(') + "1+2" + QString(5000, u')'), F::UnsupportedLayout},
      {"1/2" + QString(QChar(0xD800)) + "+1", F::BadOperand},
      {QStringLiteral("１/２＋１/３"), F::BadOperand},
      {QStringLiteral("1\u00002+3"), F::BadOperand},
      {"   ", F::EmptyExpression},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.left(40).toStdString());
    QElapsedTimer clock;
    clock.start();
    const CalculatorOutput out = calculateTyped(c.typed);
    if (c.calculator) {
      ASSERT_TRUE(out.fault.has_value()) << out.t0.left(60).toStdString();
      EXPECT_EQ(faultText(*out.fault), faultText(*c.calculator));
    } else {
      EXPECT_FALSE(out.fault.has_value()) << faultText(*out.fault).toStdString();
      EXPECT_TRUE(out.t0.contains(u'=')) << out.t0.left(60).toStdString();
    }
    for (FractionMode mode : {FractionMode::Strict, FractionMode::Tolerant}) {
      const auto r = woyt(c.typed, mode);
      if (!r) {
        EXPECT_FALSE(faultText(r.error()).isEmpty());
      }
    }
    EXPECT_LT(clock.elapsed(), 1000);
  }
}

}  // namespace
}  // namespace kv
