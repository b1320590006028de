#include "platform/clipboardoffer.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

// Offers up to this size are kept in memory; larger ones go to a temporary file as they come, so
// that the whole is never held twice (once as it grows, once as the copy handed on).
constexpr qint64 kInMemory = 1 << 20;
// One request for a property's value asks for at most this much (in bytes): a reply stays of a size
// the server and this process handle at once, whatever the property holds.
constexpr uint32_t kPieceBytes = 1u << 20;
// The forms' list is a few dozen names; an owner that sends more than this is not answered.
constexpr qint64 kTargetsMost = 64 * 1024;
// How often the waiting window is told how far a transfer has come.
constexpr auto kProgressEvery = std::chrono::milliseconds(250);
// How long the window sleeps between two looks at its events while it waits: short enough that it
// paints without a visible delay, long enough that waiting costs it next to no processor time.
constexpr auto kEventsEvery = std::chrono::milliseconds(25);

// The silence after which an offer is given up.  A test sets a shorter one in the environment, so
// that an owner that falls silent is judged without waiting the full time.
std::chrono::milliseconds silence() {
  if (const char* s = std::getenv("KALVIMO_OFFER_SILENCE_MS")) {
    char* end = nullptr;
    const long ms = std::strtol(s, &end, 10);
    if (end != s && *end == '\0' && ms > 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::milliseconds(kOfferSilenceMs);
}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// What the window thread and the transfer's thread share: how far it has come.
struct Shared {
  std::atomic<qint64> got{0};
  std::atomic<qint64> announced{0};
};

// Where a transfer's bytes go: memory while they are few, an unlinked temporary file past that,
// handed on as a mapping of the file.
class Sink {
public:
  Sink() = default;
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink() {
    if (fd_ >= 0) ::close(fd_);
  }

  qint64 size() const { return size_; }

  // False when the bytes could not be kept (no room left on the disk of temporary files).
  bool append(const char* data, qint64 n) {
    if (n <= 0) return true;
    if (fd_ < 0 && size_ + n <= kInMemory) {
      small_.append(data, n);
      size_ += n;
      return true;
    }
    if (fd_ < 0) {
      if (!openFile() || !writeAll(small_.constData(), small_.size())) return false;
      small_ = QByteArray();
    }
    if (!writeAll(data, n)) return false;
    size_ += n;
    return true;
  }

  std::expected<OfferedBytes, OfferFailure> finish() {
    if (fd_ < 0) return OfferedBytes{std::move(small_), nullptr};
    void* map = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
    ::close(fd_);
    fd_ = -1;
    if (map == MAP_FAILED) return std::unexpected(OfferFault::TooLarge);
    const size_t length = static_cast<size_t>(size_);
    std::shared_ptr<void> keep(map, [length](void* p) { ::munmap(p, length); });
    return OfferedBytes{QByteArray::fromRawData(static_cast<const char*>(map), size_), std::move(keep)};
  }

  // The bytes of a small transfer (the forms' list, a text to convert).
  const QByteArray& small() const { return small_; }

private:
  bool openFile() {
    const QByteArray dir = QFile::encodeName(QDir::tempPath());
    fd_ = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return true;
    // A file system without unnamed files: a named one, unlinked at once.
    QByteArray name = dir + "/kalvimo-clipboard-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    ::unlink(name.constData());
    return true;
  }

  bool writeAll(const char* data, qint64 n) {
    while (n > 0) {
      const ssize_t w = ::write(fd_, data, static_cast<size_t>(n));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      data += w;
      n -= w;
    }
    return true;
  }

  QByteArray small_;
  int fd_ = -1;
  qint64 size_ = 0;
};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XPtr = std::unique_ptr<T, FreeDeleter>;

// One connection of this program's own to the X display, with a window no one sees that receives
// what the clipboard's owner sends.  Its own connection keeps the toolkit's events untouched, and a
// transfer on it may take as long as it takes.
class Requestor {
public:
  explicit Requestor(std::chrono::milliseconds silence) : silence_(silence) {}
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
    clipboard_ = intern("CLIPBOARD", false);
    return clipboard_ != XCB_ATOM_NONE;
  }

  xcb_atom_t intern(const QByteArray& name, bool onlyIfExists) {
    const auto cookie =
        xcb_intern_atom(c_, onlyIfExists ? 1 : 0, static_cast<uint16_t>(name.size()), name.constData());
    XPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c_, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  xcb_window_t clipboardOwner() {
    XPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
  }

  // The names of atoms, in their order (an unknown one as an empty name).
  std::vector<QByteArray> names(const std::vector<xcb_atom_t>& atoms) {
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (const xcb_atom_t a : atoms) cookies.push_back(xcb_get_atom_name(c_, a));
    std::vector<QByteArray> out;
    out.reserve(atoms.size());
    for (const auto& cookie : cookies) {
      XPtr<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c_, cookie, nullptr));
      out.push_back(reply ? QByteArray(xcb_get_atom_name_name(reply.get()),
                                       xcb_get_atom_name_name_length(reply.get()))
                          : QByteArray());
    }
    return out;
  }

  // Asks the clipboard's owner for `target` and receives it into `sink`, at most `most` bytes.  On
  // success, the type the owner gave its bytes.
  std::expected<xcb_atom_t, OfferFault> fetch(xcb_atom_t target, qint64 most, Sink& sink, Shared& shared) {
    if (!window()) return std::unexpected(OfferFault::Refused);
    const xcb_window_t owner = clipboardOwner();
    if (owner == XCB_WINDOW_NONE) return std::unexpected(OfferFault::Refused);
    // The owner's window is destroyed when its program ends: a transfer it leaves unfinished is
    // known at once, not after a silence.
    const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, owner, XCB_CW_EVENT_MASK, &structure);
    xcb_delete_property(c_, window_, property_);
    xcb_convert_selection(c_, window_, clipboard_, target, property_, time_);
    xcb_flush(c_);

    bool incr = false;
    auto heard = Clock::now();
    for (;;) {
      XPtr<xcb_generic_event_t> e = next(heard + silence_);
      if (!e) {
        return std::unexpected(xcb_connection_has_error(c_) ? OfferFault::Refused : OfferFault::Stalled);
      }
      switch (e->response_type & 0x7f) {
        case 0:  // an error: the owner's window was already gone, or the display refused a request
          return std::unexpected(OfferFault::Refused);
        case XCB_DESTROY_NOTIFY:
          if (reinterpret_cast<xcb_destroy_notify_event_t*>(e.get())->window == owner)
            return std::unexpected(OfferFault::Refused);
          break;
        case XCB_SELECTION_NOTIFY: {
          const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e.get());
          if (incr || n->requestor != window_ || n->selection != clipboard_ || n->target != target) break;
          if (n->property == XCB_ATOM_NONE) return std::unexpected(OfferFault::Refused);
          heard = Clock::now();
          XPtr<xcb_get_property_reply_t> head(property(0, 1));
          // The owner named a property it never set.
          if (!head || head->type == XCB_ATOM_NONE) return std::unexpected(OfferFault::Refused);
          if (head->type != incr_) {
            const auto type = readProperty(sink, most);
            shared.got = sink.size();
            return type;
          }
          // A transfer in steps: the owner announced a lower bound of its size, and sends each step
          // once the one before it was taken (the property deleted).
          drop();
          if (xcb_get_property_value_length(head.get()) >= 4) {
            uint32_t announced = 0;
            std::memcpy(&announced, xcb_get_property_value(head.get()), 4);
            shared.announced = announced;
            if (static_cast<qint64>(announced) > most) return std::unexpected(OfferFault::TooLarge);
          }
          incr = true;
          break;
        }
        case XCB_PROPERTY_NOTIFY: {
          const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e.get());
          if (!incr || n->window != window_ || n->atom != property_ || n->state != XCB_PROPERTY_NEW_VALUE) break;
          heard = Clock::now();
          const qint64 before = sink.size();
          const auto type = readProperty(sink, most - before);
          if (!type) return std::unexpected(type.error());
          shared.got = sink.size();
          // A step without bytes ends the transfer.
          if (sink.size() == before) return *type;
          break;
        }
        default:
          break;
      }
    }
  }

