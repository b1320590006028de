#pragma once
// An exact reading of the geometry and word-problem solution lines, apart from the program's own
// arithmetic: decimal texts become GMP rationals, and a formula (+ - × ÷, round, square and
// full-width brackets, blanks) is evaluated exactly.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gmpxx.h>
#include <optional>
#include <stdexcept>

namespace kv::test::geo {

// A decimal text ("12", "0.30", "3046738.86") as an exact rational.
inline mpq_class decimal(const QString& s) {
  static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?$"));
  if (!number.match(s).hasMatch()) throw std::invalid_argument("not a decimal: " + s.toStdString());
  const qsizetype dot = s.indexOf(u'.');
  QString digits = s;
  mpz_class den = 1;
  if (dot >= 0) {
    digits.remove(dot, 1);
    for (qsizetype k = dot + 1; k < s.size(); ++k) den *= 10;
  }
  mpq_class q(mpz_class(digits.toStdString(), 10), den);
  q.canonicalize();
  return q;
}

class Exact {
public:
  explicit Exact(const QString& text) : s_(text) {}
  mpq_class value() {
    const mpq_class v = sum();
    skip();
    if (pos_ != s_.size()) throw std::invalid_argument("trailing text in " + s_.toStdString());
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
    mpq_class v = product();
    for (;;) {
      if (take(u'+')) v += product();
      else if (take(u'-')) v -= product();
      else return v;
    }
  }
  mpq_class product() {
    mpq_class v = factor();
    for (;;) {
      if (take(u'×')) v *= factor();
      else if (take(u'÷')) {
        const mpq_class d = factor();
        if (d == 0) throw std::invalid_argument("division by zero in " + s_.toStdString());
        v /= d;
      } else return v;
    }
  }
  mpq_class factor() {
    for (auto [open, close] : {std::pair{u'(', u')'}, std::pair{u'[', u']'}, std::pair{u'（', u'）'}}) {
      if (take(open)) {
        const mpq_class v = sum();
        if (!take(close)) throw std::invalid_argument("unclosed bracket in " + s_.toStdString());
        return v;
      }
    }
    skip();
    const qsizetype from = pos_;
    while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
    return decimal(s_.mid(from, pos_ - from));
  }

  QString s_;
  qsizetype pos_ = 0;
};

inline mpq_class exact(const QString& text) { return Exact(text).value(); }

// `decimals` places, a half away from zero.
inline mpq_class roundedTo(const mpq_class& v, int decimals) {
  mpz_class scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const mpq_class scaled = abs(v) * scale + mpq_class(1, 2);
  const mpz_class whole = scaled.get_num() / scaled.get_den();
  mpq_class r(v < 0 ? mpz_class(-whole) : whole, scale);
  r.canonicalize();
  return r;
}
inline mpq_class round2(const mpq_class& v) { return roundedTo(v, 2); }

// One solution line taken apart: the steps "expr = value" before the final formula, the final
// formula, the sign ("=" or "≈") and the answer.
struct SolutionParts {
  QStringList stepExprs, stepValues;
  QString formula;
  QChar sign;
  QString answer;
};

inline std::optional<SolutionParts> splitSolution(const QString& line) {
  const qsizetype at = std::max(line.lastIndexOf(u'='), line.lastIndexOf(u'≈'));
  if (at < 0) return std::nullopt;
  SolutionParts p;
  p.sign = line[at];
  p.answer = line.mid(at + 1);
  static const QRegularExpression gap(QStringLiteral(" {4,}"));
  QStringList parts = line.left(at).split(gap);
  p.formula = parts.takeLast();
  for (const QString& step : parts) {
    const qsizetype eq = step.indexOf(u'=');
    if (eq < 0) return std::nullopt;
    p.stepExprs << step.left(eq);
    p.stepValues << step.mid(eq + 1).trimmed();
  }
  return p;
}

}  // namespace kv::test::geo
