#pragma once
// How a worker program ends, as both workers and their clients in the window read it: its exit codes,
// the one rule of its address space, and why a worker ended without an answer, said by cause.
#include <sys/types.h>

namespace kv::worker {

// Its exit when memory was refused where it could not answer (reading a request, a parse or a
// decoder that crashed on a refused allocation).
inline constexpr int kOutOfMemoryExit = 86;
// Its exit when it could not set its own bounds, or the window that started it has ended already.
inline constexpr int kNoStartExit = 127;
// Its exit on a request that is no frame of its protocol, or says more than a request may.
inline constexpr int kBadRequestExit = 1;

// Built with the address checks (a checked build): they need terabytes of address space, so no
// worker is bounded in it there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressChecked = true;
#else
inline constexpr bool kAddressChecked = false;
#endif
#else
inline constexpr bool kAddressChecked = false;
#endif

// The address space a worker bounds itself to: `bound`, or none (0) in a checked build.
constexpr long long addressSpaceBound(long long bound) { return kAddressChecked ? 0 : bound; }

// Why a worker ended without an answer: past its processor time (the system's stop, or the window's
// where the worker let that pass), its memory refused, a crash, no start, or what it sent was not
// what was asked (said by the client, which read it).
enum class WorkerEnd { OutOfTime, OutOfMemory, Crashed, NoStart, Nonsense };

// The cause of a worker's end from its wait status; `stoppedForTime`: the window stopped it for its
// processor time.
WorkerEnd endCause(int waitStatus, bool stoppedForTime);

}  // namespace kv::worker
