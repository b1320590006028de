#pragma once
// The window's waits: on its workers' sockets, on a thread of its own, on another program.  Told by
// what it waits on, not by a clock: where it waits on the window's own thread, the window's event
// loop does the waiting, with what it waits on watched among its own sources, so the window paints,
// shows the wait's dialog at its time and takes 取消 or a window's close as each comes, and a wait on a
// worker that works for seconds costs the window nothing meanwhile.  Elsewhere (another thread, no
// application) it is the system's own wait.
//
// This is the one place that chooses which of the window's events a wait takes: all of them, as they
// come.  Her input is not dropped nor left to the toolkit (which throws away what a blocked window is
// sent): while a command is underway the program's input hold keeps every key and click she makes for
// her windows and gives it to them once the command is over, so that no command starts under a wait.
#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <span>

namespace kv::worker {

// A wait's first look (its dialog made, not yet shown) comes this long after it began: a wait over
// sooner shows nothing and costs no dialog.
inline constexpr std::chrono::milliseconds kFirstLook{25};
// A wait's dialog shows this long after the wait began: a paste whose offer comes at once shows
// nothing, and one that keeps her waiting says so, with 取消, within half a second.
inline constexpr std::chrono::milliseconds kWaitShownAfter{400};

// Takes the window's events that are there now, as every wait does (nothing where this is not the
// window's thread).
void takeWaitEvents();

// Whether a wait takes the window's events now (one is looking on the window's thread).
bool waitLooking();
// Called each time the last looking wait is over.
void setWaitsOverHook(std::function<void()> hook);

// Ends the sleep of every wait on the window's thread: each returns to its caller, which looks at once
// (her 取消, her close of a window).
void wakeWaits();
// How many times the waits were woken so far: a caller that looks only when something happened
// compares it with the count it last saw.
unsigned long wakesSoFar();

class SocketWait {
public:
  // Take: the window's events are taken where it is made on the window's thread.  Leave: a wait
  // whose caller takes them itself at its own time.
  enum class Events { Take, Leave };
  explicit SocketWait(Events events = Events::Take);
  ~SocketWait();
  SocketWait(const SocketWait&) = delete;
  SocketWait& operator=(const SocketWait&) = delete;

  // Waits until a socket of `sockets` is ready as its `events` ask (POLLIN, POLLOUT), `timeoutMs`
  // has passed (-1: none) or, where it takes the window's events, the waits were woken (wakeWaits).
  // Each socket's `revents` as poll() gives them; how many are ready (0: none yet), -1 where the
  // system cannot wait on them.  Meanwhile the window's events are taken as they come, and nothing
  // else is looked at.
  int wait(std::span<pollfd> sockets, int timeoutMs);

  bool takesEvents() const;

private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

// A thread's end told by a descriptor the window can wait on (an eventfd): the thread calls `done()`
// once its result is in place, the window waits until `ended()`.
class ThreadDone {
public:
  ThreadDone();
  ~ThreadDone();
  ThreadDone(const ThreadDone&) = delete;
  ThreadDone& operator=(const ThreadDone&) = delete;
  void done();
  bool ended() const;
  // -1 where no descriptor could be made: then `done()` is still heard, at the next look.
  int fd() const { return fd_; }

private:
  int fd_ = -1;
  std::atomic<bool> ended_{false};
};

// Waits on the window's thread until `done` has ended, taking the window's events meanwhile.  `look`
// is told at the first look (kFirstLook), each time the waits are woken and, where `every` is
// positive, that often; false from it ends the wait (then false is returned, and the thread is left to
// end by itself).
bool waitForThread(const ThreadDone& done, const std::function<bool()>& look,
                   std::chrono::milliseconds every = std::chrono::milliseconds(0));

}  // namespace kv::worker
