#pragma once
// A stopwatch of the processor time this process spends, in place of the wall clock where a test
// bounds how long a computation holds a window (a hostile document, a huge sum).  Such a bound must
// not fail because other programs share the machine (the parallel test run, a build); a computation
// that really runs away still spends the time here.  A wait that spends no processor time (a FIFO
// that blocks) needs the wall clock instead.
#include "core/processortime.h"

namespace kv::testing {

// A checked build counts at the normal build's pace (kv::kCheckedBuildSlowdown), as the program's
// own bounds do, so one bound serves both builds.
class CpuClock {
public:
  // `which`: the whole process's time, or CLOCK_THREAD_CPUTIME_ID for the calling thread's alone (the
  // window's own thread, where the work a test weighs must not wait on the threads beside it).
  explicit CpuClock(clockid_t which = CLOCK_PROCESS_CPUTIME_ID) : which_(which) { start(); }
  void start() { start_ = now(); }
  // Milliseconds of processor time since start() (at the normal build's pace).
  long long elapsed() const { return (now() - start_) / 1000000; }
  // The milliseconds so far, and a new start.
  long long restart() {
    const long long ms = elapsed();
    start();
    return ms;
  }

private:
  long long now() const { return processorNanoseconds(which_); }
  clockid_t which_;
  long long start_ = 0;
};

}  // namespace kv::testing
