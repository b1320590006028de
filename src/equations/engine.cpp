/*
 * Simplifies text expressions in x whose terms have rational coefficients and integer exponents.
 * simplify chooses a route by the brackets present: square and curly groups go through rkft,
 * parentheses through trkg and frkg, and plain sums through lmft. It then collects like terms with
 * wumoa and prints intermediate lines to surface_ according to kind_. The member lists termListA,
 * termListB, factorList and slotList are shared scratch space: boxe fills termListA for a sum or
 * factorList for a product, tbft consumes factorList, and qaati combines termListA with termListB.
 * Faults are thrown as EngineError, and clearLists empties the scratch lists at the end of
 * simplify.
 */
#include "equations/engine.h"

#include "core/numbers.h"
#include "core/signs.h"

namespace kv::eq {

using signchar::kDivide;
using signchar::kTimes;

namespace {

bool isSign(QChar c) { return c == u'+' || c == u'-'; }
bool isProductOp(QChar c) { return c == kTimes || c == kDivide; }
bool hasProduct(const QString& s) { return s.contains(kTimes) || s.contains(kDivide); }

// A "+" or "-" after the first character that is not the sign of an exponent ("x^-1").
bool hasInnerSign(const QString& s) {
  // Starts at 1 so that a leading sign is not counted. For example, "x^-1+2" is true at the '+',
  // while "-3x^-2" is false.
  for (qsizetype i = 1; i < s.size(); ++i)
    if (isSign(s[i]) && s[i - 1] != u'^') return true;
  return false;
}

// A factor is a bracket when it is written with one, or holds a sum.
bool isBracket(const QString& f) { return f.startsWith(u'(') || hasInnerSign(f); }

QString bracketContent(const QString& f) {
  // Only an outer pair at both ends is stripped: "(x+1)" becomes "x+1", and "x+1" is returned
  // unchanged.
  return f.startsWith(u'(') && f.endsWith(u')') ? f.mid(1, f.size() - 2) : f;
}

// The text is a number equal to 0 ("0", "+0", "0.0"); a text that is not a number never is.
bool isZeroNumber(const QString& s) {
  if (s.isEmpty() || s == u"+" || s == u"-") return false;
  Rational r;
  // Any text with '/' is rejected before parsing, so a written fraction never counts as zero.
  if (s.contains(u'/')) return false;
  return Rational::tryParse(s, r) && r.isZero();
}
}  // namespace

void ExpressionEngine::clearLists() {
  termListA.clear();
  termListB.clear();
  factorList.clear();
  slotList.clear();
}

void ExpressionEngine::checkSize(const QStringList& l) const {
  // Used after every split, so no list of terms or factors grows beyond kMaxTerms.
  if (l.size() > kMaxTerms) throw EngineError{EngineFault::TooManyTerms};
}

void ExpressionEngine::appendTerm(QString& sum, const QString& term) {
  // A '+' is inserted only when the term has no sign of its own: "2x" with "-3" gives "2x-3", and
  // "2x" with "5" gives "2x+5". An empty sum takes the term unchanged.
  if (!sum.isEmpty() && !term.isEmpty() && !isSign(term[0])) sum += u'+';
  sum += term;
}

// --- arithmetic -------------------------------------------------------------------------------

QString ExpressionEngine::yfth(QChar op, const QString& a, const QString& b) {
  // Any op other than '+', '-' or × is treated as division.
  const Rational x = Rational::parse(a), y = Rational::parse(b);
  Rational r;
  if (op == u'+') r = x + y;
  else if (op == u'-') r = x - y;
  else if (op == kTimes) r = x * y;
  else r = x / y;
  return r.signedText();
}

// Examples: "x^2" gives coefficient "1" and power "x^2"; "-x" gives "-1" and "x"; "3x^-1" gives
// "3" and "x^-1"; "5" gives "5" and an empty power.
void ExpressionEngine::splitTerm(const QString& t, QString& coef, QString& power) {
  if (t.startsWith(u'x')) {
    coef = QStringLiteral("1");
    power = t;
  } else if (t.startsWith(u"-x")) {
    coef = QStringLiteral("-1");
    power = t.mid(1);
  } else if (t.startsWith(u"+x")) {
    coef = QStringLiteral("+1");
    power = t.mid(1);
  } else if (const qsizetype i = t.indexOf(u'x'); i >= 0) {
    coef = t.left(i);
    power = t.mid(i);
  } else {
    coef = t;
    power.clear();
  }
}

// Reads the integer after '^'. A bare "x" has exponent 1 and an empty power has exponent 0; a
// non-integer after '^' throws NotANumber.
long long ExpressionEngine::exponentOf(const QString& power) {
  const qsizetype caret = power.indexOf(u'^');
  if (caret >= 0) {
    bool ok = false;
    const long long e = power.mid(caret + 1).toLongLong(&ok);
    if (!ok) throw EngineError{EngineFault::NotANumber};
    return e;
  }
  return power.contains(u'x') ? 1 : 0;
}

QString ExpressionEngine::woft(QChar op, const QString& t1, const QString& t2) {
  QString c1, p1, c2, p2;
  splitTerm(t1, c1, p1);
  splitTerm(t2, c2, p2);
  // A sum or difference combines only like powers; unlike terms give an empty string, which
  // callers must test for.
  if (op == u'+' || op == u'-') return p1 == p2 ? yfth(op, c1, c2) + p1 : QString();
  const long long e1 = exponentOf(p1), e2 = exponentOf(p2);
  // Multiplying adds exponents and dividing subtracts them. For example, "2x^3" divided by "4x"
  // gives exponent 2 and coefficient 2/4.
  const long long e = op == kTimes ? e1 + e2 : e1 - e2;
  if (e > 9999 || e < -9999) throw EngineError{EngineFault::OutOfRange};
  const QString coef = yfth(op, c1, c2);
  // A zero exponent leaves only the coefficient, so x divided by x is a number.
  if (e == 0) return coef;
  if (e == 1) return coef + u'x';
  return coef + QStringLiteral("x^") + QString::number(e);
}

// --- products ---------------------------------------------------------------------------------

void ExpressionEngine::boxe(QChar op, const QString& s) {
  // Splits before each cut character and keeps the operator as the first character of its chunk.
  // For example, "2x×3÷x" splits into "2x", "×3" and "÷x". A sign right after '^' belongs to the
  // exponent and causes no cut.
  QStringList chunks;
  QString chunk;
  const bool sum = isSign(op);
  // Any other op leaves every list unchanged.
  if (!sum && !isProductOp(op)) return;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    const bool cut = i > 0 && (sum ? isSign(c) && s[i - 1] != u'^' : isProductOp(c));
    if (cut) {
      chunks << chunk;
      chunk.clear();
    }
    chunk += c;
  }
  if (!chunk.isEmpty()) chunks << chunk;
  checkSize(chunks);
  (sum ? termListA : factorList) = chunks;
}

