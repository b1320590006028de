// Seeded random lines within the windows' grammar, checked against an independent exact reading
// (poly_oracle.h, which shares no code with the windows): every printed step, read back, is the
// typed expression as a polynomial, and every printed root satisfies the typed equation.  A line
// the reading cannot compute (a division by 0 or by a sum) must end in the window's message; no
// line is skipped.
#include "equations/equationwindows.h"
#include "poly_oracle.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <complex>
#include <functional>
#include <vector>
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

  // A divisor is never the number 0 itself, but a fraction over 0 may stand anywhere.
  QString number(bool nonZero) {
    static const char* numbers[] = {"1", "2", "3", "4", "5", "7", "9", "12", "0.5", "1.5", "2.25", "1/3", "2/5", "3/4", "2/0", "0"};
    if (chance(97)) return numbers[pick(0, 13)];
    return numbers[pick(14, nonZero ? 14 : 15)];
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

using test::OPoly;
using test::oracleAt;
using test::oracleNumber;
using test::oracleRead;
using test::oracleText;

// The engine's limits: a line it cannot work out within them ends in one of these.
bool limitMessage(const QString& line) { return line == kTooManyTerms || line == kOutOfRange; }
// What a line that cannot be computed must end in.
bool undefinedMessage(const QString& line) {
  return line == kDivisionByZero || line == kDivideBySum || limitMessage(line);
}

// A printed step read back by the independent reading.
OPoly stepValue(const QString& text) {
  const auto r = oracleRead(text);
  EXPECT_TRUE(r.wellFormed && r.value) << "step " << text.toStdString();
  return r.value.value_or(OPoly{});
}

TEST(Oracle, EverySimplifierStepEqualsTheTypedExpression) {
  int checked = 0, refused = 0;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator g(seed, true);
    const QString typed = g.sum();
    const auto in = oracleRead(typed);
    ASSERT_TRUE(in.wellFormed) << typed.toStdString();
    整式方程器 w;
    w.type(typed + "\r");
    const QStringList lines = w.lines();
    ASSERT_GE(lines.size(), 2) << typed.toStdString();
    EXPECT_EQ(lines[0], typed);
    if (!in.value) {
      // A division by 0 or by a sum: the window says so.
      EXPECT_TRUE(undefinedMessage(lines.last())) << typed.toStdString() << " ended with " << lines.last().toStdString();
      ++refused;
      continue;
    }
    for (const QString& line : lines.mid(1)) {
      if (limitMessage(line)) continue;
      ASSERT_TRUE(line.startsWith(u'=')) << typed.toStdString() << " printed " << line.toStdString();
      EXPECT_EQ(stepValue(line.mid(1)), *in.value)
          << typed.toStdString() << " printed " << line.toStdString() << ", exactly " << oracleText(*in.value);
      ++checked;
    }
  }
  EXPECT_GT(checked, 1500);
  EXPECT_GT(refused, 50);
}

// The value of a root line's text: exact when it is a number text, else a (complex) double.
struct Root {
  bool exact = false;
  mpq_class r;
  std::complex<double> z;
};

