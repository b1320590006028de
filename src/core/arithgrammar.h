#pragma once
// The one grammar of the program's arithmetic texts: numbers ("12", "3.5", ".5"), + - * / with
// the usual precedence, parentheses (at most 200 deep), runs of unary signs, blanks and tabs.
// The evaluators differ only in their numbers (IEEE doubles for the drills, exact rationals for
// the keys), so each supplies an `Arith`:
//   using Value = ...;
//   Value number(const QString& run);   // the digits and point read; "" or "." is a syntax fault
//   Value add(const Value&, const Value&), sub(...), mul(...), div(...);  // div checks its divisor
//   Value negate(const Value&);
//   [[noreturn]] void fail(GrammarFault);
#include "core/numbers.h"

#include <QString>

namespace kv {

enum class GrammarFault { Syntax, TooDeep, MissingClose };

template <class Arith>
class ArithmeticParser {
public:
  using Value = typename Arith::Value;
  ArithmeticParser(const QString& s, Arith& arith) : s_(s), a_(arith) {}

  // The whole text as one expression.
  Value all() {
    Value v = sum();
    skip();
    if (pos_ != s_.size()) a_.fail(GrammarFault::Syntax);
    return v;
  }

private:
  void skip() {
    while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t')) ++pos_;
  }
  bool take(char16_t c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  Value sum() {
    Value v = product();
    for (;;) {
      if (take(u'+')) v = a_.add(v, product());
      else if (take(u'-')) v = a_.sub(v, product());
      else return v;
    }
  }
  Value product() {
    Value v = signedFactor();
    for (;;) {
      if (take(u'*')) v = a_.mul(v, signedFactor());
      else if (take(u'/')) v = a_.div(v, signedFactor());
      else return v;
    }
  }
  // A run of signs is read in a loop, not by recursion: a typed "------…1" must not exhaust the
  // stack.
  Value signedFactor() {
    bool negate = false;
    for (;;) {
      if (take(u'-')) negate = !negate;
      else if (!take(u'+')) break;
    }
    Value v = factor();
    return negate ? a_.negate(v) : v;
  }
  Value factor() {
    if (take(u'(')) {
      if (++depth_ > 200) a_.fail(GrammarFault::TooDeep);
      Value v = sum();
      if (!take(u')')) a_.fail(GrammarFault::MissingClose);
      --depth_;
      return v;
    }
    skip();
    const qsizetype end = decimalRunEnd(s_, pos_);
    const QString run = s_.mid(pos_, end - pos_);
    pos_ = end;
    return a_.number(run);
  }

  const QString& s_;
  Arith& a_;
  qsizetype pos_ = 0;
  int depth_ = 0;
};

}  // namespace kv
