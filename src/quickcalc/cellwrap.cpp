/*
 * Lays a box out in columns of sheet cells.
 */
#include "quickcalc/cellwrap.h"

namespace kv {

void wrapAtWholeCells(QTextEdit& box) { wrapInColumns(box, CellKind::Sheet); }

}  // namespace kv
