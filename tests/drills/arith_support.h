#pragma once
// Helpers of the drill tests: running a command in a fresh window with scripted ports, reading a
// section back into lines and cells, and an exact decimal oracle for the texts the drills show.
#include "drills/arith.h"
#include "platform/appstate.h"
#include "support/scripted.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace kv::test {

// Sets numberMode for one test and puts the old value back.
class ModeGuard {
public:
  explicit ModeGuard(const QString& mode) : old_(numberMode()) { numberMode() = mode; }
  ~ModeGuard() { numberMode() = old_; }

private:
  QString old_;
};

inline const QString kWhole = QStringLiteral("整数");
inline const QString kDecimal = QStringLiteral("小数");

using Command = void (*)(自动出题&, Ports&);

// One command run in its own window.
struct DrillRun {
  自动出题 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  explicit DrillRun(std::uint64_t seed = 12345) : rnd(seed) {}
  void run(Command c, bool ok) {
    dlg.okAnswers.push_back(ok);
    Ports p{rnd, dlg};
    c(w, p);
  }
  // Queues n draws that take the lowest value of their range.
  void fill(int n) {
    for (int k = 0; k < n; ++k) rnd.push(0.0);
  }
};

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

// + − × ÷, brackets, "X" and a number directly before "X" (34X), all exact.
class Exact {
public:
  Exact(const QString& text, std::optional<mpq_class> x = std::nullopt) : s_(text), x_(std::move(x)) {}
  mpq_class value() {
    mpq_class v = expr();
    if (pos_ != s_.size()) throw std::runtime_error("trailing text in " + s_.toStdString());
    return v;
  }

private:
  QChar peek() const { return pos_ < s_.size() ? s_[pos_] : QChar(); }
  static bool isPlus(QChar c) { return c == u'+' || c == u'＋'; }
  static bool isMinus(QChar c) { return c == u'-' || c == u'－'; }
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
    while (peek() == u'×' || peek() == u'÷') {
      const bool times = peek() == u'×';
      ++pos_;
      const mpq_class r = factor();
      if (!times && r == 0) throw std::runtime_error("division by zero in " + s_.toStdString());
      v = times ? mpq_class(v * r) : mpq_class(v / r);
    }
    return v;
  }
  mpq_class factor() {
    if (peek() == u'(') {
      ++pos_;
      mpq_class v = expr();
      if (peek() != u')') throw std::runtime_error("missing ) in " + s_.toStdString());
      ++pos_;
      return v;
    }
    if (peek() == u'X') {
      ++pos_;
      return xValue();
    }
    const qsizetype start = pos_;
    while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
    if (start == pos_) throw std::runtime_error("number expected in " + s_.toStdString());
    mpq_class v = decimal(s_.mid(start, pos_ - start));
    if (peek() == u'X') {  // a coefficient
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
  qsizetype pos_ = 0;
};

inline mpq_class exact(const QString& text, std::optional<mpq_class> x = std::nullopt) { return Exact(text, x).value(); }

// "lhs＝rhs" (or ≈): the two sides.
inline std::pair<QString, QString> sides(const QString& cell, QChar sign = u'＝') {
  const int at = cell.lastIndexOf(sign);
  return {cell.left(at), cell.mid(at + 1)};
}

// Number of decimals a number's text shows.
inline int placesOf(const QString& s) {
  const int dot = s.indexOf(u'.');
  return dot < 0 ? 0 : static_cast<int>(s.size()) - dot - 1;
}

}  // namespace kv::test

namespace kv::test {

// One scripted draw: the value v from (K, B); with K = 0, v draws at the bottom of their range.
struct Draw {
  long long v, K, B;
};
inline Draw fill(long long n) { return Draw{n, 0, 0}; }

inline void script(DrillRun& r, std::initializer_list<Draw> draws) {
  for (const Draw& d : draws) {
    if (d.K == 0)
      r.fill(static_cast<int>(d.v));
    else
      r.rnd.pushDraw(d.v, d.K, d.B);
  }
}

// A command run on scripted draws, and the first cells expected on some lines of its section.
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
  ModeGuard guard(f.mode);
  DrillRun r;
  script(r, f.draws);
  r.run(f.command, true);
  const QStringList ls = lines(r.w.docText);
  for (const Expect& e : f.expect) {
    ASSERT_LT(e.line, ls.size());
    EXPECT_EQ(texts(ls[e.line]).mid(0, e.cells.size()), e.cells) << "line " << e.line;
  }
}

}  // namespace kv::test
