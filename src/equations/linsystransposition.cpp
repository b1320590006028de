// Transposition and collection: aligned step lines, terms moved across "=", and one text isolated
// on the left with every move printed.
#include "equations/linsysinternal.h"

#include <algorithm>

namespace kv::eq::ls {

// --- steps of the equation solver ----------------------------------------------------------------

void Engine::printStep(const QString& line, int column) {
  const int k = equalsColumn(line) + 1;
  screen_ += kCrLf + QString(std::abs(column - k), u' ') + line;
}

QString Engine::moveTerms(const QString& equation, const QString& t) {
  const auto [l, r] = splitSides(equation);
  auto moved = [](const QString& term) {
    if (term.startsWith(kWidePlus)) return kv::kWideMinus + term.mid(1);
    // A side's first term may open with a negative number (-4×y after a group worked out): it
    // crosses as ＋4×y, never as －-4×y.
    if (term.startsWith(kWideMinus) || term.startsWith(u'-')) return kv::kWidePlus + term.mid(1);
    return kv::kWideMinus + term;
  };
  QString nl, nr = r;
  for (const QString& term : termsBeforeSigns(l)) {
    if (term.isEmpty()) continue;
    if (term.contains(t)) nl += term;
    else nr += moved(term);
  }
  QString nr2;
  for (const QString& term : termsBeforeSigns(nr)) {
    if (term.isEmpty()) continue;
    if (term.contains(t)) nl += moved(term);
    else nr2 += term;
  }
  auto tidy = [](QString s) {
    if (s.startsWith(kWidePlus)) s.remove(0, 1);
    if (s.startsWith(kWideMinus)) s[0] = u'-';
    return s.isEmpty() ? QStringLiteral("0") : s;
  };
  return tidy(nl) + u'=' + tidy(nr2);
}

// One isolation of t on the left: the equation as it stands, its two sides and where t is.
struct Isolation {
  Isolation(Engine& e, QString equation, const QString& text) : engine(e), eq(std::move(equation)), t(text) {}
  Engine& engine;
  QString eq;
  const QString t;
  QString l, r;
  qsizetype p = 0;

  void take() {
    Sides sides = splitSides(eq);
    l = std::move(sides.left);
    r = std::move(sides.right);
  }
  void print() { engine.printStep(eq, engine.eqPos); }
  // One step of the isolation: "lhs = expr" printed, then expr worked out (group by group when
  // it holds a bracket) in the line that stays.
  void transpose(const QString& lhs, const QString& expr, bool grouped) {
    eq = lhs + u'=' + joinedSigns(expr);
    print();
    eq = lhs + u'=' + (grouped ? engine.groupsValue(joinedSigns(expr)) : engine.value(joinedSigns(expr)));
  }
  // After a move the scan starts again at the end of the new left side, with t found afresh.
  void restart(qsizetype& i) {
    print();
    take();
    p = eq.indexOf(t);
    i = l.size();
  }
  // Skips a bracket group when the scan reaches its closing bracket.
  void skipGroup(qsizetype& i) const {
    const qsizetype rb = l.indexOf(u']');
    if (rb >= 0 && rb == i && l.indexOf(u'[') >= 0 && l.indexOf(u'[') < i) {
      i = l.indexOf(u'[');
      return;
    }
    const qsizetype rp = l.indexOf(u')');
    if (rp >= 0 && rp == i && l.indexOf(u'(') >= 0 && l.indexOf(u'(') < i) i = l.indexOf(u'(');
  }
  bool zero(const QString& text) { return engine.zeroValue(text); }