std::optional<Root> readRoot(QString t) {
  Root root;
  // Exact texts carry their sign ("+2", "-2/3") or are "0"; printed numbers are decimals of 15 digits.
  const bool exactText = t.startsWith(u'+') || t == u"0" || t.contains(u'/');
  if (exactText) {
    const auto v = oracleNumber(t);
    if (!v) return std::nullopt;
    root.exact = true;
    root.r = *v;
    root.z = v->get_d();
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

void expectRoot(const OPoly& p, const Root& root, const QString& context) {
  if (root.exact) {
    const auto v = oracleAt(p, root.r);
    EXPECT_TRUE(v && *v == 0) << context.toStdString() << ": the equation is " << oracleText(p);
    return;
  }
  std::complex<double> sum = 0;
  double scale = 0;
  for (const auto& [e, c] : p.c) {
    const std::complex<double> term = c.get_d() * std::pow(root.z, static_cast<double>(e));
    sum += term;
    scale += std::abs(term);
  }
  EXPECT_LE(std::abs(sum), 1e-9 * std::max(scale, 1.0)) << context.toStdString();
}

// Step lines "…=0" equal left − right; root lines satisfy the equation.  Returns the number of
// roots checked.
int checkEquationTranscript(const QStringList& lines, const OPoly& target, const QString& typed) {
  static const QRegularExpression rootLine(R"(^\s*x[12]?=(.*)$)");
  int roots = 0;
  for (const QString& raw : lines.mid(1)) {
    const QString line = raw.trimmed();
    const QString context = typed + " printed " + line;
    if (limitMessage(line) || line == kNotQuadratic || line == kNoSolution) continue;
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
      EXPECT_EQ(stepValue(line.chopped(2)), target) << context.toStdString() << ", exactly " << oracleText(target);
      continue;
    } else {
      // A square-bracket step of the quadratic window.
      EXPECT_TRUE(line.startsWith(u'=')) << context.toStdString();
      EXPECT_EQ(stepValue(line.mid(1)), target) << context.toStdString();
      continue;
    }
    ++roots;
  }
  return roots;
}

bool grammarMessage(const QString& line) {
  return line == kTermMessage || line == kBracketsMessage || line == kSlashMessage || line == kBracketPowerMessage;
}

// Both sides by the independent reading; none when either cannot be computed.  A line outside the
// grammar (the quadratic test's "x^2+" before a leading sign) must be refused by its message.
std::optional<OPoly> equationTarget(const QString& left, const QString& right, const QStringList& lines) {
  const auto l = oracleRead(left), r = oracleRead(right);
  if (!l.wellFormed || !r.wellFormed) {
    EXPECT_TRUE(grammarMessage(lines.last())) << left.toStdString() << "=" << right.toStdString() << " ended with "
                                              << lines.last().toStdString();
    return std::nullopt;
  }
  if (!l.value || !r.value) {
    EXPECT_TRUE(undefinedMessage(lines.last())) << left.toStdString() << "=" << right.toStdString() << " ended with "
                                                << lines.last().toStdString();
    return std::nullopt;
  }
  return *l.value - *r.value;
}

TEST(Oracle, LinearWindowStepsAndRootsHold) {
  int roots = 0, refused = 0;
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    Generator g(seed, false);
    const QString left = g.sum();
    const QString right = seed % 4 == 0 ? QString("0") : g.sum();
    const QString typed = left + u'=' + right;
    if (!typed.contains(u'x')) continue;  // the window waits for more keys
    // The generator writes "/" only between two numbers and no ":", so no line is a proportion.
    ASSERT_FALSE(typed.contains(QStringLiteral("/x")) || typed.contains(QStringLiteral("x/")) || typed.contains(u':'));
    一元一次方程器 w;
    w.type(typed + "\r");
    const QStringList lines = w.lines();
    ASSERT_FALSE(lines.isEmpty());
    const auto target = equationTarget(left, right, lines);
    EXPECT_EQ(lines[0].trimmed(), typed);
    if (!target) {
      ++refused;
      continue;
    }
    roots += checkEquationTranscript(lines, *target, typed);
    if (lines.last().trimmed() == kNoSolution) {
      // Only a non-zero constant or a single negative power has no root.
      EXPECT_TRUE(target->c.size() == 1 && target->c.begin()->first <= 0) << typed.toStdString();
    }
  }
  EXPECT_GT(roots, 300);
  EXPECT_GT(refused, 30);
}

TEST(Oracle, QuadraticWindowStepsAndRootsHold) {
  int roots = 0, refused = 0;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator g(seed, true, seed % 4 != 0);
    QString left = g.sum();
    if (!left.contains(QStringLiteral("x^2"))) left = (seed % 3 ? "x^2+" : "2x^2-") + left;
    const QString right = seed % 3 == 0 ? QString("0") : g.sum();
    const QString typed = left + u'=' + right;
    一元二次方程器 w;
    w.type(typed + "\r");
    const QStringList lines = w.lines();
    ASSERT_FALSE(lines.isEmpty());
    const auto target = equationTarget(left, right, lines);
    if (!target) {
      ++refused;
      continue;
    }
    const int found = checkEquationTranscript(lines, *target, typed);
    roots += found;
    bool quadratic = target->c.count(2) > 0;
    for (const auto& [e, c] : target->c) quadratic = quadratic && e >= 0 && e <= 2;
    if (lines.last().trimmed() == kNotQuadratic) {
      EXPECT_FALSE(quadratic) << typed.toStdString();
    } else if (!limitMessage(lines.last())) {
      EXPECT_TRUE(quadratic && found >= 1) << typed.toStdString();
    }
  }
  EXPECT_GT(roots, 300);
  EXPECT_GT(refused, 30);
}

