#pragma once
// A stopwatch of the processor time this process spends, in place of the wall clock where a test
// bounds how long a computation holds a window (a hostile document, a huge sum).  Such a bound must
// not fail because other programs share the machine (the parallel test run, a build); a computation
// that really runs away still spends the time here.  A wait that spends no processor time (a FIFO
// that blocks) needs the wall clock instead.
#include <ctime>

namespace kv::testing {

// The address and undefined-behaviour checks run the same code several times slower (a debug
// build, every access checked).  A bound is written for the normal build; in a checked build the
// clock counts at the normal build's pace, so the same bound still catches a computation that
// runs away (that is many times over the bound in either build) without failing on the checks'
// own cost.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long long kCheckedBuildSlowdown = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr long long kCheckedBuildSlowdown = 8;
#else
inline constexpr long long kCheckedBuildSlowdown = 1;
#endif
#else
inline constexpr long long kCheckedBuildSlowdown = 1;
#endif

class CpuClock {
public:
  CpuClock() { start(); }
  void start() { start_ = now(); }
  // Milliseconds of processor time since start() (at the normal build's pace).
  long long elapsed() const { return (now() - start_) / 1000000 / kCheckedBuildSlowdown; }
  // The milliseconds so far, and a new start.
  long long restart() {
    const long long ms = elapsed();
    start();
    return ms;
  }

private:
  static long long now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
  }
  long long start_ = 0;
};

}  // namespace kv::testing
