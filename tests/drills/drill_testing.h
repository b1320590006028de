#pragma once
// Helpers of the drill tests: running a command in a fresh window with scripted ports, reading a
// section back into lines and cells, and an exact rational oracle of the texts the drills show
// (independent of the program's double arithmetic and evaluator).
#include "drills/arith.h"
#include "exercise/exercise.h"
#include "drills/mixed.h"
#include "core/numbermode.h"
#include "support/scripted.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace kv::test {

using Command = void (*)(自动出题&, Ports&);

// ---- Scripted draws -----------------------------------------------------------------------------

// One scripted draw: the value v from (K, B); with K = 0, v draws at the bottom of their range.
struct Draw {
  long long v, K, B;
};
inline Draw fill(long long n) { return Draw{n, 0, 0}; }

inline void push(ScriptedRandom& rnd, const Draw& d) {
  if (d.K == 0)
    for (long long k = 0; k < d.v; ++k) rnd.push(0.0);
  else
    rnd.pushDraw(d.v, d.K, d.B);
}
inline void push(ScriptedRandom& rnd, std::initializer_list<Draw> draws, int times = 1) {
  for (int t = 0; t < times; ++t)
    for (const Draw& d : draws) push(rnd, d);
}

// One window, a scripted source and scripted answers.
struct DrillRun {
  自动出题 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  // The number mode the commands run in (what the window would read when a command starts).
  NumberMode mode = NumberMode::Other;
  explicit DrillRun(std::uint64_t seed = 12345) : rnd(seed) {}
  explicit DrillRun(NumberMode m, std::uint64_t seed = 12345) : rnd(seed), mode(m) {}
  // Runs `cmd` with `ok` as the only answer to its question.
  void run(ExerciseCommand cmd, bool ok = true) {
    dlg.okAnswers = {ok};
    Ports ports{rnd, dlg, mode};
    cmd(w, ports);
  }
  // Queues n draws that take the lowest value of their range.
  void fill(int n) { push(rnd, {test::fill(n)}); }
  void draws(std::initializer_list<Draw> ds, int times = 1) { push(rnd, ds, times); }
  void draws(const std::vector<Draw>& ds) {
    for (const Draw& d : ds) push(rnd, d);
  }
};

inline void script(DrillRun& r, std::initializer_list<Draw> draws) { r.draws(draws); }

// Runs `cmd` on `w` in number mode `mode` with a seeded source and the given answer to "计算吗？";
// returns the text the command appended.
inline QString runSeeded(自动出题& w, ExerciseCommand cmd, std::uint64_t seed, bool ok, NumberMode mode) {
  ScriptedRandom rnd(seed);
  ScriptedDialogs dlg;
  dlg.okAnswers = {ok};
  Ports ports{rnd, dlg, mode};
  const qsizetype before = w.docText.size();
  cmd(w, ports);
  return w.docText.mid(before);
}

// ---- Reading a section back ---------------------------------------------------------------------

inline QStringList lines(const QString& doc) { return doc.split(QStringLiteral("\r\n")); }

// A cell: its text and the number of characters it takes with its blanks.
struct Cell {
  QString text;
  int width;
};
// Splits a line of cells: each cell is a text without blanks followed by its blanks.
inline std::vector<Cell> cells(const QString& line) {
  std::vector<Cell> out;
  int i = 0;
  const int n = static_cast<int>(line.size());
  while (i < n) {
    const int start = i;
    while (i < n && line[i] != u' ') ++i;
    const int textEnd = i;
    while (i < n && line[i] == u' ') ++i;
    out.push_back(Cell{line.mid(start, textEnd - start), i - start});
  }
  return out;
}
inline QStringList texts(const QString& line) {
  QStringList out;
  for (const Cell& c : cells(line)) out << c.text;
  return out;
}

