#include "equations/rational.h"

#include <numeric>

namespace kv::eq {

std::int64_t checkedMul(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) throw EngineError{EngineFault::OutOfRange};
  return r;
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) throw EngineError{EngineFault::OutOfRange};
  return r;
}

namespace {
// Magnitudes stay below 2^63 so that negation can never overflow.
constexpr std::int64_t kMin = INT64_MIN;
}  // namespace

Rational::Rational(std::int64_t n, std::int64_t d) {
  if (d == 0) throw EngineError{EngineFault::DivisionByZero};
  if (n == kMin || d == kMin) throw EngineError{EngineFault::OutOfRange};
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const std::int64_t g = std::gcd(n, d);
  n_ = n / g;
  d_ = d / g;
}

namespace {
__int128 gcd128(__int128 a, __int128 b) {
  if (a < 0) a = -a;
  while (b != 0) {
    const __int128 r = a % b;
    a = b;
    b = r < 0 ? -r : r;
  }
  return a;
}
// A result worked out in 128 bits, reduced, then required to fit: a sum whose terms need a wider
// common denominator on the way (2^62 － 3/2) is still exact when the result fits.
std::int64_t fitted(__int128 v) {
  if (v > INT64_MAX || v <= INT64_MIN) throw EngineError{EngineFault::OutOfRange};
  return static_cast<std::int64_t>(v);
}
}  // namespace

Rational Rational::operator+(const Rational& o) const {
  const std::int64_t g = std::gcd(d_, o.d_);
  const __int128 l = static_cast<__int128>(d_ / g) * o.d_;
  __int128 n = static_cast<__int128>(n_) * (o.d_ / g) + static_cast<__int128>(o.n_) * (d_ / g);
  __int128 d = l;
  const __int128 k = gcd128(n, d);
  if (k > 1) n /= k, d /= k;
  return Rational(fitted(n), fitted(d));
}

Rational Rational::operator-(const Rational& o) const { return *this + (-o); }

Rational Rational::operator*(const Rational& o) const {
  // Cross-reduce first so that representable results never overflow on the way.
  const std::int64_t g1 = std::gcd(n_, o.d_), g2 = std::gcd(o.n_, d_);
  return Rational(fitted(static_cast<__int128>(n_ / g1) * (o.n_ / g2)),
                  fitted(static_cast<__int128>(d_ / g2) * (o.d_ / g1)));
}

Rational Rational::operator/(const Rational& o) const {
  if (o.n_ == 0) throw EngineError{EngineFault::DivisionByZero};
  return *this * Rational(o.d_, o.n_);
}

Rational Rational::operator-() const {
  Rational r;
  r.n_ = -n_;
  r.d_ = d_;
  return r;
}

bool Rational::terminates() const {
  std::int64_t d = d_;
  while (d % 2 == 0) d /= 2;
  while (d % 5 == 0) d /= 5;
  return d == 1;
}

QString Rational::plainText() const {
  if (n_ == 0) return QStringLiteral("0");
  const bool neg = n_ < 0;
  const std::uint64_t mag = neg ? static_cast<std::uint64_t>(-n_) : static_cast<std::uint64_t>(n_);
  QString body;
  if (d_ == 1) {
    body = QString::number(mag);
  } else if (terminates()) {
    // Long division is exact: the expansion ends because only 2 and 5 divide the denominator.
    const std::uint64_t d = static_cast<std::uint64_t>(d_);
    const std::uint64_t whole = mag / d;
    // rem < d < 2^63, so rem * 10 can pass 2^64: the remainder is kept in 128 bits, or a
    // wrapped product would make the expansion run on for ever.
    unsigned __int128 rem = mag % d;
    body = whole == 0 ? QString() : QString::number(whole);
    body += u'.';
    while (rem != 0) {
      rem *= 10;
      body += QChar(u'0' + static_cast<char16_t>(rem / d));
      rem %= d;
    }
  } else {
    body = QString::number(mag) + u'/' + QString::number(d_);
  }
  return neg ? u'-' + body : body;
}

QString Rational::signedText() const {
  if (n_ > 0) return u'+' + plainText();
  return plainText();
}

