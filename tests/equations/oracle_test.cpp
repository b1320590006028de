// Seeded random lines within the windows' grammar, checked against an independent exact reading:
// every printed step, read back, is the typed expression as a polynomial, and every printed root
// satisfies the typed equation.
#include "equations/equationwindows.h"
#include "equations/polynomial.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <complex>
#include <random>

namespace kv::eq {
namespace {

class Generator {
public:
  // lowPowers: terms of x and x² only, so that most equations come out quadratic.
  Generator(unsigned seed, bool caret, bool lowPowers = false) : rnd_(seed), caret_(caret), low_(lowPowers) {}

  QString sum(QChar level = QChar()) {
    QString s;
    const int n = pick(1, level.isNull() ? 4 : 3);
    for (int i = 0; i < n; ++i) {
      if (i > 0) s += chance(50) ? u'+' : u'-';
      else if (chance(20)) s += u'-';
      s += product(level);
    }
    return s;
  }

private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  QString number(bool nonZero) {
    static const char* numbers[] = {"1", "2", "3", "4", "5", "7", "9", "12", "0.5", "1.5", "2.25", "1/3", "2/5", "3/4", "0"};
    return numbers[pick(0, nonZero ? 13 : 14)];
  }

  QString power(int e) {
    if (caret_) return e == 1 ? QString("x") : "x^" + QString::number(e);
    // No caret key: powers are written as products and quotients.
    QString s = e > 0 ? "x" : "1";
    for (int i = 1; i < e; ++i) s += "×x";
    for (int i = 0; i < -e; ++i) s += "÷x";
    return s;
  }

  QString term(bool divisor) {
    if (chance(45)) return number(divisor);
    static const int exps[] = {1, 1, 1, 2, 2, 3, -1, -2, 5, 12};
    const int e = low_ ? pick(1, 2) : exps[pick(0, caret_ ? 9 : 6)];
    const QString coef = chance(50) ? number(true) : QString();
    if (!caret_ && !coef.isEmpty()) return coef + "×" + power(e);
    return coef + power(e);
  }

  QString factor(QChar level, bool divisor) {
    if (!divisor && level != u'(' && chance(30)) {
      // Brackets nest as parentheses inside square brackets inside braces.
      QList<QChar> kinds{u'('};
      if (level.isNull() || level == u'{') kinds << u'[';
      if (level.isNull()) kinds << u'{';
      const QChar open = kinds[pick(0, static_cast<int>(kinds.size()) - 1)];
      const QChar close = open == u'(' ? u')' : open == u'[' ? u']' : u'}';
      return open + sum(open) + close;
    }
    return term(divisor);
  }

  QString product(QChar level) {
    QString p = factor(level, false);
    const int n = pick(0, 2);
    for (int i = 0; i < n; ++i) {
      const bool divide = chance(30);
      p += divide ? u'÷' : u'×';
      p += factor(level, divide);
    }
    return p;
  }

  std::mt19937 rnd_;
  bool caret_;
  bool low_;
};

Poly valueOf(const QString& text, Grammar g) {
  const ReadResult r = readExpression(text, g);
  EXPECT_EQ(r.error, ReadError::None) << text.toStdString();
  return r.value.value_or(Poly{});
}

bool allowedMessage(const QString& line) {
  return line == kTooManyTerms || line == kOutOfRange || line == kDivideBySum || line == kDivisionByZero;
}

TEST(Oracle, EverySimplifierStepEqualsTheTypedExpression) {
  int checked = 0;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator g(seed, true);
    const QString typed = g.sum();
    const ReadResult in = readExpression(typed);
    ASSERT_EQ(in.error, ReadError::None) << typed.toStdString();
    整式方程器 w;
    w.type(typed + "\r");
    const QStringList lines = w.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], typed);
    for (const QString& line : lines.mid(1)) {
      if (allowedMessage(line)) continue;
      ASSERT_TRUE(line.startsWith(u'=')) << typed.toStdString() << " printed " << line.toStdString();
      if (!in.value) continue;
      EXPECT_EQ(valueOf(line.mid(1), Grammar::Printed), *in.value)
          << typed.toStdString() << " printed " << line.toStdString();
      ++checked;
    }
  }
  EXPECT_GT(checked, 1500);
}

