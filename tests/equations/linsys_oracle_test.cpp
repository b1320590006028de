// Seeded property tests of 二元一次方程器 against GMP rationals: every step line of a numeric line
// keeps the line's value and the last one is its exact value; the x and y printed for a solvable
// system satisfy both equations exactly.
#include "equations/linsyswindow.h"

#include <QRegularExpression>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace kv::eq {
namespace {

// --- an independent evaluator of the window's notation --------------------------------------------

mpq_class decimal(const std::string& t) {
  const auto dot = t.find('.');
  if (dot == std::string::npos) return mpq_class(mpz_class(t, 10));
  std::string digits = t.substr(0, dot) + t.substr(dot + 1);
  mpz_class den = 1;
  for (size_t i = dot + 1; i < t.size(); ++i) den *= 10;
  mpq_class q(mpz_class(digits == "-" || digits.empty() ? "0" : digits, 10), den);
  q.canonicalize();
  return q;
}

class Oracle {
public:
  explicit Oracle(const QString& text) : s_(text.trimmed()) {}
  std::optional<mpq_class> run() {
    auto v = sum();
    if (!v || pos_ != s_.size()) return std::nullopt;
    return v;
  }

private:
  std::optional<mpq_class> sum() {
    auto v = product();
    while (v && pos_ < s_.size() && (s_[pos_] == u'＋' || s_[pos_] == u'－')) {
      const QChar op = s_[pos_++];
      auto w = product();
      if (!w) return std::nullopt;
      if (op == u'＋') *v += *w;
      else *v -= *w;
    }
    return v;
  }
  std::optional<mpq_class> product() {
    auto v = atom();
    while (v && pos_ < s_.size() && (s_[pos_] == u'×' || s_[pos_] == u'÷')) {
      const QChar op = s_[pos_++];
      auto w = atom();
      if (!w || (op == u'÷' && *w == 0)) return std::nullopt;
      if (op == u'×') *v *= *w;
      else *v /= *w;
    }
    return v;
  }
  std::optional<mpq_class> atom() {
    if (pos_ < s_.size() && (s_[pos_] == u'(' || s_[pos_] == u'[')) {
      const QChar close = s_[pos_] == u'(' ? u')' : u']';
      ++pos_;
      auto v = sum();
      if (!v || pos_ >= s_.size() || s_[pos_] != close) return std::nullopt;
      ++pos_;
      return v;
    }
    auto n = number();
    if (!n) return std::nullopt;
    if (pos_ < s_.size() && s_[pos_] == u'/') {
      ++pos_;
      auto d = number();
      if (!d || *d == 0) return std::nullopt;
      return *n / *d;
    }
    return n;
  }
  std::optional<mpq_class> number() {
    std::string t;
    if (pos_ < s_.size() && s_[pos_] == u'-') t += s_[pos_++].toLatin1();
    while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) t += s_[pos_++].toLatin1();
    if (t.empty() || t == "-" || t.find_first_of("0123456789") == std::string::npos) return std::nullopt;
    try {
      return decimal(t);
    } catch (const std::exception&) {
      ADD_FAILURE() << "number " << t;
      return std::nullopt;
    }
  }
  QString s_;
  qsizetype pos_ = 0;
};

std::optional<mpq_class> exact(const QString& text) { return Oracle(text).run(); }

// --- random numbers as a pupil types them ---------------------------------------------------------

struct Num {
  QString text;  // typed with ASCII keys
  mpq_class value;
};

