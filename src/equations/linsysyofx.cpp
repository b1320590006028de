// y of the first equation of a system written in terms of x.
#include "equations/linsysinternal.h"

namespace kv::eq::ls {

// --- y in terms of x -------------------------------------------------------------------------------

QString Engine::yInTermsOfX(const QString& equation, QStringList& expanded) {
  QString e = explicitEquationProducts(trimmedLeft(equation));
  auto reject = [&](const QString& message) {
    screen_ = equation + message;
    expanded.clear();
    return QString();
  };
  // A line with two "=" is no equation to stand in a system.
  if (e.count(u'=') != 1) return reject(kNoSystem);
  const qsizetype fx = e.indexOf(u'x'), fy = e.indexOf(u'y');
  if (fx < 0 || fy < fx || !hasSign(e.mid(fx, fy - fx + 1))) return reject(kNoSystem);
  const QStringList terms = cutAt(e, u"\uFF0B\uFF0D=");
  int xs = 0, ds = 0;
  for (const QString& term : terms) {
    if (term.count(u'x') > 1) return reject(kNotLinear);
    if (term.contains(u'x')) ++xs;
    if (term.lastIndexOf(u'x') > term.lastIndexOf(kDivide)) {
      if (term.contains(kDivide)) ++ds;
      if (ds != 0 && ds != xs) return reject(kNotLinear);
    }
  }
  if (!bracketsWellFormed(e)) return reject(kBracketsIncomplete);
  // A bracket with a letter in it after "÷" cannot be multiplied out: no linear system.
  for (qsizetype i = e.indexOf(kDivide); i >= 0; i = e.indexOf(kDivide, i + 1)) {
    if (i + 1 < e.size() && (e[i + 1] == u'(' || e[i + 1] == u'[')) {
      const qsizetype q = e.indexOf(e[i + 1] == u'(' ? u')' : u']', i + 1);
      if (q > 0 && hasAny(e.mid(i + 2, q - i - 2), u"xy")) return reject(kNoSystem);
    }
  }
  try {
    for (int round = 0; e.contains(u'(') || e.contains(u'['); ++round) {
      if (round > kMostRounds) return reject(kNoSystem);
      if (!e.contains(u'(')) {
        e.replace(u'[', u'(');
        e.replace(u']', u')');
      }
      e = expand(e);
      if (e.isEmpty()) return reject(kNotLinear);
      expanded << e;
    }
    if (e.startsWith(kMinus)) e.prepend(u'0');
    auto [l, r] = splitSides(moveTerms(e, QStringLiteral("y")));
    if (r.contains(u'y') || l.contains(kDivideS + u'y') || l.contains(u'x')) return reject(kNoSystem);
    if (r.startsWith(u'-')) r = u'0' + kMinusS + r.mid(1);
    const QString body = u'(' + r + u')';
    QString coefficient;
    if (l.count(u'y') == 1 && l.endsWith(u'y')) {
      coefficient = l.left(l.size() - 1);
      if (l.size() > 1 && l[l.size() - 2] == kTimes) coefficient = l.left(l.size() - 2);
      if (coefficient.isEmpty()) return body;
      if (coefficient == u"-") coefficient = QStringLiteral("-1");
    } else {
      QString c;
      for (qsizetype i = 0; i < l.size(); ++i) {
        const QChar ch = l[i];
        if (i == 0) c += ch == u'y' ? QChar(u'1') : ch;
        else if (ch == u'y') {
          if (isOperator(l[i - 1]) || l[i - 1] == u'-') c += u'1';
        } else {
          c += ch;
        }
      }
      coefficient = c;
    }
    if (hasOperator(coefficient)) coefficient = value(coefficient);
    const auto n = numberOf(coefficient);
    if (!n) return reject(kNotLinear);
    if (n->isZero()) return reject(kNoSystem);
    return body + kDivide + coefficient;
  } catch (const Fault& f) {
    return reject(f.kind == Fault::DivideByZero ? kDivisorZero : kNoSystem);
  }
}

}  // namespace kv::eq::ls
