#include "worker/workerself.h"

#include "worker/workerexit.h"
#include "worker/workerprocess.h"

#include <QtGlobal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

volatile std::sig_atomic_t refused = 0;

}  // namespace

// Every allocation of the worker, Qt's and a decoder's among them, goes through these, so that a
// refused one is known.  The address checks bring an allocator of their own: there, memory is not
// bounded here.
#if defined(__SANITIZE_ADDRESS__)
#define KALVIMO_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALVIMO_ADDRESS_CHECKED 1
#endif
#endif
#if defined(__GLIBC__) && !defined(KALVIMO_ADDRESS_CHECKED)
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);

void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  if (!p && size) refused = 1;
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  if (!p && count && size) refused = 1;
  return p;
}
void* realloc(void* old, size_t size) {
  void* p = __libc_realloc(old, size);
  if (!p && size) refused = 1;
  return p;
}
}
#endif

namespace kv::worker {

bool allocationRefused() { return refused != 0; }
void clearAllocationRefused() { refused = 0; }

namespace {

// Only async-signal-safe calls here.
void onCrash(int sig) {
  if (refused) _exit(kOutOfMemoryExit);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// A crash (or an abort: Qt ends a refused allocation so) after memory was refused exits with
// kOutOfMemoryExit; any other crash stays a crash.  With `newFailsAsMemory`, a failed `new` exits so
// at once.  The handlers run on a stack of their own, so that a crash on a full stack reaches them.
void installCrashHandlers(bool newFailsAsMemory) {
  static std::vector<char> altStack(64 * 1024);
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  sigaltstack(&ss, nullptr);
  struct sigaction sa{};
  sa.sa_handler = onCrash;
  sa.sa_flags = SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) sigaction(sig, &sa, nullptr);
  if (newFailsAsMemory) std::set_new_handler([] { _exit(kOutOfMemoryExit); });
}

// The system's bounds, set before anything sent to the worker is read: its end with the program that
// started it (`parent`, also when that one is killed), no core dump, and where `addressSpace` is not
// zero that much address space.  False when that program has ended already or a bound cannot be set.
bool boundSelf(long long parent, long long addressSpace) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (parent <= 0 || getppid() != static_cast<pid_t>(parent)) return false;
  if (addressSpace > 0) {
    const rlimit space{static_cast<rlim_t>(addressSpace), static_cast<rlim_t>(addressSpace)};
    if (setrlimit(RLIMIT_AS, &space) != 0) return false;
  }
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  return true;
}

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

std::optional<Asked> startSelf(int argc, char** argv, long long addressSpace, bool newFailsAsMemory) {
  // Nothing of a decoder or a parser reaches a terminal: the window gave this worker no standard
  // error, and Qt's messages (a warning for each damaged chunk of a PNG) are dropped before they are
  // formatted.
  qInstallMessageHandler(dropMessage);
  std::signal(SIGPIPE, SIG_IGN);
  installCrashHandlers(newFailsAsMemory);
  Asked asked;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], kParentFlag) == 0 && k + 1 < argc) asked.parent = std::atoll(argv[++k]);
    else if (std::strcmp(argv[k], kTestRequestsFlag) == 0) asked.testRequests = true;
  }
  if (!boundSelf(asked.parent, addressSpaceBound(addressSpace))) return std::nullopt;
  return asked;
}

}  // namespace kv::worker
