#pragma once
// A worker program started for the window (the picture decoders and the page parser alike): where it
// is found, its start, what it has spent, its end.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <ctime>
#include <optional>

namespace kv::worker {

// The command line the window starts a worker with: the window's process id after kParentFlag, and
// kTestRequestsFlag where the worker also takes the requests that show how a worker going wrong is
// stopped.
inline constexpr char kParentFlag[] = "--parent";
inline constexpr char kTestRequestsFlag[] = "--test-requests";

struct WorkerProcess {
  pid_t pid = -1;
  // The window's end of the one socket that is the worker's standard input and output; non-blocking.
  int fd = -1;
  // The worker's processor-time clock, where the system gives one.
  std::optional<clockid_t> cpuClock;

  bool running() const { return pid > 0; }
  // The processor time it has spent, in microseconds; -1 where the system does not say.
  long long cpuMicros() const;
};

// How a worker ended: its wait status and the processor time it spent in all, in microseconds (-1:
// not known).
struct Ended {
  int status = 0;
  long long cpuMicros = -1;
};

// Where a worker program is: the one the environment variable `variable` names, else `name` beside this
// program, else where the build put it (`built`).
QString findWorkerProgram(const char* variable, const QString& name, const QString& built);

// Starts `program` with `--parent <this process>` (and `--test-requests` where asked), its standard
// error on /dev/null.  Nothing when the program cannot be run or the system refuses a socket or a
// process.
std::optional<WorkerProcess> spawnWorker(QByteArray program, bool testRequests);

// Stops `worker` (one that is ending already ends as it would), closes its socket and waits for it;
// `worker` is none afterwards.
Ended stopWorker(WorkerProcess& worker);

// Whether an idle worker (asked nothing) has ended meanwhile or sent something unasked: either way it
// is of no more use.
bool endedOrSpoke(const WorkerProcess& worker);

}  // namespace kv::worker
