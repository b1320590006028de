// 混合运算 (整式方程器): simplifies an expression in x step by step.
#include "equations/equationwindows.h"
#include "equations/solving.h"

#include "core/numbers.h"

namespace kv::eq {

整式方程器& 整式方程器::defaultWindow() {
  static 整式方程器 w;
  return w;
}

void 整式方程器::enter() {
  enteredLine = inputLine;
  surface.clear();
  if (inputLine.isEmpty()) return;
  surface.printLine(inputLine);
  if (inputLine.contains(QStringLiteral("x/"))) {
    surface.printLine(kSlashMessage);
    return;
  }
  if (const QString msg = grammarMessage(inputLine); !msg.isEmpty()) {
    surface.printLine(msg);
    return;
  }
  // A term over 0 is refused before any step, also when it stands alone and no collection would
  // ever divide by it.
  if (readExpression(inputLine).zeroDenominator) surface.printLine(kDivisionByZero);
  else guarded([this] { engine.simplify(inputLine, StepStyle::Expression); });
  engine.clearLists();
  inputLine.clear();
}

}  // namespace kv::eq
