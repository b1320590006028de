// Painting a transcript costs what the window shows, not what it holds: lines below the window and
// characters right of it are never drawn, and what is drawn is pixel for pixel what painting
// everything would have put there.
#include "equations/equationview.h"
#include "equations/equationwindows.h"
#include "equations/linsysview.h"
#include "equations/transcriptpaint.h"
#include "support/cpuclock.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace kv {
namespace {

// Random transcript lines in every kind of character the windows print: digits, x, signs ASCII
// and full-width, brackets, blanks, the CJK of their messages, of any length up to `maxLength`.
QStringList randomLines(std::mt19937& gen, int count, int maxLength) {
  static const QString alphabet = QStringLiteral("0123456789x+-×÷/^()[]{}.=  ＋－解方程无不是一元二次！!");
  std::uniform_int_distribution<int> length(0, maxLength), pick(0, static_cast<int>(alphabet.size()) - 1);
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    QString line;
    for (int n = length(gen); n > 0; --n) line += alphabet[pick(gen)];
    lines << line;
  }
  return lines;
}

void press(QWidget* w, Qt::Key key, const QString& text) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &e);
}

QFont transcriptFont() {
  QWidget surface;
  setUpTranscriptSurface(surface);
  return surface.font();
}

// `lines` painted on white into an image of `size`, only within `exposed`.
QImage painted(const QStringList& lines, QSize size, const QRect& exposed, ColumnRule wide) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  painter.setClipRect(exposed);
  paintTranscript(painter, lines, transcriptFont(), wide, exposed);
  return img;
}

// Whatever part of the surface is exposed, its pixels are those of painting the whole surface;
// the oracle paints every line to its last character over an image wide and tall enough for all
// of it.
TEST(TranscriptPaint, AnExposedPartShowsWhatTheWholeSurfaceShows) {
  std::mt19937 gen(52);
  const QSize size(420, 300);
  const ColumnRule rules[] = {eastAsianWide, [](QChar c) { return c == u'×' || c == u'÷' || eastAsianWide(c); }};
  for (const ColumnRule wide : rules) {
    for (int round = 0; round < 8; ++round) {
      const QStringList lines = randomLines(gen, 40, 120);
      const QImage whole = painted(lines, QSize(3000, 1000), QRect(0, 0, 3000, 1000), wide).copy(QRect({}, size));
      std::uniform_int_distribution<int> x(0, size.width() - 1), y(0, size.height() - 1);
      const int left = x(gen), top = y(gen);
      const QRect exposed = QRect(left, top, x(gen) + 1, y(gen) + 1) & QRect({}, size);
      const QImage part = painted(lines, size, exposed, wide);
      for (int py = exposed.top(); py <= exposed.bottom(); ++py)
        for (int px = exposed.left(); px <= exposed.right(); ++px)
          ASSERT_EQ(part.pixel(px, py), whole.pixel(px, py))
              << "round " << round << " at " << px << "," << py << " in " << exposed.x() << "," << exposed.y() << " "
              << exposed.width() << "x" << exposed.height();
    }
  }
}

// A key in a window holding long lines, many of them below its bottom edge, costs no more than a
// key in a window whose lines all fit: the processor time of a key and the repaint it causes.
template <class View, class State>
long long keyCostMs(State& state, View& view, const QStringList& lines, int keys) {
  for (const QString& line : lines) state.surface.printLine(line);
  view.show();
  QApplication::processEvents();
  view.repaint();
  kv::testing::CpuClock clock;
  for (int k = 0; k < keys; ++k) {
    press(&view, Qt::Key_unknown, QString(QChar(u'0' + k % 10)));
    view.repaint();
  }
  const long long ms = clock.elapsed();
  view.close();
  return ms;
}

TEST(TranscriptPaint, AKeyCostsWhatTheWindowShowsNotWhatItHolds) {
  std::mt19937 gen(7);
  const QStringList lines = randomLines(gen, 400, 2000);  // about 400,000 characters
  eq::整式方程器 state;
  EquationView view(state, QStringLiteral("t"));
  view.resize(900, 600);
  constexpr int kKeys = 20;
  const long long ms = keyCostMs(state, view, lines, kKeys);
  std::printf("%d keys over %lld characters: %lld ms of processor time\n", kKeys,
              static_cast<long long>(lines.join(QString()).size()), ms);
  EXPECT_LT(ms, kKeys * 50);
}

}  // namespace
}  // namespace kv
