#pragma once
// The window's wait on its workers' sockets.  Told by the sockets, not by a clock: where it waits on
// the window's own thread, the window's event loop does the waiting, with the sockets watched among
// its own sources, so the window paints, shows the wait's dialog at its time and takes 取消 or a
// window's close as each comes, and a wait on a worker that works for seconds costs the window
// nothing meanwhile.  Elsewhere (another thread, no application) it is the system's own wait on the
// sockets.
#include <poll.h>

#include <memory>
#include <span>

namespace kv::worker {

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
  // has passed (-1: none) or, where it takes the window's events, some were taken.  Each socket's
  // `revents` as poll() gives them; how many are ready (0: none yet), -1 where the system cannot
  // wait on them.
  //
  // The window's events are taken as at a wait on another program: while a dialog of the program's
  // blocks every other window (the wait's own, once shown) her input reaches that dialog alone and is
  // taken as it comes, so that 取消 and Escape answer at once; before that her input waits until the
  // wait is over, and no command can start under it.
  int wait(std::span<pollfd> sockets, int timeoutMs);

  bool takesEvents() const;

private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace kv::worker
