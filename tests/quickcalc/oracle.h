#pragma once
// An independent oracle for the quick-calculation items: GMP rationals read straight from the
// text an item shows (full-width signs, × and ÷, a coefficient before X), not from the program's
// evaluable text or its evaluator.
#include <QString>
#include <gmpxx.h>
#include <optional>

namespace kv::test {

// The exact value of an arithmetic text; empty when it does not read.
std::optional<mpq_class> oracleValue(const QString& text);
// The solution of a linear equation in X; empty when it does not read or has no single solution.
std::optional<mpq_class> oracleSolve(const QString& equation);
// Whether v has at most `decimals` decimals.
bool terminatesWithin(const mpq_class& v, int decimals);
// v written with no trailing zeros and no "0" before the point (v must terminate).
QString oracleText(const mpq_class& v);

}  // namespace kv::test
