#include "platform/closerequests.h"

#include "platform/heldinput.h"
#include "worker/workerwait.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace kv {

namespace {

// A window whose close is hers to hold: a window of the program's, not a dialog of the command's own
// (the wait's dialog, a question it asks), whose close is that dialog's 取消.
bool closesAfter(const QWidget* w) {
  return w && w->isWindow() && w->windowModality() == Qt::NonModal && !isWaitDialog(w);
}

// The window manager's request to close a window: a WM_PROTOCOLS client message naming
// WM_DELETE_WINDOW, sent to the window (a taskbar's close reaches the window manager, which sends the
// same).  Seen here whenever the toolkit takes its events with nothing excluded.
class CloseRequestFilter final : public QAbstractNativeEventFilter {
public:
  CloseRequestFilter(xcb_atom_t protocols, xcb_atom_t deleteWindow) : protocols_(protocols), deleteWindow_(deleteWindow) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (!holdingInput() || type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
    if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->internalWinId() != static_cast<WId>(m->window)) continue;
      if (!closesAfter(w)) return false;
      holdClose(w);
      return true;
    }
    return false;
  }

private:
  xcb_atom_t protocols_;
  xcb_atom_t deleteWindow_;
};

// The toolkit's own close of a window (where the desktop's close reaches it, and on every platform but
// X11), taken while her input is held as the desktop's is.
class CloseEventFilter final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Close || !e->spontaneous() || !holdingInput()) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!closesAfter(w)) return false;
    holdClose(w);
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

}  // namespace

void installCloseRequests() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  installInputHold();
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

void closeAfterCommand(QWidget* window) {
  if (commandUnderway() && window) holdClose(window);
}

}  // namespace kv
