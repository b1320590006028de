// A seeded sweep of systems in 二元一次方程器 over the forms a pupil types: long equations with
// brackets three deep, fractions and bars; a÷by and a÷b(…) in either equation; letters in
// divisors; the substitution form x=ky＋c; coefficients of 10 to 18 digits; equations that are
// multiples of each other.  The generator keeps its own exact record of each equation (GMP), and
// the independent oracle reads every printed answer, verdict and working line.  KV_LINSYS_SWEEP
// sets a larger count for a run by hand.
#include "linsys_generator.h"
#include "equations/linsysexact.h"
#include "equations/linsyswindow.h"

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace kv::eq {
namespace {

using namespace oracle;

// L − R of what the generator typed: a·x + b·y + c + rY/y + rX/x + q·x/y.
struct Lin {
  mpq_class a, b, c, rY, rX, q;
};
Lin scaled(const Lin& v, const mpq_class& k) { return {k * v.a, k * v.b, k * v.c, k * v.rY, k * v.rX, k * v.q}; }
Lin plus(const Lin& u, const Lin& v, int sign = 1) {
  return {u.a + sign * v.a, u.b + sign * v.b, u.c + sign * v.c, u.rY + sign * v.rY, u.rX + sign * v.rX,
          u.q + sign * v.q};
}
struct Part {
  QString text;  // ASCII keys
  Lin v;
};

// An equation as typed and what it is: a·x + b·y = c once cleared, with the divisors (a·x + b·y
// + c) that must not be 0 at an answer, or not linear.
struct Eq {
  QString text;
  bool linear = true;
  mpq_class a, b, c;
  std::vector<std::array<mpq_class, 3>> divisors;
};

int pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

Part letterTerm(std::mt19937& rng, char letter) {
  const Num k = randomNumber(rng, true);
  const QString l(QChar::fromLatin1(letter));
  Lin v;
  (letter == 'x' ? v.a : v.b) = k.value;
  if (k.value == 1 && pick(rng, 0, 1)) return {l, v};
  return {k.text + l, v};
}
Part constTerm(std::mt19937& rng) {
  const Num k = randomNumber(rng, true);
  Lin v;
  v.c = k.value;
  return {k.text, v};
}
Part simpleTerm(std::mt19937& rng) {
  switch (pick(rng, 0, 2)) {
    case 0: return letterTerm(rng, 'x');
    case 1: return letterTerm(rng, 'y');
    default: return constTerm(rng);
  }
}
// Terms joined by signs; the first may open with "－" or "＋".
Part joinedTerms(std::mt19937& rng, int n, Part (*term)(std::mt19937&)) {
  Part out;
  for (int i = 0; i < n; ++i) {
    const Part t = term(rng);
    const bool minus = pick(rng, 0, 2) == 0;
    if (i == 0) out = minus ? Part{"-" + t.text, scaled(t.v, -1)} : pick(rng, 0, 4) ? t : Part{"+" + t.text, t.v};
    else out = {out.text + (minus ? "-" : "+") + t.text, plus(out.v, t.v, minus ? -1 : 1)};
  }
  return out;
}
Part inner(std::mt19937& rng) { return joinedTerms(rng, pick(rng, 2, 3), simpleTerm); }

// A term of a long equation: a plain term, k(…), […], (…)/n, a term over a bracket, a÷b(…),
// brackets three deep.
Part richTerm(std::mt19937& rng) {
  const Num k = wholeNumber(rng);
  switch (pick(rng, 0, 10)) {
    case 0:
    case 1:
    case 2: return simpleTerm(rng);
    case 3: {
      const Part in = inner(rng);
      return {k.text + "(" + in.text + ")", scaled(in.v, k.value)};
    }
    case 4: {  // [k(…) ± term]
      const Part in = inner(rng), t = simpleTerm(rng);
      const bool minus = pick(rng, 0, 1);
      return {"[" + k.text + "(" + in.text + ")" + (minus ? "-" : "+") + t.text + "]",
              plus(scaled(in.v, k.value), t.v, minus ? -1 : 1)};
    }
    case 5: {  // (…)/n or a letter over n
      const Num n = wholeNumber(rng);
      if (pick(rng, 0, 1)) {
        const Part in = inner(rng);
        return {"(" + in.text + ")/" + n.text, scaled(in.v, 1 / n.value)};
      }
      const char l = pick(rng, 0, 1) ? 'x' : 'y';
      Lin v;
      (l == 'x' ? v.a : v.b) = 1 / n.value;
      return {QString(QChar::fromLatin1(l)) + "/" + n.text, v};
    }
    case 6: {  // a÷b(…): a÷b times the bracket
      const Num a = wholeNumber(rng), b = wholeNumber(rng);
      const Part in = inner(rng);
      return {a.text + "\\" + b.text + "(" + in.text + ")", scaled(in.v, a.value / b.value)};
    }
    case 7: {  // three deep
      const Part in = inner(rng);
      if (pick(rng, 0, 1)) return {"(((" + in.text + ")))", in.v};
      return {"[((" + in.text + "))]", in.v};
    }
    case 8: {  // k[m(… (…) …) ± c]: three deep with factors
      const Num m = wholeNumber(rng);
      const Part deepest = inner(rng), t = simpleTerm(rng), c = constTerm(rng);
      const Part mid{"(" + t.text + "+(" + deepest.text + "))", plus(t.v, deepest.v)};
      return {k.text + "[" + m.text + mid.text + "-" + c.text + "]",
              scaled(plus(scaled(mid.v, m.value), c.v, -1), k.value)};
    }
    case 9: {  // k×(…)
      const Part in = inner(rng);
      return {k.text + "*(" + in.text + ")", scaled(in.v, k.value)};
    }
    default: {  // a term over a numeric bracket: 2x/(3+4), 2/3/(9-1)
      const Part t = simpleTerm(rng);
      const Num p = wholeNumber(rng), q = wholeNumber(rng);
      const bool minus = p.value != q.value && pick(rng, 0, 1);
      const mpq_class d = minus ? mpq_class(p.value - q.value) : mpq_class(p.value + q.value);
      return {t.text + "/(" + p.text + (minus ? "-" : "+") + q.text + ")", scaled(t.v, 1 / d)};
    }
  }
}

// The record of L = R once cleared, from the generator's own account.
Eq recordOf(const QString& text, const Lin& d) {
  Eq e;
  e.text = text;
  const int odd = (d.rY != 0) + (d.rX != 0) + (d.q != 0);
  if (odd == 0) {
    e.a = d.a, e.b = d.b, e.c = -d.c;
  } else if (odd > 1 || d.a != 0 || d.b != 0) {
    // Cleared of y (or x), the other terms are multiplied into a second letter.
    e.linear = false;
  } else if (d.rY != 0) {  // c·y + rY = 0
    e.a = 0, e.b = d.c, e.c = -d.rY;
    e.divisors.push_back({0, 1, 0});
  } else if (d.rX != 0) {  // c·x + rX = 0
    e.a = d.c, e.b = 0, e.c = -d.rX;
    e.divisors.push_back({1, 0, 0});
  } else {  // q·x + c·y = 0
    e.a = d.q, e.b = d.c, e.c = 0;
    e.divisors.push_back({0, 1, 0});
  }
  return e;
}
// Sides of n terms in all, each side at least one.
// A line a pupil types fits the window: at most 60 characters.
// Now and then one side is x or y alone.
Eq longEquation(std::mt19937& rng, int lo, int hi, Part (*term)(std::mt19937&) = richTerm) {
  for (;;) {
    const int n = pick(rng, lo, hi), left = pick(rng, 1, n - 1), alone = pick(rng, 0, 9);
    Part l = joinedTerms(rng, left, term), r = joinedTerms(rng, n - left, term);
    if (alone < 2) {
      const char letter = pick(rng, 0, 1) ? 'x' : 'y';
      Lin v;
      (letter == 'x' ? v.a : v.b) = 1;
      (alone == 0 ? l : r) = {QString(QChar::fromLatin1(letter)), v};
    }
    if (l.text.size() + r.text.size() + 1 <= 60) return recordOf(l.text + "=" + r.text, plus(l.v, r.v, -1));
  }
}

// a÷by (or a÷bx) among other terms, or alone with numbers: not linear with another letter.
Eq divisorLetterEquation(std::mt19937& rng) {
  const Num a = wholeNumber(rng), b = wholeNumber(rng), c = wholeNumber(rng);
  Lin v;
  switch (pick(rng, 0, 6)) {
    case 0: {  // x ± a÷by = c
      const bool minus = pick(rng, 0, 1);
      v.a = 1, v.rY = (minus ? -1 : 1) * a.value / b.value, v.c = -c.value;
      return recordOf("x" + QString(minus ? "-" : "+") + a.text + "\\" + b.text + "y=" + c.text, v);
    }
    case 1:  // a÷bx ± y = c
      v.rX = a.value / b.value, v.b = 1, v.c = -c.value;
      return recordOf(a.text + "\\" + b.text + "x+y=" + c.text, v);
    case 2:  // a÷by = c: y alone in a divisor
      v.rY = a.value / b.value, v.c = -c.value;
      return recordOf(a.text + "\\" + b.text + "y=" + c.text, v);
    case 3:  // x/y = c
      v.q = 1, v.c = -c.value;
      return recordOf("x/y=" + c.text, v);
    case 4:  // x/y + x = c: x elsewhere
      v.q = 1, v.a = 1, v.c = -c.value;
      return recordOf("x/y+x=" + c.text, v);
    case 5: {  // a÷(x ± y) = c
      const bool minus = pick(rng, 0, 1);
      Eq e;
      e.text = a.text + "\\(x" + (minus ? "-" : "+") + "y)=" + c.text;
      e.a = c.value, e.b = (minus ? -1 : 1) * c.value, e.c = a.value;
      e.divisors.push_back({1, minus ? -1 : 1, 0});
      return e;
    }
    default:  // a÷y = c with a bar
      v.rY = a.value, v.c = -c.value;
      return recordOf(a.text + "/y=" + c.text, v);
  }
}

// x = k·y ± c or y = k·x ± c, as a textbook writes the substitution form.
Eq substitution(std::mt19937& rng) {
  const Num k = randomNumber(rng, true), c = randomNumber(rng, true);
  const bool yFirst = pick(rng, 0, 1), minus = pick(rng, 0, 1);
  const QString lhs = yFirst ? "y" : "x", other = yFirst ? "x" : "y";
  Lin v;
  (yFirst ? v.b : v.a) = 1;
  (yFirst ? v.a : v.b) = -k.value;
  v.c = (minus ? 1 : -1) * c.value;
  return recordOf(lhs + "=" + k.text + other + (minus ? "-" : "+") + c.text, v);
}

QString digits(std::mt19937& rng, int n) {
  QString s = QString::number(pick(rng, 1, 9));
  while (s.size() < n) s += QString::number(pick(rng, 0, 9));
  return s;
}
// x ± N·y = M with N of 10 to 18 digits, and a plain second equation.
std::pair<Eq, Eq> largeSystem(std::mt19937& rng) {
  const QString n = digits(rng, pick(rng, 10, 18)), m = digits(rng, pick(rng, 1, 12));
  const mpq_class N(mpz_class(n.toStdString())), M(mpz_class(m.toStdString()));
  const bool minus = pick(rng, 0, 1), xFirst = pick(rng, 0, 1);
  Eq e1;
  const mpq_class s = minus ? -1 : 1;
  if (xFirst) e1 = {"x" + QString(minus ? "-" : "+") + n + "y=" + m, true, 1, s * N, M, {}};
  else e1 = {n + "x" + QString(minus ? "-" : "+") + "y=" + m, true, N, s, M, {}};
  const int k = pick(rng, 0, 9);
  Eq e2;
  switch (pick(rng, 0, 2)) {
    case 0: e2 = {"x-y=0", true, 1, -1, 0, {}}; break;
    case 1: e2 = {"x+y=" + QString::number(k), true, 1, 1, k, {}}; break;
    default: e2 = {"2x-y=" + QString::number(k), true, 2, -1, k, {}}; break;
  }
  return {e1, e2};
}

// A multiple of e (every pair solves both) or its left side with another right side (none does).
Eq parallelTo(const Eq& e, std::mt19937& rng) {
  const mpq_class k = pick(rng, 2, 4), c = pick(rng, 0, 1) ? mpq_class(k * e.c) : mpq_class(k * e.c + 1);
  auto termText = [](const mpq_class& v, const char* l, bool first) {
    const QString m = QString::fromStdString(mpq_class(abs(v)).get_str()) + l;
    if (v < 0) return "-" + m;
    return first ? m : "+" + m;
  };
  QString t = (e.a != 0 ? termText(k * e.a, "x", true) : "") + termText(k * e.b, "y", e.a == 0);
  return {t + "=" + (c < 0 ? "-" : "") + QString::fromStdString(mpq_class(abs(c)).get_str()), true, k * e.a,
          k * e.b, c, {}};
}

// The same divisor on both sides, (L)÷D=(R)÷D or y÷x=2÷x: cleared once, L = R with D ≠ 0.
Eq commonDivisor(std::mt19937& rng) {
  Part d = letterTerm(rng, pick(rng, 0, 1) ? 'x' : 'y');
  if (pick(rng, 0, 2)) {
    Part in = inner(rng);
    while (in.v.a == 0 && in.v.b == 0) in = inner(rng);
    d = {"(" + in.text + ")", in.v};
  }
  const Part l = pick(rng, 0, 1) ? inner(rng) : simpleTerm(rng), r = pick(rng, 0, 1) ? inner(rng) : constTerm(rng);
  auto over = [&](const Part& p) {
    return (p.text.size() > 2 && !p.text.startsWith(u'(') ? "(" + p.text + ")" : p.text) + "\\" + d.text;
  };
  Eq e;
  e.text = over(l) + "=" + over(r);
  const Lin diff = plus(l.v, r.v, -1);
  e.a = diff.a, e.b = diff.b, e.c = -diff.c;
  e.divisors.push_back({d.v.a, d.v.b, d.v.c});
  return e;
}

// A bracket over itself, (P)÷(P)=k: P = kP with P ≠ 0, beside the line P = 0 or another.
std::pair<Eq, Eq> selfDivided(std::mt19937& rng) {
  Part p = inner(rng);
  while (p.v.a == 0 || p.v.b == 0) p = inner(rng);
  const int k = pick(rng, 0, 2);
  Eq e2;
  e2.text = "(" + p.text + ")\\(" + p.text + ")=" + QString::number(k);
  e2.a = (1 - k) * p.v.a, e2.b = (1 - k) * p.v.b, e2.c = -(1 - k) * p.v.c;
  e2.divisors.push_back({p.v.a, p.v.b, p.v.c});
  Eq e1;
  if (pick(rng, 0, 3)) e1 = {p.text + "=0", true, p.v.a, p.v.b, -p.v.c, {}};
  else e1 = longEquation(rng, 2, 4, simpleTerm);
  // 1=1 first says nothing of x or y: the window asks for another first equation.
  if (k != 1 && pick(rng, 0, 1)) return {e2, e1};
  return {e1, e2};
}

bool fits(const mpq_class& v) {
  const mpz_class top("9223372036854775807");
  return abs(v.get_num()) <= top && v.get_den() <= top;
}

struct Tally {
  int total = 0, solved = 0, notLinear = 0, none = 0, every = 0, tooLarge = 0, wrong = 0, refusedWrongly = 0,
      brokenLines = 0, disagreements = 0;
};

// Whether the printed outcome is the one the window's reading of the two typed lines comes to:
// the answer, the verdict, or the refusal.  The window shows the steps only where they come to
// that outcome; this counts where the printed one is not it all the same.
bool agreesWithReading(const Eq& e1, const Eq& e2, const QString& view) {
  using namespace ls;
  const ExactEquation p = readExactEquation(typed(e1.text)), q = readExactEquation(typed(e2.text));
  if (const auto why = firstRefusalOf(p, typed(e1.text))) return view.endsWith(refusalText(*why));
  if (const auto why = refusalOf(q, typed(e2.text), true)) return view.endsWith(refusalText(*why));
  const ExactSystem s = solveExact(p, q);
  switch (s.outcome) {
    case ExactSystem::Outcome::None: return view.endsWith(kSystemNoSolution);
    case ExactSystem::Outcome::Every: return view.endsWith(kSystemEverySolution);
    case ExactSystem::Outcome::NoY: return view.endsWith(kNoSystem);
    case ExactSystem::Outcome::One: break;
  }
  if (!fitsWorking(s.x) || !fitsWorking(s.y)) return view.endsWith(kTooLarge);
  const auto [x, y] = printedAnswer(view);
  return x && y && *x == s.x && *y == s.y;
}

const char* kRefusals[] = {"此方程不是一元一次方程！", "此方程组无解！", "此方程组有无数个解！", "数值太大，无法计算！"};

void check(const Eq& e1, const Eq& e2, bool working, Tally& t) {
  二元一次方程器 w;
  w.key(u'c');
  w.type(e1.text + "\r" + e2.text + (working ? "g" : "\r"));
  const QString trace = e1.text + " ; " + e2.text;
  ++t.total;
  const QString wide = w.solvedTextWide.isEmpty() ? w.screenText : w.solvedTextWide;
  const QString view = w.solvedText.isEmpty() ? w.screenText : w.solvedText;
  const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  expectWholeLines(wide, trace);
  for (const QString& line : wide.split("\r\n")) {
    if (line.contains(u'∣')) continue;
    EXPECT_LE(line.trimmed().size(), 100) << trace.toStdString() << "\n" << wide.toStdString();
  }
  if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore)
    ++t.brokenLines;
  if (!agreesWithReading(e1, e2, view)) {
    ++t.disagreements;
    ADD_FAILURE() << "the printed outcome is not the reading's: " << trace.toStdString() << "\n" << wide.toStdString();
  }
  auto fail = [&](const char* what) {
    ++t.wrong;
    ADD_FAILURE() << what << ": " << trace.toStdString() << "\n" << wide.toStdString();
  };
  if (!e1.linear || !e2.linear) {
    ++t.notLinear;
    // Refused as not linear, before any working: a refused first equation and the words on one
    // line, a refused second one on its own line under the brace and the words under it.
    if (!view.endsWith(kRefusals[0])) return fail("a system that is not linear, not refused as such");
    const QStringList lines = view.split("\r\n");
    const QString last = lines.last().trimmed();
    if (!e1.linear) {
      if (!last.startsWith(typed(e1.text))) fail("refused after some working");
    } else if (lines.size() != 3 || !lines[1].endsWith("∣ " + typed(e2.text)) || last != kRefusals[0]) {
      fail("refused after some working");
    }
    return;
  }
  if (e1.a == 0 && e1.b == 0) {
    // Cleared, the first equation holds neither x nor y (5÷(x＋y)=4÷(x＋y)): no system is formed.
    if (!view.endsWith(" 此方程不能组成二元一次方程! ")) fail("a first equation without x or y");
    return;
  }
  const mpq_class det = e1.a * e2.b - e2.a * e1.b;
  std::optional<std::pair<mpq_class, mpq_class>> answer;
  bool every = false;
  if (det != 0) {
    const mpq_class x = (e1.c * e2.b - e2.c * e1.b) / det, y = (e1.a * e2.c - e2.a * e1.c) / det;
    answer = {x, y};
    for (const Eq* e : {&e1, &e2})
      for (const auto& d : e->divisors)
        if (d[0] * x + d[1] * y + d[2] == 0) answer.reset();
  } else {
    every = e1.a * e2.c - e2.a * e1.c == 0 && e1.b * e2.c - e2.b * e1.c == 0;
    // Every point of the line, unless a divisor is 0 all along it: a divisor d·(x, y, 1) is 0
    // along a·x + b·y = c when it is a multiple of a·x + b·y − c.
    const Eq& line = e1.a != 0 || e1.b != 0 ? e1 : e2;
    for (const Eq* e : {&e1, &e2})
      for (const auto& d : e->divisors)
        if (d[0] * line.b == d[1] * line.a && d[0] * -line.c == d[2] * line.a && d[1] * -line.c == d[2] * line.b)
          every = false;
  }
  if (!answer) {
    if (e1.b == 0 && e2.b == 0) return;  // no y in either: said of the equations
    const char* expected = det == 0 && every ? kRefusals[2] : kRefusals[1];
    if (!view.endsWith(expected)) return fail("verdict");
    ++(det == 0 && every ? t.every : t.none);
    return;
  }
  if (!view.endsWith("是方程组的解！")) {
    if (view.endsWith(kRefusals[3]) && (!fits(answer->first) || !fits(answer->second))) {
      ++t.tooLarge;
      // Said before any value: no x without its y.
      EXPECT_FALSE(view.contains("∣ x=")) << trace.toStdString() << "\n" << view.toStdString();
      return;
    }
    ++t.refusedWrongly;
    ADD_FAILURE() << "refused: " << trace.toStdString() << "\n" << wide.toStdString();
    return;
  }
  const auto [x, y] = printedAnswer(view);
  if (!x || !y || *x != answer->first || *y != answer->second) return fail("answer");
  // Both typed equations hold at the printed answer, read by the oracle apart from the record.
  for (const QString& eq : {typed(e1.text), typed(e2.text)}) {
    const QStringList sides = eq.split(u'=');
    const auto l = Oracle(sides[0], *x, *y).run(), r = Oracle(sides[1], *x, *y).run();
    if (!l || !r || *l != *r) return fail("the typed equation does not hold");
  }
  expectStepsHold(wide, *x, *y, trace);
  ++t.solved;
}

std::pair<Eq, Eq> randomSystem(std::mt19937& rng, int family) {
  switch (family) {
    case 0: return {longEquation(rng, 5, 10), longEquation(rng, 5, 10)};
    case 1: return {substitution(rng), pick(rng, 0, 1) ? longEquation(rng, 2, 4) : substitution(rng)};
    case 2: return {divisorLetterEquation(rng), longEquation(rng, 2, 4, simpleTerm)};
    case 3: return {longEquation(rng, 2, 4, simpleTerm), divisorLetterEquation(rng)};
    case 4: return largeSystem(rng);
    case 5: return {longEquation(rng, 3, 6), longEquation(rng, 2, 5)};
    case 7: return pick(rng, 0, 1) ? std::pair{longEquation(rng, 2, 4, simpleTerm), commonDivisor(rng)}
                                   : std::pair{commonDivisor(rng), longEquation(rng, 2, 4, simpleTerm)};
    case 8: return selfDivided(rng);
    default: {
      Eq e1 = longEquation(rng, 2, 4, simpleTerm);
      return {e1, parallelTo(e1, rng)};
    }
  }
}

TEST(LinsysSweep, EveryPrintedAnswerVerdictAndLineIsSound) {
  const char* env = std::getenv("KV_LINSYS_SWEEP");
  const int rounds = env ? std::atoi(env) : 1800;
  std::mt19937 rng(240613);
  Tally t;
  std::map<int, Tally> byFamily;
  for (int round = 0; round < rounds; ++round) {
    const int family = round % 9;
    auto [e1, e2] = randomSystem(rng, family);
    // Only systems the window takes as systems: x and y both typed.
    if (!e1.text.contains(u'x') || !e1.text.contains(u'y')) continue;
    Tally& f = byFamily[family];
    check(e1, e2, round % 2 == 0, f);
  }
  for (const auto& [family, f] : byFamily) {
    std::printf("family %d: %d systems, %d solved, %d not linear refused, %d none, %d every, %d too large, %d wrong, "
                "%d refused with one answer, %d with a broken line, %d printed outcomes not the reading's\n",
                family, f.total, f.solved, f.notLinear, f.none, f.every, f.tooLarge, f.wrong, f.refusedWrongly,
                f.brokenLines, f.disagreements);
    t.total += f.total, t.solved += f.solved, t.wrong += f.wrong, t.refusedWrongly += f.refusedWrongly;
    t.disagreements += f.disagreements;
  }
  std::printf("sweep: %d systems, %d solved, %d wrong, %d refused with one answer, %d printed outcomes not the "
              "reading's\n",
              t.total, t.solved, t.wrong, t.refusedWrongly, t.disagreements);
  EXPECT_GT(t.solved, t.total / 3);
}

}  // namespace
}  // namespace kv::eq
