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
  CellWrapper(QTextEdit& box, int cellWidth)
      : QObject(&box), box_(box), viewport_(box.viewport()), cellWidth_(cellWidth) {
    box.installEventFilter(this);
    viewport_->installEventFilter(this);
    update();
  }

  // The box sends events to its filters while it is being destroyed, when it is no longer a
  // text box: the test compares the watched object with pointers kept from the start and calls
  // nothing on the box unless the event is one it sends while alive.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if ((e->type() == QEvent::Resize && watched == viewport_) ||
        (e->type() == QEvent::FontChange && watched == &box_))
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
  QObject* viewport_;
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
