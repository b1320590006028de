#pragma once
// Helpers of the fraction item tests: scripting the draws of the operand source and an
// independent writer of operand texts.
#include "fractions/items.h"
#include "support/scripted.h"

#include <QString>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kv::test {

// The operand text of a drawn pair (denominator d, numerator n), written without the code under
// test: whole number, exact decimal with "0" before the point, or n/d in lowest terms.
inline QString expectedOperandText(int d, int n) {
  const int g = std::gcd(d, n);
  d /= g;
  n /= g;
  if (d == 1) return QString::number(n);
  int rest = d;
  while (rest % 2 == 0) rest /= 2;
  while (rest % 5 == 0) rest /= 5;
  if (rest != 1) return QString::number(n) + u'/' + QString::number(d);
  const int thousandths = n * 1000 / d;
  QString decimals = QStringLiteral("%1").arg(thousandths % 1000, 3, 10, QChar(u'0'));
  while (decimals.endsWith(u'0')) decimals.chop(1);
  return QString::number(thousandths / 1000) + u'.' + decimals;
}

// The drawn pair (d, n) that gives `text`.
inline std::optional<std::pair<int, int>> pairFor(const QString& text) {
  for (int d = 1; d <= 9; ++d)
    for (int n = 2; n <= 10; ++n)
      if (expectedOperandText(d, n) == text) return std::pair{d, n};
  return std::nullopt;
}

// Queues one call of the operand source drawing the four texts.
inline void pushOperands(ScriptedRandom& rnd, const QString& a, const QString& b, const QString& c, const QString& d) {
  for (const QString& t : {a, b, c, d}) {
    const auto p = pairFor(t);
    if (!p) throw std::invalid_argument("no operand draw gives " + t.toStdString());
    rnd.pushDraw(p->first, 9, 1);
    rnd.pushDraw(p->second, 9, 2);
  }
}

// Queues whole-number draws, each from (K, B).
inline void pushDraws(ScriptedRandom& rnd, long long K, long long B, std::initializer_list<long long> values) {
  for (long long v : values) rnd.pushDraw(v, K, B);
}

}  // namespace kv::test
