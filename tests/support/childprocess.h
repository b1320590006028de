#pragma once
// Programs a test starts beside itself (the test program run again in another role, a display server),
// each ended with the test even when the test is killed, and an X11 display of the test's own.
#include <QFile>
#include <QString>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kv::test {

// Looks up to `polls` times, 20 ms apart, whether `done`; whether it came.  A guard against a hang,
// counted rather than timed: on a busy machine the looks only come later, and no verdict rests on how
// long they took.
inline bool awaitPolls(const std::function<bool()>& done, int polls) {
  for (int k = 0; k < polls; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A program started by the test, ended with it even when the test is killed.
class Child {
public:
  Child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
        const QString& output, int keepFd = -1) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int out = ::open(QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    if (out >= 0) ::close(out);
  }
  ~Child() { kill(SIGKILL); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    status_ = status;
    return false;
  }
  // Its exit status, once it ended; none if it had to be killed after `polls` looks (it hung).
  std::optional<int> wait(int polls) {
    awaitPolls([this] { return !running(); }, polls);
    if (running()) {
      kill(SIGKILL);
      return std::nullopt;
    }
    return WIFEXITED(status_) ? std::optional<int>(WEXITSTATUS(status_)) : std::nullopt;
  }
  void kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
  }
  // Asks it to end (a server removes its lock and socket), and kills it should it not.
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    wait(500);
  }

private:
  pid_t pid_ = -1;
  int status_ = 0;
};

inline std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    // The test runner's own settings (shards, filters) are not the child's.
    if (key.starts_with("GTEST_")) continue;
    if (std::any_of(set.begin(), set.end(), [&](const auto& kv) { return kv.first == key; })) continue;
    env.push_back(entry);
  }
  for (const auto& [key, value] : set) env.push_back(key + '=' + value);
  return env;
}


// A display server of the test's own (Xvfb) on a display number no other server holds; none where
// Xvfb is not installed (`error` says why).
class TestDisplay {
public:
  explicit TestDisplay(const QString& logFolder) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      error = "Xvfb is not installed (scripts/setup installs it)";
      return;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      error = "no pipe";
      return;
    }
    const QString log = logFolder + QStringLiteral("/xvfb.log");
    // The server takes a display number no other server holds, and says which.
    server_.emplace(xvfb.toStdString(),
                    std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                                             "640x480x24"},
                    environmentWith({}), log, fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char ch = 0;
    while (::poll(&p, 1, 30000) > 0 && ::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    ::close(fds[0]);
    if (number.empty()) {
      QFile f(log);
      error = "Xvfb did not start: " + (f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string());
      return;
    }
    name = ':' + number;
  }
  ~TestDisplay() {
    if (server_) server_->end();
  }
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  std::string name;   // ":N"; empty when there is none
  std::string error;

private:
  std::optional<Child> server_;
};

}  // namespace kv::test
