#pragma once
// The step machine shared by the fraction expression evaluator and the fraction calculator:
// four operand rows A to D, three operator places, and steps "X ← P op Q" that call one exact
// fraction operation and store its result in a row.
#include "fractions/fraction.h"

#include <QList>
#include <array>
#include <initializer_list>
#include <optional>

namespace kv::fracsteps {

enum Row { A = 0, B = 1, C = 2, D = 3, Result = 4 };

struct Step {
  int dst;  // a row, or Result
  int lhs;
  int op;   // 1, 2 or 3
  int rhs;
};

// What a step does when its operator place is empty.
enum class EmptyOperator {
  EndsEmpty,  // the evaluator: the last step gives the empty result, an earlier one is a fault
  Skip,       // the calculator: the step is not performed
};

struct Machine {
  std::array<std::optional<Fraction>, 4> rows{};
  std::array<QChar, 3> ops{};  // a null QChar is an empty place
  FractionMode mode = FractionMode::Strict;
  EmptyOperator emptyRule = EmptyOperator::EndsEmpty;
  // The value the last performed step returned; empty when none was performed or the last one
  // gave the empty result.
  std::optional<Fraction> result;
  int performed = 0;

  QChar op(int k) const { return ops[static_cast<size_t>(k - 1)]; }

  std::expected<void, FractionFault> step(const Step& s, bool last) {
    const QChar o = op(s.op);
    if (o.isNull()) {
      if (emptyRule == EmptyOperator::Skip) return {};
      if (!last) return std::unexpected(FractionFault::MissingOperator);
      result.reset();
      return {};
    }
    const auto& l = rows[static_cast<size_t>(s.lhs)];
    const auto& r = rows[static_cast<size_t>(s.rhs)];
    if (!l || !r) return std::unexpected(FractionFault::BadOperand);
    auto v = fractionStep(o, *l, *r, mode);
    if (!v) return std::unexpected(v.error());
    ++performed;
    result = *v;
    if (s.dst != Result) rows[static_cast<size_t>(s.dst)] = *v;
    return {};
  }

  std::expected<void, FractionFault> run(std::initializer_list<Step> steps) {
    int i = 0;
    for (const Step& s : steps) {
      ++i;
      if (auto e = step(s, i == static_cast<int>(steps.size())); !e) return e;
    }
    return {};
  }

  // No brackets: the leftmost multiplicative operator first, additive ones from the left once no
  // multiplicative one follows them; one pass per operator.
  std::expected<void, FractionFault> flat(int operators) {
    for (int pass = 0; pass < operators; ++pass) {
      if (isMultiplicative(ops[0]) || isAdditive(ops[1]) || ops[1].isNull()) {
        const bool lastStep = ops[1].isNull();
        if (auto e = step({lastStep ? Result : A, A, 1, B}, lastStep); !e) return e;
        if (lastStep) return {};
        rows[B] = rows[C];
        rows[C] = rows[D];
        rows[D].reset();
        ops[0] = ops[1];
      } else {
        if (auto e = step({B, B, 2, C}, false); !e) return e;
        rows[C] = rows[D];
        rows[D].reset();
      }
      ops[1] = ops[2];
      ops[2] = QChar();
    }
    return {};
  }
};

// The operator and bracket characters of a text, in order.
inline bool isSkeletonChar(QChar c) {
  return isOperatorChar(c) || c == u'(' || c == u')' || c == u'[' || c == u']';
}
inline bool isBracket(QChar c) { return c == u'(' || c == u')' || c == u'[' || c == u']'; }

// Brackets that pair and nest: "(" closes with ")", "[" with "]", never crossed.
inline bool bracketsPair(QStringView skeleton) {
  QString open;
  for (QChar c : skeleton) {
    if (c == u'(' || c == u'[') {
      open += c;
    } else if (c == u')' || c == u']') {
      if (open.isEmpty() || open.back() != (c == u')' ? u'(' : u'[')) return false;
      open.chop(1);
    }
  }
  return open.isEmpty();
}

// The skeleton with every operator written "o": "(o)o[o]".
inline QString layoutOf(QStringView skeleton) {
  QString shape = skeleton.toString();
  for (QChar& c : shape)
    if (isOperatorChar(c)) c = u'o';
  return shape;
}

// A number, or a closing bracket, written right against an opening bracket, or a number right
// after a closing one ("2(1/2＋1/3)", "(1/2＋1/3)2", "(1＋2)(3＋4)"): the reader would join the
// number to its neighbour operand, so a multiplication sign is asked for.  Blanks between them
// count as nothing.  `text` has its operator keys already replaced by the operator characters.
inline bool signMissingAtBracket(QStringView text) {
  QChar before;  // the last character that is not a blank
  for (QChar c : text) {
    if (c == u' ') continue;
    const bool operand = !isOperatorChar(c) && !isBracket(c);
    const bool afterClose = before == u')' || before == u']';
    if ((c == u'(' || c == u'[') && !before.isNull() && !isOperatorChar(before) && before != u'(' && before != u'[')
      return true;
    if (operand && afterClose) return true;
    before = c;
  }
  return false;
}

}  // namespace kv::fracsteps