private:
  // This connection's window, made on first use, and the server's time through it: a request for
  // the clipboard carries the time of an event, as owners expect, not "now".
  bool window() {
    if (window_ != XCB_WINDOW_NONE) return true;
    property_ = intern("KALVIMO_CLIPBOARD_OFFER", false);
    incr_ = intern("INCR", false);
    if (property_ == XCB_ATOM_NONE || incr_ == XCB_ATOM_NONE) return false;
    window_ = xcb_generate_id(c_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, 0, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, property_, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c_);
    const auto until = Clock::now() + silence_;
    for (;;) {
      XPtr<xcb_generic_event_t> e = next(until);
      if (!e || (e->response_type & 0x7f) == 0) return false;
      if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
      const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e.get());
      if (n->window != window_ || n->atom != property_) continue;
      time_ = n->time;
      return true;
    }
  }

  // A piece of this window's property: `words` 32-bit units from `offset` (in the same units).
  xcb_get_property_reply_t* property(uint32_t offset, uint32_t words) {
    return xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, words), nullptr);
  }

  // Reads the whole of this window's property into `sink`, at most `most` bytes, and deletes it
  // (which, in a transfer in steps, asks for the next).  Its type, or why it could not be read.
  std::expected<xcb_atom_t, OfferFault> readProperty(Sink& sink, qint64 most) {
    uint32_t offset = 0;
    qint64 taken = 0;
    for (;;) {
      XPtr<xcb_get_property_reply_t> reply(property(offset, kPieceBytes / 4));
      if (!reply || reply->type == XCB_ATOM_NONE) return std::unexpected(OfferFault::Refused);
      const qint64 length = xcb_get_property_value_length(reply.get());
      if (taken + length + static_cast<qint64>(reply->bytes_after) > most ||
          !sink.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length)) {
        drop();
        return std::unexpected(OfferFault::TooLarge);
      }
      taken += length;
      if (reply->bytes_after == 0) {
        drop();
        return reply->type;
      }
      offset += static_cast<uint32_t>(length / 4);
    }
  }

  void drop() {
    xcb_delete_property(c_, window_, property_);
    xcb_flush(c_);
  }

  // The next event, or nothing once `until` has passed or the connection is broken.
  XPtr<xcb_generic_event_t> next(Clock::time_point until) {
    for (;;) {
      if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) return XPtr<xcb_generic_event_t>(e);
      if (xcb_connection_has_error(c_)) return nullptr;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return nullptr;
      pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::min<long long>(left + 1, 60000)));
    }
  }

  std::chrono::milliseconds silence_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  xcb_atom_t property_ = XCB_ATOM_NONE;
  xcb_atom_t incr_ = XCB_ATOM_NONE;
  xcb_timestamp_t time_ = XCB_CURRENT_TIME;
};

