// Seeded property tests of 二元一次方程器 against GMP rationals: every step line of a numeric line
// keeps the line's value and the last one is its exact value; the x printed for one equation and
// the x and y printed for a system satisfy the typed equations exactly and every step line of the
// working holds at them; an equation or system is refused only when it has no one linear answer.
// The generators write every form a pupil may type: a leading "－" on either side, x alone or in
// brackets, a bar before and after a bracket, x or y in a divisor, equations that are not linear.
#include "linsys_generator.h"
#include "equations/linsyswindow.h"

#include <QRegularExpression>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <optional>
#include <cstdio>
#include <random>
#include <vector>

namespace kv::eq {
namespace {

using namespace oracle;


// --- random numbers as a pupil types them ---------------------------------------------------------

// A random line: terms joined by + and -, a term a product or quotient of numbers or groups.
QString randomLine(std::mt19937& rng) {
  std::uniform_int_distribution<int> terms(1, 4), factors(1, 3), coin(0, 3), op(0, 3);
  // A line may open with "－" or "＋", before a number or a bracket.
  const int opening = coin(rng);
  QString line = opening == 0 ? "-" : opening == 1 && coin(rng) == 0 ? "+" : "";
  const int n = terms(rng);
  for (int t = 0; t < n; ++t) {
    if (t > 0) line += coin(rng) < 2 ? "+" : "-";
    const int f = factors(rng);
    for (int k = 0; k < f; ++k) {
      const bool divide = k > 0 && op(rng) == 0;
      if (k > 0) line += divide ? "\\" : "*";
      if (coin(rng) == 0) {
        const Num a = randomNumber(rng, false), b = randomNumber(rng, true);
        line += "(" + a.text + (coin(rng) < 2 ? "+" : "-") + b.text + ")";
      } else {
        line += randomNumber(rng, divide).text;
      }
    }
  }
  return line;
}

TEST(LinsysOracle, NumericLinesKeepTheirValueStepByStep) {
  std::mt19937 rng(20261212);
  int checked = 0, signedLines = 0;
  for (int round = 0; round < 2000; ++round) {
    const QString ascii = randomLine(rng);
    const QString line = typed(ascii);
    const auto want = exact(line);
    // A lone "－5" is a number, not a line to work out.
    if (!want || !line.mid(1).contains(QRegularExpression("[＋－×÷]"))) continue;
    二元一次方程器 w;
    w.key(u'c');
    w.type(ascii + "g");
    const QString working = w.screenText;
    if (working.endsWith(u'！')) {
      // Only a quotient beyond 64 bits may refuse; the line then says so.
      EXPECT_TRUE(working.endsWith("  请检查，算式是否有错！")) << ascii.toStdString();
      continue;
    }
    const QStringList lines = working.split("\r\n");
    ASSERT_GE(lines.size(), 2) << ascii.toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      ASSERT_TRUE(lines[i].startsWith(u'=')) << ascii.toStdString();
      for (const QString& part : lines[i].mid(1).split(u'=')) {
        const auto got = exact(part);
        ASSERT_TRUE(got.has_value()) << ascii.toStdString() << " step " << part.toStdString();
        EXPECT_EQ(*got, *want) << ascii.toStdString() << " step " << part.toStdString();
      }
    }
    // The last line ends on the value written as a number, in both views.
    EXPECT_EQ(lastValue(working), valueWritten(*want)) << ascii.toStdString() << "\n" << working.toStdString();
    w.key(13);
    const QString result = w.screenText.split("\r\n").last();
    EXPECT_EQ(result, "=" + valueWritten(*want)) << ascii.toStdString();
    ++checked;
    signedLines += line.startsWith(u'－');
  }
  EXPECT_GT(checked, 1000);
  EXPECT_GT(signedLines, 200);
  std::printf("numeric lines: %d checked, %d of them opening with a minus\n", checked, signedLines);
}

// --- one equation in x -----------------------------------------------------------------------------


// A first-degree term as a pupil types it.
Piece linearTerm(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 8), coin(0, 1);
  const Num a = randomNumber(rng, true);
  switch (kind(rng)) {
    case 0:
    case 1: {
      const Num n = randomNumber(rng, false);
      return {n.text, constant(n.value)};
    }
    case 2:  // Ax or x
      if (coin(rng)) return {"x", xFn()};
      return {a.text + "x", mul(constant(a.value), xFn())};
    case 3: {  // A(x ± B) or (x ± B)
      const Piece g = xPlus(rng);
      if (coin(rng)) return {"(" + g.text + ")", g.fn};
      return {a.text + "(" + g.text + ")", mul(constant(a.value), g.fn)};
    }
    case 4: {  // (x ± B)/C or (x ± B)÷C: a bar after a bracket
      const Piece g = xPlus(rng);
      const Num c = wholeNumber(rng);
      return {"(" + g.text + ")" + (coin(rng) ? "/" : "\\") + c.text, div(g.fn, constant(c.value))};
    }
    case 5: {  // [x ± B]×C
      const Piece g = xPlus(rng);
      const Num c = wholeNumber(rng);
      return {"[" + g.text + "]*" + c.text, mul(g.fn, constant(c.value))};
    }
    case 6:  // x alone in brackets
      return coin(rng) ? Piece{"(x)", xFn()} : Piece{"[x]", xFn()};
    default: {  // x ÷ a numeric group: the group stands beside x in a divisor
      const Piece g = numericGroup(rng);
      return {"x\\" + g.text, div(xFn(), g.fn)};
    }
  }
}

