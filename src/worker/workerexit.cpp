/*
 * Maps a worker's wait status to the reason it ended. The window's stop or SIGXCPU means out of
 * time, two exit codes have causes of their own, and every other status, a normal exit included,
 * counts as a crash.
 */
#include "worker/workerexit.h"

#include <sys/wait.h>

#include <csignal>

namespace kv::worker {

WorkerEnd endCause(int waitStatus, bool stoppedForTime) {
  if (stoppedForTime) return WorkerEnd::OutOfTime;
  if (WIFSIGNALED(waitStatus)) return WTERMSIG(waitStatus) == SIGXCPU ? WorkerEnd::OutOfTime : WorkerEnd::Crashed;
  if (WIFEXITED(waitStatus)) {
    if (WEXITSTATUS(waitStatus) == kOutOfMemoryExit) return WorkerEnd::OutOfMemory;
    if (WEXITSTATUS(waitStatus) == kNoStartExit) return WorkerEnd::NoStart;
  }
  return WorkerEnd::Crashed;
}

}  // namespace kv::worker
