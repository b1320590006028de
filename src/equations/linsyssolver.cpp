// One linear equation in x: the checks, then the working stage by stage.
#include "equations/linsysinternal.h"

#include "core/numbers.h"

namespace kv::eq::ls {

namespace {

Refusal refusalOf(const Fault& f, bool ofSystem) {
  switch (f.kind) {
    case Fault::Cancelled:
      if (ofSystem) return f.everyX ? Refusal::SystemEverySolution : Refusal::SystemNoSolution;
      return f.everyX ? Refusal::EverySolution : Refusal::NoSolution;
    case Fault::DivideByZero: return Refusal::DivisorZero;
    case Fault::Overflow: return Refusal::TooLarge;
    default: return Refusal::CheckEquation;
  }
}

// x to the left (not printed): x only on the right swaps the sides; x on both sides brings the
// right side's terms over with their signs reversed, "=0" on the right.
QString xToTheLeft(const QString& e) {
  const auto [l, r] = splitSides(e);
  if (!r.contains(u'x')) return l + u'=' + r;
  if (!l.contains(u'x')) return r + u'=' + l;
  QString moved, cur;
  int depth = 0;
  auto flush = [&] {
    if (cur.isEmpty()) return;
    if (cur.startsWith(kWidePlus)) moved += kv::kWideMinus + cur.mid(1);
    else if (cur.startsWith(kWideMinus)) moved += kv::kWidePlus + cur.mid(1);
    else moved += kv::kWideMinus + cur;
    cur.clear();
  };
  for (const QChar c : r) {
    if (opens(c)) ++depth;
    if (closes(c)) --depth;
    if (isSign(c) && depth == 0) flush();
    cur += c;
  }
  flush();
  return l + moved + QStringLiteral("=0");
}

// A side that opens with "－" before a bracket takes the bracket from 0 (－(x＋1)=3).  Before a
// number it is that number's sign (x=－2, －2×[x＋1]=4), except on a left side with more than one
// x, whose expansion carries the "－" into a bracket and whose collection reads it.
QString signedSides(const QString& e) {
  const bool oneX = e.count(u'x') <= 1;
  auto side = [&](QString s, bool right) {
    if (s.size() > 1 && s[0] == kWideMinus) {
      if (s[1] == u'(' || s[1] == u'[') s.prepend(u'0');
      else if ((right || oneX) && (isDigit(s[1]) || s[1] == u'.')) s[0] = u'-';
    }
    return s;
  };
  const auto [l, r] = splitSides(e);
  return side(l, false) + u'=' + side(r, true);
}

}  // namespace

// --- one linear equation ---------------------------------------------------------------------------

bool Engine::solve(const QString& equation, bool ofSystem) {
  refusal_.reset();
  answer_.reset();
  const QString e = stepsForm(equation);
  // Every check comes before the working: a refused equation shows no step line.
  if (const auto bad = formFault(equation, e)) {
    refuse(*bad);
    return false;
  }
  // One "=" and an x: anything else is no equation in x (x=3=4 is two).
  if (e.count(u'=') != 1 || !e.contains(u'x')) {
    refuse(Refusal::CheckEquation);
    return false;
  }
  // Whether it is linear, and whether its root makes a divisor 0, the window's reading has said
  // before the steps run.
  try {
    answer_ = solveSteps(e);
  } catch (const Fault& f) {
    refuse(refusalOf(f, ofSystem));
    return false;
  }
  return true;
}

void Engine::workOutGroup(QString& e, QChar open, QChar close) {
  // Every group of this kind without x is worked out first, after the one that holds x as well as
  // before it, so that the isolation never cuts a bracket: 2×[x－1]＋[3＋4]=20 is 2×[x－1]＋7=20.
  QString worked;
  for (qsizetype i = 0; i < e.size();) {
    const qsizetype q = e[i] == open ? e.indexOf(close, i + 1) : -1;
    if (q > 0 && !e.mid(i + 1, q - i - 1).contains(u'x')) {
      worked += groupValue(e.mid(i + 1, q - i - 1));
      i = q + 1;
    } else {
      worked += e[i++];
    }
  }
  e = joinedSigns(worked);
  if (!e.contains(open)) return;
  const qsizetype a = e.indexOf(open);
  const qsizetype b = e.indexOf(close, a);
  if (a < 0 || b < 0) throw Fault{Fault::Invalid};
  const QString g = e.mid(a + 1, b - a - 1);
  const qsizetype x = e.indexOf(u'x');
  if (x < 0 || x < a || x > b) {
    e = e.left(a) + groupValue(g) + e.mid(b + 1);
    return;
  }
  // A group that holds x and no operator, (x) or [2x], only loses its brackets.
  if (!hasOperator(g)) {
    e = e.left(a) + g + e.mid(b + 1);
    return;
  }
  const qsizetype pa = e.indexOf(u'(', b);
  if (pa >= 0) {
    const qsizetype pb = e.indexOf(u')', pa);
    if (pb < 0) throw Fault{Fault::Invalid};
    e = e.left(pa) + groupValue(e.mid(pa + 1, pb - pa - 1)) + e.mid(pb + 1);
  }
  e = g + u'=' + isolate(e, g);
}

Rational Engine::solveSteps(QString e) {
  startWorking(e);
  // Every parenthesis without x is worked out first, inside a square bracket as well as before
  // it, so that the bracket that holds x meets only numbers: (8＋2)－[3＋x]=5 is 10－[3＋x]=5.  A
  // negative value after a sign joins it: 5－(1－3)×(x＋1) is 5＋2×(x＋1).
  e = joinedSigns(numericGroupsWorkedOut(signedSides(xToTheLeft(divisorLetters(e))), u"x"));
  squareBrackets(e);
  parentheses(e);
  return answerLine(collectAndDivide(e));
}

// The first line of the working; every step line puts its "=" under this one's.
void Engine::startWorking(const QString& e) {
  const qsizetype eqAt = e.indexOf(u'=');
  int k = static_cast<int>(eqAt) + 1;
  for (qsizetype i = 0; i < eqAt; ++i)
    if (isOperator(e[i])) ++k;
  eqPos = k + 10;
  screen_ = blanks(10) + e;
}

// Square brackets: multiplied out when x stands more than once, else worked out or isolated.
void Engine::squareBrackets(QString& e) {
  for (int round = 0; e.contains(u'['); ++round) {
    if (round > kMostRounds) throw Fault{Fault::Invalid};
    QString rebuilt;
    for (qsizetype i = 0; i < e.size(); ++i) {
      if (e[i] == u'x' && (i == 0 || !isDigit(e[i - 1]))) rebuilt += u'1';
      rebuilt += e[i];
      if ((e[i] == u'[' || e[i] == u'(') && i + 1 < e.size() && e[i + 1] == kWideMinus) rebuilt += u'0';
    }
    e = rebuilt;
    if (e.count(u'x') <= 1) {
      workOutGroup(e, u'[', u']');
      continue;
    }
    // A square bracket that divides and holds x is multiplied out on its own and becomes a
    // parenthesis, whose divisor the parentheses stage clears: 6÷[x－(1－x)] is 6÷(1x－1＋1x).
    if (const qsizetype d = e.indexOf(kv::kDivide + u'['); d >= 0) {
      const qsizetype close = e.indexOf(u']', d);
      QString content = e.mid(d + 2, close - d - 2);
      if (content.contains(u'x')) {
        if (content.contains(u'(')) content = splitSides(expand(content + QStringLiteral("=0"))).left;
        if (content.isEmpty()) throw Fault{Fault::Invalid};
        e = e.left(d + 1) + u'(' + content + u')' + e.mid(close + 1);
        printStep(e, eqPos);
        continue;
      }
    }
    // A bracket that cannot be multiplied out ends the run before an empty line is shown.
    if (e.contains(u'(')) {
      e = expand(e);
      if (e.isEmpty()) throw Fault{Fault::Invalid};
      printStep(e, eqPos);
    }
    e = expand(toParentheses(e));
    if (e.isEmpty()) throw Fault{Fault::Invalid};
    printStep(e, eqPos);
  }
}

// Parentheses: with more than one x a divisor holding x is cleared and the brackets multiplied
// out; with one x the group is worked out or isolated.
void Engine::parentheses(QString& e) {
  const QString divBracket = kv::kDivide + u'(';
  for (int round = 0; e.contains(u'('); ++round) {
    if (round > kMostRounds) throw Fault{Fault::Invalid};
    if (e.count(u'x') <= 1) {
      workOutGroup(e, u'(', u')');
      continue;
    }
    QString t;
    const qsizetype bd = e.indexOf(QStringLiteral(")") + kDivide);
    if (bd >= 0)
      for (qsizetype i = bd + 2; i < e.size() && !isOperator(e[i]); ++i) t += e[i];
    if (t.contains(u'x') || e.contains(divBracket)) {
      const std::optional<QString> cleared = clearDivisors(e);
      // A shape the working cannot clear: the pupil is asked for a simpler equation.
      if (!cleared) {
        printStep(kSimpleEquation, eqPos);
        throw Fault{Fault::Invalid};
      }
      e = *cleared;
    }
    e = expand(e);
    if (e.isEmpty()) throw Fault{Fault::Invalid};
    printStep(e, eqPos);
  }
}

// Transposition, collection and the division by the coefficient; the value of x.
QString Engine::collectAndDivide(QString e) {
  if (e.startsWith(kWideMinus)) {
    if (e.size() > 1 && e[1] == u'x') e.replace(0, 1, QStringLiteral("-1"));
    else e[0] = u'-';
  }
  const qsizetype xs = e.count(u'x');
  if (xs == 0) throw Fault{Fault::Invalid};
  if (xs == 1) return isolate(e, QStringLiteral("x"));
  e.replace(kv::kWideMinus + u'x', kv::kWideMinus + QStringLiteral("1x"));
  const auto [l, r] = splitSides(moveTerms(e, QStringLiteral("x")));
  QString c;
  for (qsizetype i = 0; i < l.size(); ++i) {
    const QChar ch = l[i];
    if (i == 0) {
      c += ch == kWideMinus ? QStringLiteral("-1") : ch == u'x' ? QStringLiteral("1") : QString(ch);
    } else if (ch == u'x') {
      if (isOperator(l[i - 1])) c += u'1';
    } else {
      c += ch;
    }
  }
  const QString coefficient = hasOperator(c) ? value(c) : c;
  if (!numberOf(coefficient)) throw Fault{Fault::Invalid};
  QString collected;
  if (l.contains(kv::kDivide + u'x')) collected = coefficient + kDivide + QStringLiteral("x=") + r;
  else if (coefficient == u"1") collected = QStringLiteral("1x=") + r;
  else if (coefficient.contains(u'/')) collected = coefficient + kTimes + QStringLiteral("x=") + r;
  else collected = coefficient + QStringLiteral("x=") + r;
  return isolate(collected, QStringLiteral("x"));
}

// The answer line: "x=" and the value, in lowest terms, printed when the working has not ended
// on it (6=x, (x)=3, x=6/4); a fraction that terminates gets its decimal form after it.
Rational Engine::answerLine(const QString& valueText) {
  const std::optional<Rational> x = numberOf(valueText);
  if (!x) throw Fault{Fault::Invalid};
  const QString text = valueText.contains(u'/') ? fractionText(*x) : numberText(*x);
  const QString last = screen_.mid(screen_.lastIndexOf(kCrLf) + 2).trimmed();
  if (last != QStringLiteral("x=") + valueText || text != valueText) printStep(QStringLiteral("x=") + text, eqPos);
  if (text.contains(u'/') && writtenAsDecimal(*x)) screen_ += u'=' + numberText(*x);
  return *x;
}

}  // namespace kv::eq::ls
