#include "worker/workerwait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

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

bool blockedByModalDialog() {
  // A QGuiApplication only: a program of Qt Core alone has no windows.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QWindow* modal = QGuiApplication::modalWindow();
  return modal && modal->modality() == Qt::ApplicationModal;
}

}  // namespace

struct SocketWait::Loop {
  QTimer timer;
  bool inputTaken = false;
  // The notifiers of the sockets waited on so far, by socket and kind.  Each stays watched from one
  // wait to the next, for the system's wait on it is changed at a cost, until it is heard: then it
  // is not watched again until the next wait, so that a loop nested in the wait (a command her event
  // started) is not woken again and again by a socket that stays ready until this wait reads it.
  // All are let go with the wait, before anything closed under them could be watched.
  struct Watch {
    int fd;
    QSocketNotifier::Type type;
    std::unique_ptr<QSocketNotifier> notifier;
  };
  std::vector<Watch> watches;
  // When the timer is due, while it runs: a wait whose timeout comes to the same time leaves it.
  std::chrono::steady_clock::time_point due;

  Loop() { timer.setSingleShot(true); }

  QEventLoop::ProcessEventsFlags flags() {
    const bool takeInput = blockedByModalDialog();
    // Input held back while it was excluded is taken only once the loop is woken, which nothing else
    // may do for a while: woken once, as input starts to be taken.
    if (takeInput && !inputTaken)
      if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    inputTaken = takeInput;
    return takeInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
  }

  void watch(int fd, QSocketNotifier::Type type) {
    for (Watch& w : watches)
      if (w.fd == fd && w.type == type) {
        if (!w.notifier->isEnabled()) w.notifier->setEnabled(true);
        return;
      }
    auto notifier = std::make_unique<QSocketNotifier>(fd, type);
    QSocketNotifier* heard = notifier.get();
    QObject::connect(heard, &QSocketNotifier::activated, heard, [heard] { heard->setEnabled(false); });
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
  QCoreApplication* app = QCoreApplication::instance();
  if (events == Events::Take && app && QThread::currentThread() == app->thread() && QAbstractEventDispatcher::instance())
    loop_ = std::make_unique<Loop>();
}

SocketWait::~SocketWait() = default;

bool SocketWait::takesEvents() const { return loop_ != nullptr; }

int SocketWait::wait(std::span<pollfd> sockets, int timeoutMs) {
  if (!loop_) return pollSockets(sockets, timeoutMs);
  const QEventLoop::ProcessEventsFlags flags = loop_->flags();
  // Ready already (a reply's bytes keep coming): what the window has to do meanwhile is done without
  // waiting for more.
  if (const int ready = pollSockets(sockets, 0); ready != 0) {
    QCoreApplication::processEvents(flags);
    return ready;
  }
  loop_->watchOnly(sockets);
  loop_->setTimeout(timeoutMs);
  QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
  return pollSockets(sockets, 0);
}

}  // namespace kv::worker