// A side of one to three terms; it may open with "－".
Piece side(std::mt19937& rng, Piece (*term)(std::mt19937&)) {
  std::uniform_int_distribution<int> count(1, 3), coin(0, 3);
  Piece s = term(rng);
  if (coin(rng) == 0 && !s.text.startsWith("[")) s = {"-" + s.text, negated(s.fn)};
  else if (coin(rng) == 0) s.text.prepend("+");
  for (int n = count(rng); n > 1; --n) {
    const Piece t = term(rng);
    const bool minus = coin(rng) < 2;
    s = {s.text + (minus ? "-" : "+") + t.text, add(s.fn, t.fn, minus ? -1 : 1)};
  }
  return s;
}
Piece numericTerm(std::mt19937& rng) {
  const Num n = randomNumber(rng, false);
  return {n.text, constant(n.value)};
}

// A divisor that holds x, as the window clears it: K/(x ± B), K÷(x ± B), K÷x, (x ± B)÷(x ± D),
// with a number before or after it.
Piece quotientSide(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 3), coin(0, 2);
  const Num k = randomNumber(rng, true);
  Piece q;
  switch (kind(rng)) {
    case 0: {
      const Piece g = xPlus(rng);
      q = {k.text + "/(" + g.text + ")", div(constant(k.value), g.fn)};
      break;
    }
    case 1: {
      const Piece g = xPlus(rng);
      q = {k.text + "\\(" + g.text + ")", div(constant(k.value), g.fn)};
      break;
    }
    case 2: q = {k.text + "\\x", div(constant(k.value), xFn())}; break;
    default: {
      const Piece g = xPlus(rng), h = xPlus(rng);
      q = {"(" + g.text + ")\\(" + h.text + ")", div(g.fn, h.fn)};
      break;
    }
  }
  const Num n = wholeNumber(rng);
  const int where = coin(rng);
  if (where == 0) return {n.text + "+" + q.text, add(constant(n.value), q.fn)};
  if (where == 1) return {q.text + "-" + n.text, add(q.fn, constant(n.value), -1)};
  return q;
}

