/*
 * Evaluates a fraction expression of one to three operators exactly and writes its value as
 * fraction text. One pass over the text yields the operator count, the skeleton and the operand
 * text, and faults in count, pairing, signs or layout stop it before any arithmetic. The operands
 * then fill the machine's rows in order, and a fixed list of steps computes the value. Where '['
 * and '(' stand picks that list, and without square brackets so does which operator binds tighter.
 */
#include "fractions/woyt.h"

#include "fractions/steps.h"

#include <QStringList>

namespace kv {

using namespace fracsteps;

namespace {

// "o" is any operator.  Square brackets always hold one pair of parentheses and a third
// operator; a pair of parentheses holds one or two operators.
const QStringList& computableLayouts() {
  static const QStringList layouts = {
      QStringLiteral("o"),       QStringLiteral("oo"),      QStringLiteral("ooo"),
      QStringLiteral("(o)o"),    QStringLiteral("(o)oo"),   QStringLiteral("o(o)"),
      QStringLiteral("o(o)o"),   QStringLiteral("oo(o)"),   QStringLiteral("(o)o(o)"),
      QStringLiteral("(oo)o"),   QStringLiteral("o(oo)"),   QStringLiteral("[(o)o]o"),
      QStringLiteral("[o(o)]o"), QStringLiteral("o[(o)o]"), QStringLiteral("o[o(o)]")};
  return layouts;
}

}  // namespace

std::expected<QString, FractionFault> woyt(QStringView expr, FractionMode mode) {
  // Scan: operator count, bracket skeleton, operand text.
  QString skeleton;
  QString operandText;
  int operators = 0;
  // Brackets are left out of the operand text and every operator becomes the wide minus, so one
  // split below separates the operands.
  for (QChar ch : expr) {
    if (isOperatorChar(ch)) ++operators;
    if (isSkeletonChar(ch)) skeleton += ch;
    if (!isBracket(ch)) operandText += isOperatorChar(ch) ? signchar::kWideMinus : ch;
  }
  if (operators == 0) return std::unexpected(FractionFault::NoOperator);
  if (operators > 3) return std::unexpected(FractionFault::TooManyOperators);
  if (!bracketsPair(skeleton)) return std::unexpected(FractionFault::BracketMismatch);
  if (signMissingAtBracket(expr)) return std::unexpected(FractionFault::SignAtBracket);
  // Only the layouts whose order of steps below gives the value of the usual reading; any other
  // would give a wrong number without a word.
  if (!computableLayouts().contains(layoutOf(skeleton))) return std::unexpected(FractionFault::UnsupportedLayout);

  Machine m;
  m.mode = mode;
  m.emptyRule = EmptyOperator::EndsEmpty;
  // A row never filled reads as 0.
  m.rows.fill(Fraction{0, 0});
  // Each operator adds one separator, so there is at least one piece more than operators and
  // operandTexts[i] stays in range.
  const QList<QStringView> operandTexts = QStringView(operandText).split(signchar::kWideMinus);
  for (int i = 0; i <= operators; ++i) {
    const QStringView operand = operandTexts[i].trimmed();
    // A slash makes a fraction, else a point a decimal, else a whole number; the first failing
    // operand ends it with its fault.
    std::expected<Fraction, FractionFault> f = operand.contains(u'/')   ? slashOperand(operand)
                                               : operand.contains(u'.') ? scaledOperand(operand)
                                                                      : wholeOperand(operand);
    if (!f) return std::unexpected(f.error());
    m.rows[static_cast<size_t>(i)] = *f;
  }
  int k = 0;
  for (QChar ch : skeleton)
    if (isOperatorChar(ch)) m.ops[static_cast<size_t>(k++)] = ch;

  const QChar op1 = m.ops[0], op2 = m.ops[1], op3 = m.ops[2];
  // One-based positions in the skeleton, 0 when absent since indexOf gives -1: "o[(o)o]" gives p =
  // 2 and q = 3.
  const qsizetype p = skeleton.indexOf(u'[') + 1;
  const qsizetype q = skeleton.indexOf(u'(') + 1;
  std::expected<void, FractionFault> done;
  if (p > 0) {
    // p and q pick the layout and the order of the numbered operators: p 1 and q 2 is [(o)o]o, run
    // 1, 2, 3; p 1 alone is [o(o)]o, run 2, 1, 3; q 3 is o[(o)o], run 2, 3, 1; else o[o(o)], run
    // 3, 2, 1.
    if (p == 1 && q == 2)
      done = m.run({{A, A, 1, B}, {C, A, 2, C}, {Result, C, 3, D}});
    else if (p == 1)
      done = m.run({{B, B, 2, C}, {B, A, 1, B}, {Result, B, 3, D}});
    else if (q == 3)
      done = m.run({{B, B, 2, C}, {B, B, 3, D}, {Result, A, 1, B}});
    else
      done = m.run({{C, C, 3, D}, {B, B, 2, C}, {Result, A, 1, B}});
  } else if (q > 0) {
    const qsizetype close = skeleton.indexOf(u')') + 1;
    if (close < q) return std::unexpected(FractionFault::UnsupportedLayout);
    // The first pair spans three skeleton characters, so it holds one operator, as in "(o)o";
    // otherwise it holds two, as in "(oo)o".
    if (close - q + 1 == 3) {
      // "(o)o(o)" has its last ')' at position 7: both pairs are computed, then operator 2 joins
      // them.
      if (skeleton.lastIndexOf(u')') + 1 == 7)
        done = m.run({{B, A, 1, B}, {C, C, 3, D}, {Result, B, 2, C}});
      else if (q == 1) {
        if (op2.isNull()) return std::unexpected(FractionFault::UnsupportedLayout);
        // Outside the pair, a multiplicative operator 3 after an additive operator 2 runs before
        // it; otherwise they run left to right.
        if (op3.isNull())
          done = m.run({{B, A, 1, B}, {Result, B, 2, C}});
        else if (isAdditive(op2) && isMultiplicative(op3))
          done = m.run({{B, A, 1, B}, {C, C, 3, D}, {Result, B, 2, C}});
        else
          done = m.run({{B, A, 1, B}, {C, B, 2, C}, {Result, C, 3, D}});
      } else if (q == 2) {
        // For o(o)o the pair runs first, then a multiplicative operator 3 before an additive
        // operator 1, else left to right.
        if (op3.isNull())
          done = m.run({{C, B, 2, C}, {Result, A, 1, C}});
        else if (isAdditive(op1) && isMultiplicative(op3))
          done = m.run({{C, B, 2, C}, {C, C, 3, D}, {Result, A, 1, C}});
        else
          done = m.run({{C, B, 2, C}, {C, A, 1, C}, {Result, C, 3, D}});
      } else if (q == 3) {
        if (isAdditive(op1) && isMultiplicative(op2))
          done = m.run({{C, C, 3, D}, {B, B, 2, C}, {Result, A, 1, B}});
        else
          done = m.run({{C, C, 3, D}, {A, A, 1, B}, {Result, A, 2, C}});
      } else {
        return std::unexpected(FractionFault::UnsupportedLayout);
      }
    } else if (q == 1) {
      if (isAdditive(op1) && isMultiplicative(op2))
        done = m.run({{B, B, 2, C}, {C, A, 1, B}, {Result, C, 3, D}});
      else
        done = m.run({{B, A, 1, B}, {C, B, 2, C}, {Result, C, 3, D}});
    } else {
      if (isAdditive(op2) && isMultiplicative(op3))
        done = m.run({{C, C, 3, D}, {B, B, 2, C}, {Result, A, 1, B}});
      else
        done = m.run({{C, B, 2, C}, {D, C, 3, D}, {Result, A, 1, D}});
    }
  } else {
    done = m.flat(operators);
  }
  if (!done) return std::unexpected(done.error());
  if (!m.result) return std::unexpected(FractionFault::MissingOperator);
  QString text = fractionText(*m.result);
  // A whole value such as "6/1" is written as "6".
  if (text.endsWith(QStringLiteral("/1"))) text.chop(2);
  return text;
}

}  // namespace kv
