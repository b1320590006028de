// What every worker program (the picture decoder, the page parser) does to itself before it takes its
// first request: the system's bounds on it, its end with the window, and knowing a crash that came of
// refused memory from any other.  Linked by the worker programs only: its allocation hooks must never
// stand in the window's program.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <optional>

namespace kv::worker {

// Whether an allocation was refused since the last clearAllocationRefused(): a parse or a decoder
// that then fails, or crashes on the null it was given, failed for want of memory.
bool allocationRefused();
void clearAllocationRefused();

// What the window asked of this worker on its command line.
struct Asked {
  long long parent = 0;       // the window's process id
  bool testRequests = false;  // it also takes the requests that show how a worker going wrong is stopped
};

// All a worker does to itself before it reads a request, the same in both: nothing of Qt's messages
// reaches a terminal, a write to a window that has gone fails instead of ending it, a crash after
// refused memory exits with kOutOfMemoryExit (at once for a failed `new` with `newFailsAsMemory`),
// and the system's bounds are set (`addressSpace`, none in a checked build).  What the window asked;
// none where the worker must end at once, with kNoStartExit.
std::optional<Asked> startSelf(int argc, char** argv, long long addressSpace, bool newFailsAsMemory);

// Moves exactly `n` bytes at `at` through `io` (read or write on `fd`), however many calls it takes;
// false at the end of the input or on an error.
template <typename Byte, typename Io>
bool whole(Io io, int fd, Byte* at, std::size_t n) {
  while (n > 0) {
    const ssize_t done = io(fd, at, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    at += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace kv::worker
