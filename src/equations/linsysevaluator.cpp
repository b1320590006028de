// Evaluation: the three evaluators of flat numeric texts (one operation per pass, × and ÷ first)
// and the values of texts with bracket groups.
#include "equations/linsysinternal.h"

#include <algorithm>

namespace kv::eq::ls {

namespace {

// One operation.  An operation whose text holds a fraction bar keeps its value as a fraction;
// otherwise a whole or terminating value is written as a decimal.
QString operate(QChar op, const QString& x, const QString& y, bool fraction) {
  const Rational a = operand(x), b = operand(y);
  Rational r;
  try {
    if (op == kWidePlus) r = a + b;
    else if (op == kWideMinus) r = a - b;
    else if (op == kTimes) r = a * b;
    else r = a / b;
  } catch (const EngineError& e) {
    throw faultOf(e);
  }
  return fraction ? fractionText(r) : numberText(r);
}

}  // namespace

// --- evaluators ------------------------------------------------------------------------------------

QString Engine::evaluate(QString e, Mode mode) {
  // Quiet mode refuses a bracket shape that appears on only one side. The other modes refuse only
  // a closing bracket with no opening one, because an opening bracket ends the loop below anyway.
  const bool broken = mode == Mode::Quiet
                          ? (e.contains(u'(') != e.contains(u')')) || (e.contains(u'[') != e.contains(u']'))
                          : (e.contains(u')') && !e.contains(u'(')) || (e.contains(u']') && !e.contains(u'['));
  if (broken) {
    refuse(Refusal::BracketsIncomplete);
    return {};
  }
  QString result;
  try {
    for (;;) {
      // A text that still holds "(" is not worked here, and what was worked so far is returned.
      if (e.contains(u'(')) return result;
      if (e.size() > kLongestExpression) throw Fault{Fault::Invalid};
      // Only the first three operators are located, since they are enough to choose the single
      // operation of this pass.
      qsizetype pos[3] = {-1, -1, -1};
      int n = 0;
      for (qsizetype i = 0; i < e.size() && n < 3; ++i)
        if (isOperator(e[i])) pos[n++] = i;
      if (n == 0) return result;
      auto product = [&](int k) { return e[pos[k]] == kTimes || e[pos[k]] == kDivide; };
      int k = 0;
      QString head, text, tail;
      // × and ÷ come first. For "2＋3×4＋1" the first operator is ＋ and the second is ×, so head is
      // "2＋", text is "3×4" and tail is "＋1", giving "2＋12＋1". Otherwise the first operation is
      // done, left to right.
      if (product(0)) {
        text = n > 1 ? e.left(pos[1]) : e;
        tail = n > 1 ? e.mid(pos[1]) : QString();
      } else if (n > 1 && product(1)) {
        k = 1;
        head = e.left(pos[0] + 1);
        const qsizetype end = n > 2 ? pos[2] : e.size();
        text = e.mid(pos[0] + 1, end - pos[0] - 1);
        tail = n > 2 ? e.mid(pos[2]) : QString();
      } else if (n > 1) {
        text = e.left(pos[1]);
        tail = e.mid(pos[1]);
      } else {
        text = e;
      }
      // head is non-empty only when k is 1, so subtracting its length gives the operator's index
      // inside text.
      const qsizetype at = pos[k] - head.size();
      const QString x = text.left(at), y = text.mid(at + 1);
      // A number too large fails where it is read, as every value beyond the range does.
      if (const auto bad = numberFault(x + kWidePlus + y); bad && *bad != Refusal::TooLarge) {
        refuse(*bad);
        return result;
      }
      // The new value keeps fraction form when the worked text contains a "/".
      e = head + operate(e[pos[k]], x, y, text.contains(u'/')) + tail;
      // Steps mode appends each pass as a new "=" line, while the other modes keep only the latest
      // text.
      if (mode == Mode::Steps) result += kCrLf + u'=' + e;
      else result = e;
    }
  } catch (const Fault&) {
    // Quiet mode swallows the fault and returns the last text reached.
    if (mode == Mode::Quiet) return result;
    throw;
  }
}

QString Engine::steps(const QString& expr) { return evaluate(expr, Mode::Steps); }
QString Engine::value(const QString& expr) { return evaluate(expr, Mode::Value); }
QString Engine::quietValue(const QString& expr) { return evaluate(expr, Mode::Quiet); }

QString Engine::groupValue(const QString& content) {
  QString c = content.trimmed();
  // A leading wide minus becomes ASCII "-" so the result reads as a negative number, and a leading
  // wide plus is dropped.
  if (c.startsWith(kWideMinus)) c[0] = u'-';
  if (c.startsWith(kWidePlus)) c.remove(0, 1);
  if (!hasOperator(c) && !hasBracket(c)) return c;
  return groupsValue(c);
}

QString Engine::groupsValue(QString s) {
  // Parentheses are replaced before square brackets, one group per round, and the number of rounds
  // is capped by kMostRounds.
  for (int round = 0; s.contains(u'(') || s.contains(u'['); ++round) {
    const bool paren = s.contains(u'(');
    const QChar open = paren ? u'(' : u'[', close = paren ? u')' : u']';
    const qsizetype p = s.indexOf(open), q = s.indexOf(close, p);
    if (q < 0 || round > kMostRounds) throw Fault{Fault::Invalid};
    s = s.left(p) + groupValue(s.mid(p + 1, q - p - 1)) + s.mid(q + 1);
  }
  if (!hasOperator(s)) return s.trimmed();
  return value(s);
}

bool Engine::zeroValue(const QString& text) {
  // A plain number is checked directly. Anything else is evaluated by a separate engine writing to
  // a local scratch string, and any fault counts as not zero.
  if (const auto n = numberOf(text)) return n->isZero();
  QString scratch;
  Engine quiet(scratch);
  try {
    const auto n = numberOf(quiet.groupsValue(text));
    return n && n->isZero();
  } catch (const Fault&) {
    return false;
  }
}

}  // namespace kv::eq::ls