// An equation that is not of first degree, in the shapes a pupil meets: x times x, x in a divisor
// beside a plain x, x in a divisor on one side and over a number on the other.
Piece nonLinearLeft(std::mt19937& rng, Piece& right) {
  std::uniform_int_distribution<int> kind(0, 4);
  const Num a = wholeNumber(rng), c = wholeNumber(rng);
  right = {c.text, constant(c.value)};
  switch (kind(rng)) {
    case 0: {  // A÷x ± x÷(P ± Q)
      const Piece g = numericGroup(rng);
      return {a.text + "\\x+x\\" + g.text, add(div(constant(a.value), xFn()), div(xFn(), g.fn))};
    }
    case 1: {  // A÷x = x÷(P ± Q)
      const Piece g = numericGroup(rng);
      right = {"x\\" + g.text, div(xFn(), g.fn)};
      return {a.text + "\\x", div(constant(a.value), xFn())};
    }
    case 2:  // x×x ± A
      return {"x*x+" + a.text, add(mul(xFn(), xFn()), constant(a.value))};
    case 3: {  // A÷(x ± B) ± x
      const Piece g = xPlus(rng);
      return {a.text + "\\(" + g.text + ")+x", add(div(constant(a.value), g.fn), xFn())};
    }
    default: {  // (x ± B)(x ± D)
      const Piece g = xPlus(rng), h = xPlus(rng);
      return {"(" + g.text + ")*(" + h.text + ")", mul(g.fn, h.fn)};
    }
  }
}

TEST(LinsysOracle, OneEquationAnswersHoldAndRefusalsHaveNoLinearAnswer) {
  std::mt19937 rng(28101);
  int total = 0, solved = 0, refusedRightly = 0, notLinear = 0, wrong = 0, refusedWrongly = 0;
  std::uniform_int_distribution<int> shape(0, 9), coin(0, 1);
  for (int round = 0; round < 6000; ++round) {
    Piece l, r;
    const int k = shape(rng);
    if (k < 6) {
      l = side(rng, linearTerm);
      r = side(rng, k < 3 ? linearTerm : numericTerm);
    } else if (k < 8) {
      l = quotientSide(rng);
      r = side(rng, numericTerm);
    } else if (k == 8) {
      // x alone on one side.
      const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
      l = {kind == 0 ? "x" : kind == 1 ? "(x)" : "[x]", xFn()};
      r = side(rng, numericTerm);
    } else {
      l = nonLinearLeft(rng, r);
    }
    if (coin(rng)) std::swap(l, r);
    if (!l.text.contains('x') && !r.text.contains('x')) continue;
    const QString keys = l.text + "=" + r.text;
    int deg = 0;
    const std::optional<mpq_class> want = oneAnswer(l.fn, r.fn, deg);
    二元一次方程器 w;
    w.key(u'c');
    w.type(keys + "g");
    const QString working = w.screenText;
    ++total;
    if (working.endsWith(u'！')) {
      if (want) {
        ++refusedWrongly;
        ADD_FAILURE() << "refused " << keys.toStdString() << " (x=" << want->get_str() << ")\n"
                      << working.toStdString();
      } else if (deg >= 2) {
        ++notLinear;
        EXPECT_TRUE(working.endsWith(ls::kNotLinear)) << keys.toStdString() << "\n" << working.toStdString();
      } else {
        ++refusedRightly;
      }
      continue;
    }
    w.key(13);
    const QString answer = w.screenText.split("\r\n").last();
    const auto got = answer.startsWith("x=") ? exact(answer.mid(2).split(u'=').first()) : std::nullopt;
    if (!want || !got || *got != *want) {
      ++wrong;
      ADD_FAILURE() << "answer " << answer.toStdString() << " for " << keys.toStdString() << "\n"
                    << working.toStdString();
      continue;
    }
    // The answer makes the typed equation hold, read apart from the generator's record.
    const auto left = Oracle(typed(l.text), *got).run(), right = Oracle(typed(r.text), *got).run();
    EXPECT_TRUE(left && right && *left == *right) << keys.toStdString();
    expectStepsHold(working, *got, std::nullopt, keys);
    ++solved;
  }
  std::printf("one equation: %d typed, %d solved exactly, %d not linear and refused as such, %d without one "
              "answer and refused, %d wrong, %d refused with one answer\n",
              total, solved, notLinear, refusedRightly, wrong, refusedWrongly);
  EXPECT_GT(solved, 2500);
  EXPECT_GT(notLinear, 300);
}

