/*
 * Registers the four keyboard equation window classes with the window registry; each maker builds
 * a new view on its class's static default window, and three of them also pass the view a caption.
 */
#include "equations/register.h"

#include "equations/equationview.h"
#include "equations/linsysview.h"
#include "platform/windows.h"

namespace kv {
void registerEquationWindows() {
  auto& reg = WindowRegistry::instance();
  reg.add(cls::Simplifier,
          [] { return new EquationView(eq::整式方程器::defaultWindow(), QStringLiteral("混合运算")); });
  reg.add(cls::Quadratic,
          [] { return new EquationView(eq::一元二次方程器::defaultWindow(), QStringLiteral("一元二次方程器")); });
  reg.add(cls::Linear,
          [] { return new EquationView(eq::一元一次方程器::defaultWindow(), QStringLiteral("整式方程器")); });
  // The linear system window gets its own view type, and no caption is passed to it.
  reg.add(cls::LinearSystem, [] { return new LinsysView(eq::二元一次方程器::defaultWindow()); });
}
}  // namespace kv
