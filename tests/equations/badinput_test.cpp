// Input the windows refuse or cannot work out: each case prints its message, nothing fails, and
// the window takes the next line.
#include "equations/equation_testing.h"
#include "equations/equationwindows.h"
#include "core/numbers.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace kv::eq {
namespace {

std::unique_ptr<EquationWindow> make(WindowKind k) { return makeWindow(k); }

constexpr auto S = WindowKind::Simplifier;
constexpr auto Q = WindowKind::Quadratic;
constexpr auto Lin = WindowKind::Linear;

struct Bad {
  WindowKind window;
  QString keys;
  QString message;
  bool keepsLine;  // refused before any step: the line stays for Backspace, c starts again
};

TEST(BadInput, EachGivesItsMessageAndTheNextLineWorks) {
  QString exploding = "(x+1)";
  for (int i = 0; i < 9; ++i) exploding += "×(x+1)";
  const Bad cases[] = {
      // brackets: unbalanced, misordered, a kind inside itself or inside a smaller kind
      {S, "(x+1", kBracketsMessage, true},
      {S, "x+1)", kBracketsMessage, true},
      {S, "[(x+1]×2)", kBracketsMessage, true},
      {S, "((x+1))", kBracketsMessage, true},
      {S, "(x+[1])", kBracketsMessage, true},
      {S, "[[x]]", kBracketsMessage, true},
      {Q, "(x^2=1", kBracketsMessage, true},
      {Lin, "x:(3=4:5", kBracketsMessage, true},
      // terms outside the grammar
      {S, "x2", kTermMessage, true},
      {S, "xx", kTermMessage, true},
      {S, "2(x+1)", kTermMessage, true},
      {S, "2×-3", kTermMessage, true},
      {S, "()", kTermMessage, true},
      {S, "x^", kTermMessage, true},
      {S, "x^123", kTermMessage, true},
      {S, "1..2", kTermMessage, true},
      {S, "x/3", kSlashMessage, true},
      // a power after a bracket: the power is named, not the (balanced) brackets
      {S, "[(x+1)^2]×3", kBracketPowerMessage, true},
      {S, "(x+1)^2", kBracketPowerMessage, true},
      {S, "(x+1)/2", kSlashMessage, true},
      {Q, "x^2=", kTermMessage, true},
      {Q, "x^2=1=2", kTermMessage, true},
      {Lin, "x2=4", kTermMessage, true},
      {Lin, "x/3+1=2", kSlashMessage, true},
      {Lin, "3/4/x=1", kTermMessage, true},
      // proportions with a zero member below the bar (one above it is a value: see
      // Proportions.ZeroAboveTheBar)
      {Lin, "x/0=2", kZeroMemberMessage, true},
      {Lin, "x:0=1:2", kZeroMemberMessage, true},
      {Lin, "x:3=4:0", kZeroMemberMessage, true},
      {Lin, "3/x=4/0", kZeroMemberMessage, true},
      {Lin, "x:(2-2)=1:2", kZeroMemberMessage, true},
      {Lin, "x:3/0=1:2", kDivisionByZero, true},
      // a side with the fraction bar that is not one ratio is no proportion: 1/x must be typed 1÷x
      {Lin, "1/x+1=2", kSlashMessage, true},
      {Lin, "2+3/x=1", kSlashMessage, true},
      {Lin, "3/x×2=1", kSlashMessage, true},
      {Lin, "x=2/x-1", kSlashMessage, true},
      // found while working: zero divisors, range, division by a sum, exploding products
      {S, "3÷0", kDivisionByZero, false},
      {S, "x÷(x-x)", kDivisionByZero, false},
      {S, "3/0×x", kDivisionByZero, false},
      // a term over 0 alone, where no step would divide by it, is refused as well
      {S, "3/0x", kDivisionByZero, false},
      {S, "1/0", kDivisionByZero, false},
      {S, "0/0", kDivisionByZero, false},
      {S, "3/0.0x^2", kDivisionByZero, false},
      {S, "3/0x+1", kDivisionByZero, false},
      {S, "[2×(3/0x)]", kDivisionByZero, false},
      // a term over 0 in an equation is refused before any step, as in the simplifier
      {Lin, "3/0x=1", kDivisionByZero, true},
      {Lin, "x=1/0", kDivisionByZero, true},
      {Q, "x^2=3/0", kDivisionByZero, true},
      {Q, "3/0x^2=1", kDivisionByZero, true},
      {S, "6÷(x+1)", kDivideBySum, false},
      {S, "99999999999×99999999999", kOutOfRange, false},
      {S, exploding, kTooManyTerms, false},
      {Q, "x^2÷0=1", kDivisionByZero, false},
      {Lin, "x÷0=1", kDivisionByZero, false},
      {Lin, "2x=1÷(x+1)", kDivideBySum, false},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    auto w = make(c.window);
    w->type(c.keys + "\r");
    ASSERT_FALSE(w->lines().isEmpty());
    EXPECT_EQ(w->lines().last(), c.message);
    EXPECT_EQ(w->inputLine, c.keepsLine ? c.keys : QString());
    EXPECT_TRUE((w->engine.termListA.isEmpty() && w->engine.factorList.isEmpty() && w->engine.slotList.isEmpty()) ||
                c.window == Lin);
    // The next line is worked as usual.
    const QString next = c.window == S ? "2x+x" : c.window == Q ? "x^2=9" : "2x=4";
    const QString answer = c.window == S ? "=3x" : c.window == Q ? blanks(28) + "x2=-3" : blanks(29) + "x=+2";
    w->type("c" + next + "\r");
    EXPECT_EQ(w->lines().last(), answer);
  }
}

// The simplifier prints no step for a term over 0: not "=3/0x" nor "=3x/0".
TEST(BadInput, ZeroDenominatorPrintsNoStep) {
  for (const char* keys : {"3/0x", "1/0", "3/0x+1"}) {
    整式方程器 w;
    w.type(QString(keys) + "\r");
    EXPECT_EQ(w.lines(), (QStringList{keys, kDivisionByZero})) << keys;
  }
}

TEST(BadInput, RefusedLineCanBeCorrectedWithBackspace) {
  整式方程器 w;
  w.type("2x+(x+1))\r");
  EXPECT_EQ(w.lines().last(), kBracketsMessage);
  w.type("\b\r");
  EXPECT_EQ(w.lines().last(), "=3x+1");
}

TEST(BadInput, RuntimeErrorEndsTheLineAndTheNextKeyStartsANewOne) {
  一元一次方程器 w;
  w.type("x÷0=1\r2x=4\r");
  EXPECT_EQ(w.lines().last(), blanks(29) + "x=+2");
}

TEST(BadInput, ErrorOnTheRightSideShowsOnlyTheEquationAndTheMessage) {
  一元二次方程器 w;
  w.type("x^2=[x+1]÷[x-x]\r");
  EXPECT_EQ(w.lines(), (QStringList{blanks(27) + "x^2=[x+1]÷[x-x]", kDivisionByZero}));
}

TEST(BadInput, LongLinesAreStillPrinted) {
  一元一次方程器 w;
  const QString left = "x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x";  // longer than the 30 columns before "="
  w.type(left + "=17\r");
  EXPECT_EQ(w.lines().first(), left + "=17");
  EXPECT_EQ(w.lines().last(), blanks(29) + "x=+1");
}

}  // namespace
}  // namespace kv::eq

namespace kv::eq {
namespace {

// Any sequence of keys: nothing escapes, nothing hangs, and a good line still works afterwards.
TEST(BadInput, RandomKeySequencesNeverFail) {
  const QString alphabet = "0123456789.+-*\\/()[]{}^:=xX\b";
  std::mt19937 rnd(2026);
  for (int i = 0; i < 3000; ++i) {
    QString keys;
    const int n = std::uniform_int_distribution<int>(1, 18)(rnd);
    for (int k = 0; k < n; ++k)
      keys += alphabet[std::uniform_int_distribution<int>(0, static_cast<int>(alphabet.size()) - 1)(rnd)];
    for (const WindowKind kind : {S, Q, Lin}) {
      auto w = make(kind);
      w->type(keys + "\r");
      w->type("c2x=4\r");
      if (kind == Lin) {
        EXPECT_EQ(w->lines().last(), blanks(29) + "x=+2") << keys.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace kv::eq
