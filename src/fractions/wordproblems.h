#pragma once
// The template word problems of 分数 (解决问题 > 基本问题 and 一般问题): 出题 writes six sentences
// into the text boxes, 求解 writes each worked solution on the cell's label row.
#include "fractions/fractionwindow.h"

namespace kv {

// One cell's solution row from the cell's kind and fraction arrays as they stand.  A step without
// a value (a zero divisor, a number beyond 64 bits) leaves the row's result labels empty.
void solveSimpleCell(分数& w, int i);
void solveGeneralCell(分数& w, int i);

}  // namespace kv