// Runs `work` on a thread of its own while the window thread handles its events (all but the
// user's input) and tells `progress` how far it has come; the result of `work`.
template <class Result, class Work>
Result beside(Work work, const OfferProgress& progress, Result failed) {
  Shared shared;
  std::mutex m;
  std::condition_variable cv;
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
      std::lock_guard lock(m);
      result = std::move(r);
      cv.notify_one();
    });
  } catch (...) {
    return failed;
  }
  QCoreApplication* app = QCoreApplication::instance();
  const bool windowThread = app && QThread::currentThread() == app->thread();
  auto tell = Clock::now() + kProgressEvery;
  for (;;) {
    if (windowThread) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    {
      std::unique_lock lock(m);
      if (cv.wait_for(lock, kEventsEvery, [&] { return result.has_value(); })) break;
    }
    if (progress && Clock::now() >= tell) {
      (void)progress(shared.got.load(), shared.announced.load());
      tell = Clock::now() + kProgressEvery;
    }
  }
  worker.join();
  return std::move(*result);
}

std::expected<OfferedBytes, OfferFailure> fetchOffer(const QString& mimeType, qint64 most, Shared& shared) {
  Requestor x(silence());
  if (!x.connect()) return std::unexpected(OfferFault::Refused);
  // Plain text goes by the names X gives it, in UTF-8 first; Latin-1 text is made UTF-8 here.
  struct Target {
    QByteArray name;
    bool latin1;
  };
  std::vector<Target> targets;
  if (mimeType == QLatin1String("text/plain"))
    targets = {{"UTF8_STRING", false}, {"text/plain;charset=utf-8", false}, {"STRING", true}};
  else
    targets = {{mimeType.toUtf8(), false}};
  for (const Target& t : targets) {
    const xcb_atom_t atom = x.intern(t.name, true);
    // A name the display never heard of is a form no program offers.
    if (atom == XCB_ATOM_NONE) continue;
    Sink sink;
    const auto type = x.fetch(atom, most, sink, shared);
    if (!type) {
      if (type.error() == OfferFault::Refused) continue;
      return std::unexpected(type.error());
    }
    auto bytes = sink.finish();
    if (bytes && t.latin1) bytes->bytes = QString::fromLatin1(bytes->bytes).toUtf8();
    return bytes;
  }
  return std::unexpected(OfferFault::Refused);
}

