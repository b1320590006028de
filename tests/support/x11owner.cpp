#include "support/x11owner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kv::test {

namespace {

// Paces the owner's own answers, as a slow program's would come (a word processor writing a letter):
// the reader's verdicts rest on what it received and its own processor time, never on this clock.
using PaceClock = std::chrono::steady_clock;

struct Transfer {
  xcb_window_t requestor;
  xcb_atom_t property;
  xcb_atom_t target;
  xcb_atom_t selection;
  xcb_timestamp_t time;
  PaceClock::time_point due;  // of its answer, then of its next step
  bool answered = false;
  bool waitingForDelete = false;
  bool done = false;
  qint64 sent = 0;
};

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

void notify(xcb_connection_t* c, xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
            xcb_atom_t property, xcb_timestamp_t time) {
  xcb_selection_notify_event_t n{};
  n.response_type = XCB_SELECTION_NOTIFY;
  n.time = time;
  n.requestor = requestor;
  n.selection = selection;
  n.target = target;
  n.property = property;
  // An event sent to another client is 32 bytes long, whatever its own size.
  char event[32] = {};
  std::memcpy(event, &n, sizeof n);
  xcb_send_event(c, 0, requestor, XCB_EVENT_MASK_NO_EVENT, event);
}

// A list of forms that names none: atoms the display never made, and a few it made for other things
// than forms (PRIMARY, SECONDARY, CUT_BUFFER0, WM_NAME).
std::vector<xcb_atom_t> randomAtoms() {
  std::mt19937 draw(20261214);
  std::vector<xcb_atom_t> atoms{1, 2, 9, 39};
  for (int i = 0; i < 40; ++i) atoms.push_back(0x10000000u | (draw() & 0x0fffffffu));
  std::shuffle(atoms.begin(), atoms.end(), draw);
  return atoms;
}

// Makes the owner's window on the screen of `c` and takes the selection `o` names (and its second),
// at the server's time; says "owner ready" once it holds them.  The window.
xcb_window_t takeTheSelection(xcb_connection_t* c, int screen, const X11Owner& o, xcb_atom_t timestamp) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
  const xcb_window_t win = xcb_generate_id(c);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, 0, win, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_EVENT_MASK, &events);
  // The server's time, from a change to a property of its own.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, win, timestamp, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  xcb_timestamp_t owned = XCB_CURRENT_TIME;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const bool stamp = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
    if (stamp) owned = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
    std::free(e);
    if (stamp) break;
  }
  for (const xcb_atom_t held : {intern(c, o.selection), o.alsoSelection ? intern(c, o.alsoSelection) : xcb_atom_t{XCB_ATOM_NONE}}) {
    if (held == XCB_ATOM_NONE) continue;
    xcb_set_selection_owner(c, win, held, owned);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, held), nullptr);
    if (!owner || owner->owner != win) _exit(3);
    std::free(owner);
  }
  std::printf("owner ready\n");
  std::fflush(stdout);
  return win;
}

// Takes each transfer that is due its next step (its answer, a step of its bytes, its end); when the
// next one falls due, at `next` at the latest.
PaceClock::time_point stepTransfers(xcb_connection_t* c, const X11Owner& o, const QByteArray& bytes, xcb_atom_t form,
                                    xcb_atom_t incr, std::vector<Transfer>& transfers, PaceClock::time_point next) {
  const auto now = PaceClock::now();
  for (Transfer& t : transfers) {
    if (t.done || t.waitingForDelete) continue;
    if (t.due > now) {
      next = std::min(next, t.due);
      continue;
    }
    if (!t.answered) {
      t.answered = true;
      if (o.announced < 0) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, form, 8,
                            static_cast<uint32_t>(bytes.size()), bytes.constData());
        t.done = true;
      } else {
        // Each step is sent once the reader deleted the one before.
        const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, t.requestor, XCB_CW_EVENT_MASK, &watch);
        const uint32_t announced = static_cast<uint32_t>(o.announced);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, incr, 32, 1, &announced);
        t.waitingForDelete = true;
      }
      notify(c, t.requestor, t.selection, t.target, t.property, t.time);
      continue;
    }
    if (o.stopAfter >= 0 && t.sent >= o.stopAfter) {
      if (o.stopsByExiting) _exit(0);
      t.done = true;
      continue;
    }
    // A step; an empty one (all sent, or nothing to send) ends the transfer.
    const qint64 n = std::min(o.step, bytes.size() - t.sent);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, form, 8, static_cast<uint32_t>(n),
                        bytes.constData() + t.sent);
    t.sent += n;
    t.waitingForDelete = n > 0;
    t.done = n == 0;
  }
  return next;
}

}  // namespace

