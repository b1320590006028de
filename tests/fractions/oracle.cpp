/*
 * Evaluates test expressions exactly with GMP rationals by recursive descent: sum calls product,
 * and product calls atom. An atom reads a bracketed sum or a number with an optional "/number"
 * part, so a fraction literal is one operand. oracleEvaluate accepts a result only when the whole
 * text is used up, and oracleReadFraction reads a plain "n" or "n/d" answer text.
 */
#include "oracle.h"

#include <QStringList>

namespace kv::test {
namespace {

struct Parser {
  QString s;
  int i = 0;
  bool failed = false;

  void skip() {
    while (i < s.size() && s[i] == u' ') ++i;
  }
  QChar peek() {
    skip();
    return i < s.size() ? s[i] : QChar();
  }
  static bool isAdd(QChar c) { return c == u'＋' || c == u'－' || c == u'+' || c == u'-'; }
  // Besides × and ÷, an ASCII "*" multiplies, and ":" and "：" divide, because product treats every
  // sign that does not multiply as division.
  static bool isMul(QChar c) { return c == u'×' || c == u'÷' || c == u'*' || c == u':' || c == u'：'; }

  // Reads unsigned digits with an optional decimal point, so "1.4" becomes 14/10 = 7/5; a sign is
  // never part of a number here.
  std::optional<mpq_class> number() {
    skip();
    QString digits;
    while (i < s.size() && (s[i].isDigit() || s[i] == u'.')) digits += s[i++];
    if (digits.isEmpty()) return std::nullopt;
    mpq_class v;
    const int dot = static_cast<int>(digits.indexOf(u'.'));
    if (dot < 0) {
      v = mpz_class(digits.toStdString(), 10);
    } else {
      const QString whole = digits.left(dot) + digits.mid(dot + 1);
      mpz_class den = 1;
      for (int k = dot + 1; k < digits.size(); ++k) den *= 10;
      v = mpq_class(mpz_class(whole.toStdString(), 10), den);
      v.canonicalize();
    }
    return v;
  }
  std::optional<mpq_class> atom() {
    const QChar c = peek();
    if (c == u'(' || c == u'[') {
      ++i;
      auto v = sum();
      const QChar close = peek();
      if (!v || (close != u')' && close != u']')) return std::nullopt;
      ++i;
      return v;
    }
    auto n = number();
    if (!n) return std::nullopt;
    if (peek() == u'/') {
      ++i;
      auto d = number();
      // A literal with denominator 0 makes the whole evaluation fail instead of dividing.
      if (!d || *d == 0) return std::nullopt;
      return mpq_class(*n / *d);
    }
    return n;
  }
  std::optional<mpq_class> product() {
    auto v = atom();
    while (v && isMul(peek())) {
      const QChar op = s[i++];
      auto r = atom();
      if (!r) return std::nullopt;
      if (op == u'×' || op == u'*') {
        *v *= *r;
      } else {
        if (*r == 0) return std::nullopt;
        *v /= *r;
      }
    }
    return v;
  }
  std::optional<mpq_class> sum() {
    auto v = product();
    while (v && isAdd(peek())) {
      const QChar op = s[i++];
      auto r = product();
      if (!r) return std::nullopt;
      if (op == u'＋' || op == u'+') *v += *r;
      else *v -= *r;
    }
    return v;
  }
};

}  // namespace

std::optional<mpq_class> oracleEvaluate(const QString& expr) {
  Parser p{expr};
  auto v = p.sum();
  // peek skips trailing spaces and returns a null QChar only at the end, so any leftover text,
  // such as an extra ")", gives no result.
  if (!v || p.peek() != QChar()) return std::nullopt;
  return v;
}

std::optional<mpq_class> oracleReadFraction(const QString& text) {
  const auto parts = text.split(u'/');
  if (parts.size() > 2 || text.isEmpty()) return std::nullopt;
  bool ok1 = false, ok2 = true;
  const qlonglong n = parts[0].toLongLong(&ok1);
  const qlonglong d = parts.size() == 2 ? parts[1].toLongLong(&ok2) : 1;
  if (!ok1 || !ok2 || d == 0) return std::nullopt;
  // canonicalize moves the sign to the numerator and reduces, so "1/-6" reads as -1/6 and "4/6" as
  // 2/3.
  mpq_class v(mpz_class(std::to_string(n), 10), mpz_class(std::to_string(d), 10));
  v.canonicalize();
  return v;
}

}  // namespace kv::test
