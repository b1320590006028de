// Inputs found while fuzzing the calculator's formula evaluator (tests/fuzz/fuzz_evaluator.cpp),
// replayed: every typed text gives a value or an error that says why, within a moment.
#include "core/evaluator.h"
#include "support/cpuclock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

namespace kv {
namespace {

TEST(HostileInput, TypedFormulasGiveAValueOrAnError) {
  struct Case {
    QString text;
    std::optional<double> want;  // none for an error
  };
  const QString nines(19, u'9');
  const Case cases[] = {
      {QString(199, u'(') + "1" + QString(199, u')'), 1},
      {QString(5000, u'(') + "1" + QString(5000, u')'), std::nullopt},
      {QString(100000, u'('), std::nullopt},
      {"9223372036854775807+1", 9223372036854775808.0},
      {"(-9223372036854775807-1)*-1", 9223372036854775808.0},
      {"-9223372036854775807-1", -9223372036854775808.0},
      {"-(-9223372036854775807-1)", 9223372036854775808.0},
      {"(-9223372036854775807-1)/-1", 9223372036854775808.0},
      {nines + "*" + nines, 1e19 * 1e19},
      {"1" + QString(308, u'0') + "*10", std::nullopt},
      {"0." + QString(400, u'0') + "1", 0.0},
      {"1/0.0", std::nullopt},
      {"0/0", std::nullopt},
      {"..", std::nullopt},
      {".", std::nullopt},
      {"1..2", std::nullopt},
      {"()", std::nullopt},
      {")(", std::nullopt},
      {"（1+2）", std::nullopt},
      {"１+２", std::nullopt},
      {QStringLiteral("1\u00002"), std::nullopt},
      {QString(QChar(0xD800)) + "1", std::nullopt},
      {"1" + QString(QChar(0xDC00)), std::nullopt},
      {"1\n+2", std::nullopt},
      {QString(20000, u'1').split(QString()).join(u'+').mid(1).chopped(1), 20000},
  };
  for (const Case& c : cases) {
    kv::testing::CpuClock clock;
    const EvalResult r = evaluate(c.text);
    EXPECT_LT(clock.elapsed(), 1000) << c.text.left(30).toStdString();
    if (c.want) {
      ASSERT_TRUE(r.ok()) << c.text.left(30).toStdString() << " " << r.error.toStdString();
      EXPECT_TRUE(std::isfinite(r.value));
      EXPECT_DOUBLE_EQ(r.value, *c.want) << c.text.left(30).toStdString();
      EXPECT_FALSE(r.text().isEmpty());
    } else {
      EXPECT_TRUE(r.failed()) << c.text.left(30).toStdString() << " gave " << r.text().toStdString();
      EXPECT_FALSE(r.error.isEmpty());
    }
  }
}

// What a user can type into the calculator: a number beyond the double range is an overflow,
// not a value that a later step turns into a plausible 0; a long run of signs is no crash.
TEST(HostileInput, TypedExtremes) {
  const QString huge(400, u'9');
  for (const QString& bad : {"1/" + huge, huge + "-" + huge, "0*" + huge, "1" + QString(200, u'0') + "*" +
                                                                            "1" + QString(200, u'0')})
    EXPECT_TRUE(evaluate(bad).failed()) << bad.left(20).toStdString();
  EXPECT_EQ(evaluate(QString(300000, u'-') + "1").text(), "1");
  EXPECT_EQ(evaluate(QString(300001, u'-') + "1").text(), "-1");
  EXPECT_EQ(evaluate("+-+-+-2*3").text(), "-6");
}

// The harness's own checks on seeded random texts of the characters a formula is made of: a value
// is finite, a failure says why.
TEST(HostileInput, RandomFormulasKeepTheHarnessChecks) {
  const QString alphabet = QStringLiteral("0123456789.+-*/() eE（）９");
  std::mt19937 gen(20261213);
  for (int n = 0; n < 3000; ++n) {
    QString text;
    const int length = std::uniform_int_distribution<int>(0, 24)(gen);
    for (int k = 0; k < length; ++k)
      text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(gen)];
    const EvalResult r = evaluate(text);
    if (r.ok()) {
      EXPECT_TRUE(std::isfinite(r.value)) << text.toStdString();
    }
    if (r.failed()) {
      EXPECT_FALSE(r.error.isEmpty()) << text.toStdString();
    }
    (void)r.text();
  }
}

}  // namespace
}  // namespace kv