// With ×, every term of termListA is multiplied by every term of termListB, after checking the
// size of the result first. With division, the terms of termListA are first summed into one term
// v, and every term of termListB is then divided by v.
QString ExpressionEngine::qaati(QChar op) {
  QString r;
  if (op == kTimes) {
    if (static_cast<long long>(termListA.size()) * termListB.size() > kMaxTerms)
      throw EngineError{EngineFault::TooManyTerms};
    for (const QString& a : termListA)
      for (const QString& b : termListB) appendTerm(r, woft(kTimes, a, b));
    return r;
  }
  // An empty termListA gives an empty v.
  QString v = termListA.value(0);
  for (qsizetype i = 1; i < termListA.size(); ++i) {
    v = woft(u'+', v, termListA[i]);
    // A quotient by a sum of unlike terms is no sum of terms.
    if (v.isEmpty()) throw EngineError{EngineFault::DivideBySum};
  }
  for (const QString& b : termListB) appendTerm(r, woft(kDivide, b, v));
  return r;
}

// Works through the factors from left to right. Every factor after the first starts with its × or
// ÷, and p holds the running result. A single-term p meets a plain factor through woft. A single
// term meets a bracket through qaati with the bracket's terms. A p that is a sum is split into
// termListB and combined with the factor's terms.
QString ExpressionEngine::tbft() {
  slotList = factorList;
  factorList.clear();
  QString p = slotList.value(0);
  // A leading bracket is worked on as its sum of terms.
  if (p.startsWith(u'(')) p = bracketContent(p);
  for (qsizetype j = 1; j < slotList.size(); ++j) {
    const QChar op = slotList[j][0];
    const QString f = slotList[j].mid(1);
    // "Single" means p has no sign after its first character, so it is one term.
    const bool single = !hasInnerSign(p);
    if (single && !isBracket(f)) {
      p = woft(op, p, f);
    } else if (single) {
      boxe(u'-', bracketContent(f));
      termListB = QStringList{p};
      p = qaati(op);
    } else {
      // Assumes a p that holds '(' is wrapped in one pair, and drops its first and last
      // characters.
      if (p.contains(u'(')) p = p.mid(1, p.size() - 2);
      boxe(u'-', p);
      // The terms of p move to termListB, because qaati takes them as the dividend or as the left
      // factor.
      termListB = termListA;
      termListA.clear();
      if (!isBracket(f)) {
        termListA = QStringList{f};
      } else {
        boxe(u'-', bracketContent(f));
        // samePower needs at least two terms, and constants stays true only when no term contains
        // x.
        bool constants = true, samePower = termListA.size() >= 2;
        QString firstPower;
        for (qsizetype i = 0; i < termListA.size(); ++i) {
          const QString& t = termListA[i];
          const qsizetype x = t.indexOf(u'x');
          if (x >= 0) constants = false;
          if (x < 0) samePower = false;
          else if (i == 0) firstPower = t.mid(x);
          else if (t.mid(x) != firstPower) samePower = false;
        }
        // A divisor such as (2x+3x) is merged into the single term 5x, so that qaati's division
        // receives one like term.
        if (constants || samePower) {
          QString total = termListA[0];
          for (qsizetype i = 1; i < termListA.size(); ++i) total = woft(u'+', total, termListA[i]);
          termListA = QStringList{total};
        }
      }
      p = qaati(op);
    }
    // termListB is cleared after every factor, so the next step starts with nothing left over from
    // this one.
    termListB.clear();
  }
  slotList.clear();
  factorList.clear();
  return p;
}

