#include "equations/transcriptpaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace kv {

bool eastAsianWide(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF && u != 0x303F) ||
         (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
         (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
}

QList<QRectF> transcriptBoxes(const QString& line, const QFont& font, ColumnRule wide) {
  const QFontMetricsF fm(font);
  const qreal column = fm.horizontalAdvance(QLatin1Char('0'));
  QList<QRectF> boxes;
  qreal x = 0;
  for (const QChar c : line) {
    const qreal w = wide(c) ? 2 * column : column;
    boxes << QRectF(x, 0, w, fm.height());
    x += w;
  }
  return boxes;
}

void paintTranscript(QPainter& painter, const QStringList& lines, const QFont& font, ColumnRule wide) {
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QFontMetricsF fm(font);
  qreal top = 0;
  for (const QString& line : lines) {
    const QList<QRectF> boxes = transcriptBoxes(line, font, wide);
    const qreal baseline = top + fm.ascent();
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (line[i] == u' ') continue;
      const QRectF& box = boxes[i];
      const QString glyph(line[i]);
      const qreal advance = fm.horizontalAdvance(glyph);
      const QRectF ink = fm.tightBoundingRect(glyph);
      painter.save();
      if (advance > box.width() && ink.width() > box.width()) {
        const qreal k = box.width() / ink.width();
        painter.translate(box.center().x(), baseline + ink.center().y());
        painter.scale(k, k);
        painter.translate(-ink.center().x(), -ink.center().y());
      } else {
        painter.translate(box.center().x() - advance / 2, baseline);
      }
      painter.drawText(QPointF(0, 0), glyph);
      painter.restore();
    }
    top += fm.lineSpacing();
  }
}

void setUpTranscriptSurface(QWidget& surface) {
  QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
  f.setPointSizeF(15.75);
  f.setStyleHint(QFont::Monospace);
  surface.setFont(f);
  surface.setFocusPolicy(Qt::StrongFocus);
  surface.setAutoFillBackground(true);
  QPalette pal = surface.palette();
  pal.setColor(QPalette::Window, Qt::white);
  surface.setPalette(pal);
}

}  // namespace kv
