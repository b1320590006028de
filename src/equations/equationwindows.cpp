#include "equations/equationwindows.h"

#include "platform/numbers.h"

#include <cmath>
#include <optional>

namespace kv::eq {

char16_t keyCode(int qtKey, const QString& typed) {
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return kEnter;
  if (qtKey == Qt::Key_Backspace) return kBackspace;
  return typed.isEmpty() ? 0 : typed.at(0).unicode();
}

// --- shared keys ------------------------------------------------------------------------------

EquationWindow::EquationWindow(WindowKind kind, KeySet keys)
    : engine(kind, surface, enteredLine), keys_(keys) {}

void EquationWindow::key(char16_t code) {
  QString text;
  if ((code >= u'0' && code <= u'9') || code == u'.' || code == u'+' || code == u'-' || code == u'/' ||
      code == u'(' || code == u')' || code == u'[' || code == u']' || code == u'{' || code == u'}')
    text = QChar(code);
  else if (code == u'*') text = QStringLiteral("×");
  else if (code == u'\\') text = QStringLiteral("÷");
  else if (code == u'x' || code == u'X') text = QStringLiteral("x");
  else if (code == u'^' && keys_.caret) text = QStringLiteral("^");
  else if (code == u':' && keys_.colon) text = QStringLiteral(":");
  else if (code == u'=' && keys_.equals) text = QStringLiteral("=");
  if (!text.isEmpty()) {
    inputLine += text;
    surface.print(text);
    return;
  }
  if (code == kBackspace && !inputLine.isEmpty()) {
    inputLine.chop(1);
    surface.clear();
    surface.print(inputLine);
  } else if (code == u'c' || code == u'C') {
    cKey();
  } else if (code == u'm' || code == u'M') {
    mKey();
  } else if (code == kEnter) {
    enter();
  }
}

void EquationWindow::type(const QString& keys) {
  for (const QChar c : keys) {
    if (c == u'×') key(u'*');
    else if (c == u'÷') key(u'\\');
    else if (c == u'\r' || c == u'\n') key(kEnter);
    else if (c == u'\b') key(kBackspace);
    else key(c.unicode());
  }
}

void EquationWindow::cKey() {
  engine.clearLists();
  inputLine.clear();
  surface.clear();
}

void EquationWindow::mKey() {
  if (showMain) showMain();
  cKey();
}

void EquationWindow::guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const EngineError& e) {
    surface.printLine(e.message);
  }
}

QString EquationWindow::equationMessage(const QString& line) {
  const qsizetype p = line.indexOf(u'=');
  if (p < 0 || line.indexOf(u'=', p + 1) >= 0) return kTermMessage;
  const QString left = grammarMessage(line.left(p));
  return left.isEmpty() ? grammarMessage(line.mid(p + 1)) : left;
}

QString printedNumber(double v) {
  if (v == 0 || std::isnan(v)) v = 0;  // never "-0"
  const QString t = doubleText(v, LeadingZero::No);
  return v < 0 ? t : u' ' + t;
}

namespace {

// Square root of a rational when it is the square of one.
std::optional<Rational> exactRoot(const Rational& r) {
  if (r.negative()) return std::nullopt;
  auto isqrt = [](std::int64_t n) -> std::optional<std::int64_t> {
    auto s = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(n))));
    for (std::int64_t c = std::max<std::int64_t>(0, s - 2); c <= s + 2; ++c)
      if (c * c == n) return c;
    return std::nullopt;
  };
  const auto n = isqrt(r.num()), d = isqrt(r.den());
  if (!n || !d) return std::nullopt;
  return Rational(*n, *d);
}

double squareRoot(const Rational& r) {
  if (auto e = exactRoot(r)) return e->toDouble();
  return std::sqrt(r.toDouble());
}