// --- systems ----------------------------------------------------------------------------------------

// A linear form a·x + b·y + c, and the text that writes it (ASCII keys).
struct Side {
  mpq_class a, b, c;
  QString text;
};

QString signed_(const mpq_class& v, const QString& text, bool first) {
  if (v < 0) return "-" + text;
  return first ? text : "+" + text;
}

Num magnitude(std::mt19937& rng) { return randomNumber(rng, true); }

// One equation a·x + b·y = c, written in one of several shapes; the y coefficient is non-zero.
struct Equation {
  mpq_class a, b, c;
  QString text;
};

// The text of a magnitude |v| as a pupil types it.
QString magnitudeText(const mpq_class& v) {
  const mpq_class m = abs(v);
  return QString::fromStdString(m.get_str());
}

Equation randomEquation(std::mt19937& rng, bool first) {
  std::uniform_int_distribution<int> shape(0, first ? 3 : 10), coin(0, 1);
  const Num A = magnitude(rng), B = magnitude(rng), D = magnitude(rng);
  // The right side may open with "－".
  Num C = randomNumber(rng, false);
  if (C.value != 0 && coin(rng)) C = {"-" + C.text, -C.value};
  const mpq_class sa = coin(rng) ? 1 : -1, sb = coin(rng) ? 1 : -1, sd = coin(rng) ? 1 : -1;
  const QString ax = A.text + "x", by = B.text + "y";
  Equation e;
  switch (shape(rng)) {
    case 0:  // ±A x ± B y = C
      e = {sa * A.value, sb * B.value, C.value, signed_(sa, ax, true) + signed_(sb, by, false) + "=" + C.text};
      break;
    case 1:  // A(x ± D) ± B y = C
      e = {A.value, sb * B.value, C.value - A.value * sd * D.value,
           A.text + "(x" + signed_(sd, D.text, false) + ")" + signed_(sb, by, false) + "=" + C.text};
      break;
    case 2:  // ±A x ± B(y ± D) = C
      e = {sa * A.value, sb * B.value, C.value - sb * B.value * sd * D.value,
           signed_(sa, ax, true) + signed_(sb, B.text + "(y" + signed_(sd, D.text, false) + ")", false) + "=" +
               C.text};
      break;
    case 3:  // ±A x ± B y ± D = C
      e = {sa * A.value, sb * B.value, C.value - sd * D.value,
           signed_(sa, ax, true) + signed_(sb, by, false) + signed_(sd, D.text, false) + "=" + C.text};
      break;
    case 4:  // B y ± A x = C
      e = {sa * A.value, B.value, C.value, by + signed_(sa, ax, false) + "=" + C.text};
      break;
    case 5:  // A x = C ± B y
      e = {A.value, -sb * B.value, C.value, ax + "=" + C.text + signed_(sb, by, false)};
      break;
    case 6: {  // D÷y = A or D/y = A: y is D/A
      e = {0, 1, D.value / A.value, D.text + (coin(rng) ? "\\y=" : "/y=") + A.text};
      break;
    }
    case 7:  // ±[y ± D]×A ± x... written as ±A[y ± D] = C: y in square brackets
      e = {0, sb * A.value, C.value - sb * A.value * sd * D.value,
           signed_(sb, A.text + "[y" + signed_(sd, D.text, false) + "]", true) + "=" + C.text};
      break;
    case 8:  // x alone on the right: ±B y ± D = x
      e = {-1, sb * B.value, -sd * D.value, signed_(sb, by, true) + signed_(sd, D.text, false) + "=x"};
      break;
    case 10:  // D÷(x ± y) = A: x and y in one divisor, x ± y is D/A
      e = {1, sb, D.value / A.value, D.text + "\\(x" + signed_(sb, "y", false) + ")=" + A.text};
      break;
    default: {  // y/N ± x = C: a bar after y
      const Num n = wholeNumber(rng);
      e = {sa, 1 / n.value, C.value, "y/" + n.text + signed_(sa, "x", false) + "=" + C.text};
      break;
    }
  }
  return e;
}

