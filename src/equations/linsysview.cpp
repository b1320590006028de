#include "equations/linsysview.h"

#include "equations/equationwindows.h"
#include "platform/windows.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace kv {

LinsysView::LinsysView(eq::二元一次方程器& state) : state_(state), dialogs_(this) {
  setWindowTitle(QStringLiteral("二元一次方程器"));
  QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
  f.setPointSizeF(15.75);
  f.setStyleHint(QFont::Monospace);
  setFont(f);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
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
bool isWide(QChar c) {
  const char16_t u = c.unicode();
  return u == 0x00D7 || u == 0x00F7 || (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF && u != 0x303F) ||
         (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
         (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
}
}  // namespace

QList<QRectF> LinsysView::characterBoxes(const QString& line, const QFont& font) {
  const QFontMetricsF fm(font);
  const qreal column = fm.horizontalAdvance(QLatin1Char('0'));
  QList<QRectF> boxes;
  qreal x = 0;
  for (const QChar c : line) {
    const qreal w = isWide(c) ? 2 * column : column;
    boxes << QRectF(x, 0, w, fm.height());
    x += w;
  }
  return boxes;
}

void LinsysView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(Qt::black);
  const QFontMetricsF fm(font());
  qreal top = 0;
  for (const QString& line : state_.lines()) {
    const QList<QRectF> boxes = characterBoxes(line, font());
    const qreal baseline = top + fm.ascent();
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (line[i] == u' ') continue;
      const QRectF& box = boxes[i];
      const QString glyph(line[i]);
      const qreal advance = fm.horizontalAdvance(glyph);
      painter.drawText(QPointF(box.center().x() - advance / 2, baseline), glyph);
    }
    top += fm.lineSpacing();
  }
}

void LinsysView::keyPressEvent(QKeyEvent* event) {
  const char16_t code = eq::keyCode(event->key(), event->text());
  if (code == 0) return QWidget::keyPressEvent(event);
  state_.key(code);
  update();
}

}  // namespace kv
