#include "equations/equationview.h"

#include "platform/windows.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace kv {

EquationView::EquationView(eq::EquationWindow& state, const QString& designCaption) : state_(state) {
  setWindowTitle(designCaption);
  QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
  f.setPointSizeF(15.75);
  f.setStyleHint(QFont::Monospace);
  setFont(f);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  resize(900, 600);
  // Key m shows the main window; this window stays open behind it.
  state_.showMain = [] { windows().show(cls::MainWindow); };
}

EquationView::~EquationView() = default;

void EquationView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(Qt::black);
  const QFontMetrics fm(font());
  int y = fm.ascent();
  for (const QString& line : state_.lines()) {
    painter.drawText(0, y, line);
    y += fm.lineSpacing();
  }
}

void EquationView::keyPressEvent(QKeyEvent* event) {
  char16_t code = 0;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) code = eq::kEnter;
  else if (event->key() == Qt::Key_Backspace) code = eq::kBackspace;
  else if (!event->text().isEmpty()) code = event->text().at(0).unicode();
  if (code == 0) return QWidget::keyPressEvent(event);
  state_.key(code);
  update();
}

}  // namespace kv
