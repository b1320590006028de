// The window's notation: the products a pupil leaves unwritten, the brackets' shape, and the
// helpers that every part of the engine reads texts with.
#include "equations/linsysinternal.h"
#include "equations/linsysexact.h"

#include <algorithm>

namespace kv::eq::ls {

QString refusalText(Refusal r) {
  switch (r) {
    case Refusal::BracketsIncomplete: return kBracketsIncomplete;
    case Refusal::BadDecimal: return kBadDecimal;
    case Refusal::BadFraction: return kBadFraction;
    case Refusal::CheckLine: return kCheckLine;
    case Refusal::NoOperator: return kNoOperator;
    case Refusal::NotLinear: return kNotLinear;
    case Refusal::DivisorZero: return kDivisorZero;
    case Refusal::CheckEquation: return kCheckEquation;
    case Refusal::NoSolution: return kNoSolution;
    case Refusal::EverySolution: return kEverySolution;
    case Refusal::SystemNoSolution: return kSystemNoSolution;
    case Refusal::SystemEverySolution: return kSystemEverySolution;
    case Refusal::TooLarge: return kTooLarge;
    case Refusal::NoSystem: return kNoSystem;
    case Refusal::TooLong: return kTooLong;
  }
  return kCheckEquation;
}

void Engine::refuse(Refusal r) {
  screen_ += refusalText(r);
  refusal_ = r;
}
void Engine::refuseWith(const QString& text, Refusal r) {
  screen_ = text;
  refuse(r);
}

std::optional<Refusal> numberFault(const QString& text) {
  bool fraction = false, tooLarge = false;
  for (qsizetype i = 0; i < text.size();) {
    if (!isDigit(text[i]) && text[i] != u'.') {
      ++i;
      continue;
    }
    const qsizetype from = i;
    qsizetype bars = 0, points = 0;
    for (; i < text.size() && (isDigit(text[i]) || text[i] == u'.' || text[i] == u'/'); ++i) {
      if (text[i] == u'/') bars += 1, points = 0;
      if (text[i] == u'.' && ++points > 1) return Refusal::BadDecimal;
    }
    fraction = fraction || bars > 1;
    if (bars <= 1) {
      Rational r;
      EngineFault fault = EngineFault::NotANumber;
      if (!Rational::tryParse(text.mid(from, i - from), r, &fault)) tooLarge = tooLarge || fault == EngineFault::OutOfRange;
    }
  }
  if (fraction) return Refusal::BadFraction;
  if (tooLarge) return Refusal::TooLarge;
  return std::nullopt;
}

bool isOperator(QChar c) { return c == kWidePlus || c == kWideMinus || c == kTimes || c == kDivide; }
bool isSign(QChar c) { return c == kWidePlus || c == kWideMinus; }
bool hasOperator(const QString& s) { return std::any_of(s.begin(), s.end(), isOperator); }

bool hasAny(const QString& s, const char16_t* chars) {
  for (const char16_t* p = chars; *p; ++p)
    if (s.contains(QChar(*p))) return true;
  return false;
}

int equalsColumn(const QString& line) {
  const qsizetype e = line.indexOf(u'=');
  if (e < 0) return -1;
  int column = static_cast<int>(e);
  for (qsizetype i = 0; i < e; ++i)
    if (isOperator(line[i])) ++column;
  return column;
}

QString trimmedLeft(QString s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return s.mid(i);
}

QString toParentheses(QString s) {
  s.replace(u'[', u'(');
  s.replace(u']', u')');
  return s;
}

Fault faultOf(const EngineError& e) {
  if (e.kind == EngineFault::DivisionByZero) return {Fault::DivideByZero};
  if (e.kind == EngineFault::OutOfRange) return {Fault::Overflow};
  return {Fault::Invalid};
}

Rational operand(const QString& text) {
  const QString t = text.trimmed();
  bool digit = false;
  for (const QChar c : t) {
    if (isDigit(c)) digit = true;
    else if (c != u'.' && c != u'/' && c != u'-') throw Fault{Fault::Invalid};
  }
  if (!digit) throw Fault{Fault::Invalid};
  Rational r;
  EngineFault fault = EngineFault::NotANumber;
  if (!Rational::tryParse(t, r, &fault)) throw faultOf(EngineError{fault});
  return r;
}

std::optional<Rational> numberOf(const QString& text) {
  try {
    return operand(text);
  } catch (const Fault&) {
    return std::nullopt;
  }
}

QString numberText(const Rational& r) {
  // One rule writes a value, whichever range it is worked in: the exact reading's.
  return exactText(exactOf(r));
}
QString fractionText(const Rational& r) {
  if (r.den() == 1) return QString::number(r.num());
  return QString::number(r.num()) + u'/' + QString::number(r.den());
}

QString exchangeSigns(QString s) {
  for (QChar& c : s) {
    if (c == kWidePlus) c = kWideMinus;
    else if (c == kWideMinus) c = kWidePlus;
  }
  return s;
}

QList<qsizetype> signPositions(const QString& s) {
  QList<qsizetype> p;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (isSign(s[i])) p << i;
  return p;
}

QStringList cutAt(const QString& s, const char16_t* at) {
  QStringList pieces;
  QString cur;
  for (const QChar c : s) {
    bool cut = false;
    for (const char16_t* p = at; *p; ++p) cut = cut || c == QChar(*p);
    if (cut) {
      pieces << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  pieces << cur;
  return pieces;
}

QStringList termsBeforeSigns(const QString& s) {
  QStringList terms;
  QString cur;
  for (const QChar c : s) {
    if (isSign(c)) {
      terms << cur;
      cur = QString(c);
    } else {
      cur += c;
    }
  }
  terms << cur;
  return terms;
}

Sides splitSides(const QString& equation) {
  const qsizetype e1 = equation.indexOf(u'=');
  if (e1 < 0) throw Fault{Fault::Invalid};
  const qsizetype e2 = equation.indexOf(u'=', e1 + 1);
  return {equation.left(e1), e2 < 0 ? equation.mid(e1 + 1) : equation.mid(e1 + 1, e2 - e1 - 1)};
}

// --- notation helpers ----------------------------------------------------------------------------

namespace {
// Where the divisor that starts at `from` ends: a number, a letter, or a bracket with its partner.
qsizetype divisorEnd(const QString& s, qsizetype from) {
  if (from < s.size() && isLetter(s[from])) return from + 1;
  if (from < s.size() && opens(s[from])) {
    const qsizetype close = bracketPartners(s)[from];
    return close < 0 ? s.size() : close + 1;
  }
  qsizetype i = from;
  while (i < s.size() && isNumberChar(s[i])) ++i;
  return i;
}
// Where the dividend of a bar that follows `out` begins: a letter, a bracket with its partner, or
// a number (a fraction too: 1/2/x divides the half).
qsizetype dividendStart(const QString& out) {
  qsizetype k = out.size() - 1;
  if (k < 0 || isLetter(out[k])) return k;
  if (closes(out[k])) return std::max<qsizetype>(bracketPartners(out)[k], 0);
  while (k >= 0 && (isNumberChar(out[k]) || out[k] == u'/')) --k;
  return k + 1;
}

// One pass over a typed equation that makes it explicit.  For the steps (`reading` false) it
// writes their notation; for the exact reading it writes every division "÷" and every product
// "×", a bar's dividend and divisor in a bracket of their own, so that the bar binds them before
// any "÷" around them as the steps' x/5 does (6÷x/2 is 6÷(x÷2)).
struct Pass {
  QString out;
  bool readable = true;
  bool chained = false;  // a bar after what a bar divides by
};
// `line`: a numeric line, whose bar beside a bracket is the fraction bar of the bracket's value, so
// it binds its two neighbours even after "÷" (6÷(1＋2)/3 is 6÷[(1＋2)÷3], as 6÷3/3 is).
Pass formPass(const QString& s, bool reading, bool line = false) {
  Pass p;
  QString& out = p.out;
  // The number being written stands after a bar that divides by it alone (x/2, (x＋1)/2), or is
  // the denominator of a written fraction (the 2 of 1/2).
  bool divisorNumber = false, denominator = false;
  // For the reading: the places before which a bar's bracket closes.
  QList<qsizetype> closeBefore;
  for (qsizetype i = 0; i <= s.size(); ++i) {
    while (closeBefore.removeOne(i)) out += u')';
    if (i == s.size()) break;
    const QChar c = s[i];
    const QChar prev = out.isEmpty() ? QChar() : out.back();
    const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
    // Two signs in a row (x＋－6, x×－2) are read nowhere, at the start of a side as in its middle.
    if (isOperator(c) && isOperator(next)) p.readable = false;
    // A "＋" that opens a side or a bracket only says the term is positive.
    if (c == kWidePlus && !isOperator(next) && (prev.isNull() || prev == u'=' || opens(prev))) continue;
    // A number straight after a letter (x3) is read nowhere.
    if (isNumberChar(c) && isLetter(prev)) p.readable = false;
    if (opens(c) && (isNumberChar(prev) || closes(prev) || isLetter(prev))) out += kTimes;
    else if (closes(prev) && (isNumberChar(c) || isLetter(c))) out += kTimes;
    else if (reading && isLetter(c) && (isLetter(prev) || isNumberChar(prev))) {
      // Once a÷bx is a÷b÷x, a number before a letter is its coefficient; two letters side by side
      // multiply (no such product is of first degree, and the steps never see one).
      out += kTimes;
    } else if (isLetter(c) && isDigit(prev)) {
      if (divisorNumber) {
        // A bar divides by the number alone: x/2y is x/2×y, (x＋1)/2x is (x＋1)÷2×x.
        out += kTimes;
      } else if (denominator) {
        // A fraction written before a letter is its coefficient: 2/3x is 2/3×x; after "÷" the two
        // are one divisor, by the rule of divisorLetters: 4÷2/3x is 4÷2/3÷x.
        qsizetype k = out.size() - 1;
        while (k >= 0 && (isNumberChar(out[k]) || out[k] == u'/')) --k;
        const QString term = out.mid(std::max<qsizetype>(k, 0)) + c;
        out += divisorLetters(term) != term ? kDivide : kTimes;
      }
    }
    if (c == u'/') {
      if (isNumberChar(prev) && isNumberChar(next) && !divisorNumber) {
        // The bar of a written fraction; a second one (1/2/3) is mistyped.
        if (denominator) p.readable = false;
        out += c;
        denominator = true;
        continue;
      }
      // A bar after a letter, a bracket or a number divides by what follows it: a number, a
      // letter or a bracket.  Another bar after that divisor (x/1/2, x/(1)/2) could divide the
      // quotient or the divisor: a pupil is asked to write it plainly.  So is a bar after a
      // bracket or a number written straight after "÷": 6÷(x)/2 could be 6÷(x)÷2 or 6÷[(x)/2].
      // x over a number is one term, so 6÷x/2 is 6÷(x/2).
      const qsizetype end = divisorEnd(s, i + 1), from = std::max<qsizetype>(dividendStart(out), 0);
      const bool chained = end < s.size() && s[end] == u'/';
      const bool afterDivide = !isLetter(prev) && from > 0 && out[from - 1] == kDivide;
      if (!(isNumberChar(prev) || closes(prev) || isLetter(prev)) || end == i + 1 || chained || (afterDivide && !line))
        p.readable = false;
      p.chained = p.chained || chained;
      if (reading) {
        out.insert(from, u'(');
        out += kDivide;
        closeBefore << end;
      } else {
        // The steps write x over a number as typed, x/5.
        out += isLetter(next) || opens(next) || closes(prev) ? kDivide : QChar(u'/');
      }
      divisorNumber = isNumberChar(next);
      denominator = false;
      continue;
    }
    if (!isNumberChar(c)) divisorNumber = denominator = false;
    out += c;
    // A bracket that opens with "－" starts from 0.
    if (opens(c) && next == kWideMinus) out += u'0';
  }
  return p;
}
}  // namespace

EquationForm equationForm(const QString& s) {
  const Pass steps = formPass(s, false);
  // The reading takes a÷bx as a÷b÷x first, as the steps do once they start.
  const Pass read = formPass(divisorLetters(s), true);
  return {steps.out, read.out, steps.readable && read.readable};
}

LineForm lineForm(const QString& line) {
  QString s = line;
  s.remove(u' ');
  const Pass read = formPass(s, true, true);
  return {read.out, read.readable, read.chained};
}

// The steps' pass alone: the reading's is not needed for the text.
QString explicitEquationProducts(const QString& s) { return formPass(s, false).out; }

QString explicitLineProducts(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    const QChar prev = out.isEmpty() ? QChar() : out.back();
    if (c == kWidePlus && (prev.isNull() || prev == u' ' || opens(prev))) continue;
    // A bar beside a bracket is the fraction bar of the bracket's value (3/(1＋2) is 3/3 once the
    // bracket is worked out): no product there.
    if (opens(c) && !prev.isNull() && !isOperator(prev) && !opens(prev) && prev != u' ' && prev != u'/')
      out += kTimes;
    else if (closes(prev) && !isOperator(c) && !closes(c) && c != u'/')
      out += kTimes;
    out += c;
  }
  return out;
}

QString outerParenthesesSquare(const QString& s) {
  QString out = s;
  for (qsizetype i = 0, square = 0; i < out.size(); ++i) {
    if (out[i] == u'[') ++square;
    if (out[i] == u']') --square;
    if (out[i] != u'(' || square != 0) continue;
    qsizetype depth = 0, j = i, deepest = 0;
    for (; j < out.size(); ++j) {
      if (out[j] == u'(') deepest = std::max(deepest, ++depth);
      if (out[j] == u')' && --depth == 0) break;
      if (out[j] == u'[' || out[j] == u']') break;
    }
    if (j >= out.size() || out[j] != u')') return out;
    if (deepest == 2) {
      out[i] = u'[';
      out[j] = u']';
    }
    i = j;
  }
  return out;
}

bool nestedTooDeep(const QString& s) {
  QString open;
  for (const QChar c : s) {
    if (opens(c)) open += c;
    if (closes(c)) {
      if (open.isEmpty() || open.back() != (c == u')' ? u'(' : u'[')) return false;
      open.chop(1);
    }
  }
  return open.isEmpty() && !bracketsWellFormed(outerParenthesesSquare(s));
}

QList<qsizetype> bracketPartners(const QString& s) {
  QList<qsizetype> stack, partner(s.size(), -1);
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (opens(s[i])) {
      stack << i;
    } else if (closes(s[i]) && !stack.isEmpty()) {
      partner[stack.last()] = i;
      partner[i] = stack.takeLast();
    }
  }
  return partner;
}

QString stepsForm(const QString& typed) {
  return explicitEquationProducts(outerParenthesesSquare(redundantBracketsRemoved(trimmedLeft(typed))));
}

std::optional<Refusal> formFault(const QString& typed, const QString& form) {
  if (!bracketsWellFormed(form)) return nestedTooDeep(typed) ? Refusal::CheckEquation : Refusal::BracketsIncomplete;
  return numberFault(form);
}

QString redundantBracketsRemoved(QString s) {
  const QList<qsizetype> partner = bracketPartners(s);
  // A bracket whose whole content is one bracket goes; the innermost of a run stays.
  QList<bool> dropped(s.size(), false);
  for (qsizetype i = 0; i + 1 < s.size(); ++i) {
    const qsizetype close = partner[i];
    if (opens(s[i]) && close > i && partner[i + 1] == close - 1 && opens(s[i + 1]))
      dropped[i] = dropped[close] = true;
  }
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (!dropped[i]) out += s[i];
  return out;
}

QString joinedSigns(QString s) {
  s.replace(kv::kWideMinus + u'-', kv::kWidePlus);
  s.replace(kv::kWidePlus + u'-', kv::kWideMinus);
  return s;
}

QString divisorLetters(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] != kDivide) continue;
    qsizetype j = i + 1;
    while (j < s.size() && (isNumberChar(s[j]) || s[j] == u'/')) ++j;
    if (j == i + 1 || j >= s.size() || !isLetter(s[j])) continue;
    out += s.mid(i + 1, j - i - 1) + kDivide;
    i = j - 1;
  }
  return out;
}

bool bracketsWellFormed(const QString& s) {
  bool paren = false, square = false;
  for (const QChar c : s) {
    if (c == u'(') {
      if (paren) return false;
      paren = true;
    } else if (c == u')') {
      if (!paren) return false;
      paren = false;
    } else if (c == u'[') {
      if (square || paren) return false;
      square = true;
    } else if (c == u']') {
      if (!square || paren) return false;
      square = false;
    }
  }
  return !paren && !square;
}

}  // namespace kv::eq::ls
