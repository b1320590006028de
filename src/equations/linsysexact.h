#pragma once
// An exact reading of an equation of a system in x and y, apart from the text working: each side
// becomes a fraction of two polynomials in x and y on GMP rationals, so the degree of the equation
// cleared of its divisors, and the answer of two such equations, are known before any line is
// written.  The window decides every outcome from this reading (a system's, one equation's, a
// numeric line's value); the text working only shows the way there, where it comes to the same.
#include "equations/linsysengine.h"

#include <QString>
#include <gmpxx.h>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kv::eq::ls {

// A polynomial in x and y: the coefficient of x^i·y^j under the key (i, j); no zero stored.
using Bivariate = std::map<std::pair<int, int>, mpq_class>;
// The highest i + j of its terms (0 for a constant or for none).
int degreeOf(const Bivariate& p);
// The coefficient of x^i·y^j (0 where none is stored).
mpq_class coefficientOf(const Bivariate& p, int i, int j);

struct ExactEquation {
  enum class Reading {
    Linear,       // of first degree once cleared: a·x + b·y = c
    NotLinear,    // cleared of its divisors it holds x·y, x², y², …
    DivisorZero,  // divides by something that is 0 whatever x and y are
    TooLong,      // longer than a typed equation may be (kLongestTyped)
    Unreadable,   // not in the form this reading takes; the text working says why
  } reading = Reading::Unreadable;
  mpq_class a, b, c;
  // Every divisor met; none may be 0 at an answer.
  std::vector<Bivariate> divisors;
  // The text working's steps go the same way: no divisor written twice (the steps multiply across
  // each divisor where they meet it, so a common one would enter twice), and every number typed
  // and collected small enough that the steps' products stay within their 64-bit range.
  bool stepsApply = false;
  // A short equation with no letter in a divisor and at most one bracket: the form in which the
  // steps of a system, y's expression put into the other equation, stay short and go the same way.
  bool plainForm = false;
};
// Whether the steps are tried on one equation in x: they do not look for a root at which a divisor
// is 0, so such an equation is written from its values at once.
bool oneStepsApply(const ExactEquation& e);
// Whether a system's working is written by the steps, from the two readings.
inline bool systemStepsApply(const ExactEquation& first, const ExactEquation& second) {
  return first.stepsApply && second.stepsApply && first.plainForm && second.plainForm;
}

// The one reading of a typed equation: whether it is linear, its coefficients, and what stands in
// the way when it is not taken.  What its signs and bars mean, and which forms are read nowhere,
// its form (equationForm) has decided; this reads the form's explicit reading.
ExactEquation readExactEquation(const QString& equation);
// Why a typed equation is not taken as an equation of first degree, in the words the window
// shows; nothing for a linear one.  A line the reading does not take is named by its first fault:
// its brackets, a mistyped number, a number past the range, else the form.  `ofSystem`: an
// equation of a system, where a line with more or less than one "=" forms no system.
std::optional<Refusal> refusalOf(const ExactEquation& e, const QString& typed, bool ofSystem);
// The same for the first equation of a system, which must keep x or y: one with neither says
// nothing of the unknowns and forms no system.
std::optional<Refusal> firstRefusalOf(const ExactEquation& e, const QString& typed);
// The value of a numeric text (blanks left out), or nothing for a text with a letter or a fault;
// `dividesByZero` tells a division by 0 among the faults.
std::optional<mpq_class> exactValue(const QString& text, bool* dividesByZero = nullptr);

// The one reading of a numeric line: its exact value, or why it has none: a division by 0, or the
// refusal the window shows (brackets that do not pair, a mistyped number, a line read nowhere or a
// value past the working's range).  The steps' working is shown only where it comes to this value.
struct ExactLine {
  std::optional<mpq_class> value;
  std::optional<Refusal> refusal;
  bool dividesByZero = false;
};
ExactLine readExactLine(const QString& line);
// Whether a numeric line's working, the text the steps append ("\r\n=" and a line, each time),
// has every line whole and every "=" part of the value `v`, and ends on that value as the window
// writes it (exactText), never on a division left undone such as 9.5/2.
bool workingKeeps(const QString& working, const mpq_class& v);
// The same working finished on its value: where every line keeps `v` but the last stops short of
// it (9.5/2, 2/0.75, 4/6), "=" and the value follow on that line, as a fraction's decimal form
// does (=9.5/2=4.75, =2/0.75=8/3).  Nothing where a line does not keep `v`.
std::optional<QString> workingOnValue(const QString& working, const mpq_class& v);

// The outcome of two linear equations.
struct ExactSystem {
  enum class Outcome { One, None, Every, NoY } outcome = Outcome::None;
  mpq_class x, y;
};
ExactSystem solveExact(const ExactEquation& first, const ExactEquation& second);
// Whether the polynomial `d` is 0 at every point of the line a·x＋b·y=c of `line`.
bool zeroAlong(const Bivariate& d, const ExactEquation& line);

// Whether a value stands within the exact range of the text working (64-bit numerator and
// denominator).
bool fitsWorking(const mpq_class& v);
// The steps' value as the reading holds values.
inline mpq_class exactOf(const Rational& r) { return {mpz_class(r.num()), mpz_class(r.den())}; }
// A value as the window writes one: whole numbers plainly, terminating values as decimals with a
// "0" before the point (up to 15 significant digits), others n/d; a negative value with the ASCII
// "-".
QString exactText(const mpq_class& v);

// A working line the window shows is at most this long, its indent counted.
inline constexpr int kLongestLine = 100;

// y of a linear equation as the text working writes it, "(c－ax)÷b" (the divisor left out for 1).
QString yExpressionOf(const ExactEquation& e);

// The working of a system from its exact reading, collected term by term so that no line grows
// with the typed terms: the two equations collected, y's expression, the equation in x, and the
// answer; lines aligned on their "=".  `xValue`/`yValue` get the answer texts when there is one.
struct ExactWorking {
  QString solverText;  // what follows the two equation lines
  QString yLines;      // y's line and its value, for the working view
  QString xValue, yValue;
  bool solved = false;
  // Where no one answer is written: the words the working ends on (none, every x, too large).
  std::optional<Refusal> verdict;
};
ExactWorking exactWorking(const ExactEquation& first, const ExactEquation& second, const ExactSystem& outcome);

// The working of one equation in x from its exact reading, where the steps do not come to its
// outcome: the equation, a·x=c, x=c÷a and x, or the verdict when no x or every x solves it.
ExactWorking exactOneWorking(const ExactEquation& e, const QString& typed);

// The working of a numeric line of value `v` from the values, where the steps' does not come to
// it: each innermost bracket replaced by its value in turn (kept in brackets when it is negative or
// a fraction), then the value; "\r\n=" before each line, as the steps write theirs.  `line` is the
// line with its products written out (explicitLineProducts).
QString exactLineWorking(const QString& line, const mpq_class& v);

}  // namespace kv::eq::ls
