#include "platform/clipboardoffer.h"

#include "platform/offertransfer.h"
#include "worker/workerwait.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

// One request for a property's value asks for at most this much (in bytes): a reply stays of a size
// the server and this process handle at once, whatever the property holds.
constexpr uint32_t kPieceBytes = 1u << 20;
// The most of one property read whole before it is deleted and kept (see readProperty).
constexpr uint32_t kHeldAtOnce = 64u << 20;
// The forms' list is a few dozen names; an owner that sends more than this sends no list of forms.
constexpr qint64 kTargetsMost = 64 * 1024;
// How often the wait is told how far it has come (and asked whether she ended it): a few times a
// second, so that 取消, Escape and the window's close end it well within half a second, while telling
// costs the window nothing it would notice.
constexpr auto kProgressEvery = std::chrono::milliseconds(250);
// Where the system gives the transfer's thread nothing to be woken by when she ends the wait, the
// longest it sleeps before it sees so.
constexpr auto kStopSeenWithin = std::chrono::milliseconds(25);

// The silence after which an offer is given up (kOfferSilenceMs).  A test sets a shorter one in the
// environment, so that an owner that falls silent is judged without waiting the full time.
std::chrono::milliseconds silence() {
  if (const char* s = std::getenv("KALVIMO_OFFER_SILENCE_MS")) {
    char* end = nullptr;
    const long ms = std::strtol(s, &end, 10);
    if (end != s && *end == '\0' && ms > 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::milliseconds(kOfferSilenceMs);
}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// What the window thread and the transfer's thread share: how far it has come, and whether she
// ended the wait (the transfer's thread is woken from its sleep then, and gives up).
class Shared {
public:
  Shared() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Shared() {
    if (wake_ >= 0) ::close(wake_);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  void stop() {
    stopped_ = true;
    const uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
  }
  bool stopped() const { return stopped_; }
  // Readable once the wait was ended; -1 where the system gave none (the thread then sees the end
  // at its next look).
  int wakeFd() const { return wake_; }

  std::atomic<qint64> got{0};
  std::atomic<qint64> announced{0};

private:
  std::atomic<bool> stopped_{false};
  int wake_;
};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XPtr = std::unique_ptr<T, FreeDeleter>;

// One connection of this program's own to the X display, with a window no one sees that receives
// what the clipboard's owner sends.  Its own connection keeps the toolkit's events untouched, and a
// transfer on it may take as long as it takes.  What the owner sends is judged by an OfferReceipt.
class Requestor {
public:
  Requestor(std::chrono::milliseconds silence, Shared* shared, OfferedSelection which)
      : silence_(silence), shared_(shared), which_(which) {}
  Requestor(const Requestor&) = delete;
  Requestor& operator=(const Requestor&) = delete;
  ~Requestor() {
    if (c_) xcb_disconnect(c_);
  }

  // False when the display cannot be reached.
  bool connect() {
    int screen = 0;
    c_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c_)) return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screen && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) return false;
    root_ = it.data->root;
    selection_ = intern(which_ == OfferedSelection::Primary ? "PRIMARY" : "CLIPBOARD", false);
    return selection_ != XCB_ATOM_NONE;
  }

  xcb_atom_t intern(const QByteArray& name, bool onlyIfExists) {
    const auto cookie =
        xcb_intern_atom(c_, onlyIfExists ? 1 : 0, static_cast<uint16_t>(name.size()), name.constData());
    XPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c_, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  xcb_window_t selectionOwner() {
    XPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr));
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
  }

  // The names of atoms, in their order (an atom the display does not know as an empty name).
  std::vector<QByteArray> names(const std::vector<uint32_t>& atoms) {
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (const uint32_t a : atoms) cookies.push_back(xcb_get_atom_name(c_, a));
    std::vector<QByteArray> out;
    out.reserve(atoms.size());
    for (const auto& cookie : cookies) {
      xcb_generic_error_t* error = nullptr;
      XPtr<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c_, cookie, &error));
      std::free(error);
      out.push_back(reply ? QByteArray(xcb_get_atom_name_name(reply.get()),
                                       xcb_get_atom_name_name_length(reply.get()))
                          : QByteArray());
    }
    return out;
  }

  // Asks the selection's owner for `target` and hands what it sends to `receipt`; nothing once the
  // receipt has it all, else why not.
  std::optional<OfferFailure> fetch(xcb_atom_t target, OfferReceipt& receipt) {
    if (auto fault = window()) return fault;
    const xcb_window_t owner = selectionOwner();
    if (owner == XCB_WINDOW_NONE) return OfferFault::Refused;
    // The owner's window is destroyed when its program ends: a transfer it leaves unfinished is
    // known at once, not after a silence.
    const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, owner, XCB_CW_EVENT_MASK, &structure);
    xcb_delete_property(c_, window_, property_);
    xcb_convert_selection(c_, window_, selection_, target, property_, time_);
    xcb_flush(c_);

    bool inSteps = false;
    auto heard = Clock::now();
    for (;;) {
      auto e = next(heard + silence_);
      if (!e) return e.error();
      switch ((*e)->response_type & 0x7f) {
        case 0:  // an error: the owner's window was already gone, or the display refused a request
          return OfferFault::Refused;
        case XCB_DESTROY_NOTIFY:
          if (reinterpret_cast<xcb_destroy_notify_event_t*>(e->get())->window == owner) return OfferFault::Refused;
          break;
        case XCB_SELECTION_NOTIFY: {
          const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e->get());
          if (inSteps || n->requestor != window_ || n->selection != selection_ || n->target != target) break;
          if (n->property == XCB_ATOM_NONE) return OfferFault::Refused;
          heard = Clock::now();
          XPtr<xcb_get_property_reply_t> head(property(0, 1));
          // The owner named a property it never set.
          if (!head || head->type == XCB_ATOM_NONE) return OfferFault::Refused;
          if (head->type != incr_) {
            if (auto fault = receipt.answeredWhole()) return fault;
            const auto over = readProperty(receipt);
            if (!over) return over.error();
            return std::nullopt;
          }
          // A transfer in steps: the owner announced a lower bound of its size, and sends each step
          // once the one before it was taken (the property deleted).
          drop();
          const auto announcement =
              QByteArrayView(static_cast<const char*>(xcb_get_property_value(head.get())),
                             xcb_get_property_value_length(head.get()));
          if (auto fault = receipt.answeredInSteps(announcement)) return fault;
          if (shared_) shared_->announced = receipt.announced();
          inSteps = true;
          heard = Clock::now();
          break;
        }
        case XCB_PROPERTY_NOTIFY: {
          const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e->get());
          if (!inSteps || n->window != window_ || n->atom != property_ || n->state != XCB_PROPERTY_NEW_VALUE) break;
          const auto over = readProperty(receipt);
          if (!over) return over.error();
          if (*over) return std::nullopt;
          // The owner's silence is counted from when it was asked for the next step (the property
          // deleted), not from when this one came: the time this side took to read and keep it, on a
          // busy machine or a slow disk, is no silence of the owner's.
          heard = Clock::now();
          break;
        }
        default:
          break;
      }
    }
  }

  // The name of an atom (empty when the display does not know it).
  QByteArray name(uint32_t atom) { return names({atom}).front(); }