// Fixed-width cells of one line: the right-trimmed texts.  The line must be a whole number of
// cells.
inline QStringList cells(const QString& line, int width) {
  QStringList out;
  EXPECT_EQ(line.size() % width, 0) << "line of " << line.size() << " characters, cells of " << width << ": "
                                    << line.toStdString();
  for (qsizetype at = 0; at + width <= line.size(); at += width) {
    QString c = line.mid(at, width);
    while (c.endsWith(u' ')) c.chop(1);
    out << c;
  }
  return out;
}

// "lhs＝rhs" (or ≈): the two sides.
inline std::pair<QString, QString> sides(const QString& cell, QChar sign = u'＝') {
  const int at = cell.lastIndexOf(sign);
  return {cell.left(at), cell.mid(at + 1)};
}

// A key cell split at its last "＝", "=" or "≈": the problem, the sign and the answer.
struct KeyCell {
  QString problem;
  QChar sign;
  QString answer;
};
inline KeyCell splitKey(const QString& cell) {
  qsizetype at = -1;
  for (QChar s : {QChar(u'＝'), QChar(u'='), QChar(u'≈')}) at = std::max(at, cell.lastIndexOf(s));
  if (at < 0) return {cell, QChar(), QString()};
  return {cell.left(at), cell[at], cell.mid(at + 1)};
}

// Number of decimals a number's text shows.
inline int placesOf(const QString& s) {
  const int dot = s.indexOf(u'.');
  return dot < 0 ? 0 : static_cast<int>(s.size()) - dot - 1;
}

// ---- Exact decimal oracle ------------------------------------------------------------------------

inline mpq_class decimal(const QString& s) {
  const int dot = s.indexOf(u'.');
  QString digits = s;
  int places = 0;
  if (dot >= 0) {
    places = static_cast<int>(s.size()) - dot - 1;
    digits.remove(dot, 1);
  }
  if (digits.isEmpty() || digits.contains(u'-')) throw std::runtime_error("not a number: " + s.toStdString());
  mpz_class den = 1;
  for (int k = 0; k < places; ++k) den *= 10;
  mpq_class q(mpz_class(digits.toStdString(), 10), den);
  q.canonicalize();
  return q;
}

// What a reading accepts beyond numbers, + − × ÷ (ASCII or full-width plus and minus) and round
// brackets.
struct ExactSyntax {
  bool blanks = false;          // blanks between the parts
  bool asciiSigns = false;      // * and / for × and ÷
  bool squareBrackets = false;  // [ and ] for ( and )
};
inline constexpr ExactSyntax kStrictSyntax{};
inline constexpr ExactSyntax kShownSyntax{true, true, true};