// Splits s into terms, works out each term that holds × or ÷ through tbft, and rejoins them.
// factorList is left holding the worked terms. For example, "2×3+x×x" gives the terms for 6 and
// x^2.
QString ExpressionEngine::lmft(const QString& s) {
  factorList.clear();
  termListA.clear();
  slotList.clear();
  boxe(u'-', s);
  // A copy is needed, because the boxe calls inside tbft overwrite termListA.
  QStringList work = termListA;
  QString r;
  for (QString& t : work) {
    if (hasProduct(t)) {
      boxe(kTimes, t);
      t = tbft();
    }
    appendTerm(r, t);
  }
  factorList = work;
  return r;
}

// --- brackets ---------------------------------------------------------------------------------

QString ExpressionEngine::trkg(const QString& s) {
  // Each '(' is paired with the first ')' after it, so a content must not hold another
  // parenthesis. The content is worked out by lmft and its parentheses are kept. A missing ')'
  // throws NotANumber.
  QString r;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'(') {
      const qsizetype close = s.indexOf(u')', i + 1);
      if (close < 0) throw EngineError{EngineFault::NotANumber};
      r += u'(' + lmft(s.mid(i + 1, close - i - 1)) + u')';
      i = close;
    } else {
      r += s[i];
    }
  }
  return r;
}

void ExpressionEngine::brkg(const QString& s) {
  QStringList chunks;
  QString chunk;
  int depth = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    // Cuts only at depth 0, so signs inside parentheses stay within their term.
    if (i > 0 && depth == 0 && isSign(c) && s[i - 1] != u'^') {
      chunks << chunk;
      chunk.clear();
    }
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    chunk += c;
  }
  if (!chunk.isEmpty()) chunks << chunk;
  checkSize(chunks);
  for (QString& t : chunks) {
    // A bracket term gets an explicit factor 1: "-(x+1)" becomes "-1×(x+1)" and "(x+1)" becomes
    // "+1×(x+1)", so tbft treats the bracket as a factor to multiply out.
    if (t.startsWith(u"-(")) t = QStringLiteral("-1×") + t.mid(1);
    else if (t.startsWith(u"+(")) t = QStringLiteral("+1×") + t.mid(1);
    else if (t.startsWith(u'(')) t = QStringLiteral("+1×") + t;
  }
  termListA = chunks;
  termListB.clear();
}