Num randomNumber(std::mt19937& rng, bool nonZero) {
  std::uniform_int_distribution<int> kind(0, 5), small(nonZero ? 1 : 0, 12), den(2, 9), big(100, 999);
  for (;;) {
    Num n;
    switch (kind(rng)) {
      case 0:
      case 1: {
        const int v = small(rng);
        n = {QString::number(v), mpq_class(v)};
        break;
      }
      case 2: {
        const int p = small(rng), q = den(rng);
        mpq_class v(p, q);
        v.canonicalize();
        n = {QString("%1/%2").arg(p).arg(q), v};
        break;
      }
      case 3: {
        const int t = small(rng) * 5 + 5;  // 0.5, 1, 1.5 ... as tenths
        mpq_class v(t, 10);
        v.canonicalize();
        n = {QString("%1.%2").arg(t / 10).arg(t % 10), v};
        break;
      }
      case 4: {
        const int v = big(rng);
        n = {QString::number(v), mpq_class(v)};
        break;
      }
      default: {
        const int q = std::uniform_int_distribution<int>(1, 99)(rng);
        mpq_class v(q, 100);
        v.canonicalize();
        n = {QString("0.%1").arg(q, 2, 10, QChar('0')), v};
        break;
      }
    }
    if (!nonZero || n.value != 0) return n;
  }
}

QString typed(const QString& ascii) {
  QString out;
  for (const QChar c : ascii) {
    if (c == u'+') out += u'＋';
    else if (c == u'-') out += u'－';
    else if (c == u'*') out += u'×';
    else if (c == u'\\') out += u'÷';
    else out += c;
  }
  return out;
}

// A random line: terms joined by + and -, a term a product or quotient of numbers or groups.
QString randomLine(std::mt19937& rng) {
  std::uniform_int_distribution<int> terms(1, 4), factors(1, 3), coin(0, 3), op(0, 3);
  QString line;
  const int n = terms(rng);
  for (int t = 0; t < n; ++t) {
    if (t > 0) line += coin(rng) < 2 ? "+" : "-";
    const int f = factors(rng);
    for (int k = 0; k < f; ++k) {
      const bool divide = k > 0 && op(rng) == 0;
      if (k > 0) line += divide ? "\\" : "*";
      if (coin(rng) == 0) {
        const Num a = randomNumber(rng, false), b = randomNumber(rng, true);
        line += "(" + a.text + (coin(rng) < 2 ? "+" : "-") + b.text + ")";
      } else {
        line += randomNumber(rng, divide).text;
      }
    }
  }
  return line;
}