// The value of a root line's text: exact when it is a number text, else a (complex) double.
struct Root {
  bool exact = false;
  Rational r;
  std::complex<double> z;
};

std::optional<Root> readRoot(QString t) {
  Root root;
  // Exact texts carry their sign ("+2", "-2/3") or are "0"; printed numbers are decimals of 15 digits.
  const bool exactText = t.startsWith(u'+') || t == u"0" || t.contains(u'/');
  if (exactText && Rational::tryParse(t, root.r) && t != u"+") {
    root.exact = true;
    root.z = root.r.toDouble();
    return root;
  }
  t.remove(u' ');
  const bool imaginary = t.endsWith(u'i');
  if (imaginary) t.chop(1);
  static const QRegularExpression complexForm(R"(^(-?[\d.]+)([+-])(-?[\d.]+)$)");
  if (auto m = complexForm.match(t); imaginary && m.hasMatch()) {
    const double im = m.captured(3).toDouble() * (m.captured(2) == "-" ? -1 : 1);
    root.z = {m.captured(1).toDouble(), im};
    return root;
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  root.z = imaginary ? std::complex<double>(0, v) : std::complex<double>(v, 0);
  return root;
}

void expectRoot(const Poly& p, const Root& root, const QString& context) {
  if (root.exact) {
    try {
      EXPECT_TRUE(p.at(root.r).isZero()) << context.toStdString();
    } catch (const EngineError& e) {
      ADD_FAILURE() << context.toStdString() << ": " << e.message.toStdString();
    }
    return;
  }
  std::complex<double> sum = 0;
  double scale = 0;
  for (const auto& [e, c] : p.coef) {
    const std::complex<double> term = c.toDouble() * std::pow(root.z, static_cast<double>(e));
    sum += term;
    scale += std::abs(term);
  }
  EXPECT_LE(std::abs(sum), 1e-9 * std::max(scale, 1.0)) << context.toStdString();
}

// Step lines "…=0" equal left − right; root lines satisfy the equation.  Returns the number of
// roots checked.
int checkEquationTranscript(const QStringList& lines, const Poly& target, const QString& typed) {
  static const QRegularExpression rootLine(R"(^\s*x[12]?=(.*)$)");
  int roots = 0;
  for (const QString& raw : lines.mid(1)) {
    const QString line = raw.trimmed();
    const QString context = typed + " printed " + line;
    if (allowedMessage(line) || line == kNotQuadratic || line == kNoSolution) continue;
    if (line.startsWith(QStringLiteral("x^2="))) continue;
    if (const auto m = rootLine.match(line); m.hasMatch()) {
      if (line.contains(u'{') || line.contains(u'÷')) continue;  // formula and quotient lines
      QString value = m.captured(1);
      // "x2=- 3": the negative of a printed number.
      if (value.startsWith(QStringLiteral("- "))) value = u'-' + value.mid(2);
      const auto root = readRoot(value);
      EXPECT_TRUE(root) << context.toStdString();
      if (!root) continue;
      expectRoot(target, *root, context);
    } else if (line.endsWith(QStringLiteral("=0"))) {
      EXPECT_EQ(valueOf(line.chopped(2), Grammar::Printed), target) << context.toStdString();
      continue;
    } else {
      // A square-bracket step of the quadratic window.
      EXPECT_TRUE(line.startsWith(u'=')) << context.toStdString();
      EXPECT_EQ(valueOf(line.mid(1), Grammar::Printed), target) << context.toStdString();
      continue;
    }
    ++roots;
  }
  return roots;
}

TEST(Oracle, LinearWindowStepsAndRootsHold) {
  int roots = 0;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator g(seed, false);
    const QString left = g.sum();
    const QString right = seed % 4 == 0 ? QString("0") : g.sum();
    const QString typed = left + u'=' + right;
    if (!typed.contains(u'x') || 一元一次方程器::isProportion(typed)) continue;
    const ReadResult l = readExpression(left), r = readExpression(right);
    ASSERT_EQ(l.error, ReadError::None);
    ASSERT_EQ(r.error, ReadError::None);
    if (!l.value || !r.value) continue;
    const Poly target = *l.value - *r.value;
    一元一次方程器 w;
    w.type(typed + "\r");
    const QStringList lines = w.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].trimmed(), typed);
    roots += checkEquationTranscript(lines, target, typed);
    if (lines.last().trimmed() == kNoSolution) {
      // Only a non-zero constant or a single negative power has no root.
      EXPECT_TRUE(target.coef.size() == 1 && target.coef.begin()->first <= 0) << typed.toStdString();
    }
  }
  EXPECT_GT(roots, 300);
}

