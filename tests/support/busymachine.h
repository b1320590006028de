#pragma once
// Other processes that keep processors busy while a test judges a document, so that it can compare
// the verdict on a busy machine with the one on an idle machine.  The children die with the test, even
// when it is killed (a timeout, a crash): the kernel ends them once their parent is gone.
#include <csignal>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

class BusyMachine {
public:
  explicit BusyMachine(int n) {
    const pid_t parent = getpid();
    for (int i = 0; i < n; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have gone before the line above took effect.
        if (getppid() != parent) _exit(0);
        volatile unsigned long k = 0;
        for (;;) k = k + 1;
      }
      if (pid > 0) children_.push_back(pid);
    }
  }
  ~BusyMachine() {
    for (const pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

private:
  std::vector<pid_t> children_;
};

}  // namespace kv::test
