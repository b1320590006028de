// 解一元二次方程 (一元二次方程器): brings an equation to ax²+bx+c=0 and prints its roots.
#include "equations/equationwindows.h"
#include "equations/solving.h"

#include "core/numbers.h"

namespace kv::eq {

// One window for the whole program, created on first use.
一元二次方程器& 一元二次方程器::defaultWindow() {
  static 一元二次方程器 w;
  return w;
}

void 一元二次方程器::cKey() {
  EquationWindow::cKey();
  enteredLine.clear();
}

void 一元二次方程器::enter() {
  // The typed line is kept in enteredLine so Qeyytk can print it again after clearing the surface.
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
  // An empty left side means the equation could not be brought to one side; the surface is reset
  // to the typed line and the refusal.
  if (e.isEmpty()) {
    surface.clear();
    surface.printLine(enteredLine);
    notQuadratic();
    return;
  }
  // Quadratic means: only the powers 2, 1 and 0 remain, and x² keeps a non-zero coefficient.
  const std::map<long long, Rational> c = byPower(engine, e);
  // Any power outside 0 to 2, or no x^2 term, is refused: x^3-x=0 is not quadratic.
  for (const auto& [power, coef] : c)
    if (power < 0 || power > 2) return notQuadratic();
  if (!c.count(2)) return notQuadratic();
  const Rational a = c.at(2);
  const Rational b = c.count(1) ? c.at(1) : Rational();
  const Rational k = c.count(0) ? c.at(0) : Rational();
  // With D = b²-4ac, x^2-2x+1=0 gives D=0 and prints one root, x=1 from -b/(2a).
  const Rational D = b * b - Rational(4) * a * k;
  const Rational o = -b / (Rational(2) * a);
  if (D.isZero()) {
    surface.printLine(blanks(29) + QStringLiteral("x=") + printedNumber(o.toDouble()));
  } else if (!D.negative()) {
    const auto [x1, x2] = realRoots(o, D, a);
    surface.printLine(blanks(28) + QStringLiteral("x1=") + printedNumber(x1));
    surface.printLine(blanks(28) + QStringLiteral("x2=") + printedNumber(x2));
  } else {
    // For D<0 the imaginary part is √(-D)/(2a): x^2+2x+5=0 has D=-16, real part -1 and t=2i.
    const QString t = printedNumber(squareRoot(-D) / 2 / a.toDouble()) + u'i';
    const QString real = printedNumber(o.toDouble());
    surface.printLine(blanks(28) + QStringLiteral("x1=") + real + u'+' + t);
    surface.printLine(blanks(28) + QStringLiteral("x2=") + real + u'-' + t);
  }
}

}  // namespace kv::eq
