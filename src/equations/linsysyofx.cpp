// y of the first equation of a system written in terms of x.
#include "equations/linsysinternal.h"

namespace kv::eq::ls {

// --- y in terms of x -------------------------------------------------------------------------------

namespace {
QString systemForm(const QString& equation) {
  return explicitEquationProducts(outerParenthesesSquare(trimmedLeft(equation)));
}
}  // namespace

QString Engine::yInTermsOfX(const QString& equation, QStringList& expanded, bool anyOrder) {
  refusal_.reset();
  QString e = systemForm(equation);
  const QString typed = equation;
  auto reject = [&](Refusal r) {
    refuseWith(typed, r);
    expanded.clear();
    return QString();
  };
  // A line with two "=" is no equation to stand in a system.
  if (e.count(u'=') != 1) return reject(Refusal::NoSystem);
  // Its form and degree the window's reading has judged; what follows is what the steps take.
  if (numberFault(e)) return reject(*numberFault(e));
  const qsizetype fx = e.indexOf(u'x'), fy = e.indexOf(u'y');
  if (fy < 0) return reject(Refusal::NoSystem);
  if (!anyOrder && (fx < 0 || fy < fx || !hasSign(e.mid(fx, fy - fx + 1)))) return reject(Refusal::NoSystem);
  const QStringList terms = cutAt(e, u"\uFF0B\uFF0D=");
  int xs = 0, ds = 0;
  for (const QString& term : terms) {
    if (term.count(u'x') > 1) return reject(Refusal::NotLinear);
    if (term.contains(u'x')) ++xs;
    if (term.lastIndexOf(u'x') > term.lastIndexOf(kDivide)) {
      if (term.contains(kDivide)) ++ds;
      if (ds != 0 && ds != xs) return reject(Refusal::NotLinear);
    }
  }
  // Brackets that pair up but nest too deep are asked to be written plainly, as in an equation in x.
  if (!bracketsWellFormed(e)) return reject(nestedTooDeep(equation) ? Refusal::CheckEquation : Refusal::BracketsIncomplete);
  // A bracket with a letter in it after "÷" cannot be multiplied out: no linear system.
  for (qsizetype i = e.indexOf(kDivide); i >= 0; i = e.indexOf(kDivide, i + 1)) {
    if (i + 1 < e.size() && (e[i + 1] == u'(' || e[i + 1] == u'[')) {
      const qsizetype q = e.indexOf(e[i + 1] == u'(' ? u')' : u']', i + 1);
      if (q > 0 && hasAny(e.mid(i + 2, q - i - 2), u"xy")) return reject(Refusal::NoSystem);
    }
  }
  try {
    for (int round = 0; e.contains(u'(') || e.contains(u'['); ++round) {
      if (round > kMostRounds) return reject(Refusal::NoSystem);
      if (!e.contains(u'(')) {
        e.replace(u'[', u'(');
        e.replace(u']', u')');
      }
      e = expand(e);
      if (e.isEmpty()) return reject(Refusal::NotLinear);
      expanded << e;
    }
    if (e.startsWith(kWideMinus)) e.prepend(u'0');
    auto [l, r] = splitSides(moveTerms(e, QStringLiteral("y")));
    if (r.contains(u'y') || l.contains(kv::kDivide + u'y') || l.contains(u'x')) return reject(Refusal::NoSystem);
    if (r.startsWith(u'-')) r = u'0' + kv::kWideMinus + r.mid(1);
    // A negative first factor moved across "=" joins its sign: －-3×x/5 is ＋3×x/5.
    r = joinedSigns(r);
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
    if (!n) return reject(Refusal::NotLinear);
    if (n->isZero()) return reject(Refusal::NoSystem);
    return body + kDivide + coefficient;
  } catch (const Fault& f) {
    return reject(f.kind == Fault::DivideByZero ? Refusal::DivisorZero
                  : f.kind == Fault::Overflow  ? Refusal::TooLarge
                                               : Refusal::NoSystem);
  }
}

}  // namespace kv::eq::ls
