#include "platform/closerequests.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <utility>

#include <xcb/xcb.h>

namespace kv {

namespace {

// The window manager's request to close a window: a WM_PROTOCOLS client message naming
// WM_DELETE_WINDOW, sent to the window.
class CloseRequestFilter final : public QAbstractNativeEventFilter {
public:
  CloseRequestFilter(xcb_atom_t protocols, xcb_atom_t deleteWindow) : protocols_(protocols), deleteWindow_(deleteWindow) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (!take || type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
    if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
    return take(static_cast<WId>(m->window));
  }

  std::function<bool(WId)> take;

private:
  xcb_atom_t protocols_;
  xcb_atom_t deleteWindow_;
};

// The atom of `name` on the display (atoms are the display's, whichever connection asks).
xcb_atom_t intern(xcb_connection_t* c, const char* name, uint16_t length) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, length, name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

void takeCloseRequests(std::function<bool(WId)> take) {
  static CloseRequestFilter* filter = nullptr;
  if (!filter) {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_atom_t protocols = XCB_ATOM_NONE, deleteWindow = XCB_ATOM_NONE;
    if (!xcb_connection_has_error(c)) {
      protocols = intern(c, "WM_PROTOCOLS", 12);
      deleteWindow = intern(c, "WM_DELETE_WINDOW", 16);
    }
    xcb_disconnect(c);
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return;
    // Lives as long as the program: the toolkit holds it until the end.
    filter = new CloseRequestFilter(protocols, deleteWindow);
    QCoreApplication::instance()->installNativeEventFilter(filter);
  }
  filter->take = std::move(take);
}

}  // namespace kv
