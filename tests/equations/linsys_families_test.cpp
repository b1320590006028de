// Seeded checks of 二元一次方程器 on the forms that once broke its working or its verdicts: number
// groups before and inside a square bracket with x, a negative group after "－" as a factor, a÷bx,
// roots whose decimals are long, nested parentheses, two signs in a row, a divisor that is 0;
// systems whose first equation is not linear in y, in which y cancels, with a second equation that
// is not linear, with numbers near the end of the exact range.  The oracle (GMP, its own reader)
// decides: every answer satisfies the typed equations, every refusal is of an input without one
// linear answer and names its reason, every line of a working is a whole equation.
#include "linsys_generator.h"
#include "equations/linsyswindow.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <random>

namespace kv::eq {
namespace {

using namespace oracle;

// The refusals an input may get, by the words at the transcript's end.
const std::pair<ls::Refusal, const char*> kReasons[] = {
    {ls::Refusal::NotLinear, "not linear"},
    {ls::Refusal::DivisorZero, "divisor 0"},
    {ls::Refusal::CheckEquation, "unclear form"},
    {ls::Refusal::NoSolution, "no solution"},
    {ls::Refusal::EverySolution, "every x"},
    {ls::Refusal::SystemNoSolution, "system: no solution"},
    {ls::Refusal::SystemEverySolution, "system: every pair"},
    {ls::Refusal::TooLarge, "too large"},
    {ls::Refusal::NoSystem, "no system"},
    {ls::Refusal::BracketsIncomplete, "brackets"},
};
std::optional<ls::Refusal> reasonOf(const QString& transcript) {
  for (const auto& [r, name] : kReasons)
    if (transcript.endsWith(ls::refusalText(r))) return r;
  return std::nullopt;
}
const char* nameOf(ls::Refusal r) {
  for (const auto& [k, name] : kReasons)
    if (k == r) return name;
  return "?";
}

Piece negatedPiece(const Piece& p) { return {"-" + p.text, negated(p.fn)}; }
// a ± b, written with one sign: b's own leading "－" turns the sign over (two signs in a row are a
// form of their own, below).  b is one term when the sign is "－".
Piece joined(const Piece& a, const Piece& b, bool minus) {
  const bool negativeB = b.text.startsWith("-");
  const bool written = negativeB ? !minus : minus;
  return {a.text + (written ? "-" : "+") + (negativeB ? b.text.mid(1) : b.text), add(a.fn, b.fn, minus ? -1 : 1)};
}
// A numeric group that may be negative or 0 (P−Q with P < Q).
Piece anyGroup(std::mt19937& rng) {
  const Num p = wholeNumber(rng), q = wholeNumber(rng);
  const bool minus = std::uniform_int_distribution<int>(0, 1)(rng);
  return {"(" + p.text + (minus ? "-" : "+") + q.text + ")", constant(minus ? mpq_class(p.value - q.value)
                                                                              : mpq_class(p.value + q.value))};
}

// A term of the families above, as a pupil types it, with its exact function.
Piece familyTerm(std::mt19937& rng, int kind) {
  std::uniform_int_distribution<int> coin(0, 1);
  const Piece g = xPlus(rng);
  const Num a = wholeNumber(rng);
  switch (kind) {
    case 0: {  // a number group before a square bracket with x: (P±Q)×[x±B], (P±Q)[x±B]
      const Piece n = anyGroup(rng);
      return {n.text + (coin(rng) ? "*" : "") + "[" + g.text + "]", mul(n.fn, g.fn)};
    }
    case 1: {  // number groups inside it: [(x±B)±(P±Q)±(P±Q)], [A(x±B)±(P±Q)]
      const Piece n = anyGroup(rng), m = anyGroup(rng);
      if (coin(rng)) {
        const Piece inner = joined(joined({"(" + g.text + ")", g.fn}, n, coin(rng)), m, coin(rng));
        return {"[" + inner.text + "]", inner.fn};
      }
      const Piece inner = joined({a.text + "(" + g.text + ")", mul(constant(a.value), g.fn)}, n, coin(rng));
      return {"[" + inner.text + "]", inner.fn};
    }
    case 2: {  // a group, perhaps negative, as the factor of a bracket with x: (P−Q)(x±B), (P−Q)[x±B]
      const Piece n = anyGroup(rng);
      return coin(rng) ? Piece{n.text + "(" + g.text + ")", mul(n.fn, g.fn)}
                       : Piece{n.text + "[" + g.text + "]", mul(n.fn, g.fn)};
    }
    case 3: {  // nested parentheses: ((x±B)), (A(x±B)±C), ((x±B)±(P±Q))
      const Num c = randomNumber(rng, false);
      const int shape = std::uniform_int_distribution<int>(0, 2)(rng);
      if (shape == 0) return {"((" + g.text + "))", g.fn};
      if (shape == 1)
        return {"(" + a.text + "(" + g.text + ")+" + c.text + ")", add(mul(constant(a.value), g.fn), constant(c.value))};
      const Piece n = anyGroup(rng);
      return {"((" + g.text + ")-" + n.text + ")", add(g.fn, n.fn, -1)};
    }
    default: {  // a÷bx
      const Num b = randomNumber(rng, true);
      return {a.text + "\\" + b.text + "x", div(constant(a.value), mul(constant(b.value), xFn()))};
    }
  }
}

// One equation of the families: a family term with numbers and x terms around it.
void familyEquation(std::mt19937& rng, Piece& l, Piece& r) {
  std::uniform_int_distribution<int> kind(0, 4), coin(0, 3), count(0, 2);
  l = familyTerm(rng, kind(rng));
  // A "－" before it makes a negative group after "－" a factor (-(1-3)[x+1]).
  if (coin(rng) == 0) l = negatedPiece(l);
  for (int n = count(rng); n > 0; --n) {
    const Num k = randomNumber(rng, false);
    const Piece t = coin(rng) == 0 ? Piece{"x", xFn()} : Piece{k.text, constant(k.value)};
    // Before the sum so far only with "＋": "－" there would subtract its first term alone.
    l = coin(rng) < 2 ? joined(t, l, false) : joined(l, t, coin(rng) < 2);
  }
  const Num c = randomNumber(rng, false);
  r = coin(rng) == 0 ? joined({"x", xFn()}, {c.text, constant(c.value)}, coin(rng) < 2)
                     : Piece{c.text, constant(c.value)};
}

// Long decimals: 2^k·x = C, C÷x = N near the end of the range, x÷0, two signs in a row, three
// nested parentheses.  `expected`: the refusal the form must get, if any.
void edgeEquation(std::mt19937& rng, Piece& l, Piece& r, std::optional<ls::Refusal>& expected) {
  std::uniform_int_distribution<int> kind(0, 5), coin(0, 1);
  const Num c = randomNumber(rng, true), b = wholeNumber(rng);
  expected.reset();
  r = {c.text, constant(c.value)};
  switch (kind(rng)) {
    case 0: {
      // 2^19·x = 1 gives x = 0.0000019073486328125: more digits than 18.
      mpz_class p = 1;
      const int k = std::uniform_int_distribution<int>(15, 40)(rng);
      for (int i = 0; i < k && p < mpz_class("10000000000"); ++i) p *= coin(rng) ? 2 : 5;
      const Num whole = wholeNumber(rng);
      l = {QString::fromStdString(p.get_str()) + "x", mul(constant(mpq_class(p)), xFn())};
      r = {whole.text, constant(whole.value)};
      break;
    }
    case 1: {
      const mpz_class n = mpz_class("9223372036854775807") - std::uniform_int_distribution<int>(0, 999)(rng);
      l = {QString::fromStdString(n.get_str()) + (coin(rng) ? "/x" : "\\x"), div(constant(mpq_class(n)), xFn())};
      r = {b.text, constant(b.value)};
      break;
    }
    case 2: {  // a divisor that is 0 whatever x is
      const Piece g = xPlus(rng);
      l = coin(rng) ? Piece{"x\\(" + b.text + "-" + b.text + ")", constant(0)}
                    : Piece{"[" + g.text + "]\\0", constant(0)};
      expected = ls::Refusal::DivisorZero;
      break;
    }
    case 3:  // two signs in a row
      l = {QString("x") + (coin(rng) ? "+-" : "--") + b.text, constant(0)};
      expected = ls::Refusal::CheckEquation;
      break;
    case 4: {  // three parentheses one inside another: each pair only holds the next
      const Piece g = xPlus(rng);
      l = {"(((" + g.text + ")))", g.fn};
      break;
    }
    default: {  // a number beyond the exact range
      l = {"x+" + QString("1") + QString(20, u'0'), constant(0)};
      expected = ls::Refusal::TooLarge;
      break;
    }
  }
}

TEST(LinsysFamilies, OneEquationOfEveryFamily) {
  std::mt19937 rng(35011);
  int total = 0, solved = 0, wrong = 0, refusedWrongly = 0;
  std::map<std::string, int> refused;
  for (int round = 0; round < 8000; ++round) {
    Piece l, r;
    std::optional<ls::Refusal> expected;
    if (round % 4 == 3) edgeEquation(rng, l, r, expected);
    else familyEquation(rng, l, r);
    if (round % 2) std::swap(l, r);
    const QString keys = l.text + "=" + r.text;
    int deg = 0;
    const std::optional<mpq_class> want = expected ? std::nullopt : oneAnswer(l.fn, r.fn, deg);
    二元一次方程器 w;
    w.key(u'c');
    w.type(keys + "g");
    const QString working = w.screenText;
    ++total;
    expectWholeLines(working, keys);
    if (const auto reason = reasonOf(working)) {
      ++refused[nameOf(*reason)];
      if (want) {
        ++refusedWrongly;
        ADD_FAILURE() << "refused " << keys.toStdString() << " (x=" << want->get_str() << ")\n" << working.toStdString();
      } else if (expected) {
        // A form refused for what it is, before any working.
        EXPECT_EQ(*reason, *expected) << keys.toStdString() << "\n" << working.toStdString();
        EXPECT_FALSE(working.contains("\r\n")) << keys.toStdString() << "\n" << working.toStdString();
      } else if (deg >= 2) {
        EXPECT_EQ(*reason, ls::Refusal::NotLinear) << keys.toStdString() << "\n" << working.toStdString();
      } else {
        // No one answer: x cancels, or its root makes a divisor 0.
        EXPECT_TRUE(*reason == ls::Refusal::NoSolution || *reason == ls::Refusal::EverySolution)
            << keys.toStdString() << "\n" << working.toStdString();
      }
      continue;
    }
    const QString answer = working.split("\r\n").last().trimmed();
    const auto got = answer.startsWith("x=") ? exact(answer.mid(2).split(u'=').first()) : std::nullopt;
    const auto left = got ? Oracle(typed(l.text), *got).run() : std::nullopt;
    const auto right = got ? Oracle(typed(r.text), *got).run() : std::nullopt;
    if (!want || !got || *got != *want || !left || !right || *left != *right) {
      ++wrong;
      ADD_FAILURE() << "answer " << answer.toStdString() << " for " << keys.toStdString() << "\n"
                    << working.toStdString();
      continue;
    }
    expectStepsHold(working, *got, std::nullopt, keys);
    ++solved;
  }
  std::printf("equation families: %d typed, %d solved exactly, %d wrong, %d refused with one answer; refused:", total,
              solved, wrong, refusedWrongly);
  for (const auto& [name, n] : refused) std::printf(" %s %d,", name.c_str(), n);
  std::printf("\n");
  EXPECT_GT(solved, 4000);
}

// --- systems ----------------------------------------------------------------------------------------

// An equation a·x + b·y = c with its text; `linear` false for a form of degree 2 in y.
struct SysEquation {
  mpq_class a, b, c;
  QString text;
  bool linear = true;
};

QString term(const mpq_class& k, const QString& letter, bool first) {
  const QString m = QString::fromStdString(mpq_class(abs(k)).get_str()) + letter;
  if (k < 0) return "-" + m;
  return first ? m : "+" + m;
}

// A plain linear equation in x and y with both coefficients, perhaps near the end of the range.
SysEquation plainEquation(std::mt19937& rng, bool large) {
  std::uniform_int_distribution<int> coef(-9, 9), coin(0, 1);
  mpq_class a = coef(rng), b = coef(rng);
  if (a == 0) a = 2;
  if (b == 0) b = -1;
  mpq_class c = std::uniform_int_distribution<int>(-50, 50)(rng);
  if (large) {
    a = 1;
    b = coin(rng) ? 1 : -1;
    c = mpq_class(mpz_class("4611686018427387904")) - std::uniform_int_distribution<int>(0, 99999)(rng);
  }
  return {a, b, c, term(a, "x", true) + term(b, "y", false) + "=" + QString::fromStdString(c.get_str())};
}

// A first equation in which y cancels: A x + 0y = C, A x + y = y + C, A x + B y − B y = C,
// A x + B(y + D) − B y = C.
SysEquation withoutY(std::mt19937& rng) {
  const Num a = randomNumber(rng, true), c = randomNumber(rng, false), b = wholeNumber(rng);
  const Num d = wholeNumber(rng);
  switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0: return {a.value, 0, c.value, a.text + "x+0y=" + c.text};
    case 1: return {a.value, 0, c.value, a.text + "x+y=y+" + c.text};
    case 2: return {a.value, 0, c.value, a.text + "x+" + b.text + "y-" + b.text + "y=" + c.text};
    default:  // A x + B(y + D) − B y = C: y cancels once the bracket is multiplied out
      return {a.value, 0, c.value - b.value * d.value,
              a.text + "x+" + b.text + "(y+" + d.text + ")-" + b.text + "y=" + c.text};
  }
}

// An equation of degree 2 in y: x + y×y = C, x + A y×y − y = C, x + y(y + B) = C.
SysEquation notLinearInY(std::mt19937& rng) {
  const Num a = wholeNumber(rng), b = wholeNumber(rng), c = wholeNumber(rng);
  SysEquation e{0, 0, 0, {}, false};
  switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0: e.text = "x+y*y=" + c.text; break;
    case 1: e.text = "x+" + a.text + "y*y-y=" + c.text; break;
    default: e.text = "x+y(y+" + b.text + ")=" + c.text; break;
  }
  return e;
}