TEST(Oracle, QuadraticWindowStepsAndRootsHold) {
  int roots = 0;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator g(seed, true, seed % 4 != 0);
    QString left = g.sum();
    if (!left.contains(QStringLiteral("x^2"))) left = (seed % 3 ? "x^2+" : "2x^2-") + left;
    const QString right = seed % 3 == 0 ? QString("0") : g.sum();
    const QString typed = left + u'=' + right;
    const ReadResult l = readExpression(left), r = readExpression(right);
    if (!l.value || !r.value) continue;
    const Poly target = *l.value - *r.value;
    一元二次方程器 w;
    w.type(typed + "\r");
    const QStringList lines = w.lines();
    ASSERT_FALSE(lines.isEmpty());
    const int found = checkEquationTranscript(lines, target, typed);
    roots += found;
    bool quadratic = target.coef.count(2) > 0;
    for (const auto& [e, c] : target.coef) quadratic = quadratic && e >= 0 && e <= 2;
    if (lines.last().trimmed() == kNotQuadratic) {
      EXPECT_FALSE(quadratic) << typed.toStdString();
    } else if (!allowedMessage(lines.last())) {
      EXPECT_TRUE(quadratic && found >= 1) << typed.toStdString();
    }
  }
  EXPECT_GT(roots, 300);
}

TEST(Oracle, ProportionValuesSatisfyTheCrossProduct) {
  std::mt19937 rnd(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
  const QStringList plain = {"3", "4", "5", "2.5", "12", "7"};
  const QStringList withX = {"x", "2x", "0.5x", "x+1", "3x-2", "2×x"};
  int checked = 0;
  for (int i = 0; i < 400; ++i) {
    QStringList m{plain[pick(0, 5)], plain[pick(0, 5)], plain[pick(0, 5)], plain[pick(0, 5)]};
    m[pick(0, 3)] = withX[pick(0, 5)];
    const QChar sep = i % 2 ? u':' : u'/';
    const QString typed = m[0] + sep + m[1] + u'=' + m[2] + sep + m[3];
    if (!一元一次方程器::isProportion(typed)) continue;
    Poly v[4];
    for (int k = 0; k < 4; ++k) v[k] = *readExpression(m[k]).value;
    const Poly target = v[0] * v[3] - v[1] * v[2];
    一元一次方程器 w;
    w.type(typed + "\r");
    const QString last = w.lines().last().trimmed();
    ASSERT_TRUE(last.startsWith(QStringLiteral("x="))) << typed.toStdString() << " printed " << last.toStdString();
    Rational x;
    ASSERT_TRUE(Rational::tryParse(last.mid(2), x)) << typed.toStdString() << " printed " << last.toStdString();
    EXPECT_TRUE(target.at(x).isZero()) << typed.toStdString() << " printed " << last.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace kv::eq
