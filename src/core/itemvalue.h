#pragma once
// One element of a window's item arrays: empty, a single- or double-precision number, a whole
// number or a text.  Its kind decides how it is written: a formatted text keeps its zeros
// ("4.30"), a double read back from it drops them ("4.3").
#include <QString>
#include <array>
#include <variant>

namespace kv {

class ItemValue {
public:
  ItemValue() = default;
  ItemValue(float v) : v_(v) {}
  ItemValue(double v) : v_(v) {}
  ItemValue(int v) : v_(static_cast<long long>(v)) {}
  ItemValue(long long v) : v_(v) {}
  ItemValue(const QString& t) : v_(t) {}
  ItemValue(const char16_t* t) : v_(QString::fromUtf16(t)) {}

  bool isEmpty() const { return std::holds_alternative<std::monostate>(v_); }
  bool isText() const { return std::holds_alternative<QString>(v_); }
  bool isSingle() const { return std::holds_alternative<float>(v_); }
  bool isDouble() const { return std::holds_alternative<double>(v_); }
  bool isWhole() const { return std::holds_alternative<long long>(v_); }

  // Written by the program's rule (text unchanged, single 7 digits, double 15, "0" before the
  // point below 1).  The empty value is written as the empty text.
  QString text() const;
  // As a number: a text is read as a double (0 when it is not a number); empty is 0.
  double number() const;
  float single() const { return static_cast<float>(number()); }
  int length() const { return static_cast<int>(text().size()); }

private:
  std::variant<std::monostate, float, double, long long, QString> v_;
};

// Indices 0 to 100.
using ItemArray = std::array<ItemValue, 101>;

}  // namespace kv
