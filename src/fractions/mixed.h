#pragma once
// The operator triples of the mixed-operation drills (混合运算) as data: every triple op1 op2 op3
// belongs to one of four groups, and the group alone decides the working order and, with
// brackets, where the brackets stand.
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

namespace kv::mixed {

// The triples of group 1..4 (index 0 unused), in the order they are compared.
const std::array<std::vector<QString>, 5>& tripleGroups();
// The group of a triple of three operator characters, 0 for none.
int groupOf(QStringView triple);

// Values of one cell's working: the four operands and the two intermediate results.
enum Value { F1, F2, F3, F4, X, Y };
struct Step {
  Value lhs;
  int op;  // 1, 2 or 3: op1 between F1 and F2, op2 between F2 and F3, op3 between F3 and F4
  Value rhs;
};
// Three steps (X, Y, the answer) and the fraction arrays (2..4) where X and Y are left.
struct WorkingOrder {
  std::array<Step, 3> steps;
  int keepX;
  int keepY;
};
// Without brackets: by precedence.  With brackets: the bracket first (group 3 depends on op1's
// level as well).
const WorkingOrder& plainOrder(int group);
const WorkingOrder& bracketOrder(int group, bool op1Additive);

// Where 有括号 puts its brackets: o's caption, "(" after op1, ")" before op3, ")" in L.
struct Brackets {
  const char16_t* prefix;
  bool openAfterOp1;
  bool closeBeforeOp3;
  bool closeInL;
};
const Brackets& bracketsOf(int group);

}  // namespace kv::mixed
