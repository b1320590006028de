#pragma once
// A worker program started for the window: the picture decoders and the page parser alike.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <ctime>
#include <optional>

namespace kv::pictures {

struct SpawnedWorker {
  pid_t pid = -1;
  // The window's end of the one socket that is the worker's standard input and output; non-blocking.
  int fd = -1;
  // The worker's processor-time clock, where the system gives one.
  std::optional<clockid_t> cpuClock;
};

// Where a worker program is: the one the environment variable `variable` names, else `name` beside this
// program, else where the build put it (`built`).
QString findWorkerProgram(const char* variable, const QString& name, const QString& built);

// Starts `program` with `--parent <this process>` (and `--test-requests` where asked), its standard
// error on /dev/null.  Nothing when the program cannot be run or the system refuses a socket or a
// process.
std::optional<SpawnedWorker> spawnWorker(QByteArray program, bool testRequests);

}  // namespace kv::pictures