// The two real roots P ± √D / 2a of a quadratic whose discriminant D is positive, P being -b / 2a;
// exact where D is the square of a rational.
std::pair<double, double> realRoots(const Rational& P, const Rational& D, const Rational& a) {
  if (auto root = exactRoot(D)) {
    const Rational q = *root / (Rational(2) * a);
    return {(P + q).toDouble(), (P - q).toDouble()};
  }
  const double q = std::sqrt(D.toDouble()) / 2 / a.toDouble();
  return {P.toDouble() + q, P.toDouble() - q};
}

// The coefficient text of a root formula or root line: exact unless it is a fraction that has
// no terminating decimal, which is shown as its decimal value.
QString coefficientText(const Rational& r) {
  const QString t = r.signedText();
  return t.contains(u'/') ? printedNumber(r.toDouble()) : t;
}

// The terms of s summed by power of x (zero sums left out); the coefficient texts of the terms,
// as the solver reads them, go to termListB.
std::map<long long, Rational> byPower(ExpressionEngine& engine, const QString& s) {
  engine.boxe(u'-', s);
  engine.termListB.clear();
  std::map<long long, Rational> sums;
  for (const QString& t : engine.termListA) {
    QString coef, power;
    ExpressionEngine::splitTerm(t, coef, power);
    engine.termListB << coef;
    const Rational c = Rational::parse(coef);
    const long long e = ExpressionEngine::exponentOf(power);
    sums[e] = sums.count(e) ? sums[e] + c : c;
  }
  std::erase_if(sums, [](const auto& kv) { return kv.second.isZero(); });
  return sums;
}

// Both equation solvers: the typed line, then its right side moved to the left and simplified.
QString leftSideOf(EquationWindow& w, const QString& eq, int firstColumn) {
  const qsizetype p = eq.indexOf(u'=') + 1;
  const QString left = eq.left(p - 1);
  QString right = eq.mid(p);
  auto firstLine = [&] {
    w.surface.clear();
    w.surface.printLine(blanks(firstColumn - static_cast<int>(p)) + eq);
  };
  if (right != u"0") {
    // The steps of the right side alone are not shown, also when it cannot be worked out.
    try {
      right = w.engine.simplify(right);
    } catch (const EngineError&) {
      firstLine();
      throw;
    }
    if (right.isEmpty()) right = QStringLiteral("0");  // the right side came out as the number 0
  }
  firstLine();
  const QString e = right != u"0" ? left + QStringLiteral("-(") + right + u')' : left;
  return w.engine.simplify(e);
}

}  // namespace

// --- 整式方程器 -------------------------------------------------------------------------------

整式方程器& 整式方程器::defaultWindow() {
  static 整式方程器 w;
  return w;
}

void 整式方程器::enter() {
  enteredLine = inputLine;
  surface.clear();
  if (inputLine.isEmpty()) return;
  surface.printLine(inputLine);
  if (inputLine.contains(QStringLiteral("x/"))) {
    surface.printLine(kSlashMessage);
    return;
  }
  if (const QString msg = grammarMessage(inputLine); !msg.isEmpty()) {
    surface.printLine(msg);
    return;
  }
  guarded([this] { engine.simplify(inputLine); });
  engine.clearLists();
  inputLine.clear();
}

// --- 一元二次方程器 -----------------------------------------------------------------------------

一元二次方程器& 一元二次方程器::defaultWindow() {
  static 一元二次方程器 w;
  return w;
}

void 一元二次方程器::cKey() {
  EquationWindow::cKey();
  enteredLine.clear();
}

void 一元二次方程器::enter() {
  enteredLine = inputLine;
  surface.clear();
  if (inputLine.isEmpty()) return;
  surface.printLine(u' ' + inputLine);
  if (!inputLine.contains(u'=') || !inputLine.contains(QStringLiteral("x^2"))) {
    surface.clear();
    surface.printLine(kOnlyQuadratic);
  } else if (const QString msg = equationMessage(inputLine); !msg.isEmpty()) {
    surface.printLine(msg);
    engine.clearLists();
    enteredLine.clear();
    return;  // the line stays for correcting
  } else {
    guarded([this] { Qeyytk(inputLine); });
  }
  engine.clearLists();
  inputLine.clear();
  enteredLine.clear();
}

