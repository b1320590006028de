#include "equations/linsysview.h"

#include "equations/equationwindows.h"
#include "equations/linsysengine.h"
#include "equations/transcriptpaint.h"
#include "platform/commandguard.h"
#include "platform/windows.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kv {

LinsysView::LinsysView(eq::二元一次方程器& state) : state_(state), dialogs_(this) {
  setWindowTitle(QStringLiteral("二元一次方程器"));
  setUpTranscriptSurface(*this);
  resize(777, 566);  // 11655 by 8490 twips
  // Key m shows the main window; this window stays open behind it.
  state_.showMain = [] { windows().show(cls::MainWindow); };
  state_.dialogs = &dialogs_;
  state_.Form_Load();
}

LinsysView::~LinsysView() {
  if (state_.dialogs == &dialogs_) state_.dialogs = nullptr;
}

namespace {
// This window counts its operators as two columns, like the CJK characters: the rule by which
// the working lines up its "=" signs (equalsColumn), so the painted lines stand as it aligned them.
bool wideHere(QChar c) { return eq::ls::isOperator(c) || eastAsianWide(c); }
}  // namespace

QList<QRectF> LinsysView::characterBoxes(const QString& line, const QFont& font) {
  return transcriptBoxes(line, font, wideHere);
}

void LinsysView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paintTranscript(painter, state_.lines(), font(), wideHere, event->rect());
}

void LinsysView::keyPressEvent(QKeyEvent* event) {
  const char16_t code = eq::keyCode(event->key(), event->text());
  if (code == 0) return QWidget::keyPressEvent(event);
  runViewCommand(this, [&] { state_.key(code); });
  update();
}

}  // namespace kv
