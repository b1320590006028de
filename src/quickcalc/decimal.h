#pragma once
// Exact decimals for the quick-calculation and paper items: a whole number of units of 10^-scale.
// The items draw whole numbers and scale some of them by 10, 100 or 1000; sums, differences and
// products of such values are again exact decimals, so their texts never carry a binary residue
// (888888888 / 100 is written 8888888.88, which single precision cannot hold).
#include <QString>

#include <compare>

namespace kv {

class Dec {
public:
  constexpr Dec() = default;
  constexpr Dec(long long whole) : units_(whole) {}  // NOLINT: a whole number is a decimal
  static constexpr Dec scaled(long long units, int scale) {
    Dec d;
    d.units_ = units;
    d.scale_ = scale;
    return d;
  }

  // This value divided by 10^n.
  Dec shifted(int n) const { return normal(scaled(units_, scale_ + n)); }
  // Rounded to `decimals` places, halves away from zero.
  Dec rounded(int decimals) const;

  friend Dec operator+(Dec a, Dec b);
  friend Dec operator-(Dec a, Dec b);
  friend Dec operator*(Dec a, Dec b);
  friend bool operator==(Dec a, Dec b) { return (a - b).units_ == 0; }
  friend std::strong_ordering operator<=>(Dec a, Dec b) { return (a - b).units_ <=> 0; }

  bool isZero() const { return units_ == 0; }
  long long units() const { return units_; }
  int scale() const { return scale_; }

  // The value text: no trailing zeros, a whole value without a point, a leading "-" when
  // negative, and no "0" before the point below 1 (".25").
  QString text() const;
  // The value text with "0" put before it when it begins with "." ("0.25").
  QString text0() const;
  // Exactly `decimals` places, trailing zeros kept, at least one digit before the point
  // ("9.00", "0.10"); halves away from zero.
  QString fixed(int decimals) const;

private:
  static Dec normal(Dec d);
  long long units_ = 0;
  int scale_ = 0;
};

// The draw `v` divided by 10^n in decimal mode, unchanged in whole-number mode.
inline Dec scaledIn(bool whole, long long v, int n) { return whole ? Dec(v) : Dec(v).shifted(n); }

// A text of `count` copies of one digit.
QString repeatedDigit(char16_t digit, int count);

}  // namespace kv