  // A left side that is a fraction a/b: crossing over the bars multiplies by the denominators.
  void crossBars() {
    if (hasOperator(r)) {
      eq = l + u'=' + engine.groupsValue(r);
      print();
      take();
    }
    if (!r.contains(u'/')) r += QStringLiteral("/1");
    const QStringList lp = l.split(u'/'), rp = r.split(u'/');
    // x/1/2 is no fraction: crossing over its first bar alone would drop the second.
    if (lp.size() > 2 || rp.size() > 2) throw Fault{Fault::Invalid};
    const QString &a = lp[0], &b = lp[1], &c = rp[0], &d = rp[1];
    // Crossing over a fraction bar multiplies by its denominator: a denominator of 0 (x/0=2) is
    // a division by zero, not the equation x×1=0×2.
    for (const QString* den : {&b, &d})
      if (const std::optional<Rational> v = numberOf(*den); v && v->isZero()) throw Fault{Fault::DivideByZero};
    eq = (c.contains(t) || b.contains(t)) ? b + kTimes + c + u'=' + a + kTimes + d
                                          : a + kTimes + d + u'=' + b + kTimes + c;
    print();
    take();
    p = eq.indexOf(t);
  }

  // Additions and subtractions, from the outside in.
  void sums() {
    for (qsizetype i = l.size() - 1; i >= 0; --i) {
      if (i < l.size() && isSign(l[i])) {
        const QString a = l.left(i), b = l.mid(i + 1);
        if (l[i] == kWidePlus) {
          if (i > p) transpose(a, r + kWideMinus + b, false);
          else if (hasSign(a)) transpose(b, r + kWideMinus + u'(' + a + u')', true);
          else transpose(b, r + kWideMinus + a, false);
        } else {
          if (i > p) transpose(a, r + kWidePlus + b, false);
          else if (!hasSign(r)) transpose(b, a + kWideMinus + r, false);
          else transpose(b, a + kWideMinus + u'(' + r + u')', true);
        }
        restart(i);
        continue;
      }
      skipGroup(i);
    }
  }

  // Multiplications and divisions; a factor 0 before t means t cancels.
  void products() {
    for (qsizetype i = l.size() - 1; i >= 0; --i) {
      p = l.indexOf(t);
      if (i < l.size() && (l[i] == kTimes || l[i] == kDivide)) {
        const QString a = l.left(i), b = l.mid(i + 1);
        if (l[i] == kTimes) {
          if (i > p) {
            if (zero(b)) throw Fault{Fault::Cancelled, zero(r)};
            transpose(a, r + kDivide + b, false);
          } else {
            if (zero(a)) throw Fault{Fault::Cancelled, zero(r)};
            if (!hasProduct(a)) transpose(b, r + kDivide + a, false);
            else transpose(b, r + kDivide + u'(' + a + u')', true);
          }
        } else if (i > p) {
          transpose(a, r + kTimes + b, false);
        } else {
          if (zero(r)) throw Fault{Fault::Cancelled, zero(a)};
          if (!hasProduct(r)) transpose(b, a + kDivide + r, false);
          else transpose(b, a + kDivide + u'(' + r + u')', true);
        }
        restart(i);
        continue;
      }
      skipGroup(i);
    }
  }
};

QString Engine::isolate(QString eq, const QString& t) {
  Isolation s(*this, std::move(eq), t);
  s.take();
  s.p = s.eq.indexOf(t);
  for (int round = 0;; ++round) {
    if (round > kMostRounds) throw Fault{Fault::Invalid};
    if (!hasOperator(s.l) && s.l.contains(u'/')) s.crossBars();
    if (hasOperator(s.r)) {
      s.eq = s.l + u'=' + groupsValue(s.r);
      s.print();
      s.take();
      s.p = s.eq.indexOf(t);
    }
    s.sums();
    s.products();
    if (hasOperator(s.l)) return s.r;
    if (s.l.contains(u'/')) continue;
    // The coefficient written before t.
    const QString a = s.l.left(s.l.size() - 1);
    if (a.isEmpty()) return s.r;
    if (zeroValue(a)) throw Fault{Fault::Cancelled, zeroValue(s.r)};
    s.transpose(t, s.r + kDivide + a, false);
    s.print();
    s.take();
    return s.r;
  }
}

}  // namespace kv::eq::ls
