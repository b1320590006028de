#include "platform/heldinput.h"

#include "platform/dialogs.h"
#include "worker/workerwait.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

// The toolkit's own way to try a key against the program's shortcuts before the key reaches its
// window, as a key from the keyboard is tried (its test library's keys go the same way): a held key
// given later does what it would have done had it come then.  It is the toolkit's private function,
// exported from QtGui for its test library and declared by no public header; tried with Qt 6.4.2
// (Debian 12), the toolkit this program is built with.  Where a later toolkit drops it the program no
// longer links, which is seen at once, never a key lost in silence.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace kv {

namespace {

const char* const kWaitDialogMark = "kvWaitDialog";

// One thing she did: her input, or her close of a window.
struct Held {
  // The window it goes to (a window's input), or the object (input-method text, which goes to the
  // object that has the focus).
  QPointer<QWindow> window;
  QPointer<QObject> object;
  std::unique_ptr<QEvent> event;
  // The window she closed (no event then).
  QPointer<QWidget> close;
};

struct Hold {
  std::deque<Held> held;
  // The event being given now: it passes the hold.
  const QEvent* giving = nullptr;
  bool givingAll = false;
  bool scheduled = false;
  // The windows she closed since the outermost command began.
  std::vector<QPointer<QWidget>> closed;
  // What was dropped past kMostHeldEvents, and the window it was for, until she is told.
  int dropped = 0;
  QPointer<QWidget> droppedFor;
  // The window whose close is given now, under a command.
  QPointer<QWidget> closingNow;
};

Hold& hold() {
  static Hold h;
  return h;
}

bool holding() { return commandUnderway() || worker::waitLooking() || !hold().held.empty(); }

// Given back in runs of about this long, the windows painting between them: as long as a frame of a
// window that keeps up with her, so that a long backlog comes as her keys would have come.
constexpr qint64 kGivingRunMs = 16;

QWidget* widgetOf(const QWindow* window) {
  if (!window) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}

// A window that takes her input as it comes: a question or message the command shows (modal, not a
// wait's), a popup menu.
bool answersAtOnce(const QWidget* w) {
  if (!w) return true;
  if (isWaitDialog(w)) return false;
  return w->windowModality() != Qt::NonModal || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip;
}

bool isWindowInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

bool isEscape(const QEvent* e) {
  return (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
         static_cast<const QKeyEvent*>(e)->key() == Qt::Key_Escape;
}

void keep(QPointer<QWindow> window, QPointer<QObject> object, const QEvent* e) {
  Hold& h = hold();
  // Once something is dropped, all that follows is too, until she has been told: what reaches her
  // window is then what she did up to a point, never with a gap inside it.
  if (h.dropped > 0 || static_cast<int>(h.held.size()) >= kMostHeldEvents) {
    ++h.dropped;
    if (!h.droppedFor) h.droppedFor = widgetOf(window ? window.data() : nullptr);
    return;
  }
  h.held.push_back({std::move(window), std::move(object), std::unique_ptr<QEvent>(e->clone()), {}});
}

// Input that comes to one of the program's windows (the toolkit gives a window its input first).
bool holdWindowInput(QWindow* window, QEvent* e) {
  const QEvent::Type t = e->type();
  QWidget* w = widgetOf(window);
  if (answersAtOnce(w)) return false;
  // The pointer passing over a window does nothing she would miss (a press held, the moves that drag
  // with it are held too).
  if (t == QEvent::MouseMove && static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) return false;
  // A drop cannot wait: what is dragged is the other program's until the drop is over.  It is
  // refused where it would land, and she sees so.
  if (t == QEvent::DragEnter || t == QEvent::DragMove || t == QEvent::Drop) {
    e->ignore();
    return true;
  }
  const bool key = t == QEvent::KeyPress || t == QEvent::KeyRelease;
  if (isWaitDialog(w)) {
    // The wait's dialog takes her clicks and Escape; her other keys are for the window it stands over.
    if (!key || isEscape(e)) return false;
    QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    keep(owner ? owner->windowHandle() : nullptr, nullptr, e);
    return true;
  }
  if (isEscape(e)) {
    if (QDialog* d = standingWaitDialog()) {
      if (t == QEvent::KeyPress) d->reject();
      return true;
    }
  }
  keep(window, nullptr, e);
  return true;
}

class InputHold final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    const bool windowInput = o->isWindowType() && isWindowInput(t);
    if (!windowInput && t != QEvent::ShortcutOverride && t != QEvent::InputMethod) return false;
    Hold& h = hold();
    if (h.givingAll || e == h.giving || !holding()) return false;
    if (windowInput) return holdWindowInput(static_cast<QWindow*>(o), e);
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || answersAtOnce(w->window())) return false;
    if (t == QEvent::ShortcutOverride) {
      // The key comes to the window next, and is held there: no shortcut of the program's may take
      // it first.  Escape in the wait's own dialog is the dialog's.
      if (isWaitDialog(w->window()) && isEscape(e)) return false;
      e->accept();
      return true;
    }
    keep(nullptr, o, e);
    return true;
  }
};