private:
  // This connection's window, made on first use, and the server's time through it: a request for
  // the clipboard carries the time of an event, as owners expect, not "now".
  std::optional<OfferFailure> window() {
    if (window_ != XCB_WINDOW_NONE) return std::nullopt;
    property_ = intern("KALVIMO_CLIPBOARD_OFFER", false);
    incr_ = intern("INCR", false);
    if (property_ == XCB_ATOM_NONE || incr_ == XCB_ATOM_NONE) return OfferFault::Refused;
    window_ = xcb_generate_id(c_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, 0, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, property_, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c_);
    const auto until = Clock::now() + silence_;
    for (;;) {
      auto e = next(until);
      if (!e) return e.error();
      if (((*e)->response_type & 0x7f) == 0) return OfferFault::Refused;
      if (((*e)->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
      const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e->get());
      if (n->window != window_ || n->atom != property_) continue;
      time_ = n->time;
      return std::nullopt;
    }
  }

  // A piece of this window's property: `words` 32-bit units from `offset` (in the same units).
  xcb_get_property_reply_t* property(uint32_t offset, uint32_t words) {
    return xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, words), nullptr);
  }

  // Hands the whole of this window's property to `receipt` and deletes it (which, in a transfer in
  // steps, asks for the next): whether the transfer is over, or why it failed.  A property of up to
  // kHeldAtOnce is asked for in all its pieces at once and deleted as soon as it is here, before any
  // of it is kept: an owner gives up a transfer whose step is not taken within a few seconds (five,
  // for the toolkit's own programs), and on a busy machine a round trip per piece, or a disk that
  // takes the kept bytes slowly, would spend them.  A larger one is read piece by piece.
  std::expected<bool, OfferFailure> readProperty(OfferReceipt& receipt) {
    XPtr<xcb_get_property_reply_t> first(property(0, kPieceBytes / 4));
    if (!first || first->type == XCB_ATOM_NONE) {
      drop();
      return std::unexpected(OfferFault::Refused);
    }
    const uint32_t firstLength = static_cast<uint32_t>(xcb_get_property_value_length(first.get()));
    if (first->bytes_after == 0 || firstLength == 0 || firstLength % 4 != 0 || first->bytes_after > kHeldAtOnce)
      return readPropertyPieceByPiece(receipt, std::move(first));
    std::vector<xcb_get_property_cookie_t> cookies;
    for (uint32_t offset = firstLength; offset < firstLength + first->bytes_after; offset += kPieceBytes)
      cookies.push_back(xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset / 4,
                                         kPieceBytes / 4));
    std::vector<XPtr<xcb_get_property_reply_t>> replies;
    replies.reserve(cookies.size() + 1);
    replies.push_back(std::move(first));
    for (const auto& cookie : cookies) replies.emplace_back(xcb_get_property_reply(c_, cookie, nullptr));
    drop();
    for (const auto& reply : replies) {
      if (!reply || reply->type == XCB_ATOM_NONE) return std::unexpected(OfferFault::Refused);
      if (auto fault = keep(receipt, *reply)) return std::unexpected(*fault);
    }
    // The property changed while it was read (its owner wrote it again): not the bytes it announced.
    if (replies.back()->bytes_after != 0) return std::unexpected(OfferFault::Refused);
    return receipt.propertyRead();
  }

  std::expected<bool, OfferFailure> readPropertyPieceByPiece(OfferReceipt& receipt,
                                                             XPtr<xcb_get_property_reply_t> reply) {
    uint32_t offset = 0;
    for (;;) {
      if (!reply || reply->type == XCB_ATOM_NONE) {
        drop();
        return std::unexpected(OfferFault::Refused);
      }
      if (auto fault = keep(receipt, *reply)) {
        drop();
        return std::unexpected(*fault);
      }
      if (reply->bytes_after == 0) {
        drop();
        return receipt.propertyRead();
      }
      offset += static_cast<uint32_t>(xcb_get_property_value_length(reply.get()) / 4);
      reply.reset(property(offset, kPieceBytes / 4));
    }
  }

  // Hands one piece of the property to `receipt`: why not, if it was not taken.
  std::optional<OfferFailure> keep(OfferReceipt& receipt, xcb_get_property_reply_t& reply) {
    const int length = xcb_get_property_value_length(&reply);
    const auto piece = QByteArrayView(static_cast<const char*>(xcb_get_property_value(&reply)), length);
    auto fault = receipt.piece(reply.type, reply.format, piece, reply.bytes_after);
    // A reply that holds nothing yet names more would be asked for again and again.
    if (!fault && length == 0 && reply.bytes_after > 0) fault = OfferFault::Refused;
    if (!fault && shared_) shared_->got = receipt.got();
    return fault;
  }

  void drop() {
    xcb_delete_property(c_, window_, property_);
    xcb_flush(c_);
  }

  // The next event; Stalled once `until` has passed, Refused once the connection is broken, Cancelled
  // as soon as she ended the wait.
  std::expected<XPtr<xcb_generic_event_t>, OfferFailure> next(Clock::time_point until) {
    for (;;) {
      if (shared_ && shared_->stopped()) return std::unexpected(OfferFault::Cancelled);
      if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) return XPtr<xcb_generic_event_t>(e);
      if (xcb_connection_has_error(c_)) return std::unexpected(OfferFault::Refused);
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return std::unexpected(OfferFault::Stalled);
      const int wake = shared_ ? shared_->wakeFd() : -1;
      pollfd p[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wake, POLLIN, 0}};
      const long long most = shared_ && wake < 0 ? kStopSeenWithin.count() : 60000;
      ::poll(p, 2, static_cast<int>(std::min<long long>(left + 1, most)));
    }
  }

  std::chrono::milliseconds silence_;
  Shared* shared_;
  OfferedSelection which_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_atom_t property_ = XCB_ATOM_NONE;
  xcb_atom_t incr_ = XCB_ATOM_NONE;
  xcb_timestamp_t time_ = XCB_CURRENT_TIME;
};

