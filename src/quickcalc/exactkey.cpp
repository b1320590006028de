#include "quickcalc/exactkey.h"

#include <gmpxx.h>

#include <string>

namespace kv {
namespace {

struct Fault {
  KeyFault kind;
};

class Parser {
public:
  explicit Parser(const QString& s) : s_(s) {}

  mpq_class all() {
    skip();
    if (pos_ == s_.size()) return 0;
    mpq_class v = sum();
    skip();
    if (pos_ != s_.size()) throw Fault{KeyFault::Syntax};
    return v;
  }

private:
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }
  bool take(char16_t c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  mpq_class sum() {
    mpq_class v = productTerm();
    for (;;) {
      if (take(u'+')) v += productTerm();
      else if (take(u'-')) v -= productTerm();
      else return v;
    }
  }
  mpq_class productTerm() {
    mpq_class v = signedFactor();
    for (;;) {
      if (take(u'*')) {
        v *= signedFactor();
      } else if (take(u'/')) {
        const mpq_class d = signedFactor();
        if (d == 0) throw Fault{KeyFault::DivisionByZero};
        v /= d;
      } else {
        return v;
      }
    }
  }
  mpq_class signedFactor() {
    if (take(u'-')) return -signedFactor();
    if (take(u'+')) return signedFactor();
    if (take(u'(')) {
      mpq_class v = sum();
      if (!take(u')')) throw Fault{KeyFault::Syntax};
      return v;
    }
    return number();
  }
  mpq_class number() {
    skip();
    std::string digits;
    int decimals = 0;
    bool point = false;
    while (pos_ < s_.size()) {
      const char16_t c = s_[pos_].unicode();
      if (c >= u'0' && c <= u'9') {
        digits.push_back(static_cast<char>(c));
        if (point) ++decimals;
      } else if (c == u'.' && !point) {
        point = true;
      } else {
        break;
      }
      ++pos_;
    }
    if (digits.empty()) throw Fault{KeyFault::Syntax};
    mpz_class den;
    mpz_ui_pow_ui(den.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
    mpq_class v(mpz_class(digits, 10), den);
    v.canonicalize();
    return v;
  }

  const QString& s_;
  qsizetype pos_ = 0;
};

// v rounded to `decimals` places, halves away from zero, written as a value text.
QString roundedText(const mpq_class& v, int decimals, LeadingZero lz) {
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
  const mpq_class scaled = abs(v) * scale + mpq_class(1, 2);
  mpz_class units;
  mpz_fdiv_q(units.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
  std::string digits = units.get_str();
  int places = decimals;
  while (places > 0 && digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    --places;
  }
  if (digits == "0") return QStringLiteral("0");
  if (places > 0) {
    if (static_cast<int>(digits.size()) <= places)
      digits.insert(0, static_cast<size_t>(places - static_cast<int>(digits.size())), '0');
    digits.insert(digits.size() - static_cast<size_t>(places), ".");
    if (digits.front() == '.' && lz == LeadingZero::Yes) digits.insert(0, "0");
  }
  if (v < 0) digits.insert(0, "-");
  return QString::fromLatin1(digits.c_str());
}

}  // namespace

std::expected<QString, KeyFault> exactRoundedText(const QString& expr, int decimals, LeadingZero lz) {
  try {
    const mpq_class v = Parser(expr).all();
    return roundedText(v, decimals < 0 ? 0 : decimals, lz);
  } catch (const Fault& f) {
    return std::unexpected(f.kind);
  }
}

std::expected<QString, KeyFault> keyValueText(const QString& expr, NumberMode mode) {
  return exactRoundedText(expr, isWhole(mode) ? 0 : 4, LeadingZero::No);
}

}  // namespace kv
