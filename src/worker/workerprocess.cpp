#include "worker/workerprocess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

extern char** environ;

namespace kv::worker {

namespace {

// A descriptor above the standard ones, so that the worker's own 0, 1 and 2 never meet it.
int aboveStandard(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

long long micros(const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; }

}  // namespace

long long WorkerProcess::cpuMicros() const {
  timespec t{};
  if (!cpuClock || clock_gettime(*cpuClock, &t) != 0) return -1;
  return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

QString findWorkerProgram(const char* variable, const QString& name, const QString& built) {
  const QByteArray env = qgetenv(variable);
  if (!env.isEmpty()) return QFile::decodeName(env);
  if (QCoreApplication::instance()) {
    const QFileInfo beside(QCoreApplication::applicationDirPath() + u'/' + name);
    if (beside.isFile() && beside.isExecutable()) return beside.filePath();
  }
  return built;
}

std::optional<WorkerProcess> spawnWorker(QByteArray program, bool testRequests) {
  if (program.isEmpty() || access(program.constData(), X_OK) != 0) return std::nullopt;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return std::nullopt;
  const int parentEnd = pair[0];
  const int childEnd = aboveStandard(pair[1]);
  if (childEnd < 0) {
    close(parentEnd);
    return std::nullopt;
  }
  // Spawned, not forked: a fork copies the window's page tables (hundreds of megabytes of a document
  // being read) for a child that only replaces itself.  The worker bounds itself (its address space,
  // no core dump, its death with this program) before it reads anything sent to it.
  const QByteArray parent = QByteArray::number(static_cast<qint64>(getpid()));
  char parentFlag[sizeof kParentFlag];
  std::copy_n(kParentFlag, sizeof kParentFlag, parentFlag);
  char testFlag[sizeof kTestRequestsFlag];
  std::copy_n(kTestRequestsFlag, sizeof kTestRequestsFlag, testFlag);
  std::vector<char*> argv{program.data(), parentFlag, const_cast<char*>(parent.constData())};
  if (testRequests) argv.push_back(testFlag);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_adddup2(&files, childEnd, 0);
  posix_spawn_file_actions_adddup2(&files, childEnd, 1);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  // What the window blocked or ignored would stay so in the worker: its processor time's stop too.
  sigset_t none, stop;
  sigemptyset(&none);
  sigemptyset(&stop);
  sigaddset(&stop, SIGXCPU);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &stop);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  close(childEnd);
  if (failed != 0) {
    close(parentEnd);
    return std::nullopt;
  }
  fcntl(parentEnd, F_SETFL, fcntl(parentEnd, F_GETFL) | O_NONBLOCK);
  WorkerProcess w;
  w.pid = pid;
  w.fd = parentEnd;
  clockid_t clock;
  if (clock_getcpuclockid(pid, &clock) == 0) w.cpuClock = clock;
  return w;
}

Ended stopWorker(WorkerProcess& worker) {
  Ended ended;
  if (!worker.running()) return ended;
  kill(worker.pid, SIGKILL);
  close(worker.fd);
  rusage usage{};
  pid_t got;
  do got = wait4(worker.pid, &ended.status, 0, &usage);
  while (got < 0 && errno == EINTR);
  if (got == worker.pid) ended.cpuMicros = micros(usage.ru_utime) + micros(usage.ru_stime);
  worker = WorkerProcess{};
  return ended;
}

bool endedOrSpoke(const WorkerProcess& worker) {
  if (!worker.running()) return false;
  pollfd p{worker.fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace kv::worker
