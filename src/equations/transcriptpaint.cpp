#include "equations/transcriptpaint.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kv {

bool eastAsianWide(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF && u != 0x303F) ||
         (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
         (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
}

namespace {

// The width of a character's box: one column, two for a wide one.
qreal boxWidth(QChar c, qreal column, ColumnRule wide) { return wide(c) ? 2 * column : column; }

// What painting a glyph needs of its metrics, measured once per character and paint.
struct GlyphMetrics {
  qreal advance;
  QRectF ink;
};

}  // namespace

QList<QRectF> transcriptBoxes(const QString& line, const QFont& font, ColumnRule wide) {
  const QFontMetricsF fm(font);
  const qreal column = fm.horizontalAdvance(QLatin1Char('0'));
  QList<QRectF> boxes;
  qreal x = 0;
  for (const QChar c : line) {
    const qreal w = boxWidth(c, column, wide);
    boxes << QRectF(x, 0, w, fm.height());
    x += w;
  }
  return boxes;
}

void paintTranscript(QPainter& painter, const QStringList& lines, const QFont& font, ColumnRule wide,
                     const QRectF& exposed) {
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QFontMetricsF fm(font);
  const qreal column = fm.horizontalAdvance(QLatin1Char('0'));
  const qreal step = fm.lineSpacing();
  // A glyph's ink may reach past its box (a shrunk glyph's does not, a centred one's may by a
  // little): a box within a line's height or two columns of the exposed part is painted as well.
  const QRectF reach = exposed.adjusted(-2 * column, -fm.height(), 2 * column, fm.height());
  QHash<char16_t, GlyphMetrics> metrics;
  const QTransform base = painter.transform();
  // Lines above the exposed part are passed without looking at them, and the painting stops at
  // its bottom: a key costs what the window shows, however long the transcript.
  const qsizetype first = std::max<qsizetype>(0, static_cast<qsizetype>(std::floor(reach.top() / step)));
  for (qsizetype n = first; n < lines.size(); ++n) {
    const qreal top = static_cast<qreal>(n) * step;
    if (top > reach.bottom()) break;
    const QString& line = lines[n];
    const qreal baseline = top + fm.ascent();
    qreal x = 0;
    for (const QChar c : line) {
      const qreal width = boxWidth(c, column, wide);
      const QRectF box(x, top, width, fm.height());
      x += width;
      if (box.left() > reach.right()) break;
      if (c == u' ' || box.right() < reach.left()) continue;
      auto known = metrics.constFind(c.unicode());
      if (known == metrics.constEnd())
        known = metrics.insert(c.unicode(), {fm.horizontalAdvance(c), fm.tightBoundingRect(QString(c))});
      const GlyphMetrics& g = *known;
      QTransform place;
      if (g.advance > box.width() && g.ink.width() > box.width()) {
        // Shrunk about the middle of its ink, keeping its shape.
        const qreal k = box.width() / g.ink.width();
        place.translate(box.center().x(), baseline + g.ink.center().y());
        place.scale(k, k);
        place.translate(-g.ink.center().x(), -g.ink.center().y());
      } else {
        place.translate(box.center().x() - g.advance / 2, baseline);
      }
      painter.setTransform(place * base);
      painter.drawText(QPointF(0, 0), QString(c));
    }
  }
  painter.setTransform(base);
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