void runX11Owner(const X11Owner& o, const QByteArray& bytes) {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(c)) _exit(2);
  const xcb_atom_t targets = intern(c, "TARGETS"), timestamp = intern(c, "TIMESTAMP"), incr = intern(c, "INCR"),
                   utf8 = intern(c, "UTF8_STRING"), text = intern(c, "TEXT"), form = intern(c, o.form);
  intern(c, kUnofferedForm);
  takeTheSelection(c, screen, o, timestamp);

  std::vector<xcb_atom_t> offered{targets, timestamp, form};
  if (o.textBeside) offered.insert(offered.end(), {utf8, xcb_atom_t{XCB_ATOM_STRING}, text});
  if (o.targets == X11Owner::Targets::RandomAtoms) offered = randomAtoms();
  const auto isText = [&](xcb_atom_t a) { return o.textBeside && (a == utf8 || a == XCB_ATOM_STRING || a == text); };
  std::vector<Transfer> transfers;
  // Requests for the list of forms, each answered at its time.
  struct Listing {
    xcb_selection_request_event_t request;
    PaceClock::time_point due;
  };
  std::vector<Listing> listings;
  const auto list = [&](const xcb_selection_request_event_t& r) {
    const xcb_atom_t property = r.property ? r.property : r.target;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(offered.size()), offered.data());
    notify(c, r.requestor, r.selection, r.target, property, r.time);
  };
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      const auto type = e->response_type & 0x7f;
      if (type == XCB_SELECTION_REQUEST) {
        const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
        const xcb_atom_t property = r->property ? r->property : r->target;
        if (r->target == targets) {
          if (o.targets != X11Owner::Targets::NeverAnswered) {
            if (o.targetsAfterMs > 0)
              listings.push_back({*r, PaceClock::now() + std::chrono::milliseconds(o.targetsAfterMs)});
            else
              list(*r);
          }
        } else if (r->target == form) {
          Transfer t{r->requestor, property, r->target, r->selection, r->time,
                     PaceClock::now() + std::chrono::milliseconds(std::max(o.firstAnswerMs, 0))};
          t.done = o.firstAnswerMs < 0;
          transfers.push_back(t);
        } else if (isText(r->target)) {
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, r->target, 8,
                              static_cast<uint32_t>(std::strlen(o.besideText)), o.besideText);
          notify(c, r->requestor, r->selection, r->target, property, r->time);
        } else {
          notify(c, r->requestor, r->selection, r->target, XCB_ATOM_NONE, r->time);
        }
      } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
        for (Transfer& t : transfers)
          if (t.requestor == n->window && t.property == n->atom && n->state == XCB_PROPERTY_DELETE &&
              t.waitingForDelete) {
            t.waitingForDelete = false;
            t.due = PaceClock::now() + std::chrono::milliseconds(o.pauseMs);
          }
      }
      std::free(e);
    }
    if (xcb_connection_has_error(c)) _exit(0);
    const auto now = PaceClock::now();
    auto next = now + std::chrono::milliseconds(200);
    std::erase_if(listings, [&](const Listing& l) {
      if (l.due > now) {
        next = std::min(next, l.due);
        return false;
      }
      list(l.request);
      return true;
    });
    next = stepTransfers(c, o, bytes, form, incr, transfers, next);
    xcb_flush(c);
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - PaceClock::now()).count();
    ::poll(&p, 1, static_cast<int>(std::max<long long>(wait, 0) + 1));
  }
}

}  // namespace kv::test
