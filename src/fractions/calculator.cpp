/*
 * Reads one typed expression of fractions or decimals with at most three operators, in one of a
 * fixed set of bracket layouts, and computes it exactly. calculateTyped turns the typed keys into
 * the window's operator signs and splits the text three ways: an echo for display, a skeleton of
 * brackets and operators, and the operand texts. It then checks these in a fixed order, reads each
 * operand into a row of a fracsteps Machine, and lets evaluateShape choose the order of steps from
 * where the brackets stand. 试题计算_Click asks for the text and writes the echo with its result and
 * the square-bracket structure into the grid.
 */
#include "fractions/calculator.h"

#include "fractions/steps.h"

#include <QStringList>

namespace kv {

using namespace fracsteps;

namespace {

// The keys typed for the operators; the full-width signs themselves are taken as well.
QChar operatorFor(QChar typed) {
  // '+', '-' and '*' become the wide signs. ':' and the full-width colon both mean division. A
  // character that is no operator gives the null QChar, which calculateTyped reads as "not an
  // operator".
  switch (typed.unicode()) {
    case u'+': return signchar::kWidePlus;
    case u'-': return signchar::kWideMinus;
    case u'*': return signchar::kTimes;
    case u':':
    case u'：': return signchar::kDivide;
    default: return isOperatorChar(typed) ? typed : QChar();
  }
}

// The bracket layouts whose order of steps gives the value of the usual reading; any other
// layout would give a wrong number, so it is refused.  "o" stands for any operator.
bool knownLayout(const QString& skeleton) {
  static const QStringList known = {
      QString(), QStringLiteral("o"), QStringLiteral("oo"), QStringLiteral("ooo"),
      QStringLiteral("(o)o(o)"), QStringLiteral("(o)oo"), QStringLiteral("(o)o"), QStringLiteral("(o)"),
      QStringLiteral("o(o)o"), QStringLiteral("o(o)"), QStringLiteral("oo(o)"),
      QStringLiteral("(oo)o"), QStringLiteral("(oo)"), QStringLiteral("o(oo)"),
      QStringLiteral("[(o)o]o"), QStringLiteral("[(o)o]"), QStringLiteral("[(o)]o"), QStringLiteral("[(o)]"),
      QStringLiteral("[o(o)]o"), QStringLiteral("[o(o)]"), QStringLiteral("o[(o)o]"), QStringLiteral("o[(o)]"),
      QStringLiteral("o[o(o)]")};
  return known.contains(layoutOf(skeleton));
}

// A blank between two digits of one operand: "1 1/2" is a mixed number, which the reader would
// take for 11/2, and "1/2 3" or "1 2" a number it would join.  Blanks around the numbers and
// around "/" are fine.
std::optional<FractionFault> blankInsideNumber(QStringView operand) {
  auto numeric = [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; };
  for (qsizetype i = 1; i < operand.size(); ++i) {
    // Only a blank with a digit or point before it and, after any further blanks, another digit is
    // reported. A blank next to '/' is passed over, so "1 / 2" is accepted.
    if (operand[i] != u' ' || !numeric(operand[i - 1])) continue;
    qsizetype j = i;
    while (j < operand.size() && operand[j] == u' ') ++j;
    if (j == operand.size() || !numeric(operand[j])) continue;
    // The mixed number is told apart by its slashes: one after the blank and none before it, as in
    // "1 1/2". Any other blank between digits gives BadOperand.
    const bool fractionFollows = operand.mid(j).contains(u'/') && !operand.left(i).contains(u'/');
    return fractionFollows ? FractionFault::MixedNumber : FractionFault::BadOperand;
  }
  return std::nullopt;
}

std::expected<void, FractionFault> evaluateShape(Machine& m, const QString& skeleton, int operators) {
  const QChar op1 = m.ops[0], op2 = m.ops[1];
  const QChar op3 = m.ops[2];
  const qsizetype p = skeleton.indexOf(u'[') + 1;
  const qsizetype q = skeleton.indexOf(u'(') + 1;
  // "[(o)o]…" (p 1, q 2) runs left to right. "[o(o)]…" (1, 3) runs the group, then A, then D.
  // "o[(o)o]" (2, 3) runs the group, then D, then A. "o[o(o)]" (2, 4) works outward from C op3 D.
  // Shorter layouts with the same bracket positions share these steps, with m.emptyRule set to
  // Skip by calculateTyped.
  if (p > 0) {
    if (p == 1 && q == 2) return m.run({{A, A, 1, B}, {A, A, 2, C}, {Result, A, 3, D}});
    if (p == 1 && q == 3) return m.run({{B, B, 2, C}, {B, A, 1, B}, {Result, B, 3, D}});
    if (p == 2 && q == 3) return m.run({{B, B, 2, C}, {B, B, 3, D}, {Result, A, 1, B}});
    if (p == 2 && q == 4) return m.run({{D, C, 3, D}, {D, B, 2, D}, {Result, A, 1, D}});
    return std::unexpected(FractionFault::UnsupportedLayout);
  }
  if (q > 0) {
    const qsizetype close = skeleton.indexOf(u')') + 1;
    if (close < q) return std::unexpected(FractionFault::UnsupportedLayout);
    if (close - q + 1 == 3) {  // one operator in the group
      // For "(o)o(o)" the last ')' stands at 7, so both groups are computed before the middle
      // operator joins them.
      if (q == 1 && skeleton.lastIndexOf(u')') + 1 == 7)
        return m.run({{A, A, 1, B}, {C, C, 3, D}, {Result, A, 2, C}});
      if (q == 1) {
        // This keeps the usual precedence: in (a＋b)－c×d the product is taken before the
        // subtraction. Any other operators run left to right.
        if (isAdditive(op2) && isMultiplicative(op3))
          return m.run({{A, A, 1, B}, {C, C, 3, D}, {Result, A, 2, C}});
        return m.run({{A, A, 1, B}, {A, A, 2, C}, {Result, A, 3, D}});
      }
      if (q == 2) {
        if (isAdditive(op1) && isMultiplicative(op3))
          return m.run({{B, B, 2, C}, {B, B, 3, D}, {Result, A, 1, B}});
        return m.run({{B, B, 2, C}, {B, A, 1, B}, {Result, B, 3, D}});
      }
      if (q == 3) {
        // Working right to left from the group keeps the value only after ＋, after － followed by ×
        // or ÷, or for ×·×, as in a＋b×(c－d). Otherwise a op1 b comes first, as in a÷b×(c＋d).
        if (op1 == signchar::kWidePlus || (op1 == signchar::kWideMinus && isMultiplicative(op2)) ||
            (op1 == signchar::kTimes && op2 == signchar::kTimes))
          return m.run({{C, C, 3, D}, {C, B, 2, C}, {Result, A, 1, C}});
        return m.run({{D, C, 3, D}, {B, A, 1, B}, {Result, B, 2, D}});
      }
      return std::unexpected(FractionFault::UnsupportedLayout);
    }
    // A two-operator group at the start computes its product or quotient first when it follows ＋
    // or －, as in (a＋b×c)÷d.
    if (q == 1) {
      if (isAdditive(op1) && isMultiplicative(op2))
        return m.run({{B, B, 2, C}, {C, A, 1, B}, {Result, C, 3, D}});
      return m.run({{B, A, 1, B}, {C, B, 2, C}, {Result, C, 3, D}});
    }
    if (isAdditive(op2) && isMultiplicative(op3))
      return m.run({{C, C, 3, D}, {B, B, 2, C}, {Result, A, 1, B}});
    return m.run({{C, B, 2, C}, {D, C, 3, D}, {Result, A, 1, D}});
  }
  // With no brackets the machine's own flat order decides.
  return m.flat(operators);
}

}  // namespace

// The order of checks decides what T(0) shows. Empty text, too many operators, a sign missing at a
// bracket and a bad operand all return before the echo is set, so T(0) stays empty. A zero
// denominator, a bracket layout fault or a step fault keeps the echo and its "=" in T(0).
CalculatorOutput calculateTyped(const QString& typed) {
  CalculatorOutput out;
  QString echo, skeleton, operandSource;
  int operators = 0;
  for (QChar ch : typed) {
    const QChar op = operatorFor(ch);
    if (!op.isNull()) {
      ch = op;
      ++operators;
    }
    echo += ch;
    if (isSkeletonChar(ch)) skeleton += ch;
    // Every operator becomes the wide minus in the operand source and brackets are dropped, so one
    // split yields operators + 1 operand texts.
    if (!isBracket(ch)) operandSource += isOperatorChar(ch) ? signchar::kWideMinus : ch;
  }
  if (typed.trimmed().isEmpty()) {
    out.fault = FractionFault::EmptyExpression;
    return out;
  }
  if (operators > 3) {
    out.fault = FractionFault::TooManyOperators;
    return out;
  }
  // Brackets that do not pair are reported below, once the echo stands in T(0).
  if (bracketsPair(skeleton) && signMissingAtBracket(echo)) {
    out.fault = FractionFault::SignAtBracket;
    return out;
  }
  Machine m;
  m.emptyRule = EmptyOperator::Skip;
  const QList<QStringView> operandTexts = QStringView(operandSource).split(signchar::kWideMinus);
  for (int i = 0; i <= operators; ++i) {
    if (auto split = blankInsideNumber(operandTexts[i])) {
      out.fault = *split;
      return out;
    }
    // Blanks may stand around the numbers of an operand.
    QString text = operandTexts[i].toString();
    text.remove(u' ');
    // With a slash the operand is read as top over bottom. Without one it goes through
    // scaledOperand, so "2.5" becomes 2500/1000.
    auto f = text.contains(u'/') ? slashOperand(text) : scaledOperand(text);
    if (!f) {
      out.fault = f.error();
      return out;
    }
    m.rows[static_cast<size_t>(i)] = *f;
  }
  int k = 0;
  for (QChar ch : skeleton)
    if (isOperatorChar(ch)) m.ops[static_cast<size_t>(k++)] = ch;

  out.t0 = echo + u'=';
  // A zero denominator is refused wherever it stands, also in a lone operand that no step
  // would divide by.
  for (int i = 0; i <= operators; ++i)
    if (m.rows[static_cast<size_t>(i)]->den == 0) {
      out.fault = FractionFault::ZeroDivisor;
      return out;
    }
  if (!knownLayout(skeleton)) {
    out.fault = bracketsPair(skeleton) ? FractionFault::UnsupportedLayout : FractionFault::BracketMismatch;
    return out;
  }
  // For "[(o)o]o" the square part is "[(o)o]" and its round group "(o)", so t3 is "[(o)o](o)". A
  // ']' before the '[' leaves the square part empty, and that layout is refused.
  if (const qsizetype open = skeleton.indexOf(u'['); open >= 0) {
    const qsizetype close = skeleton.indexOf(u']');
    const QString square = close > open ? skeleton.mid(open, close - open + 1) : QString();
    const qsizetype po = square.indexOf(u'('), pc = square.indexOf(u')');
    if (po < 0 || pc < po) {
      out.fault = FractionFault::UnsupportedLayout;
      return out;
    }
    out.t3 = square + square.mid(po, pc - po + 1);
  }
  if (auto done = evaluateShape(m, skeleton, operators); !done) {
    out.fault = done.error();
    return out;
  }
  if (m.result) {
    QString text = fractionText(*m.result);
    // A whole result drops its "/1": 12/1 shows as "12".
    if (text.endsWith(QStringLiteral("/1"))) text.chop(2);
    out.t0 += text;
  }
  return out;
}

void 试题计算_Click(分数& w, FractionPorts& p) {
  // Cell 2 is cleared but never written. T(0) is replaced even on a fault, and T(3) gets nothing
  // without a square bracket.
  for (int i : {0, 2, 3}) w.cells[static_cast<size_t>(i)].T.clear();
  const QString typed = p.dlg.inputText(kCalculatorPrompt, kCalculatorTitle);
  const CalculatorOutput out = calculateTyped(typed);
  w.cells[0].T = out.t0;
  w.cells[3].T += out.t3;
  if (out.fault) p.dlg.message(faultText(*out.fault), kCalculatorTitle);
}

void registerFractionCalculator(FractionCommands& commands) {
  commands.add(QStringLiteral("试题计算"), 试题计算_Click);
}

}  // namespace kv