// Runs `work` on a thread of its own while the window waits (as every wait does) and
// tells `progress` how far it has come, from the first look on; the result of `work`, or Cancelled once
// `progress` answered false (the thread is stopped then, and has ended when this returns).
template <class Result, class Work>
Result beside(Work work, const OfferProgress& progress, Result failed) {
  Shared shared;
  worker::ThreadDone done;
  std::optional<Result> result;
  std::thread worker;
  try {
    worker = std::thread([&] {
      std::optional<Result> r;
      try {
        r.emplace(work(shared));
      } catch (...) {
        r.emplace(failed);
      }
      result = std::move(r);
      done.done();
    });
  } catch (...) {
    return failed;
  }
  const auto look = [&] {
    if (shared.stopped()) return false;
    if (progress(shared.got.load(), shared.announced.load())) return true;
    shared.stop();
    return false;
  };
  worker::waitForThread(done, progress ? std::function<bool()>(look) : std::function<bool()>(), kProgressEvery);
  worker.join();
  // She ended the wait: whatever came meanwhile is not pasted.
  if (shared.stopped()) return Result(std::unexpected(OfferFailure(OfferFault::Cancelled)));
  return std::move(*result);
}

std::expected<OfferedBytes, OfferFailure> fetchOffer(const QString& mimeType, qint64 most, OfferedSelection which,
                                                     Shared& shared) {
  Requestor x(silence(), &shared, which);
  if (!x.connect()) return std::unexpected(OfferFault::Refused);
  // Plain text goes by the names X gives it, in UTF-8 first; other text is made UTF-8 here.
  const bool text = mimeType == QLatin1String("text/plain");
  const std::vector<QByteArray> targets = text ? plainTextTargets() : std::vector<QByteArray>{mimeType.toUtf8()};
  for (const QByteArray& target : targets) {
    const xcb_atom_t atom = x.intern(target, true);
    // A name the display never heard of is a form no program offers.
    if (atom == XCB_ATOM_NONE) continue;
    OfferReceipt receipt(most);
    if (auto fault = x.fetch(atom, receipt)) {
      if (fault->fault == OfferFault::Refused) continue;
      return std::unexpected(*fault);
    }
    auto bytes = receipt.finish();
    if (!bytes || !text) return bytes;
    auto utf8 = offeredTextAsUtf8(x.name(receipt.type()), target, bytes->bytes);
    // An encoding this program does not read: the next name of text, if the owner offers one.
    if (!utf8) continue;
    return OfferedBytes{std::move(*utf8), std::move(bytes->keep)};
  }
  return std::unexpected(OfferFault::Refused);
}

