#pragma once
#include <QString>

namespace kv {

// The text that follows an evaluated value v: when v rounded through "0.00" is v itself, "=" and
// v (below 1 written with two decimals, "0.50"; otherwise its plain number text); else "≈" and v
// with two decimals.  The half is judged on v's decimal text.
QString roundedResultText(double v);

}  // namespace kv