// Ratios with x in one member, also 0 in a member and members that hold a sign.  The window's
// answer is checked against the usual reading of the typed line: with ":" each side is the ratio
// of its two members; with "/" the bar between two numbers is a fraction and any other "/" divides
// what stands right beside it (so 12/x+1 is 12/x + 1).
TEST(Oracle, ProportionValuesSatisfyTheCrossProduct) {
  std::mt19937 rnd(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
  const QStringList plain = {"3", "4", "5", "2.5", "12", "7", "0"};
  const QStringList withX = {"x", "2x", "0.5x", "x+1", "3x-2", "2×x"};
  int checked = 0, zeroAbove = 0, refused = 0;
  for (int i = 0; i < 800; ++i) {
    QStringList m;
    for (int k = 0; k < 4; ++k) m << plain[pick(1, 8) == 1 ? 6 : pick(0, 5)];
    m[pick(0, 3)] = withX[pick(0, 5)];
    const QChar sep = i % 2 ? u':' : u'/';
    const QString left = m[0] + sep + m[1], right = m[2] + sep + m[3];
    const QString typed = left + u'=' + right;
    SCOPED_TRACE(typed.toStdString());

    std::optional<OPoly> v[4];
    for (int k = 0; k < 4; ++k) {
      const auto r = oracleRead(m[k]);
      ASSERT_TRUE(r.wellFormed && r.value);
      v[k] = r.value;
    }
    // The equation as a polynomial that is 0 at a root, and whether x is admissible.
    OPoly target;
    bool undefinedReading = false;  // a "/" line whose usual reading divides by 0
    std::function<bool(const mpq_class&)> holds;
    if (sep == u':') {
      target = *v[0] * *v[3] - *v[1] * *v[2];
      holds = [&](const mpq_class& x) {
        std::optional<mpq_class> at[4];
        for (int k = 0; k < 4; ++k) at[k] = oracleAt(*v[k], x);
        for (const auto& a : at)
          if (!a) return false;
        return *at[1] != 0 && *at[3] != 0 && *at[0] * *at[3] == *at[1] * *at[2];
      };
    } else {
      const auto l = oracleRead(left), r = oracleRead(right);
      ASSERT_TRUE(l.wellFormed && r.wellFormed);
      if (l.value && r.value) target = *l.value - *r.value;
      else undefinedReading = true;
      holds = [&, l, r](const mpq_class& x) {
        if (!l.value || !r.value) return false;
        const auto a = oracleAt(*l.value, x), b = oracleAt(*r.value, x);
        return a && b && *a == *b;
      };
    }
    // The roots that the reading allows: those of target whose members are defined there.
    auto candidates = [&]() -> std::optional<std::vector<mpq_class>> {
      std::vector<mpq_class> c{mpq_class(0)};
      if (target.c.size() == 2 && std::prev(target.c.end())->first - target.c.begin()->first == 1)
        c.push_back(-target.c.begin()->second / std::prev(target.c.end())->second);
      else if (target.c.size() > 2)
        return std::nullopt;
      return c;
    };

    一元一次方程器 w;
    w.type(typed + "\r");
    const QString last = w.lines().last().trimmed();
    const bool zeroBelow = v[1]->isZero() || v[3]->isZero();
    if (last.startsWith(QStringLiteral("x="))) {
      const auto x = oracleNumber(last.mid(2));
      ASSERT_TRUE(x.has_value()) << " printed " << last.toStdString();
      EXPECT_TRUE(holds(*x)) << " printed " << last.toStdString();
      ++checked;
      if (v[0]->isZero() || v[2]->isZero()) ++zeroAbove;
    } else if (last == kNoSolution) {
      const auto c = candidates();
      ASSERT_TRUE(c.has_value()) << "no solution printed for " << oracleText(target);
      EXPECT_FALSE(target.isZero());
      for (const mpq_class& x : *c) EXPECT_FALSE(holds(x)) << x.get_str() << " solves it";
      ++checked;
    } else if (last == QStringLiteral("0=0")) {
      EXPECT_TRUE(target.isZero());  // every admissible x solves it
    } else if (last == kDivisionByZero) {
      EXPECT_TRUE(undefinedReading);
      ++refused;
    } else if (last == kZeroMemberMessage) {
      EXPECT_TRUE(zeroBelow);
      ++refused;
    } else if (last == kSlashMessage) {
      // A fraction bar beside x in a line that is not one ratio a side: the division key is asked for.
      EXPECT_EQ(sep, u'/');
      EXPECT_TRUE(typed.contains(QStringLiteral("/x")) || typed.contains(QStringLiteral("x/")));
      ++refused;
    } else {
      ADD_FAILURE() << " ended with " << last.toStdString();
    }
  }
  EXPECT_GT(checked, 400);
  EXPECT_GT(zeroAbove, 20);
  EXPECT_GT(refused, 20);
}

}  // namespace
}  // namespace kv::eq
