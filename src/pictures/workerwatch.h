#pragma once
// What a worker process did while the window waited for it, as the system counts it: the processor
// time its threads spent, and the time they were ready to run but waited for a processor.  Together
// they tell a worker that works (or would, were the machine less loaded) from one that sleeps: one
// blocked on something that never comes, or sending a byte now and then, gathers next to neither.
#include <sys/types.h>

namespace kv::pictures {

// The processor time the threads of process `pid` have spent, and the time they have waited to run,
// in microseconds since it started; -1 where the system does not say.
long long ranOrWaitedToRunMicros(pid_t pid);

}  // namespace kv::pictures
