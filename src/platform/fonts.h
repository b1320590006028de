#pragma once
// The faces the windows set their controls in.
#include <QFont>

namespace kv {

// 宋体 at `points`; where it is missing, another Song (serif) face of Simplified Chinese stands
// in, so that digits and Chinese share one face.
QFont songFont(double points);

}  // namespace kv
