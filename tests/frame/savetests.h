#pragma once
// What the tests of saves share: a folder's entries, another run of the program in a PID namespace of
// its own, a process that runs until it is ended, a byte awaited from another process, and a folder
// seen through a FUSE file system (bindfs) as a network share or a stick's driver shows it.
#include "support/childprocess.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <QStandardPaths>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

// Every entry of `folder` (hidden ones too), sorted.
inline QStringList entries(const QString& folder) {
  QStringList all = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  all.sort();
  return all;
}

// Whether the file system of `folder` makes unnamed files.
inline bool makesUnnamedFiles(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A process that runs until it is ended, and is ended with the test.
struct Sleeper : Child {
  Sleeper()
      : Child([] {
          for (;;) ::pause();
        }) {}
};

// The id of a process that ran and is gone.
inline pid_t endedProcess() {
  Sleeper s;
  const pid_t pid = s.pid();
  s.end();
  return pid;
}

// What a run in a PID namespace of its own exits with when no such namespace can be made here.
inline constexpr int kNoNamespace = 77;

// Runs `body` as another run of the program in a PID namespace of its own (a sandboxed run on this
// machine: its machine id the same, the process numbers of this one meaning nothing there), as the
// first process there; its exit status is `body`'s, kNoNamespace when the namespace cannot be made.
// A user namespace comes with it where the system grants no PID namespace alone.
inline int inOwnPidNamespace(const std::function<int()>& body) {
  Child run([&] {
    if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) ::_exit(kNoNamespace);
    const pid_t inside = ::fork();
    if (inside < 0) ::_exit(kNoNamespace);
    if (inside == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::_exit(::getpid() == 1 ? body() : kNoNamespace);
    }
    int status = 0;
    while (::waitpid(inside, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
  });
  if (!run.started()) return kNoNamespace;
  return run.wait(3000).value_or(125);
}

// Waits, by counted looks, for a byte on `fd`: whether it came.
inline bool told(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  for (int looks = 0; looks < 1200; ++looks)
    if (::poll(&waiting, 1, 50) > 0) break;
  char byte = 0;
  return ::read(fd, &byte, 1) == 1;
}

// A folder of the scratch disk seen at `mountPoint` through bindfs with `options` (a FUSE file system
// run by the test, ended with it), unmounted with the test; where it cannot be mounted (no /dev/fuse,
// no bindfs, no right to mount) `why` says why.
class BindMount {
public:
  BindMount(const QString& source, const QString& mountPoint, const std::vector<std::string>& options)
      : at_(mountPoint) {
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    const QString fusermount = QStandardPaths::findExecutable(QStringLiteral("fusermount"));
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why = "no /dev/fuse here to mount a FUSE file system with";
      return;
    }
    if (bindfs.isEmpty() || fusermount.isEmpty()) {
      why = "bindfs or fusermount is not installed (scripts/setup installs them)";
      return;
    }
    fusermount_ = fusermount.toStdString();
    if (!QDir().mkpath(mountPoint)) {
      why = "no mount point";
      return;
    }
    // In the foreground: a file system ended with the test, however the test ends.
    std::vector<std::string> args{"-f"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(QFile::encodeName(source).toStdString());
    args.push_back(QFile::encodeName(mountPoint).toStdString());
    const QString log = mountPoint + QStringLiteral(".log");
    server_.emplace(bindfs.toStdString(), args, environmentWith({}), log);
    // Counted looks until the folder is the FUSE file system's, or bindfs ended without it.
    const bool mounted = awaitPolls([&] { return fuse() || !server_->running(); }, 500) && fuse();
    if (!mounted) {
      QFile f(log);
      why = "bindfs did not mount: " + (f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string());
    }
  }
  ~BindMount() {
    if (!server_) return;
    if (fuse()) {
      Child unmount(fusermount_, {"-u", QFile::encodeName(at_).toStdString()}, environmentWith({}), at_ + QStringLiteral(".unmount.log"));
      if (unmount.wait(500) != std::optional<int>(0)) {
        Child lazy(fusermount_, {"-uz", QFile::encodeName(at_).toStdString()}, environmentWith({}), at_ + QStringLiteral(".unmount.log"));
        (void)lazy.wait(500);
      }
    }
    server_->end();
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;

  bool mounted() const { return why.empty(); }
  std::string why;

private:
  // Whether the mount point is a FUSE file system's now.
  bool fuse() const {
    struct statfs fs{};
    return ::statfs(QFile::encodeName(at_).constData(), &fs) == 0 && fs.f_type == 0x65735546;  // FUSE_SUPER_MAGIC
  }

  QString at_;
  std::string fusermount_;
  std::optional<Child> server_;
};

}  // namespace kv::test
