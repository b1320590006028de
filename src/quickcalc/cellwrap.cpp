#include "quickcalc/cellwrap.h"

#include "platform/cellcolumns.h"

#include <QEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>

namespace kv {
namespace {

class CellWrapper final : public QObject {
public:
  explicit CellWrapper(QTextEdit& box) : QObject(&box), box_(box), viewport_(box.viewport()) {
    box.setLineWrapMode(QTextEdit::WidgetWidth);
    box.installEventFilter(this);
    viewport_->installEventFilter(this);
    // An opened file replaces the box's document: the columns follow it.
    connect(&box, &QTextEdit::textChanged, this, [this] { follow(); });
    follow();
  }

  // The box sends events to its filters while it is being destroyed, when it is no longer a
  // text box: the test compares the watched object with pointers kept from the start and calls
  // nothing on the box unless the event is one it sends while alive.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (((e->type() == QEvent::Resize && watched == viewport_) ||
         (e->type() == QEvent::FontChange && watched == &box_)) &&
        columns_)
      relayOut();
    return false;
  }

private:
  // Lays the columns out now.  New columns change no text: the document does not announce a
  // change of its content (which would count as an edit of the document, also for one just
  // opened).
  void relayOut() {
    const QSignalBlocker quiet(columns_->document());
    columns_->rehighlight();
  }

  void follow() {
    QTextDocument* doc = box_.document();
    if (columns_ && columns_->document() == doc) return;
    delete columns_;
    // The box wraps at its viewport's width; the document learns a new width only after the
    // viewport's resize has reached the filter, so the width is read from the viewport.
    columns_ = new CellColumns(doc, [this] { return box_.viewport()->width() - 2 * box_.document()->documentMargin(); });
    relayOut();
  }

  QTextEdit& box_;
  QObject* viewport_;
  QPointer<CellColumns> columns_;
};

}  // namespace

void wrapAtWholeCells(QTextEdit& box) { new CellWrapper(box); }

}  // namespace kv
