#include "quickcalc/cellwrap.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

class CellWrapper final : public QObject {
public:
  CellWrapper(QTextEdit& box, int cellWidth) : QObject(&box), box_(box), cellWidth_(cellWidth) {
    box.installEventFilter(this);
    box.viewport()->installEventFilter(this);
    update();
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if ((watched == box_.viewport() && e->type() == QEvent::Resize) ||
        (watched == &box_ && e->type() == QEvent::FontChange))
      update();
    return false;
  }

private:
  void update() {
    const int width = wholeCellWrapWidth(box_, box_.viewport()->width(), cellWidth_);
    if (box_.lineWrapMode() != QTextEdit::FixedPixelWidth) box_.setLineWrapMode(QTextEdit::FixedPixelWidth);
    if (box_.lineWrapColumnOrWidth() != width) box_.setLineWrapColumnOrWidth(width);
  }

  QTextEdit& box_;
  int cellWidth_;
};

}  // namespace

int wholeCellWrapWidth(const QTextEdit& box, int viewportWidth, int cellWidth) {
  const QFontMetricsF fm(box.document()->defaultFont());
  const double cell = fm.horizontalAdvance(QString(std::max(cellWidth, 1), u' '));
  const double margins = 2 * box.document()->documentMargin();
  const int cells = cell > 0 ? std::max(1, static_cast<int>(std::floor((viewportWidth - margins) / cell))) : 1;
  // A line holds `cells` cells: the next cell's first character stands at the wrap width and
  // goes to the next line, while the blanks that end a cell may run past it.
  return static_cast<int>(std::ceil(cells * cell + margins));
}

void wrapAtWholeCells(QTextEdit& box, int cellWidth) { new CellWrapper(box, cellWidth); }

}  // namespace kv