namespace {
// The digits of a whole number divided by a small one; the remainder is returned.
int dividedDigits(QString& digits, int by) {
  QString quotient;
  int rem = 0;
  for (const QChar c : digits) {
    rem = rem * 10 + (c.unicode() - u'0');
    if (!quotient.isEmpty() || rem >= by) quotient += QChar(u'0' + rem / by);
    rem %= by;
  }
  digits = quotient.isEmpty() ? QStringLiteral("0") : quotient;
  return rem;
}
int remainderOf(const QString& digits, int by) {
  QString copy = digits;
  return dividedDigits(copy, by);
}

// A decimal too long for 128 bits, digits/10^places, reduced on its digit text: only 2 and 5 can
// be taken out of the power of ten, and the reduced fraction must fit (the root of 2^62·x=1 is
// written with 62 decimals and is 1/2^62).
Rational longDecimal(QString digits, int places, bool neg) {
  while (places > 0 && digits.endsWith(u'0')) digits.chop(1), --places;
  // A reduced denominator below 2^63 has at most 63 decimals, and the whole part at most 19 digits.
  if (places > 63 || digits.size() > places + 19) throw EngineError{EngineFault::OutOfRange};
  int twos = places, fives = places;
  while (twos > 0 && remainderOf(digits, 2) == 0) dividedDigits(digits, 2), --twos;
  while (fives > 0 && remainderOf(digits, 5) == 0) dividedDigits(digits, 5), --fives;
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok);
  if (!ok) throw EngineError{EngineFault::OutOfRange};
  qint64 d = 1;
  for (int i = 0; i < twos + fives; ++i)
    if (__builtin_mul_overflow(d, i < twos ? 2 : 5, &d)) throw EngineError{EngineFault::OutOfRange};
  return Rational(neg ? -n : n, d);
}

// One decimal part: optional sign, digits with at most one point, at least one digit.  The digits
// are read in 128 bits and the value reduced before it must fit: a long decimal whose reduced
// fraction is in range (0.0000019073486328125 is 1/524288) reads exactly.
bool parseDecimal(const QString& t, Rational& out) {
  int i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) neg = t[i++] == u'-';
  constexpr __int128 kLimit = static_cast<__int128>(1) << 120;
  __int128 n = 0, d = 1;
  bool point = false, digit = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'.') {
      if (point) return false;
      point = true;
    } else if (c >= u'0' && c <= u'9') {
      digit = true;
      n = n * 10 + (c.unicode() - u'0');
      if (point) d *= 10;
      if (n >= kLimit || d >= kLimit) {
        // Past 128 bits the digit text itself is reduced.
        const QString rest = t.mid(i + 1);
        if (rest.count(u'.') + (point ? 1 : 0) > 1) return false;
        for (const QChar r : rest)
          if (!(r >= u'0' && r <= u'9') && r != u'.') return false;
        const QString body = t.mid(neg || t[0] == u'+' ? 1 : 0);
        const qsizetype at = body.indexOf(u'.');
        QString digits = QString(body).remove(u'.');
        while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
        out = longDecimal(digits, at < 0 ? 0 : static_cast<int>(body.size() - at - 1), neg);
        return true;
      }
    } else {
      return false;
    }
  }
  if (!digit) return false;
  __int128 a = n, b = d;
  while (b != 0) {
    const __int128 r = a % b;
    a = b;
    b = r;
  }
  if (a > 1) n /= a, d /= a;
  if (n > INT64_MAX || d > INT64_MAX) throw EngineError{EngineFault::OutOfRange};
  out = Rational(static_cast<std::int64_t>(neg ? -n : n), static_cast<std::int64_t>(d));
  return true;
}
}  // namespace

bool Rational::tryParse(const QString& text, Rational& out, EngineFault* fault) {
  if (text.isEmpty() || text == u"+") {
    out = Rational(1);
    return true;
  }
  if (text == u"-") {
    out = Rational(-1);
    return true;
  }
  try {
    const qsizetype bar = text.indexOf(u'/');
    bool read = false;
    if (bar < 0) {
      read = parseDecimal(text, out);
    } else if (Rational a, b; parseDecimal(text.left(bar), a) && parseDecimal(text.mid(bar + 1), b)) {
      out = a / b;
      read = true;
    }
    if (!read && fault) *fault = EngineFault::NotANumber;
    return read;
  } catch (const EngineError& e) {
    if (fault) *fault = e.kind;
    return false;
  }
}

Rational Rational::parse(const QString& text) {
  Rational r;
  EngineFault fault = EngineFault::NotANumber;
  if (!tryParse(text, r, &fault)) throw EngineError{fault};
  return r;
}

}  // namespace kv::eq
