#pragma once
// An independent exact evaluator for checking fraction answers: GMP rationals, a fraction
// literal "n/m" binds tighter than any operator, then × ÷ before ＋ －, left to right, with
// ( ) and [ ] for grouping.  Only for tests.
#include <QString>
#include <gmpxx.h>
#include <optional>

namespace kv::test {

std::optional<mpq_class> oracleEvaluate(const QString& expr);
// A result text of the fraction routines ("3/4", "-2", "1/-6") as a rational.
std::optional<mpq_class> oracleReadFraction(const QString& text);

}  // namespace kv::test
