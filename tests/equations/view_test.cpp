// The windows as the program shows them: registered by class, keys reach the state, m brings the
// main window while the equation window stays open.
#include "equations/equationview.h"
#include "equations/register.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QApplication>
#include <QImage>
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


// The rightmost column of ink in a painted transcript.
int rightmostInk(const QString& line) {
  eq::整式方程器 state;
  state.surface.printLine(line);
  EquationView view(state, "t");
  view.resize(600, 80);
  const QImage img = view.grab().toImage();
  for (int x = img.width() - 1; x >= 0; --x)
    for (int y = 0; y < img.height(); ++y)
      if (qGray(img.pixel(x, y)) < 128) return x;
  return -1;
}

TEST(EquationView, ColumnsLineUpAsCharactersCount) {
  // The CJK face draws "×" and "÷" full-width; each must still take one column, or the "=" of a
  // typed line such as "x×x+x-6=0" stands right of the "=" of the steps below it.
  const int plain = rightmostInk("  =");
  ASSERT_GT(plain, 0);
  EXPECT_EQ(rightmostInk("×÷="), plain);
  EXPECT_EQ(rightmostInk(" x×x+x-6=0"), rightmostInk("1x^2+x-6=0"));
}

TEST(EquationView, WideCharactersTakeTwoColumns) {
  eq::一元二次方程器 state;
  const QFont font = EquationView(state, "t").font();
  const QString line = QString(20, u' ') + eq::kNotQuadratic;  // the message starts in column 21
  const QList<QRectF> boxes = EquationView::characterBoxes(line, font);
  const qreal column = boxes[0].width();
  EXPECT_EQ(boxes[20].left(), 20 * column);
  EXPECT_EQ(boxes[21].left(), 22 * column);
  EXPECT_EQ(boxes.last().left(), 36 * column);  // eight characters of two columns, then "!"
  EXPECT_EQ(boxes.last().width(), column);
}

}  // namespace
}  // namespace kv