// A second equation that is a multiple of the first (every x solves both) or the same left side
// with another right side (none does).
Equation parallelTo(const Equation& e1, std::mt19937& rng) {
  const mpq_class k = std::uniform_int_distribution<int>(2, 4)(rng);
  const mpq_class c = std::uniform_int_distribution<int>(0, 1)(rng) ? mpq_class(k * e1.c) : mpq_class(k * e1.c + 1);
  const mpq_class a = k * e1.a, b = k * e1.b;
  return {a, b, c,
          signed_(a, magnitudeText(a) + "x", true) + signed_(b, magnitudeText(b) + "y", false) + "=" +
              (c < 0 ? "-" : "") + magnitudeText(c)};
}

std::optional<mpq_class> answer(const QString& view, const QString& name) {
  for (const QString& l : view.split("\r\n"))
    if (l.startsWith(QString("     ∣ ") + name + "=")) return exact(l.mid(9).trimmed());
  return std::nullopt;
}

TEST(LinsysOracle, SolvedSystemsSatisfyBothEquations) {
  std::mt19937 rng(7031);
  int total = 0, solved = 0, tooLarge = 0, wrong = 0, refusedWrongly = 0, parallel = 0;
  for (int round = 0; round < 4000; ++round) {
    const Equation e1 = randomEquation(rng, true);
    const Equation e2 = round % 10 == 9 ? parallelTo(e1, rng) : randomEquation(rng, false);
    const bool unique = e1.a * e2.b - e1.b * e2.a != 0;
    二元一次方程器 w;
    w.key(u'c');
    w.type(e1.text + "\r" + e2.text + (round % 2 ? "\r" : "g"));
    const QString trace = e1.text + " ; " + e2.text;
    const QString view = w.solvedText;
    ++total;
    if (!view.endsWith("是方程组的解！")) {
      if (!unique) {
        // No solution or every pair: said of the system.
        EXPECT_TRUE(view.endsWith(ls::kSystemNoSolution) || view.endsWith(ls::kSystemEverySolution))
            << trace.toStdString() << "\n" << view.toStdString();
        ++parallel;
      } else if (view.endsWith(ls::kTooLarge)) {
        ++tooLarge;
      } else {
        ++refusedWrongly;
        ADD_FAILURE() << "refused " << trace.toStdString() << "\n" << w.screenText.toStdString();
      }
      continue;
    }
    const auto x = answer(view, "x"), y = answer(view, "y");
    ASSERT_TRUE(x && y) << trace.toStdString() << "\n" << view.toStdString();
    // Both typed equations hold at the printed x and y, read apart from the generator's record.
    for (const QString& eq : {typed(e1.text), typed(e2.text)}) {
      const QStringList sides = eq.split(u'=');
      const auto l = Oracle(sides[0], *x, *y).run(), r = Oracle(sides[1], *x, *y).run();
      if (!l || !r || *l != *r || !unique) {
        ++wrong;
        ADD_FAILURE() << "answer x=" << x->get_str() << " y=" << y->get_str() << " for " << trace.toStdString()
                      << "\n" << w.solvedTextWide.toStdString();
        break;
      }
    }
    EXPECT_EQ(e1.a * *x + e1.b * *y, e1.c) << trace.toStdString() << "\n" << w.solvedTextWide.toStdString();
    EXPECT_EQ(e2.a * *x + e2.b * *y, e2.c) << trace.toStdString() << "\n" << w.solvedTextWide.toStdString();
    expectStepsHold(w.solvedTextWide, *x, *y, trace);
    ++solved;
  }
  std::printf("systems: %d typed, %d solved exactly, %d without one solution and refused, %d too large, %d wrong, "
              "%d refused with one solution\n",
              total, solved, parallel, tooLarge, wrong, refusedWrongly);
  EXPECT_GT(solved, 3000);
  EXPECT_LT(tooLarge, 40);
}

}  // namespace
}  // namespace kv::eq
