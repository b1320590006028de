#pragma once
// Processor time, and the one rule for reading it in a checked build.  The address and
// undefined-behaviour checks run the same code several times slower (every access checked); the
// program's own time bounds (how long a window may spend on a document) and the tests' stopwatches
// both count at the normal build's pace there, so a bound means the same work in either build and a
// checked build neither refuses what the normal one opens nor lets a test fail on the checks' cost.
#include <ctime>

namespace kv {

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

// Processor time of `clock` (CLOCK_THREAD_CPUTIME_ID, CLOCK_PROCESS_CPUTIME_ID) in nanoseconds, at
// the normal build's pace.
inline long long processorNanoseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return (t.tv_sec * 1000000000LL + t.tv_nsec) / kCheckedBuildSlowdown;
}

}  // namespace kv
