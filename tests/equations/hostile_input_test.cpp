// Key sequences found while fuzzing the three windows, replayed: each ends with a result or a
// message, within a moment, and the window still works the next line.
#include "equations/equation_testing.h"
#include "equations/equationwindows.h"
#include "equations/linsyswindow.h"
#include "core/numbers.h"
#include "support/scripted.h"
#include "support/cpuclock.h"


#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace kv::eq {
namespace {

// A denominator made only of 2s and 5s terminates, but its remainder times ten can pass 2^64;
// the expansion must still end with the right digits.
TEST(HostileInput, TerminatingDecimalsWithLargeDenominators) {
  struct Case {
    std::int64_t n, d;
    const char* text;
  };
  const Case cases[] = {
      {3, 4000000000000000000, ".00000000000000000075"},
      {1, 4611686018427387904, ".00000000000000000021684043449710088680149056017398834228515625"},
      {-7, 7450580596923828125, "-.000000000000000000939524096"},
      {9223372036854775807, 4611686018427387904,
       "1.99999999999999999978315956550289911319850943982601165771484375"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rational(c.n, c.d).plainText(), QString::fromLatin1(c.text)) << c.text;
}

std::unique_ptr<EquationWindow> make(int kind) {
  return makeWindow(kind == 0 ? WindowKind::Simplifier : kind == 1 ? WindowKind::Quadratic : WindowKind::Linear);
}

TEST(HostileInput, KeySequencesEndAndTheNextLineWorks) {
  struct Case {
    int window;  // 0 simplifier, 1 quadratic, 2 linear
    QString keys;
  };
  const Case cases[] = {
      {2, "3:x=6\\8000000000000000000-0\r"},
      {0, "1\\8000000000000000000\r"},
      {0, "x\\4611686018427387904\r"},
      {1, "x^2=1\\4000000000000000000\r"},
      {2, "x=9223372036854775807\\4611686018427387904\r"},
      {2, "99999999999999999999x=1\r"},
      {0, "9223372036854775807+1\r"},
      {0, "-9223372036854775807-1\r"},
      {1, "x^2+9223372036854775807x=1\r"},
      {1, "3037000500x^2=1\r"},
      {2, "x:.0000000000000000001=3:7\r"},
      {0, "(((((((((((x)))))))))))\r"},
      {0, QString(500, u'(') + "x" + QString(500, u')') + "\r"},
      {0, "{[(x+1)×(x+1)]×[(x+1)×(x+1)]}×{[(x+1)×(x+1)]×[(x+1)×(x+1)]}\r"},
      {1, "x^2=x^2\r"},
      {1, "0x^2+0x=0\r"},
      {2, "0x=0\r"},
      {2, "x:x=x:x\r"},
      {2, "\r\r\r\b\b\bm\rc\r"},
      {1, QString(300, u'x') + "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.left(40).toStdString());
    auto w = make(c.window);
    kv::testing::CpuClock clock;
    w->type(c.keys);
    EXPECT_LT(clock.elapsed(), 1000);
    const QString next = c.window == 0 ? "2x+x" : c.window == 1 ? "x^2=9" : "2x=4";
    const QString answer = c.window == 0 ? "=3x" : c.window == 1 ? blanks(28) + "x2=-3" : blanks(29) + "x=+2";
    w->type("c" + next + "\r");
    EXPECT_EQ(w->lines().last(), answer);
  }
}

// The linear-system window takes no catch-all around its keys: random key sequences, seeded, end
// without an exception, and a system typed after c is still solved.
TEST(HostileInput, LinearSystemWindowKeysRaiseNothing) {
  std::mt19937 rng(4207);
  const std::string anyKey = "0123456789xy+-*\\/()[]=.\r\rg\b", systemKeys = "12x+y-=\r(/\\";
  for (int i = 0; i < 6000; ++i) {
    const std::string& alphabet = i % 2 ? anyKey : systemKeys;
    std::string keys;
    for (int k = std::uniform_int_distribution<int>(1, 40)(rng); k > 0; --k)
      keys += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    二元一次方程器 w;
    ASSERT_NO_THROW(w.type(QString::fromStdString(keys))) << keys;
    if (i % 100 == 0) {
      w.type("cx+y=3\rx-y=1\r");
      EXPECT_TRUE(w.screenText.endsWith("∣ x=2 \r\n     ∣ y=1\r\n       是方程组的解！")) << keys;
    }
  }
}

}  // namespace
}  // namespace kv::eq
