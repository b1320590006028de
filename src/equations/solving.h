#pragma once
// Solving helpers shared by the quadratic and the linear equation windows.
#include "equations/equationwindows.h"
#include "equations/rational.h"

#include <QString>
#include <map>
#include <optional>
#include <utility>

namespace kv::eq {

// Square root of a rational when it is the square of one.
std::optional<Rational> exactRoot(const Rational& r);
// Square root of a non-negative rational: exact where it can be.
double squareRoot(const Rational& r);
// The two real roots P ± √D / 2a of a quadratic whose discriminant D is positive, P being -b / 2a;
// exact where D is the square of a rational.
std::pair<double, double> realRoots(const Rational& P, const Rational& D, const Rational& a);
// The coefficient text of a root formula or root line: exact unless it is a fraction that has
// no terminating decimal, which is shown as its decimal value.
QString coefficientText(const Rational& r);
// The terms of s summed by power of x (zero sums left out); the coefficient texts of the terms,
// as the solver reads them, go to the engine's termListB.
std::map<long long, Rational> byPower(ExpressionEngine& engine, const QString& s);
// Both equation solvers: prints the typed line eq (its "=" at column firstColumn), then moves its
// right side to the left and returns that side simplified, printing the steps as an equation.
// Throws EngineError; the window's guarded() turns it into its message.
QString leftSideOf(EquationWindow& w, const QString& eq, int firstColumn);

}  // namespace kv::eq
