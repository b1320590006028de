// 解一元一次方程 (一元一次方程器): equations in one variable, the simple quadratic cases and
// proportions.
#include "equations/equationwindows.h"
#include "equations/solving.h"

#include "core/numbers.h"

#include <optional>

namespace kv::eq {

一元一次方程器& 一元一次方程器::defaultWindow() {
  static 一元一次方程器 w;
  return w;
}

void 一元一次方程器::mKey() {
  if (showMain) showMain();
}

void 一元一次方程器::cKey() {
  EquationWindow::cKey();
  enteredLine.clear();
}

namespace {
bool needsBracket(const QString& m);
}  // namespace

bool 一元一次方程器::isProportion(const QString& line) {
  if (line.contains(u':')) return true;
  if (line.contains(QStringLiteral("/x"))) {
    // With the fraction bar a side is a proportion's side only when it is one ratio: in 1/x+1
    // the bar holds 1 over x, and the side is the sum 1/x + 1, not 1/(x+1).
    const qsizetype p = line.indexOf(u'=');
    for (const QString& side : {line.left(p), line.mid(p + 1)}) {
      const QStringList parts = side.split(u'/');
      if (parts.size() == 2 && (needsBracket(parts[0]) || needsBracket(parts[1]))) return false;
    }
    return true;
  }
  if (!line.contains(QStringLiteral("x/"))) return false;
  for (const QChar op : {u'+', u'-', u'×', u'÷'})
    if (line.contains(op)) return false;
  return true;
}

namespace {
struct Members {
  QString a, b, c, d;
  bool ok = true;
};

// The members of a proportion, split at the ratio sign (":" when the line has one, else "/").
Members membersOf(const QString& eq) {
  const QChar sep = eq.contains(u':') ? u':' : u'/';
  const qsizetype p = eq.indexOf(u'=');
  Members m;
  auto split = [&](const QString& side, QString& num, QString& den) {
    const QStringList parts = side.split(sep);
    if (parts.size() > 2) m.ok = false;
    num = parts.value(0);
    den = parts.size() > 1 ? parts[1] : QStringLiteral("1");
  };
  split(eq.left(p), m.a, m.b);
  split(eq.mid(p + 1), m.c, m.d);
  return m;
}

// A member that holds a sign or a product outside its brackets.
bool needsBracket(const QString& m) {
  int depth = 0;
  for (const QChar c : m) {
    if (c == u'(' || c == u'[' || c == u'{') ++depth;
    else if (c == u')' || c == u']' || c == u'}') --depth;
    else if (depth == 0 && (c == u'+' || c == u'-' || c == u'×' || c == u'÷')) return true;
  }
  return false;
}

// The member bracketed with the next kind that is free.
std::optional<QString> bracketed(const QString& m) {
  if (!needsBracket(m)) return m;
  if (m.contains(u'{')) return std::nullopt;
  if (m.contains(u'[')) return u'{' + m + u'}';
  if (m.contains(u'(')) return u'[' + m + u']';
  return u'(' + m + u')';
}
}  // namespace

QString 一元一次方程器::proportionMessage(const QString& line) const {
  const qsizetype p = line.indexOf(u'=');
  if (line.indexOf(u'=', p + 1) >= 0) return kTermMessage;
  const Members m = membersOf(line);
  if (!m.ok) return kTermMessage;
  const QString members[] = {m.a, m.b, m.c, m.d};
  for (int k = 0; k < 4; ++k) {
    const QString& member = members[k];
    if (member.isEmpty()) return kTermMessage;
    const ReadResult r = readExpression(member);
    if (r.error == ReadError::Brackets) return kBracketsMessage;
    if (r.error == ReadError::Slash) return kSlashMessage;
    if (r.error != ReadError::None) return kTermMessage;
    if (r.zeroDenominator) return kDivisionByZero;
    // Only a member below the bar may not be 0: x/3=0 is solved by x = 0.
    const bool below = k == 1 || k == 3;
    if (below && r.value && r.value->isZero()) return kZeroMemberMessage;
    if (!bracketed(member)) return kBracketsMessage;
  }
  return {};
}

void 一元一次方程器::enter() {
  enteredLine = inputLine;
  surface.clear();
  if (inputLine.isEmpty()) return;
  surface.printLine(u' ' + inputLine);
  if (!inputLine.contains(u'x') || !inputLine.contains(u'=')) return;
  const bool proportion = isProportion(inputLine);
  const QString msg = proportion ? proportionMessage(inputLine) : equationMessage(inputLine);
  if (!msg.isEmpty()) {
    surface.printLine(msg);
    engine.clearLists();
    return;  // the line stays for correcting
  }
  if (proportion) {
    surface.clear();
    surface.printLine(blanks(32 - static_cast<int>(inputLine.indexOf(u'=') + 1)) + inputLine);
    guarded([this] { Qexxwg(inputLine); });
  } else {
    guarded([this] { Qeyytk(inputLine); });
  }
  inputLine.clear();
}

void 一元一次方程器::Qeyytk(const QString& eq) {
  const QString s = leftSideOf(*this, eq, 31);
  if (s.isEmpty()) {
    surface.clear();
    surface.printLine(enteredLine);
    return;
  }
  answer(s);
}

void 一元一次方程器::answer(const QString& s, const QList<Poly>& denominators) {
  const std::map<long long, Rational> c = byPower(engine, s);
  if (c.empty()) return;  // every x solves it
  // A root that makes a member of a proportion 0 is none.
  auto admissible = [&](const Rational& x) {
    for (const Poly& d : denominators) {
      try {
        if (d.at(x).isZero()) return false;
      } catch (const EngineError&) {
        return false;
      }
    }
    return true;
  };
  auto line = [this](int indent, const QString& text) { surface.printLine(blanks(indent) + text); };
  const auto hi = c.rbegin();
  if (c.size() == 1) {
    if (hi->first > 0 && admissible(Rational())) surface.printLine(QStringLiteral("x=0"));
    else line(24, kNoSolution);
    return;
  }
  if (c.size() == 2) {
    const auto lo = c.begin();
    const long long gap = hi->first - lo->first;
    const Rational a = hi->second, b = lo->second;
    const Rational r = -b / a;
    if (gap == 1 && hi->first <= 1) {
      // x^lo·(a·x + b) = 0 with no root at 0: the one root -b/a, exact.
      if (!admissible(r)) return line(24, kNoSolution);
      line(29, QStringLiteral("x=") + (-b).signedText() + u'÷' + a.signedText());
      line(29, QStringLiteral("x=") + r.signedText());
    } else if (gap == 1 && hi->first == 2) {
      line(27, QStringLiteral("x1=0"));
      line(27, QStringLiteral("x2=") + coefficientText(r));
    } else if (gap == 2 && hi->first <= 2 && lo->first <= 0) {
      // a·x² + b = 0 (times a power of x that has no root at 0).
      line(27, QStringLiteral("x^2=") + coefficientText(r));
      const QString i = r.negative() ? QStringLiteral("i") : QString();
      const QString root = printedNumber(squareRoot(r.negative() ? -r : r));
      line(28, QStringLiteral("x1=") + root + i);
      line(28, QStringLiteral("x2=-") + root + i);
    }
    return;  // other powers: no answer
  }
  if (c.size() != 3 || hi->first > 2 || c.begin()->first != hi->first - 2) return;
  const Rational a = hi->second, b = std::next(c.begin())->second, k = c.begin()->second;
  const Rational D = b * b - Rational(4) * a * k;
  const Rational P = -b / (Rational(2) * a);
  if (D.isZero()) return line(29, QStringLiteral("x=") + printedNumber(P.toDouble()));
  if (D.negative()) {
    const QString q = printedNumber(squareRoot(-D) / 2 / a.toDouble()) + u'i';
    line(28, QStringLiteral("x1=") + printedNumber(P.toDouble()) + u'+' + q);
    line(28, QStringLiteral("x2=") + printedNumber(P.toDouble()) + u'-' + q);
    return;
  }
  const auto [x1, x2] = realRoots(P, D, a);
  const QString at = coefficientText(a), bt = coefficientText(b), ct = coefficientText(k);
  auto formula = [&](const QString& head, QChar sign) {
    return head + coefficientText(-b) + sign + QStringLiteral("sqr[(") + bt + QStringLiteral(")×(") + bt +
           QStringLiteral(")-4×(") + at + QStringLiteral(")×(") + ct + QStringLiteral(")]}÷[2×(") + at +
           QStringLiteral(")]");
  };
  surface.printLine(formula(QStringLiteral("x1={"), u'+'));
  line(28, QStringLiteral("x1=") + printedNumber(x1));
  surface.printLine(formula(QStringLiteral("x2={"), u'-'));
  line(28, QStringLiteral("x2=") + printedNumber(x2));
}

void 一元一次方程器::Qexxwg(const QString& eq) {
  const Members typed = membersOf(eq);
  // Members holding a sign or a product are bracketed, so that the cross product keeps their value.
  const QString a = *bracketed(typed.a), b = *bracketed(typed.b), c = *bracketed(typed.c),
                d = *bracketed(typed.d);
  const QString cross = a + u'×' + d + u'=' + b + u'×' + c;
  surface.printLine(blanks(26) + cross);
  // The entered line keeps the second member once a proportion has been worked.
  enteredLine = b;

  const QStringList members = {a, b, c, d};
  int withX = 0;
  for (const QString& m : members) withX += m.contains(u'x');
  bool brackets = false;
  for (const QString& m : members) brackets = brackets || m.contains(u'(') || m.contains(u'[') || m.contains(u'{');
  // A numerator that is 0 (x/3=0, 0/x=3, 0x/3=4/5) is isolated only where x stands in the other
  // numerator, whose value 0 is then the root; otherwise the cross product is solved with the
  // denominators kept from vanishing.
  auto zero = [](const QString& m) {
    const ReadResult r = readExpression(m);
    return r.value && r.value->isZero();
  };
  const bool zeroNumerator = zero(typed.a) || zero(typed.c);
  const bool xAbove = (a.contains(u'x') && !zero(typed.a)) || (c.contains(u'x') && !zero(typed.c));
  if (withX == 1 && !brackets && (!zeroNumerator || xAbove)) {
    // One member holds x as a plain term: it is isolated and its value worked out, silently.
    QString L;
    if (a.contains(u'x')) L = a + QStringLiteral("=(") + b + u'×' + c + QStringLiteral(")÷") + d;
    if (b.contains(u'x')) L = b + QStringLiteral("=(") + d + u'×' + a + QStringLiteral(")÷") + c;
    if (c.contains(u'x')) L = c + QStringLiteral("=(") + d + u'×' + a + QStringLiteral(")÷") + b;
    if (d.contains(u'x')) L = d + QStringLiteral("=(") + b + u'×' + c + QStringLiteral(")÷") + a;
    surface.printLine(blanks(29) + L);
    const qsizetype k = L.indexOf(u'x');
    auto value = [this](const QString& e) {
      QString v = engine.simplify(e, StepStyle::Expression);
      if (v.startsWith(u'+')) v = v.mid(1);
      // The driver stops without a text when the value is the number 0.
      return v.isEmpty() ? QStringLiteral("0") : v;
    };
    if (k > 0) {
      const QString E = u'[' + L.mid(k + 2) + QStringLiteral("]÷") + L.left(k);
      surface.printLine(blanks(30) + QStringLiteral("x=") + E);
      surface.printLine(blanks(30) + QStringLiteral("x=") + value(E));
    } else {
      surface.printLine(blanks(29) + QStringLiteral("x=") + value(L.mid(2)));
    }
    return;
  }
  // Otherwise the cross product is solved as an equation, step by step; a root may not make a
  // denominator 0.
  QList<Poly> denominators;
  for (const QString& m : {typed.b, typed.d})
    if (auto v = readExpression(m).value) denominators << *v;
  // The right side is worked out without printing, then the equation's steps are printed.
  const QString right = engine.simplify(b + u'×' + c, StepStyle::Expression);
  const QString s = engine.simplify(a + u'×' + d + QStringLiteral("-(") + (right.isEmpty() ? QStringLiteral("0") : right) + u')',
                                    StepStyle::Equation);
  if (!s.isEmpty()) answer(s, denominators);
}

}  // namespace kv::eq
