// What the three equation windows share: the keys, the error boundary of a solving step, the
// grammar check of a typed equation, and the solving helpers of solving.h.
#include "equations/equationwindows.h"
#include "equations/solving.h"

#include "core/numbers.h"
#include "core/signs.h"

#include <cmath>
#include <optional>

namespace kv::eq {

char16_t keyCode(int qtKey, const QString& typed) {
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return kEnter;
  if (qtKey == Qt::Key_Backspace) return kBackspace;
  return typed.isEmpty() ? 0 : typed.at(0).unicode();
}

EquationWindow::EquationWindow(WindowKind kind, KeySet keys)
    : engine(kind, surface), keys_(keys) {}

void EquationWindow::key(char16_t code) {
  QString text;
  if ((code >= u'0' && code <= u'9') || code == u'.' || code == u'+' || code == u'-' || code == u'/' ||
      code == u'(' || code == u')' || code == u'[' || code == u']' || code == u'{' || code == u'}')
    text = QChar(code);
  else if (code == u'*') text = kTimes;
  else if (code == u'\\') text = kDivide;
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
    // The window's one error boundary: no engine error leaves a key press.
    guarded([this] { enter(); });
  }
}

void EquationWindow::type(const QString& keys) {
  for (const QChar c : keys) {
    if (c == signchar::kTimes) key(u'*');
    else if (c == signchar::kDivide) key(u'\\');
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
  for (const QString& side : {line.left(p), line.mid(p + 1)})
    if (const QString msg = grammarMessage(side); !msg.isEmpty()) return msg;
  // A term over 0 is refused before any step, as in the simplifier.
  for (const QString& side : {line.left(p), line.mid(p + 1)})
    if (readExpression(side).zeroDenominator) return kDivisionByZero;
  return {};
}

QString printedNumber(double v) {
  if (v == 0 || std::isnan(v)) v = 0;  // never "-0"
  const QString t = doubleText(v, LeadingZero::No);
  return v < 0 ? t : u' ' + t;
}

// --- solving helpers --------------------------------------------------------------------------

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
      right = w.engine.simplify(right, StepStyle::Equation);
    } catch (const EngineError&) {
      firstLine();
      throw;
    }
    if (right.isEmpty()) right = QStringLiteral("0");  // the right side came out as the number 0
  }
  firstLine();
  const QString e = right != u"0" ? left + QStringLiteral("-(") + right + u')' : left;
  return w.engine.simplify(e, StepStyle::Equation);
}

}  // namespace kv::eq