TEST(LinsysOracle, NumericLinesKeepTheirValueStepByStep) {
  std::mt19937 rng(20261212);
  int checked = 0;
  for (int round = 0; round < 2000; ++round) {
    const QString ascii = randomLine(rng);
    const QString line = typed(ascii);
    const auto want = exact(line);
    if (!want || !line.contains(QRegularExpression("[＋－×÷]"))) continue;
    二元一次方程器 w;
    w.key(u'c');
    w.type(ascii + "g");
    const QString working = w.screenText;
    if (working.endsWith(u'！')) {
      // Only a quotient beyond 64 bits may refuse; the line then says so.
      EXPECT_TRUE(working.endsWith("  请检查，算式是否有错！")) << ascii.toStdString();
      continue;
    }
    const QStringList lines = working.split("\r\n");
    ASSERT_GE(lines.size(), 2) << ascii.toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      ASSERT_TRUE(lines[i].startsWith(u'=')) << ascii.toStdString();
      for (const QString& part : lines[i].mid(1).split(u'=')) {
        const auto got = exact(part);
        ASSERT_TRUE(got.has_value()) << ascii.toStdString() << " step " << part.toStdString();
        EXPECT_EQ(*got, *want) << ascii.toStdString() << " step " << part.toStdString();
      }
    }
    w.key(13);
    const QString result = w.screenText.split("\r\n").last();
    ASSERT_TRUE(result.startsWith(u'=')) << ascii.toStdString();
    EXPECT_EQ(exact(result.mid(1)), want) << ascii.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

// --- systems ----------------------------------------------------------------------------------------

// A linear form a·x + b·y + c, and the text that writes it (ASCII keys).
struct Side {
  mpq_class a, b, c;
  QString text;
};

QString signed_(const mpq_class& v, const QString& text, bool first) {
  if (v < 0) return "-" + text;
  return first ? text : "+" + text;
}

Num magnitude(std::mt19937& rng) { return randomNumber(rng, true); }

// One equation a·x + b·y = c, written in one of several shapes; the y coefficient is non-zero.
struct Equation {
  mpq_class a, b, c;
  QString text;
};

Equation randomEquation(std::mt19937& rng, bool first) {
  std::uniform_int_distribution<int> shape(0, first ? 3 : 5), coin(0, 1);
  const Num A = magnitude(rng), B = magnitude(rng), C = randomNumber(rng, false), D = magnitude(rng);
  const mpq_class sa = coin(rng) ? 1 : -1, sb = coin(rng) ? 1 : -1, sd = coin(rng) ? 1 : -1;
  const QString ax = A.text + "x", by = B.text + "y";
  Equation e;
  switch (shape(rng)) {
    case 0:  // ±A x ± B y = C
      e = {sa * A.value, sb * B.value, C.value, signed_(sa, ax, true) + signed_(sb, by, false) + "=" + C.text};
      break;
    case 1:  // A(x ± D) ± B y = C
      e = {A.value, sb * B.value, C.value - A.value * sd * D.value,
           A.text + "(x" + signed_(sd, D.text, false) + ")" + signed_(sb, by, false) + "=" + C.text};
      break;
    case 2:  // ±A x ± B(y ± D) = C
      e = {sa * A.value, sb * B.value, C.value - sb * B.value * sd * D.value,
           signed_(sa, ax, true) + signed_(sb, B.text + "(y" + signed_(sd, D.text, false) + ")", false) + "=" +
               C.text};
      break;
    case 3:  // ±A x ± B y ± D = C
      e = {sa * A.value, sb * B.value, C.value - sd * D.value,
           signed_(sa, ax, true) + signed_(sb, by, false) + signed_(sd, D.text, false) + "=" + C.text};
      break;
    case 4:  // B y ± A x = C
      e = {sa * A.value, B.value, C.value, by + signed_(sa, ax, false) + "=" + C.text};
      break;
    default:  // A x = C ± B y
      e = {A.value, -sb * B.value, C.value, ax + "=" + C.text + signed_(sb, by, false)};
      break;
  }
  return e;
}

std::optional<mpq_class> answer(const QString& view, const QString& name) {
  for (const QString& l : view.split("\r\n"))
    if (l.startsWith(QString("     ∣ ") + name + "=")) return exact(l.mid(9).trimmed());
  return std::nullopt;
}

TEST(LinsysOracle, SolvedSystemsSatisfyBothEquations) {
  std::mt19937 rng(7031);
  int solved = 0, refused = 0;
  for (int round = 0; round < 2000; ++round) {
    const Equation e1 = randomEquation(rng, true), e2 = randomEquation(rng, false);
    if (e1.a * e2.b - e1.b * e2.a == 0) continue;
    二元一次方程器 w;
    w.key(u'c');
    w.type(e1.text + "\r" + e2.text + (round % 2 ? "\r" : "g"));
    const QString trace = e1.text + " ; " + e2.text;
    const QString view = w.solvedText;
    if (!view.endsWith("是方程组的解！")) {
      // A coefficient beyond 64 bits is the only reason to refuse, and it says so.
      EXPECT_TRUE(w.screenText.endsWith(u'！')) << trace.toStdString() << "\n" << w.screenText.toStdString();
      ++refused;
      if (getenv("LINSYS_SHOW")) ADD_FAILURE() << trace.toStdString() << "\n" << w.screenText.toStdString();
      continue;
    }
    const auto x = answer(view, "x"), y = answer(view, "y");
    ASSERT_TRUE(x && y) << trace.toStdString() << "\n" << view.toStdString();
    EXPECT_EQ(e1.a * *x + e1.b * *y, e1.c) << trace.toStdString() << "\n" << w.solvedTextWide.toStdString();
    EXPECT_EQ(e2.a * *x + e2.b * *y, e2.c) << trace.toStdString() << "\n" << w.solvedTextWide.toStdString();
    ++solved;
  }
  EXPECT_GT(solved, 1500);
  EXPECT_LT(refused, 20);
}

}  // namespace
}  // namespace kv::eq
