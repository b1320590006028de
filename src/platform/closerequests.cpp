#include "platform/closerequests.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

namespace kv {

namespace {

struct Closes {
  // Commands underway, one within another.
  int commands = 0;
  // The windows she closed meanwhile, in the order she closed them.
  std::vector<QPointer<QWidget>> asked;
  bool any = false;
  // Waits looking, and what blocks every window meanwhile.
  int waits = 0;
  QWidget* blocker = nullptr;
};

Closes& closes() {
  static Closes c;
  return c;
}

// A window whose close is hers to end the command with: a window of the program's, not a dialog of the
// command's own (the wait's dialog, a question it asks), whose close is that dialog's 取消.
bool closesAfter(const QWidget* w) {
  return w && w->isWindow() && w->windowModality() == Qt::NonModal && w != closes().blocker;
}

void remember(QWidget* w) {
  Closes& c = closes();
  c.any = true;
  if (std::none_of(c.asked.begin(), c.asked.end(), [w](const QPointer<QWidget>& p) { return p == w; }))
    c.asked.emplace_back(w);
}

// The window manager's request to close a window: a WM_PROTOCOLS client message naming
// WM_DELETE_WINDOW, sent to the window (a taskbar's close reaches the window manager, which sends the
// same).  Seen here whenever the toolkit takes its events with nothing excluded.
class CloseRequestFilter final : public QAbstractNativeEventFilter {
public:
  CloseRequestFilter(xcb_atom_t protocols, xcb_atom_t deleteWindow) : protocols_(protocols), deleteWindow_(deleteWindow) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (closes().commands == 0 || type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
    if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->internalWinId() != static_cast<WId>(m->window)) continue;
      if (!closesAfter(w)) return false;
      remember(w);
      return true;
    }
    return false;
  }

private:
  xcb_atom_t protocols_;
  xcb_atom_t deleteWindow_;
};

// The toolkit's own close of a window (where the desktop's close reaches it, and on every platform but
// X11), taken while a command is underway as the desktop's is.
class CloseEventFilter final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Close || !e->spontaneous() || closes().commands == 0) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!closesAfter(w)) return false;
    remember(w);
    e->ignore();
    return true;
  }
};

// The atom of `name` on the display (atoms are the display's, whichever connection asks).
xcb_atom_t intern(xcb_connection_t* c, const char* name, uint16_t length) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, length, name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

void installFilters() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  // Both live as long as the program: the toolkit holds them until the end.
  qApp->installEventFilter(new CloseEventFilter(qApp));
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  xcb_atom_t protocols = XCB_ATOM_NONE, deleteWindow = XCB_ATOM_NONE;
  if (!xcb_connection_has_error(c)) {
    protocols = intern(c, "WM_PROTOCOLS", 12);
    deleteWindow = intern(c, "WM_DELETE_WINDOW", 16);
  }
  xcb_disconnect(c);
  if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return;
  qApp->installNativeEventFilter(new CloseRequestFilter(protocols, deleteWindow));
}

// Wakes the toolkit's loop: input it held back while a look excluded input (a close among it) is taken
// only once the loop is woken, which nothing else may do for a long while.
void wakeTheLoop() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

}  // namespace

CommandUnderway::CommandUnderway() {
  installFilters();
  ++closes().commands;
}

CommandUnderway::~CommandUnderway() {
  Closes& c = closes();
  if (--c.commands > 0) return;
  // No wait is left to block for.
  c.waits = 0;
  delete c.blocker;
  c.blocker = nullptr;
  // Each window she closed meanwhile closes now, as a close does, once the command's own events have
  // unwound.
  const std::vector<QPointer<QWidget>> asked = std::move(c.asked);
  c.asked.clear();
  c.any = false;
  for (const QPointer<QWidget>& w : asked) {
    if (!w) continue;
    QTimer::singleShot(0, w.data(), [w] {
      if (w && w->isVisible()) w->close();
    });
  }
  wakeTheLoop();
}

bool commandUnderway() { return closes().commands > 0; }

bool closeAskedMeanwhile() { return closes().any; }

void closeAfterCommand(QWidget* window) {
  if (closes().commands > 0 && window) remember(window);
}

WaitBlock::WaitBlock() {
  Closes& c = closes();
  if (c.commands == 0 || !qApp) return;
  blocking_ = true;
  if (c.waits++ > 0) return;
  // Never on the screen: it stands among the toolkit's modal windows, which blocks every other.
  auto* blocker = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  blocker->setAttribute(Qt::WA_DontShowOnScreen);
  blocker->setAttribute(Qt::WA_QuitOnClose, false);
  blocker->setWindowModality(Qt::ApplicationModal);
  blocker->resize(1, 1);
  blocker->show();
  c.blocker = blocker;
  // Input held back before the block stood (a close among it) is taken at the wait's next look.
  wakeTheLoop();
}

WaitBlock::~WaitBlock() {
  Closes& c = closes();
  if (!blocking_ || c.waits == 0 || --c.waits > 0) return;
  delete c.blocker;
  c.blocker = nullptr;
}

}  // namespace kv
