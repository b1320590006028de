#pragma once
// An exact evaluator for checking answer keys, apart from the program's own evaluators: GMP
// rationals over the texts a paper prints.  Numbers are decimals; "n/m" right after a number or
// X is a fraction bar binding tighter than any operator; "13X" is 13 times X; × ÷ * ： : before
// ＋ － + -, left to right; ( ) [ ] （ ） group; a sign may stand before a factor.  An equation
// "left=right" in X is solved when it is linear after clearing denominators.  Only for tests.
#include <QString>
#include <gmpxx.h>
#include <optional>
#include <vector>

namespace kv::test {

// The value of an expression without X.
std::optional<mpq_class> exactValue(const QString& expr);
// The value of every operation of an expression without X, in the order it is worked: brackets
// first, × ÷ before ＋ －, left to right.  A sign before a factor and a fraction bar are no steps.
std::optional<std::vector<mpq_class>> exactSteps(const QString& expr);
// The X of an equation in X.
std::optional<mpq_class> exactSolution(const QString& equation);
// A key's number text: a decimal ("0.25", "-3") or a fraction ("3/4", "1/-6").
std::optional<mpq_class> readExact(const QString& text);
// v rounded to `decimals` places, halves away from zero.
mpq_class roundedTo(const mpq_class& v, int decimals);

}  // namespace kv::test
