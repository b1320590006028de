#include "worker/workerwait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace kv::worker {

namespace {

// poll() without waiting, or for `timeoutMs`, through interruptions.
int pollSockets(std::span<pollfd> sockets, int timeoutMs) {
  for (pollfd& p : sockets) p.revents = 0;
  for (;;) {
    const int ready = ::poll(sockets.data(), sockets.size(), timeoutMs);
    if (ready >= 0 || errno != EINTR) return ready;
    // Interrupted: whatever is ready is told at once; the timeout is the caller's to count again.
    timeoutMs = 0;
  }
}

bool onWindowThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread() && QAbstractEventDispatcher::instance();
}

// The waits of the window's thread (only that thread touches this).
struct Waits {
  int looking = 0;
  unsigned long wakes = 0;
  std::function<void()> over;
};

Waits& waits() {
  static Waits w;
  return w;
}

// While one lives, a wait takes the window's events.
class Looking {
public:
  Looking() { ++waits().looking; }
  ~Looking() {
    if (--waits().looking == 0 && waits().over) waits().over();
  }
  Looking(const Looking&) = delete;
  Looking& operator=(const Looking&) = delete;
};

}  // namespace

void takeWaitEvents() {
  if (!onWindowThread()) return;
  const Looking looking;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool waitLooking() { return waits().looking > 0; }

void setWaitsOverHook(std::function<void()> hook) { waits().over = std::move(hook); }

void wakeWaits() {
  ++waits().wakes;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

unsigned long wakesSoFar() { return waits().wakes; }

struct SocketWait::Loop {
  QTimer timer;
  // Set by what the wait waits on (a socket heard, the timeout), read between the event loop's steps.
  bool heard = false;
  // The notifiers of the sockets waited on so far, by socket and kind.  Each stays watched from one
  // wait to the next, for the system's wait on it is changed at a cost, until it is heard: then it
  // is not watched again until the next wait, so that a loop nested in the wait is not woken again
  // and again by a socket that stays ready until this wait reads it.  All are let go with the wait,
  // before anything closed under them could be watched.
  struct Watch {
    int fd;
    QSocketNotifier::Type type;
    std::unique_ptr<QSocketNotifier> notifier;
  };
  std::vector<Watch> watches;
  // When the timer is due, while it runs: a wait whose timeout comes to the same time leaves it.
  std::chrono::steady_clock::time_point due;

  Loop() {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] { heard = true; });
  }

  void watch(int fd, QSocketNotifier::Type type) {
    for (Watch& w : watches)
      if (w.fd == fd && w.type == type) {
        if (!w.notifier->isEnabled()) w.notifier->setEnabled(true);
        return;
      }
    auto notifier = std::make_unique<QSocketNotifier>(fd, type);
    QSocketNotifier* n = notifier.get();
    QObject::connect(n, &QSocketNotifier::activated, n, [this, n] {
      n->setEnabled(false);
      heard = true;
    });
    watches.push_back({fd, type, std::move(notifier)});
  }

  // Watches only `sockets`, as they ask.
  void watchOnly(std::span<const pollfd> sockets) {
    for (Watch& w : watches) {
      const bool wanted = std::any_of(sockets.begin(), sockets.end(), [&w](const pollfd& p) {
        return p.fd == w.fd && (w.type == QSocketNotifier::Read || (p.events & POLLOUT));
      });
      if (!wanted && w.notifier->isEnabled()) w.notifier->setEnabled(false);
    }
    for (const pollfd& p : sockets) {
      if (p.fd < 0) continue;
      watch(p.fd, QSocketNotifier::Read);
      if (p.events & POLLOUT) watch(p.fd, QSocketNotifier::Write);
    }
  }

  void setTimeout(int timeoutMs) {
    if (timeoutMs < 0) {
      timer.stop();
      return;
    }
    const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (timer.isActive() && std::chrono::abs(at - due) < std::chrono::milliseconds(2)) return;
    due = at;
    timer.start(timeoutMs);
  }
};

SocketWait::SocketWait(Events events) {
  if (events == Events::Take && onWindowThread()) loop_ = std::make_unique<Loop>();
}

SocketWait::~SocketWait() = default;

bool SocketWait::takesEvents() const { return loop_ != nullptr; }

int SocketWait::wait(std::span<pollfd> sockets, int timeoutMs) {
  if (!loop_) return pollSockets(sockets, timeoutMs);
  // Ready already (a reply's bytes keep coming): what the window has to do meanwhile is done without
  // waiting for more.
  if (const int ready = pollSockets(sockets, 0); ready != 0) {
    takeWaitEvents();
    return ready;
  }
  loop_->watchOnly(sockets);
  loop_->setTimeout(timeoutMs);
  loop_->heard = false;
  const unsigned long wakes = waits().wakes;
  {
    // The event loop sleeps until something comes; what it handles meanwhile (painting, the dialog's
    // own bar, a timer of another window's) is no reason to look.
    const Looking looking;
    while (!loop_->heard && waits().wakes == wakes)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return pollSockets(sockets, 0);
}

ThreadDone::ThreadDone() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ThreadDone::~ThreadDone() {
  if (fd_ >= 0) ::close(fd_);
}

void ThreadDone::done() {
  ended_.store(true);
  if (fd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = ::write(fd_, &one, sizeof one);
  }
}

bool ThreadDone::ended() const { return ended_.load(); }

bool waitForThread(const ThreadDone& done, const std::function<bool()>& look, std::chrono::milliseconds every) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begun = Clock::now();
  // The next look by the clock: the first at kFirstLook, then every `every`.
  Clock::time_point nextLook = begun + kFirstLook;
  unsigned long seenWakes = wakesSoFar();
  SocketWait wait;
  while (!done.ended()) {
    // A minute at the most at once: the clock's next look may be none.
    const long long untilLook =
        !look ? -1
        : nextLook == Clock::time_point::max()
            ? 60000
            : std::clamp<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(nextLook - Clock::now()).count() + 1, 0, 60000);
    // Without a descriptor to be woken by, the thread's end is seen at least every first look's time.
    const long long most = done.fd() < 0 ? kFirstLook.count() : -1;
    const long long timeoutMs = untilLook < 0 ? most : most < 0 ? untilLook : std::min(untilLook, most);
    pollfd p{done.fd(), POLLIN, 0};
    if (wait.wait({&p, 1}, static_cast<int>(timeoutMs)) < 0 && done.fd() >= 0) return done.ended();
    if (done.ended()) break;
    if (!look) continue;
    const Clock::time_point now = Clock::now();
    const bool woken = wakesSoFar() != seenWakes;
    if (now < nextLook && !woken) continue;
    seenWakes = wakesSoFar();
    nextLook = every.count() > 0 ? now + every : Clock::time_point::max();
    if (!look()) return false;
  }
  return true;
}

}  // namespace kv::worker