// Opens the parentheses of s: each product term is worked out by tbft and the results are joined.
// The final split leaves the result's terms in both termListA and factorList.
QString ExpressionEngine::frkg(const QString& s) {
  factorList.clear();
  termListA.clear();
  slotList.clear();
  brkg(s);
  // Copied because boxe and tbft overwrite termListA while the terms are still being read.
  const QStringList work = termListA;
  termListA.clear();
  QString r;
  for (const QString& t : work) {
    if (hasProduct(t)) {
      boxe(kTimes, t);
      appendTerm(r, tbft());
    } else {
      appendTerm(r, t);
    }
  }
  boxe(u'-', r);
  factorList = termListA;
  return r;
}

QString ExpressionEngine::rkft(QString s) {
  auto renameBraces = [&s] {
    s.replace(u'{', u'[');
    s.replace(u'}', u']');
  };
  // Each pass takes the first '[' and the first ']', works out the content, and replaces the group
  // with parentheses until no square or curly group is left.
  while (s.contains(u'[') || s.contains(u'{')) {
    // Braces become the next square level only once no square bracket is left, so that a
    // brace group may hold several square groups.
    if (!s.contains(u'[')) {
      renameBraces();
      continue;
    }
    const qsizetype p = s.indexOf(u'[');
    const qsizetype q = s.indexOf(u']');
    // The square group becomes a parenthesis group, so the next pass or frkg sees it as an
    // ordinary bracket.
    const QString before = s.left(p) + u'(';
    QString inner = s.mid(p + 1, q - p - 1);
    const QString after = u')' + s.mid(q + 1);
    inner = trkg(inner);
    // The Linear kind prints none of these intermediate lines.
    if (kind_ != WindowKind::Linear) surface_.printLine(u'=' + before + inner + after);
    inner = frkg(inner);
    s = before + inner + after;
  }
  return s;
}

// --- collection -------------------------------------------------------------------------------

QString ExpressionEngine::wumoa() {
  // One slot each for x^3, x^2, x, the constant, x^-1, x^-2 and x^-3, in that output order, each
  // starting at zero. Slot 3 holds the constants, summed by yfth.
  static const QStringList starts = {QStringLiteral("0x^3"), QStringLiteral("0x^2"), QStringLiteral("0x"),
                                     QStringLiteral("0"),    QStringLiteral("0x^-1"), QStringLiteral("0x^-2"),
                                     QStringLiteral("0x^-3")};
  const QStringList terms = termListA;
  slotList = starts;
  auto belongs = [](const QString& t, const QString& pattern) {
    const qsizetype i = t.indexOf(pattern);
    // Matches only when the term ends with the pattern from its first occurrence: "3x" belongs to
    // "x", but "3x^2" does not.
    return i >= 0 && t.mid(i) == pattern;
  };
  QString u;
  for (const QString& t : terms) {
    // Only a term with "x^" can miss every slot; a plain x or a constant always has one. An
    // unmatched power such as x^5 is kept in u unchanged.
    if (!t.contains(QStringLiteral("x^"))) continue;
    bool collected = false;
    for (int k = 0; k < 7; ++k)
      if (k != 3 && belongs(t, starts[k].mid(1))) collected = true;
    if (!collected) appendTerm(u, t);
  }
  QString r;
  for (int k = 0; k < 7; ++k) {
    for (const QString& t : terms) {
      if (k == 3 && !t.contains(u'x')) slotList[3] = yfth(u'+', slotList[3], t);
      else if (k != 3 && belongs(t, starts[k].mid(1))) slotList[k] = woft(u'+', slotList[k], t);
    }
    // A slot whose text still starts with '0' is left out. A constant of exactly "0" is kept only
    // when nothing has been written yet, so an all-zero result reads "0".
    if (slotList[k].startsWith(u'0')) {
      if (slotList[k] == u"0" && r.isEmpty()) r = QStringLiteral("0");
    } else {
      r += slotList[k];
    }
  }
  if (!u.isEmpty()) {
    // Terms of other powers stand first; a zero collected part adds nothing to them.
    if (r == u"0") return u;
    if (r.startsWith(u"0+") || r.startsWith(u"0-")) r = r.mid(1);
    return u + r;
  }
  // Strips the placeholder 0 in front of later slots: "0+2x^-1" becomes "2x^-1", and "0-…" keeps
  // its '-'.
  if (r.startsWith(u"0+")) r = r.mid(2);
  else if (r.startsWith(u"0-")) r = r.mid(1);
  return r;
}

