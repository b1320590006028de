// What a typed equation of the linear-system window means is decided once, by its form: the steps'
// text and the exact reading's text must both mean what the pupil typed.  A random generator types
// sides in every form the window takes (a leading sign, x alone, a number or fraction before a
// letter or a bracket, a bracket before a letter, a÷bx, a bar after or before a bracket, x over a
// number inside a division) and keeps its own exact record of each; the independent oracle reads
// both texts, and the window's reading is checked against the record's coefficients.
#include "linsys_generator.h"
#include "equations/linsysexact.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <array>
#include <random>

namespace kv::eq {
namespace {

using oracle::Oracle;

// The points a side is recorded at: three that give a linear side's coefficients, one that is
// nowhere special.
const std::array<std::pair<mpq_class, mpq_class>, 4> kPoints{{{0, 0}, {1, 0}, {0, 1}, {mpq_class(7, 3), mpq_class(-5, 2)}}};
using Values = std::array<std::optional<mpq_class>, 4>;

// A piece as typed with ASCII keys, its values at the points (nothing where a divisor is 0), and
// whether it is of first degree with no letter in a divisor.
struct Typed {
  QString text;
  Values v;
  bool linear = true;
};

Values combine(const Values& a, const Values& b, char op) {
  Values r;
  for (size_t i = 0; i < r.size(); ++i) {
    if (!a[i] || !b[i]) continue;
    if (op == '+') r[i] = *a[i] + *b[i];
    else if (op == '-') r[i] = *a[i] - *b[i];
    else if (op == '*') r[i] = *a[i] * *b[i];
    else if (*b[i] != 0) r[i] = *a[i] / *b[i];
  }
  return r;
}
Values constantValues(const mpq_class& c) { return {c, c, c, c}; }
Values letterValues(char l) {
  Values r;
  for (size_t i = 0; i < r.size(); ++i) r[i] = l == 'x' ? kPoints[i].first : kPoints[i].second;
  return r;
}
bool hasLetter(const QString& t) { return t.contains(u'x') || t.contains(u'y'); }
// t times f, written with `sign` between them ("*", or nothing side by side): of first degree when
// both are and no more than one holds a letter.
Typed multiplied(const Typed& t, const char* sign, const Typed& f) {
  return {t.text + sign + f.text, combine(t.v, f.v, '*'), t.linear && f.linear && !(hasLetter(t.text) && hasLetter(f.text))};
}

class Generator {
public:
  // `linearOnly`: every piece of first degree, no letter in a divisor.
  explicit Generator(unsigned seed, bool linearOnly = false) : rng_(seed), linearOnly_(linearOnly) {}
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  Typed number() {
    const oracle::Num n = oracle::randomNumber(rng_, true);
    return {n.text, constantValues(n.value), true};
  }
  Typed whole() {
    const int v = pick(1, 12);
    return {QString::number(v), constantValues(v), true};
  }
  Typed letter() {
    const char l = pick(0, 1) ? 'x' : 'y';
    return {QString(QChar::fromLatin1(l)), letterValues(l), true};
  }
  // A number (a fraction too, or a decimal without its 0) written straight before a letter: its
  // coefficient.
  Typed coefficient() {
    Typed k;
    if (pick(0, 3)) {
      k = number();
    } else {
      const int d = pick(1, 9);
      k = {"." + QString::number(d), constantValues(mpq_class(d) / 10), true};
    }
    return multiplied(k, "", letter());
  }
  Typed bracket(int depth) {
    const Typed in = side(depth + 1);
    const bool square = depth == 0 && pick(0, 1);
    return {(square ? "[" : "(") + in.text + (square ? "]" : ")"), in.v, in.linear};
  }
  // A bar between two atoms; it binds them before anything around it.
  Typed barred(int depth) {
    switch (pick(0, linearOnly_ ? 1 : 4)) {
      case 0: {  // x over a number
        const Typed l = letter(), n = whole();
        return {l.text + "/" + n.text, combine(l.v, n.v, '/'), true};
      }
      case 1: {  // a bracket over a number
        const Typed b = bracket(depth), n = whole();
        return {b.text + "/" + n.text, combine(b.v, n.v, '/'), b.linear};
      }
      case 2: {  // a number over a letter
        const Typed n = whole(), l = letter();
        return {n.text + "/" + l.text, combine(n.v, l.v, '/'), false};
      }
      case 3: {  // a number over a bracket
        const Typed n = whole(), b = bracket(depth);
        return {n.text + "/" + b.text, combine(n.v, b.v, '/'), !hasLetter(b.text)};
      }
      default: {  // a bracket over a letter
        const Typed b = bracket(depth), l = letter();
        return {b.text + "/" + l.text, combine(b.v, l.v, '/'), false};
      }
    }
  }
  // A product of factors, written with "*", "\" or side by side where the window takes that.
  Typed product(int depth) {
    Typed t;
    switch (pick(0, depth > 1 ? 3 : 5)) {
      case 0: t = number(); break;
      case 1: t = letter(); break;
      case 2: t = coefficient(); break;
      case 3: t = barred(depth); break;
      default: t = bracket(depth); break;
    }
    const int factors = pick(0, depth > 1 ? 0 : 2);
    for (int i = 0; i < factors; ++i) {
      const bool endsBracket = t.text.endsWith(u')') || t.text.endsWith(u']');
      switch (pick(0, 5)) {
        case 0: {  // × anything
          const Typed f = pick(0, 1) ? number() : pick(0, 1) ? coefficient() : bracket(depth);
          multiplyInto(t, multiplied(t, "*", f));
          break;
        }
        case 1: {  // ÷ a number, a letter, a coefficient and its letter (one divisor), a bracket
          Typed f;
          switch (pick(0, 3)) {
            case 0: f = number(); break;
            case 1: f = letter(); break;
            case 2: f = coefficient(); break;
            default: f = bracket(depth); break;
          }
          multiplyInto(t, {t.text + "\\" + f.text, combine(t.v, f.v, '/'), t.linear && f.linear && !hasLetter(f.text)});
          break;
        }
        case 2: {  // ÷ x over a number: x/4 is one term
          const Typed l = letter(), n = whole();
          multiplyInto(t, {t.text + "\\" + l.text + "/" + n.text, combine(t.v, combine(l.v, n.v, '/'), '/'), false});
          break;
        }
        case 3: {  // a bracket straight after anything
          multiplyInto(t, multiplied(t, "", bracket(depth)));
          break;
        }
        default: {  // a number or a letter straight after a bracket; a letter after x over a number
          static const QRegularExpression letterOverNumber(QStringLiteral("[xy]/[0-9]+$"));
          if (!endsBracket && !t.text.contains(letterOverNumber)) break;
          const Typed f = endsBracket && pick(0, 1) ? number() : letter();
          multiplyInto(t, multiplied(t, "", f));
          break;
        }
      }
    }
    return t;
  }
  // Terms joined by signs; the first may carry a sign of its own.
  Typed side(int depth = 0) {
    Typed s = product(depth);
    const int lead = pick(0, 3);
    if (lead == 1) s.text = "+" + s.text;
    if (lead == 2) s = {"-" + s.text, combine(constantValues(0), s.v, '-'), s.linear};
    const int more = pick(0, depth > 1 ? 1 : 3);
    for (int i = 0; i < more; ++i) {
      const Typed t = product(depth);
      const char op = pick(0, 1) ? '+' : '-';
      s = {s.text + QChar::fromLatin1(op) + t.text, combine(s.v, t.v, op), s.linear && t.linear};
    }
    return s;
  }

private:
  // A factor that would leave the first degree is left out in a linear generator.
  void multiplyInto(Typed& t, const Typed& next) {
    if (!linearOnly_ || next.linear) t = next;
  }
  std::mt19937 rng_;
  bool linearOnly_;
};

TEST(LinsysForm, BothTextsMeanWhatThePupilTyped) {
  Generator g(5151);
  int checked = 0;
  for (int round = 0; round < 6000; ++round) {
    const Typed s = g.side();
    const QString t = oracle::typed(s.text);
    if (t.size() > 120) continue;
    const ls::EquationForm form = ls::equationForm(t);
    ASSERT_TRUE(form.readable) << s.text.toStdString();
    // The reading keeps a bar only between the two numbers of a fraction.
    static const QRegularExpression dividingBar(QStringLiteral("[^0-9.]/|/[^0-9.]|^/|/$"));
    EXPECT_FALSE(form.reading.contains(dividingBar)) << s.text.toStdString() << "  read as " << form.reading.toStdString();
    for (size_t i = 0; i < kPoints.size(); ++i) {
      if (!s.v[i]) continue;
      const auto [x, y] = kPoints[i];
      const auto read = Oracle(form.reading, x, y).run(), steps = Oracle(form.text, x, y).run();
      ASSERT_TRUE(read && *read == *s.v[i]) << s.text.toStdString() << "  read as " << form.reading.toStdString();
      ASSERT_TRUE(steps && *steps == *s.v[i]) << s.text.toStdString() << "  worked as " << form.text.toStdString();
      ++checked;
    }
  }
  EXPECT_GT(checked, 10000);
}

// A linear equation: the window's reading holds the coefficients the generator recorded.
TEST(LinsysForm, TheReadingOfALinearEquationIsTheRecord) {
  Generator g(6262, true);
  int linear = 0;
  for (int round = 0; round < 6000; ++round) {
    const Typed l = g.side(), r = g.side();
    const QString t = oracle::typed(l.text + "=" + r.text);
    if (t.size() > ls::kLongestTyped) continue;
    const ls::ExactEquation e = ls::readExactEquation(t);
    if (!l.linear || !r.linear) {
      EXPECT_NE(e.reading, ls::ExactEquation::Reading::Unreadable) << t.toStdString();
      continue;
    }
    const Values d = combine(l.v, r.v, '-');
    // A numeric bracket that is 0 as a divisor.
    if (!d[3]) {
      EXPECT_EQ(e.reading, ls::ExactEquation::Reading::DivisorZero) << t.toStdString();
      continue;
    }
    ASSERT_EQ(e.reading, ls::ExactEquation::Reading::Linear) << t.toStdString();
    EXPECT_EQ(e.c, -*d[0]) << t.toStdString();
    EXPECT_EQ(e.a, *d[1] - *d[0]) << t.toStdString();
    EXPECT_EQ(e.b, *d[2] - *d[0]) << t.toStdString();
    ++linear;
  }
  EXPECT_GT(linear, 500);
}

}  // namespace
}  // namespace kv::eq
