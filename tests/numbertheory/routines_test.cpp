#include "numbertheory/routines.h"

#include "support/scripted.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kv;

TEST(NumberTheoryRoutines, GreatestCommonDivisorAndLargestPrimeFactor) {
  EXPECT_EQ(fjdwlo(12, 18), 6);
  EXPECT_EQ(fjdwlo(18, 12), 6);
  EXPECT_EQ(fjdwlo(7, 7), 7);
  EXPECT_EQ(fjdwlo(17, 1), 1);
  struct Case { int n, largest; };
  for (const Case& c : {Case{97, 97}, {360, 5}, {512, 2}, {998, 499}, {961, 31}, {10, 5}, {999, 37}})
    EXPECT_EQ(fjdrlo(c.n), c.largest) << c.n;
}

TEST(NumberTheoryRoutines, CongruenceTexts) {
  struct Case { int a, b, m; const char16_t* text; };
  const Case cases[] = {
      {7, 3, 10, u"解：x=9+10k"},
      {6, 4, 10, u"解：x=4+5k"},
      {15, 10, 25, u"解：x=4+5k"},
      {6, 3, 10, u"无解"},
      // A coefficient that divides its modulus (or the other way round) still has solutions.
      {12, 24, 36, u"解：x=2+3k"},
      {20, 0, 10, u"解：x=0+1k"},
      {10, 5, 20, u"无解"},
  };
  for (const Case& c : cases) EXPECT_EQ(qgumw(c.a, c.b, c.m), QString::fromUtf16(c.text)) << c.a << " " << c.b << " " << c.m;
}

TEST(NumberTheoryRoutines, DiophantineTexts) {
  struct Case { int a, b, c; const char16_t* text; };
  const Case cases[] = {
      {30, 20, 50, u"解：x=1-2t   y =1+3t  （其中t为整数）"},
      {12, 18, 30, u"解：x=-2-3t   y =3+2t  （其中t为整数）"},
      // X = 0 in the second form is written as 0, not -0.
      {12, 20, 100, u"解：x=0-5t   y =5+3t  （其中t为整数）"},
      {10, 15, 7, u"无解"},
      // One coefficient divides the other: still solvable.
      {13, 26, 39, u"解：x=1-2t   y =1+1t  （其中t为整数）"},
      {26, 13, 39, u"解：x=0-1t   y =3+2t  （其中t为整数）"},
      {26, 26, 52, u"解：x=0-1t   y =2+1t  （其中t为整数）"},
  };
  for (const Case& c : cases) EXPECT_EQ(qgpyt(c.a, c.b, c.c), QString::fromUtf16(c.text)) << c.a << " " << c.b << " " << c.c;
}

// Every congruence the exercises can draw: "无解" exactly when no x solves it, otherwise the
// solutions modulo m are exactly x₀ + m′k.
TEST(NumberTheoryRoutines, CongruenceAnswersAreCompleteForTheDrawnRange) {
  const QRegularExpression form(QStringLiteral("^解：x=(\\d+)\\+(\\d+)k$"));
  for (int a = 10; a <= 99; ++a)
    for (int m = 10; m <= 99; ++m)
      for (int b = 0; b < m; b += 7) {
        const QString s = qgumw(a, b, m);
        std::vector<int> solutions;
        for (int x = 0; x < m; ++x)
          if ((a * x - b) % m == 0) solutions.push_back(x);
        if (s == kNoSolution) {
          ASSERT_TRUE(solutions.empty()) << a << "x≡" << b << " mod " << m;
          continue;
        }
        const auto match = form.match(s);
        ASSERT_TRUE(match.hasMatch()) << s.toStdString();
        const int x0 = match.captured(1).toInt(), step = match.captured(2).toInt();
        ASSERT_LT(x0, step);
        std::vector<int> expected;
        for (int x = x0; x < m; x += step) expected.push_back(x);
        ASSERT_EQ(solutions, expected) << a << "x≡" << b << " mod " << m;
      }
}

// Every Diophantine answer is a solution family of the right step; "无解" exactly when the
// common divisor does not divide c.
TEST(NumberTheoryRoutines, DiophantineAnswersSolveTheEquation) {
  const QRegularExpression form(
      QStringLiteral("^解：x=(-?\\d+)-(\\d+)t   y =(-?\\d+)\\+(\\d+)t  （其中t为整数）$"));
  kv::EngineRandom rnd(7);
  for (int i = 0; i < 20000; ++i) {
    const int a = static_cast<int>(draw(rnd, 990, 10)), b = static_cast<int>(draw(rnd, 990, 10)),
              c = static_cast<int>(draw(rnd, 990, 10));
    const QString s = qgpyt(a, b, c);
    const int g = std::gcd(a, b);
    if (c % g != 0) {
      ASSERT_EQ(s, kNoSolution);
      continue;
    }
    const auto m = form.match(s);
    ASSERT_TRUE(m.hasMatch()) << a << " " << b << " " << c << " " << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("x=-0")));
    const long long x0 = m.captured(1).toLongLong(), bs = m.captured(2).toLongLong(),
                    y0 = m.captured(3).toLongLong(), as = m.captured(4).toLongLong();
    ASSERT_EQ(a * x0 + b * y0, c) << s.toStdString();
    ASSERT_EQ(bs, b / g);
    ASSERT_EQ(as, a / g);
  }
}