void 一元二次方程器::notQuadratic() { surface.printLine(blanks(20) + kNotQuadratic); }

void 一元二次方程器::Qeyytk(const QString& eq) {
  const QString e = leftSideOf(*this, eq, 31);
  if (e.isEmpty()) {
    surface.clear();
    surface.printLine(enteredLine);
    notQuadratic();
    return;
  }
  // Quadratic means: only the powers 2, 1 and 0 remain, and x² keeps a non-zero coefficient.
  const std::map<long long, Rational> c = byPower(engine, e);
  for (const auto& [power, coef] : c)
    if (power < 0 || power > 2) return notQuadratic();
  if (!c.count(2)) return notQuadratic();
  const Rational a = c.at(2);
  const Rational b = c.count(1) ? c.at(1) : Rational();
  const Rational k = c.count(0) ? c.at(0) : Rational();
  const Rational D = b * b - Rational(4) * a * k;
  const Rational o = -b / (Rational(2) * a);
  if (D.isZero()) {
    surface.printLine(blanks(29) + QStringLiteral("x=") + printedNumber(o.toDouble()));
  } else if (!D.negative()) {
    const auto [x1, x2] = realRoots(o, D, a);
    surface.printLine(blanks(28) + QStringLiteral("x1=") + printedNumber(x1));
    surface.printLine(blanks(28) + QStringLiteral("x2=") + printedNumber(x2));
  } else {
    const QString t = printedNumber(squareRoot(-D) / 2 / a.toDouble()) + u'i';
    const QString real = printedNumber(o.toDouble());
    surface.printLine(blanks(28) + QStringLiteral("x1=") + real + u'+' + t);
    surface.printLine(blanks(28) + QStringLiteral("x2=") + real + u'-' + t);
  }
}

// --- 一元一次方程器 -----------------------------------------------------------------------------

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

bool 一元一次方程器::isProportion(const QString& line) {
  if (line.contains(QStringLiteral("/x")) || line.contains(u':')) return true;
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
  for (const QString& member : {m.a, m.b, m.c, m.d}) {
    if (member.isEmpty()) return kTermMessage;
    const ReadResult r = readExpression(member);
    if (r.error == ReadError::Brackets) return kBracketsMessage;
    if (r.error == ReadError::Slash) return kSlashMessage;
    if (r.error != ReadError::None) return kTermMessage;
    if (r.value && r.value->isZero()) return kZeroMemberMessage;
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

  const QStringList members = {a, b, c, d};
  int withX = 0;
  for (const QString& m : members) withX += m.contains(u'x');
  bool brackets = false;
  for (const QString& m : members) brackets = brackets || m.contains(u'(') || m.contains(u'[') || m.contains(u'{');
  if (withX == 1 && !brackets) {
    // One member holds x as a plain term: it is isolated and its value worked out.
    enteredLine = b;
    QString L;
    if (a.contains(u'x')) L = a + QStringLiteral("=(") + b + u'×' + c + QStringLiteral(")÷") + d;
    if (b.contains(u'x')) L = b + QStringLiteral("=(") + d + u'×' + a + QStringLiteral(")÷") + c;
    if (c.contains(u'x')) L = c + QStringLiteral("=(") + d + u'×' + a + QStringLiteral(")÷") + b;
    if (d.contains(u'x')) L = d + QStringLiteral("=(") + b + u'×' + c + QStringLiteral(")÷") + a;
    surface.printLine(blanks(29) + L);
    const qsizetype k = L.indexOf(u'x');
    auto value = [this](const QString& e) {
      QString v = engine.simplify(e);
      if (v.startsWith(u'+')) v = v.mid(1);
      return v;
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
  enteredLine = b;  // no "=": the right side is worked out without printing
  const QString right = engine.simplify(b + u'×' + c);
  enteredLine = cross;
  const QString s = engine.simplify(a + u'×' + d + QStringLiteral("-(") + (right.isEmpty() ? QStringLiteral("0") : right) + u')');
  enteredLine = b;
  if (!s.isEmpty()) answer(s, denominators);
}

}  // namespace kv::eq