TEST(LinsysFamilies, SystemsOfEveryFamily) {
  std::mt19937 rng(35022);
  int total = 0, solved = 0, wrong = 0, refusedWrongly = 0, answeredNotLinear = 0;
  std::map<std::string, int> refused;
  for (int round = 0; round < 3000; ++round) {
    const int family = round % 5;
    SysEquation e1, e2;
    switch (family) {
      case 0: e1 = notLinearInY(rng), e2 = plainEquation(rng, false); break;
      case 1: e1 = withoutY(rng), e2 = plainEquation(rng, false); break;
      case 2: e1 = plainEquation(rng, false), e2 = notLinearInY(rng); break;
      case 3: {
      // Near the end of the range: x ± y = N with N about 2^62, then x ± y = M.
      e1 = plainEquation(rng, true);
      const mpq_class m = mpq_class(mpz_class("3037000499")) * std::uniform_int_distribution<int>(-9, 9)(rng);
      const mpq_class b = std::uniform_int_distribution<int>(0, 1)(rng) ? 1 : -1;
      e2 = {1, b, m, term(1, "x", true) + term(b, "y", false) + "=" + QString::fromStdString(m.get_str())};
      break;
    }
      default: e1 = withoutY(rng), e2 = withoutY(rng); break;
    }
    const bool linear = e1.linear && e2.linear;
    const bool unique = linear && e1.a * e2.b - e1.b * e2.a != 0 && (e1.b != 0 || e2.b != 0);
    二元一次方程器 w;
    w.key(u'c');
    w.type(e1.text + "\r" + e2.text + (round % 2 ? "\r" : "g"));
    const QString trace = e1.text + " ; " + e2.text;
    ++total;
    expectWholeLines(w.screenText, trace);
    const QString view = w.solvedText.isEmpty() ? w.screenText : w.solvedText;
    if (!view.endsWith("是方程组的解！")) {
      const auto reason = reasonOf(view);
      ASSERT_TRUE(reason.has_value()) << trace.toStdString() << "\n" << view.toStdString();
      ++refused[nameOf(*reason)];
      if (unique) {
        ++refusedWrongly;
        ADD_FAILURE() << "refused " << trace.toStdString() << "\n" << w.screenText.toStdString();
      } else if (!linear) {
        // Refused as not linear, before any working: the first equation alone, or the two lines.
        EXPECT_EQ(*reason, ls::Refusal::NotLinear) << trace.toStdString() << "\n" << view.toStdString();
        EXPECT_LE(view.count("\r\n"), 2) << trace.toStdString() << "\n" << view.toStdString();
      } else if (e1.b == 0 && e2.b == 0) {
        EXPECT_EQ(*reason, ls::Refusal::NoSystem) << trace.toStdString() << "\n" << view.toStdString();
      } else {
        EXPECT_TRUE(*reason == ls::Refusal::SystemNoSolution || *reason == ls::Refusal::SystemEverySolution)
            << trace.toStdString() << "\n" << view.toStdString();
      }
      continue;
    }
    const auto [x, y] = printedAnswer(view);
    bool holds = x && y && unique;
    for (const QString& eq : {typed(e1.text), typed(e2.text)}) {
      const QStringList sides = eq.split(u'=');
      const auto l = holds ? Oracle(sides[0], *x, *y).run() : std::nullopt;
      const auto r = holds ? Oracle(sides[1], *x, *y).run() : std::nullopt;
      holds = holds && l && r && *l == *r;
    }
    if (!linear) ++answeredNotLinear;
    if (!holds) {
      ++wrong;
      ADD_FAILURE() << "answer for " << trace.toStdString() << "\n" << w.solvedTextWide.toStdString();
      continue;
    }
    expectStepsHold(w.solvedTextWide, *x, *y, trace);
    ++solved;
  }
  std::printf("system families: %d typed, %d solved exactly, %d wrong, %d not linear answered, %d refused with one "
              "solution; refused:",
              total, solved, wrong, answeredNotLinear, refusedWrongly);
  for (const auto& [name, n] : refused) std::printf(" %s %d,", name.c_str(), n);
  std::printf("\n");
  EXPECT_EQ(answeredNotLinear, 0);
  EXPECT_GT(solved, 500);
}

}  // namespace
}  // namespace kv::eq
