// The windows as the program shows them: registered by class, keys reach the state, m brings the
// main window while the equation window stays open.
#include "equations/equationview.h"
#include "equations/register.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace kv {
namespace {

void press(QWidget* w, Qt::Key key, const QString& text) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &e);
}

TEST(EquationView, KeysFromTheKeyboardReachTheWindow) {
  registerEquationWindows();
  auto& reg = WindowRegistry::instance();
  if (!reg.has(cls::MainWindow)) reg.add(cls::MainWindow, [] { return new QWidget; });
  for (const QString& c : {cls::Simplifier, cls::Linear, cls::Quadratic}) EXPECT_TRUE(reg.has(c));

  reg.show(cls::Simplifier);
  QWidget* view = reg.view(cls::Simplifier);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), "混合运算");
  EXPECT_EQ(view->font().family(), "Noto Sans Mono CJK SC");
  auto& state = eq::整式方程器::defaultWindow();
  for (const QChar c : QString("2*(x+1)-3x")) press(view, Qt::Key_unknown, c);
  press(view, Qt::Key_Return, "\r");
  EXPECT_EQ(state.lines(), (QStringList{"2×(x+1)-3x", "=2×(x+1)-3x", "=2x+2-3x", "=-1x+2"}));
  view->grab();  // paints the transcript

  reg.unload(cls::MainWindow);
  press(view, Qt::Key_M, "m");
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));
  EXPECT_TRUE(reg.isLoaded(cls::Simplifier));
  EXPECT_TRUE(state.lines().isEmpty());

  // Closing the view keeps the window's state for the next opening.
  state.type("x+1");
  view->close();
  QApplication::processEvents();
  reg.show(cls::Simplifier);
  EXPECT_EQ(eq::整式方程器::defaultWindow().inputLine, "x+1");
}

}  // namespace
}  // namespace kv
