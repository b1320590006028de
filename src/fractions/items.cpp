#include "fractions/items.h"

#include "fractions/fraction.h"
#include "fractions/itemkinds.h"
#include "fractions/woyt.h"
#include "core/numbers.h"

#include <algorithm>
#include <array>

namespace kv {

namespace fracitems {

int drawInt(RandomSource& rnd, int K, int B) { return static_cast<int>(draw(rnd, K, B)); }

int gcdOf(int p, int q) {
  // Both numbers are positive whole numbers here, so the loop never divides by zero.
  const auto g = bdwlo(p, q);
  return g ? static_cast<int>(*g) : 1;
}

void reduce(int& p, int& q) {
  const int g = gcdOf(p, q);
  p /= g;
  q /= g;
}

QString num(long long v) { return QString::number(v); }

QString frac(long long p, long long q) { return num(p) + u'/' + num(q); }

std::optional<QString> valueOf(QStringView expr) {
  const auto v = woyt(expr, FractionMode::Strict);
  // An empty text means the evaluator found no last operation: not an answer either.
  if (!v || v->isEmpty() || v->endsWith(QStringLiteral("/0"))) return std::nullopt;
  return *v;
}

bool writesWholeFraction(QStringView text, bool oneOverOneKept) {
  for (qsizetype bar = text.indexOf(u'/'); bar >= 0; bar = text.indexOf(u'/', bar + 1)) {
    qsizetype from = bar, to = bar + 1;
    while (from > 0 && text[from - 1].isDigit()) --from;
    while (to < text.size() && text[to].isDigit()) ++to;
    // A decimal point before the numerator makes the number no fraction of whole numbers.
    if (from == bar || to == bar + 1 || (from > 0 && text[from - 1] == u'.')) continue;
    const long long p = text.mid(from, bar - from).toLongLong(), q = text.mid(bar + 1, to - bar - 1).toLongLong();
    if (q == 0 || p % q != 0) continue;
    if (oneOverOneKept && p == 1 && q == 1) continue;
    return true;
  }
  return false;
}

QString fill(QStringView pattern, const FractionItemState& st) {
  QString out;
  out.reserve(pattern.size() + 24);
  for (QChar c : pattern) {
    switch (c.unicode()) {
      case u'A': out += st.operandA; break;
      case u'B': out += st.operandB; break;
      case u'C': out += st.operandC; break;
      case u'D': out += st.operandD; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace fracitems

using namespace fracitems;

int ebio(int n) {
  while (n != 1 && n % 2 == 0) n /= 2;
  while (n != 1 && n % 5 == 0) n /= 5;
  return n;
}

namespace {

// One operand as text from its reduced denominator d and numerator n.
QString operandText(int d, int n) {
  if (d == 1) return num(n);
  // Denominators with only the factors 2 and 5 give an exact decimal of at most three places.
  if (ebio(d) == 1) return singleText(static_cast<float>(n) / static_cast<float>(d), LeadingZero::Yes);
  return frac(n, d);
}

}  // namespace

bool drawFractionOperands(FractionItemState& st, RandomSource& rnd) {
  rnd.reseed();
  return redrawUntil([&] {
    std::array<int, 4> d{}, n{};
    for (size_t i = 0; i < 4; ++i) {
      d[i] = drawInt(rnd, 9, 1);
      n[i] = drawInt(rnd, 9, 2);
      const int g = gcdOf(d[i], n[i]);
      d[i] /= g;
      n[i] /= g;
    }
    st.operandA = operandText(d[0], n[0]);
    st.operandB = operandText(d[1], n[1]);
    st.operandC = operandText(d[2], n[2]);
    st.operandD = operandText(d[3], n[3]);
    const QString one = QStringLiteral("1");
    return st.operandA != one && st.operandB != one && st.operandC != one && st.operandD != one;
  });
}

bool fractionItem(int k, FractionItemState& st, RandomSource& rnd, FractionItemWindow window) {
  if (k < 1 || k > kFractionItemKinds) return false;
  if (k <= 20) return oralItem(k, st.items, rnd);
  if (k <= 40) return simplificationItem(k, st.items, rnd);
  if (k == 77) return reciprocalSumEquation(st.items, rnd);
  return operandDrivenItem(k, st, rnd, window);
}

std::size_t evaluableSlot(int k) {
  if (k >= 38 && k <= 40) return static_cast<std::size_t>(kFractionItemKinds + k - 37);
  return static_cast<std::size_t>(std::clamp(k, 0, kFractionItemKinds));
}

const QString& evaluableText(const ItemSlots& items, int k) { return items.expr[evaluableSlot(k)]; }

std::expected<QString, FractionFault> itemKeyValue(const ItemSlots& items, int k) {
  // Strict: a zero divisor is a fault, never a value over 0.
  return woyt(evaluableText(items, k), FractionMode::Strict);
}

QString fractionItemCell(int k, const ItemSlots& items) {
  if (k < 1 || k > kFractionItemKinds) return {};
  const QString& printed = k <= 60 ? items.expr[static_cast<size_t>(k)] : items.shown[static_cast<size_t>(k)];
  QString cell = printed.isEmpty() ? QString() : itemCell(printed);
  if (k >= 81) cell += CRLF;
  return cell;
}

}  // namespace kv