QStringList fetchFormats(Shared& shared) {
  Requestor x(silence());
  if (!x.connect()) return {};
  const xcb_atom_t targets = x.intern("TARGETS", false);
  Sink sink;
  if (targets == XCB_ATOM_NONE) return {};
  const auto type = x.fetch(targets, kTargetsMost, sink, shared);
  if (!type || (*type != XCB_ATOM_ATOM && *type != targets)) return {};
  std::vector<xcb_atom_t> atoms(static_cast<size_t>(sink.size()) / sizeof(xcb_atom_t));
  std::memcpy(atoms.data(), sink.small().constData(), atoms.size() * sizeof(xcb_atom_t));
  QStringList formats;
  for (const QByteArray& name : x.names(atoms)) {
    QString mime;
    if (name == "UTF8_STRING" || name == "STRING" || name == "TEXT")
      mime = QStringLiteral("text/plain");
    else if (name.contains('/'))
      mime = QString::fromUtf8(name);
    if (!mime.isEmpty() && !formats.contains(mime)) formats.push_back(mime);
  }
  return formats;
}

}  // namespace

bool readsClipboardOffersItself() {
  if (!qGuiApp || !onX11()) return false;
  if (const QClipboard* clipboard = QGuiApplication::clipboard(); !clipboard || clipboard->ownsClipboard())
    return false;
  Requestor x(silence());
  return x.connect() && x.clipboardOwner() != XCB_WINDOW_NONE;
}

std::expected<QStringList, OfferFailure> clipboardOfferFormats(const OfferProgress& progress) {
  if (!readsClipboardOffersItself()) return QStringList();
  return beside<QStringList>([](Shared& shared) { return fetchFormats(shared); }, progress, QStringList());
}

std::expected<OfferedBytes, OfferFailure> readClipboardOffer(const QString& mimeType, qint64 most,
                                                           const OfferProgress& progress) {
  using Result = std::expected<OfferedBytes, OfferFailure>;
  if (!qGuiApp || !onX11()) return std::unexpected(OfferFault::Refused);
  return beside<Result>([&](Shared& shared) { return fetchOffer(mimeType, std::max<qint64>(most, 0), shared); },
                        progress, Result(std::unexpected(OfferFault::Refused)));
}

}  // namespace kv
