#include "equations/equationview.h"

#include "equations/transcriptpaint.h"
#include "platform/commandguard.h"
#include "platform/windows.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kv {

EquationView::EquationView(eq::EquationWindow& state, const QString& designCaption) : state_(state) {
  setWindowTitle(designCaption);
  setUpTranscriptSurface(*this);
  resize(900, 600);
  // Key m shows the main window; this window stays open behind it.
  state_.showMain = [] { windows().show(cls::MainWindow); };
}

EquationView::~EquationView() = default;

namespace {
// "×" and "÷" take one column here: a CJK face draws them full-width, and they are shrunk.
bool wideHere(QChar c) { return eastAsianWide(c); }
}  // namespace

QList<QRectF> EquationView::characterBoxes(const QString& line, const QFont& font) {
  return transcriptBoxes(line, font, wideHere);
}

void EquationView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paintTranscript(painter, state_.lines(), font(), wideHere, event->rect());
}

void EquationView::keyPressEvent(QKeyEvent* event) {
  const char16_t code = eq::keyCode(event->key(), event->text());
  if (code == 0) return QWidget::keyPressEvent(event);
  runViewCommand(this, [&] { state_.key(code); });
  update();
}

}  // namespace kv