// Gives one held event to where it was for; nothing where that has gone.  A close closes its window as
// a close does (asking about unsaved work).
void give(Held& h) {
  Hold& hd = hold();
  if (!h.event) {
    if (h.close && h.close->isVisible()) h.close->close();
    return;
  }
  if (h.window) {
    if (!h.window->isVisible()) return;
    QEvent* e = h.event.get();
    if (e->type() == QEvent::KeyPress) {
      const auto* k = static_cast<const QKeyEvent*>(e);
      QObject* focus = h.window->focusObject();
      hd.givingAll = true;
      const bool shortcut = focus && qt_sendShortcutOverrideEvent(focus, k->timestamp(), k->key(), k->modifiers(),
                                                                  k->text(), k->isAutoRepeat(), k->count());
      hd.givingAll = false;
      if (shortcut) return;
    }
    hd.giving = e;
    QCoreApplication::sendEvent(h.window, e);
    hd.giving = nullptr;
    return;
  }
  if (h.object) {
    auto* w = qobject_cast<QWidget*>(h.object.data());
    if (w && !w->isVisible()) return;
    hd.giving = h.event.get();
    QCoreApplication::sendEvent(h.object, h.event.get());
    hd.giving = nullptr;
  }
}

void scheduleGiving() {
  Hold& h = hold();
  if (h.scheduled || (h.held.empty() && h.dropped == 0)) return;
  h.scheduled = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    hold().scheduled = false;
    giveHeldInput();
  });
}

// Tells her, in the window it was for, that some of what she did was dropped.
void tellDropped() {
  Hold& h = hold();
  if (h.dropped == 0) return;
  const int dropped = h.dropped;
  h.dropped = 0;
  QWidget* to = h.droppedFor ? h.droppedFor->window() : QApplication::activeWindow();
  h.droppedFor = nullptr;
  QtDialogPort(to).notice(droppedInputText(dropped), NoticeKind::Failure);
}

}  // namespace

void markWaitDialog(QWidget* dialog) {
  if (dialog) dialog->setProperty(kWaitDialogMark, true);
}

bool isWaitDialog(const QWidget* widget) { return widget && widget->property(kWaitDialogMark).toBool(); }

QDialog* standingWaitDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (isWaitDialog(w) && w->isVisible())
      if (auto* d = qobject_cast<QDialog*>(w)) return d;
  return nullptr;
}

void installInputHold() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  // Lives as long as the program: the toolkit holds it until the end.
  qApp->installEventFilter(new InputHold(qApp));
  // A wait outside any command (none looks then but one the program's own start makes) gives what it
  // held once it is over.
  worker::setWaitsOverHook([] {
    if (!commandUnderway()) scheduleGiving();
  });
  // Once the outermost command's own events have unwound, what she did meanwhile is given.
  setCommandHooks({}, [] {
    hold().closed.clear();
    scheduleGiving();
  });
}

bool holdingInput() { return holding(); }

namespace {

// Whether something she did for `window` before now is held.
bool inputHeldFor(const QWidget* window) {
  return std::any_of(hold().held.begin(), hold().held.end(), [window](const Held& held) {
    if (!held.event) return false;
    if (held.window) return widgetOf(held.window) == window;
    const auto* w = qobject_cast<const QWidget*>(held.object.data());
    return w && w->window() == window;
  });
}

// Gives her close of `window` now, where it is still held and nothing she did for it stands before it.
void closeAtOnce(QWidget* window) {
  Hold& h = hold();
  const auto it = std::find_if(h.held.begin(), h.held.end(), [window](const Held& held) { return !held.event && held.close == window; });
  if (it == h.held.end() || inputHeldFor(window) || !commandUnderway()) return;
  h.held.erase(it);
  h.closingNow = window;
  if (window->isVisible()) window->close();
  h.closingNow = nullptr;
}

}  // namespace

void holdClose(QWidget* window) {
  if (!window) return;
  Hold& h = hold();
  if (std::none_of(h.closed.begin(), h.closed.end(), [window](const QPointer<QWidget>& p) { return p == window; }))
    h.closed.emplace_back(window);
  h.held.push_back({nullptr, nullptr, nullptr, window});
  // Another window than the command's, which she did nothing else to meanwhile, closes at once, from the
  // command's own events once this one's handling is over: it waits for nothing of the command's.
  if (commandUnderway() && !commandRunsFor(window) && !inputHeldFor(window)) {
    QPointer<QWidget> closing = window;
    QTimer::singleShot(0, window, [closing] {
      if (closing) closeAtOnce(closing);
    });
  }
  // Every wait looks at once: one for the window she closed ends.
  worker::wakeWaits();
}

bool closeGivenNow(const QWidget* window) { return window && hold().closingNow == window; }

bool closeHeldOf(const QWidget* window) {
  const Hold& h = hold();
  return window && std::any_of(h.closed.begin(), h.closed.end(), [window](const QPointer<QWidget>& p) { return p == window; });
}

void giveHeldInput() {
  static bool giving = false;
  // Given one by one from the first: what one of them starts (a held Ctrl+V, a paste with its own
  // wait) holds what comes meanwhile behind the rest, and the rest follows once it is over.
  if (giving) return;
  giving = true;
  Hold& h = hold();
  QElapsedTimer run;
  run.start();
  while (!h.held.empty() && !commandUnderway() && !worker::waitLooking()) {
    Held next = std::move(h.held.front());
    h.held.pop_front();
    give(next);
    // The windows paint what she sees come before the next run.
    if (!h.held.empty() && run.elapsed() >= kGivingRunMs) break;
  }
  giving = false;
  if (!h.held.empty()) {
    if (!commandUnderway() && !worker::waitLooking()) scheduleGiving();
    return;
  }
  tellDropped();
}

QString droppedInputText(int dropped) {
  return QStringLiteral("程序忙碌时您按的键和点击太多，最后 %1 个没有保留。请看一看文档中的内容是否完整。").arg(dropped);
}

int heldInputCount() { return static_cast<int>(hold().held.size()); }

}  // namespace kv
