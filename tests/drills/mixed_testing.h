#pragma once
// Helpers of the mixed-operation drill tests: an exact rational evaluator of shown problems
// (independent of the program's double evaluator), section splitting and scripted runs.
#include "drills/exercise.h"
#include "drills/mixed.h"
#include "platform/appstate.h"
#include "support/scripted.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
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

// One scripted draw: value v drawn from (K, B).
struct Draw {
  long long v, K, B;
};
inline void push(ScriptedRandom& rnd, std::initializer_list<Draw> draws, int times = 1) {
  for (int t = 0; t < times; ++t)
    for (const Draw& d : draws) rnd.pushDraw(d.v, d.K, d.B);
}

// Exact value of a problem as shown: numbers, + - × ÷ (ASCII or full width, or * /), round and
// square brackets, blanks.  Empty when the text is not such an expression or divides by zero.
class ExactEvaluator {
public:
  static std::optional<mpq_class> value(const QString& text) {
    ExactEvaluator e(text);
    try {
      mpq_class v = e.expr();
      e.skip();
      if (e.pos_ != e.s_.size()) return std::nullopt;
      return v;
    } catch (int) {
      return std::nullopt;
    }
  }

private:
  explicit ExactEvaluator(const QString& s) : s_(s) {}
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }
  bool take(std::initializer_list<char16_t> cs) {
    skip();
    if (pos_ >= s_.size()) return false;
    for (char16_t c : cs)
      if (s_[pos_] == c) {
        ++pos_;
        return true;
      }
    return false;
  }
  mpq_class expr() {
    mpq_class v = term();
    for (;;) {
      if (take({u'+', u'＋'})) v += term();
      else if (take({u'-', u'－'})) v -= term();
      else return v;
    }
  }
  mpq_class term() {
    mpq_class v = primary();
    for (;;) {
      if (take({u'×', u'*'})) {
        v *= primary();
      } else if (take({u'÷', u'/'})) {
        mpq_class d = primary();
        if (d == 0) throw 0;
        v /= d;
      } else {
        return v;
      }
    }
  }
  mpq_class primary() {
    if (take({u'(', u'['})) {
      mpq_class v = expr();
      if (!take({u')', u']'})) throw 0;
      return v;
    }
    skip();
    std::string digits;
    int decimals = -1;
    while (pos_ < s_.size() && (s_[pos_].isDigit() || (s_[pos_] == u'.' && decimals < 0))) {
      if (s_[pos_] == u'.') decimals = 0;
      else {
        digits.push_back(static_cast<char>(s_[pos_].unicode()));
        if (decimals >= 0) ++decimals;
      }
      ++pos_;
    }
    if (digits.empty()) throw 0;
    mpz_class num(digits, 10);
    mpz_class den = 1;
    for (int k = 0; k < decimals; ++k) den *= 10;
    mpq_class q(num, den);
    q.canonicalize();
    return q;
  }
  const QString& s_;
  qsizetype pos_ = 0;
};

// A number written in decimal ("-3.00", "0.53", "13.69") as an exact rational.
inline std::optional<mpq_class> exactNumber(const QString& text) {
  QString t = text.trimmed();
  bool negative = t.startsWith(u'-');
  if (negative) t.remove(0, 1);
  if (t.isEmpty() || t.contains(u' ') || t.contains(u'(')) return std::nullopt;
  auto v = ExactEvaluator::value(t);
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

// Runs `cmd` on `w` with a seeded source and the given answer to "计算吗？"; returns the text the
// command appended.
inline QString runSeeded(自动出题& w, ExerciseCommand cmd, std::uint64_t seed, bool ok) {
  ScriptedRandom rnd(seed);
  ScriptedDialogs dlg;
  dlg.okAnswers = {ok};
  Ports ports{rnd, dlg};
  const qsizetype before = w.docText.size();
  cmd(w, ports);
  return w.docText.mid(before);
}

// One window, a scripted source and scripted answers.
struct DrillRun {
  自动出题 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  void run(ExerciseCommand cmd, bool ok = true) {
    dlg.okAnswers = {ok};
    Ports ports{rnd, dlg};
    cmd(w, ports);
  }
  void draws(std::initializer_list<Draw> ds, int times = 1) { push(rnd, ds, times); }
  void draws(const std::vector<Draw>& ds) {
    for (const Draw& d : ds) rnd.pushDraw(d.v, d.K, d.B);
  }
};

}  // namespace kv::test
