/*
 * Works exactly on a count of units and a scale: sums and differences first bring both values to
 * the larger scale, products multiply units and add scales, and each result is normalized to one
 * form per value.
 */
#include "quickcalc/decimal.h"

#include <cstdlib>
#include <string>

namespace kv {
namespace {

constexpr long long pow10(int n) {
  long long p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Both values on the larger scale.
void align(Dec& a, Dec& b, long long& ua, long long& ub, int& scale) {
  // 1.5 (15 at scale 1) and 0.25 (25 at scale 2) become 150 and 25 at scale 2.
  scale = a.scale() > b.scale() ? a.scale() : b.scale();
  ua = a.units() * pow10(scale - a.scale());
  ub = b.units() * pow10(scale - b.scale());
}

}  // namespace

Dec Dec::normal(Dec d) {
  // Stops at scale 0, so a whole 100 keeps its zeros, while 1500 at scale 3 becomes 15 at scale 1.
  while (d.scale_ > 0 && d.units_ % 10 == 0) {
    d.units_ /= 10;
    --d.scale_;
  }
  return d;
}

Dec operator+(Dec a, Dec b) {
  long long ua, ub;
  int s;
  align(a, b, ua, ub, s);
  return Dec::normal(Dec::scaled(ua + ub, s));
}

Dec operator-(Dec a, Dec b) {
  long long ua, ub;
  int s;
  align(a, b, ua, ub, s);
  return Dec::normal(Dec::scaled(ua - ub, s));
}

Dec operator*(Dec a, Dec b) { return Dec::normal(Dec::scaled(a.units_ * b.units_, a.scale_ + b.scale_)); }

Dec Dec::rounded(int decimals) const {
  if (scale_ <= decimals) return *this;
  const long long div = pow10(scale_ - decimals);
  long long q = units_ / div;
  const long long r = units_ % div;
  // Division truncates toward zero and r keeps the sign of the units. For 2.345 to two places, div
  // is 10, q is 234 and r is 5, so q becomes 235; -2.345 gives -2.35.
  if (2 * std::llabs(r) >= div) q += units_ < 0 ? -1 : 1;
  return normal(scaled(q, decimals));
}

QString Dec::fixed(int decimals) const {
  const Dec r = rounded(decimals);
  const long long u = std::llabs(r.units_) * pow10(decimals - r.scale_);
  std::string digits = std::to_string(u);
  // 0.1 to two places is 10 units, which is padded to "010" so that a digit stands before the
  // point, giving "0.10".
  if (static_cast<int>(digits.size()) <= decimals)
    digits.insert(0, static_cast<size_t>(decimals + 1 - static_cast<int>(digits.size())), '0');
  if (decimals > 0) digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
  if (r.units_ < 0) digits.insert(0, "-");
  return QString::fromLatin1(digits.c_str());
}

QString Dec::text() const {
  const Dec d = normal(*this);
  std::string digits = std::to_string(std::llabs(d.units_));
  if (d.scale_ > 0) {
    if (static_cast<int>(digits.size()) <= d.scale_)
      digits.insert(0, static_cast<size_t>(d.scale_ - static_cast<int>(digits.size())), '0');
    digits.insert(digits.size() - static_cast<size_t>(d.scale_), ".");
  }
  if (d.units_ < 0) digits.insert(0, "-");
  return QString::fromLatin1(digits.c_str());
}

QString Dec::text0() const {
  const QString t = text();
  return t.startsWith(u'.') ? QStringLiteral("0") + t : t;
}

QString repeatedDigit(char16_t digit, int count) { return QString(count > 0 ? count : 0, QChar(digit)); }

}  // namespace kv
