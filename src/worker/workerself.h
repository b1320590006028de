// What every worker program (the picture decoder, the page parser) does to itself before it takes its
// first request: the system's bounds on it, its end with the window, and knowing a crash that came of
// refused memory from any other.  Linked by the worker programs only: its allocation hooks must never
// stand in the window's program.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace kv::worker {

// Whether an allocation was refused since the last clearAllocationRefused(): a parse or a decoder
// that then fails, or crashes on the null it was given, failed for want of memory.
bool allocationRefused();
void clearAllocationRefused();

// A crash (or an abort: Qt ends a refused allocation so) after memory was refused exits with
// `outOfMemoryExit`; any other crash stays a crash.  With `newFailsAsMemory`, a failed `new` exits so
// at once.  The handlers run on a stack of their own, so that a crash on a full stack reaches them.
void installCrashHandlers(int outOfMemoryExit, bool newFailsAsMemory);

// The system's bounds, set before anything sent to the worker is read: its end with the program that
// started it (`parent`, also when that one is killed), no core dump, and where `addressSpace` is not
// zero that much address space.  False when that program has ended already or a bound cannot be set.
bool boundSelf(long long parent, long long addressSpace);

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