// An exact reading; "X" and a number directly before "X" (34X) stand for x.  Throws on anything
// else, on a missing bracket and on a division by zero.
class Exact {
public:
  Exact(const QString& text, std::optional<mpq_class> x = std::nullopt, ExactSyntax syntax = kStrictSyntax)
      : s_(text), x_(std::move(x)), syntax_(syntax) {}
  mpq_class value() {
    mpq_class v = expr();
    if (syntax_.blanks) skipBlanks();
    if (pos_ != s_.size()) throw std::runtime_error("trailing text in " + s_.toStdString());
    return v;
  }

private:
  void skipBlanks() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }
  QChar peek() {
    if (syntax_.blanks) skipBlanks();
    return pos_ < s_.size() ? s_[pos_] : QChar();
  }
  static bool isPlus(QChar c) { return c == u'+' || c == u'＋'; }
  static bool isMinus(QChar c) { return c == u'-' || c == u'－'; }
  bool isTimes(QChar c) const { return c == u'×' || (syntax_.asciiSigns && c == u'*'); }
  bool isDivide(QChar c) const { return c == u'÷' || (syntax_.asciiSigns && c == u'/'); }
  bool isOpen(QChar c) const { return c == u'(' || (syntax_.squareBrackets && c == u'['); }
  bool isClose(QChar c) const { return c == u')' || (syntax_.squareBrackets && c == u']'); }
  mpq_class expr() {
    mpq_class v = term();
    while (isPlus(peek()) || isMinus(peek())) {
      const bool plus = isPlus(peek());
      ++pos_;
      const mpq_class r = term();
      v = plus ? mpq_class(v + r) : mpq_class(v - r);
    }
    return v;
  }
  mpq_class term() {
    mpq_class v = factor();
    while (isTimes(peek()) || isDivide(peek())) {
      const bool times = isTimes(peek());
      ++pos_;
      const mpq_class r = factor();
      if (!times && r == 0) throw std::runtime_error("division by zero in " + s_.toStdString());
      v = times ? mpq_class(v * r) : mpq_class(v / r);
    }
    return v;
  }
  mpq_class factor() {
    if (isOpen(peek())) {
      ++pos_;
      mpq_class v = expr();
      if (!isClose(peek())) throw std::runtime_error("missing ) in " + s_.toStdString());
      ++pos_;
      return v;
    }
    if (peek() == u'X') {
      ++pos_;
      return xValue();
    }
    // Digits with at most one point.
    const qsizetype start = pos_;
    bool point = false;
    while (pos_ < s_.size() && (s_[pos_].isDigit() || (s_[pos_] == u'.' && !point))) {
      if (s_[pos_] == u'.') point = true;
      ++pos_;
    }
    if (start == pos_) throw std::runtime_error("number expected in " + s_.toStdString());
    mpq_class v = decimal(s_.mid(start, pos_ - start));
    if (pos_ < s_.size() && s_[pos_] == u'X') {  // a coefficient
      ++pos_;
      v *= xValue();
    }
    return v;
  }
  mpq_class xValue() {
    if (!x_) throw std::runtime_error("X without a value in " + s_.toStdString());
    return *x_;
  }
  QString s_;
  std::optional<mpq_class> x_;
  ExactSyntax syntax_;
  qsizetype pos_ = 0;
};

inline mpq_class exact(const QString& text, std::optional<mpq_class> x = std::nullopt) { return Exact(text, x).value(); }

// Exact value of a problem as shown: numbers, + - × ÷ (ASCII or full width, or * /), round and
// square brackets, blanks.  Empty when the text is not such an expression or divides by zero.
inline std::optional<mpq_class> exactValue(const QString& text) {
  try {
    return Exact(text, std::nullopt, kShownSyntax).value();
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// A number written in decimal ("-3.00", "0.53", "13.69") as an exact rational.
inline std::optional<mpq_class> exactNumber(const QString& text) {
  QString t = text.trimmed();
  bool negative = t.startsWith(u'-');
  if (negative) t.remove(0, 1);
  if (t.isEmpty() || t.contains(u' ') || t.contains(u'(')) return std::nullopt;
  auto v = exactValue(t);
  if (v && negative) *v = -*v;
  return v;
}

// v rounded to two decimals, halves away from zero.
inline mpq_class round2(const mpq_class& v) {
  mpq_class scaled = abs(v) * 100 + mpq_class(1, 2);
  mpz_class whole = scaled.get_num() / scaled.get_den();
  mpq_class r(whole, 100);
  r.canonicalize();
  return v < 0 ? mpq_class(-r) : r;
}

// Decimal places of an exact value that terminates in decimal (99 when it does not).
inline int decimalPlaces(const mpq_class& v) {
  mpq_class x = v;
  for (int k = 0; k < 20; ++k, x *= 10)
    if (x.get_den() == 1) return k;
  return 99;
}

// ---- Fixtures: a command run on scripted draws, and the first cells expected on some lines -----

struct Expect {
  int line;
  QStringList cells;
};
struct Fixture {
  const char* name;
  const QString& mode;
  Command command;
  std::initializer_list<Draw> draws;
  std::vector<Expect> expect;
};

inline void checkFixture(const Fixture& f) {
  SCOPED_TRACE(f.name);
  DrillRun r(numberModeFromText(f.mode));
  script(r, f.draws);
  r.run(f.command, true);
  const QStringList ls = lines(r.w.docText);
  for (const Expect& e : f.expect) {
    ASSERT_LT(e.line, ls.size());
    EXPECT_EQ(texts(ls[e.line]).mid(0, e.cells.size()), e.cells) << "line " << e.line;
  }
}

}  // namespace kv::test