std::expected<QStringList, OfferFailure> fetchFormats(OfferedSelection which, Shared& shared) {
  Requestor x(silence(), &shared, which);
  if (!x.connect()) return std::unexpected(OfferFault::Refused);
  const xcb_atom_t targets = x.intern("TARGETS", false);
  if (targets == XCB_ATOM_NONE) return std::unexpected(OfferFault::Refused);
  OfferReceipt receipt(kTargetsMost);
  if (auto fault = x.fetch(targets, receipt)) {
    // An owner that lists nothing offers nothing.
    if (fault->fault == OfferFault::Empty) return QStringList();
    // A list past the bound is no list of forms.
    if (fault->fault == OfferFault::TooLarge) return std::unexpected(OfferFault::Refused);
    return std::unexpected(*fault);
  }
  const auto bytes = receipt.finish();
  if (!bytes) return std::unexpected(bytes.error());
  const auto atoms = offeredAtoms(receipt.type(), receipt.format(), bytes->bytes, targets);
  if (!atoms) return std::unexpected(OfferFault::Refused);
  const std::vector<QByteArray> names = x.names(*atoms);
  std::vector<std::pair<uint32_t, QByteArray>> named;
  named.reserve(atoms->size());
  for (size_t i = 0; i < atoms->size(); ++i) named.emplace_back((*atoms)[i], names[i]);
  return offeredFormats(named);
}

}  // namespace

bool readsClipboardOffersItself(OfferedSelection which) {
  if (!qGuiApp || !onX11()) return false;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  if (which == OfferedSelection::Primary ? clipboard->ownsSelection() : clipboard->ownsClipboard()) return false;
  Requestor x(silence(), nullptr, which);
  return x.connect() && x.selectionOwner() != XCB_WINDOW_NONE;
}

std::expected<QStringList, OfferFailure> clipboardOfferFormats(const OfferProgress& progress, OfferedSelection which) {
  using Result = std::expected<QStringList, OfferFailure>;
  if (!readsClipboardOffersItself(which)) return QStringList();
  return beside<Result>([which](Shared& shared) { return fetchFormats(which, shared); }, progress,
                        Result(std::unexpected(OfferFault::Refused)));
}

std::expected<OfferedBytes, OfferFailure> readClipboardOffer(const QString& mimeType, qint64 most,
                                                           const OfferProgress& progress, OfferedSelection which) {
  using Result = std::expected<OfferedBytes, OfferFailure>;
  if (!qGuiApp || !onX11()) return std::unexpected(OfferFault::Refused);
  return beside<Result>(
      [&](Shared& shared) { return fetchOffer(mimeType, std::max<qint64>(most, 0), which, shared); }, progress,
      Result(std::unexpected(OfferFault::Refused)));
}

}  // namespace kv