// --- driver -----------------------------------------------------------------------------------

QString ExpressionEngine::openBrackets(const QString& s, bool plusOnlyBeforeX) const {
  QString r;
  for (qsizetype i = 0; i < s.size(); ++i) {
    r += s[i];
    // After each '(' not followed by a sign, inserts "+", or "+1" before x when plusOnlyBeforeX is
    // false. For example, "(x-2)" becomes "(+1x-2)" or "(+x-2)", and "(3-x)" becomes "(+3-x)".
    if (s[i] == u'(' && i + 1 < s.size() && !isSign(s[i + 1]))
      r += s[i + 1] == u'x' && !plusOnlyBeforeX ? QStringLiteral("+1") : QStringLiteral("+");
  }
  return r;
}

void ExpressionEngine::stepLine(const QString& e, StepStyle style, bool plain) {
  // A leading '+' is hidden unless plain is set.
  const QString shown = !plain && e.startsWith(u'+') ? e.mid(1) : e;
  const bool equation = kind_ != WindowKind::Simplifier && style == StepStyle::Equation;
  if (kind_ == WindowKind::Linear && !equation) return;
  // For example, an equation line "2x-4" is right-aligned to 30 columns with 26 blanks and
  // followed by "=0".
  if (equation) surface_.printLine(blanks(30 - static_cast<int>(shown.size())) + shown + QStringLiteral("=0"));
  else surface_.printLine(u'=' + shown);
}

// Returns an empty QString when the parentheses route works out to zero; otherwise it returns the
// collected expression.
QString ExpressionEngine::simplify(QString s, StepStyle style) {
  const bool linear = kind_ == WindowKind::Linear;
  if (s.contains(u'[') || s.contains(u'{')) {
    // Parentheses outside every square bracket are worked out here, as those inside are by the
    // square-bracket stage: the product stage takes only worked-out contents.
    s = trkg(s);
    s = openBrackets(s, kind_ == WindowKind::Simplifier);
    s = rkft(s);
    if (!linear) surface_.printLine(u'=' + s);
    s = frkg(s);
    stepLine(s, style);
  } else if (s.contains(u'(')) {
    s = trkg(s);
    stepLine(s, style, true);
    s = openBrackets(s, false);
    s = frkg(s);
    if (isZeroNumber(s)) return {};
    stepLine(s, style);
  } else {
    s = lmft(s);
    stepLine(s, style);
  }
  // Collection runs only when there is more than one term or a negative exponent is present.
  if (hasInnerSign(s) || s.contains(QStringLiteral("^-"))) {
    boxe(u'-', s);
    const QString c = wumoa();
    // A line is printed only when collection changed the text.
    if (c != s) {
      s = c;
      stepLine(s, style);
    }
  }
  // Only the printed line is rewritten; s keeps its form. For example, "3/4x" prints as "3x/4":
  // every x is dropped and "x/" is written at the first '/'.
  if (kind_ == WindowKind::Simplifier && !s.contains(QStringLiteral("x^")) && s.contains(u'/') &&
      s.indexOf(u'x') > s.indexOf(u'/')) {
    QString t;
    bool barDone = false;
    for (const QChar c : s) {
      if (c == u'/' && !barDone) {
        t += QStringLiteral("x/");
        barDone = true;
      } else if (c != u'x') {
        t += c;
      }
    }
    stepLine(t, style);
  }
  // Empties the scratch lists, so the next call starts with no leftover terms.
  clearLists();
  return s;
}

}  // namespace kv::eq
