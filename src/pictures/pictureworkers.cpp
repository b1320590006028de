#include "pictures/pictureworkers.h"

#include "core/processortime.h"
#include "pictures/pictureprotocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>

namespace kv::pictures {

namespace {

// A worker that neither spends processor time nor sends anything for this long past its bound is
// stopped: it waits on something that never comes.  Only a last resort; the system's bounds decide
// every other case.
constexpr std::chrono::seconds kStalledWorker{30};
// How often decodeAll looks at its workers when none answers.
constexpr int kTickMs = 50;
// The most a worker's reply is read in one go.
constexpr qsizetype kReadChunk = 1 << 20;

using Clock = std::chrono::steady_clock;

long long micros(const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; }

// A descriptor above the standard ones, so that the worker's dup2 onto 0, 1 and 2 never meets it.
int aboveStandard(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

}  // namespace

int workerSeconds(double countedMicros) {
  // A count that is no number, or below nothing, counts nothing; a day is past any picture.
  const double counted = std::isfinite(countedMicros) ? std::clamp(countedMicros, 0.0, 86400e6) : 0.0;
  return static_cast<int>(std::ceil(2 * counted / 1e6)) + 1;
}

QString workerProgram() {
  const QByteArray env = qgetenv("KALVIMO_PICTURE_WORKER");
  if (!env.isEmpty()) return QFile::decodeName(env);
  if (QCoreApplication::instance()) {
    const QFileInfo beside(QCoreApplication::applicationDirPath() + QStringLiteral("/kalvimo-pictures"));
    if (beside.isFile() && beside.isExecutable()) return beside.filePath();
  }
  return QStringLiteral(KALVIMO_PICTURE_WORKER_BUILT);
}

struct PictureWorkers::State {
  struct Slot {
    pid_t pid = -1;
    int fd = -1;
    std::optional<clockid_t> cpuClock;
    // The request it decodes: its place among the requests (-1: none), id and bound.
    int index = -1;
    quint64 id = 0;
    long long maxPixels = 0;
    QByteArray out;   // what is still to be sent of the request, from `sent` on
    QByteArray tail;  // the picture's bytes, sent after `out`
    qsizetype sent = 0;
    QByteArray in;
    std::optional<quint64> frame;  // the reply's whole length, once its header is read
    // Its processor time (at the system's pace) past which the window stops it itself, and the
    // processor time and moment it was last seen doing something.
    long long stopAtMicros = 0;
    long long lastCpuMicros = -1;
    Clock::time_point lastProgress;
    std::chrono::seconds stallAfter{0};
    bool stoppedForTime = false;

    bool running() const { return pid > 0; }
    bool busy() const { return index >= 0; }
    long long cpuMicros() const {
      timespec t{};
      if (!cpuClock || clock_gettime(*cpuClock, &t) != 0) return -1;
      return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
    }
  };

  Options options;
  int workers = 1;
  QByteArray program;
  std::vector<Slot> pool;
  quint64 nextId = 1;
  long long lastEndedMicros = 0;
  std::mutex mutex;
  std::atomic<std::thread::id> owner{};

  bool start(Slot& s);
  // Stops the worker of `s` (one that is ending already ends as it would), waits for it and notes its
  // processor time; its wait status.
  int end(Slot& s);
  // A worker that was not asked anything and has ended or said something on its own (after running
  // out of memory it ends by itself) is ended quietly: the next request starts a new one.
  void dropIfEnded(Slot& s);
  // Why the worker of `s` ended without an answer.  A worker whose socket has closed is ending
  // already (its files close as it exits), and one that closed it itself is of no more use: both are
  // stopped, so that waiting for one never holds the window.
  DecodeFailure endedWithout(Slot& s);
  void give(Slot& s, int index, const DecodeRequest& request);
  // Sends what is left of the request and reads what has come of the reply; the answer once the
  // worker has answered or ended.
  std::optional<DecodeResult> serve(Slot& s, short events);
  // The answer for a worker that has spent its processor time or stalled: it is stopped.
  std::optional<DecodeResult> watch(Slot& s);
  std::vector<DecodeResult> decodeAll(const std::vector<DecodeRequest>& requests, const DecodeProgress& progress);
};

bool PictureWorkers::State::start(Slot& s) {
  if (program.isEmpty() || access(program.constData(), X_OK) != 0) return false;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  const int parentEnd = pair[0];
  const int childEnd = aboveStandard(pair[1]);
  const int devNull = aboveStandard(open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (childEnd < 0 || devNull < 0) {
    for (int fd : {parentEnd, childEnd, devNull})
      if (fd >= 0) close(fd);
    return false;
  }
  // Everything the child needs is made before it is forked: between fork and exec only
  // async-signal-safe calls (the window's other threads may hold the allocator's locks).
  char testFlag[] = "--test-requests";
  char* argv[] = {program.data(), options.testRequests ? testFlag : nullptr, nullptr};
  const rlimit space{static_cast<rlim_t>(kWorkerAddressSpace), static_cast<rlim_t>(kWorkerAddressSpace)};
  const rlimit noCore{0, 0};
  sigset_t none;
  sigemptyset(&none);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // A worker dies with the program that started it (also when that one is killed).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (dup2(childEnd, 0) < 0 || dup2(childEnd, 1) < 0 || dup2(devNull, 2) < 0) _exit(127);
    if (!protocol::kAddressChecked) setrlimit(RLIMIT_AS, &space);
    setrlimit(RLIMIT_CORE, &noCore);
    // What the window blocked or ignored would stay so in the worker: its processor time's stop too.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGXCPU, SIG_DFL);
    execv(argv[0], argv);
    _exit(127);
  }
  close(childEnd);
  close(devNull);
  if (pid < 0) {
    close(parentEnd);
    return false;
  }
  fcntl(parentEnd, F_SETFL, fcntl(parentEnd, F_GETFL) | O_NONBLOCK);
  s = Slot{};
  s.pid = pid;
  s.fd = parentEnd;
  clockid_t clock;
  if (clock_getcpuclockid(pid, &clock) == 0) s.cpuClock = clock;
  return true;
}

int PictureWorkers::State::end(Slot& s) {
  kill(s.pid, SIGKILL);
  close(s.fd);
  int status = 0;
  rusage usage{};
  pid_t got;
  do got = wait4(s.pid, &status, 0, &usage);
  while (got < 0 && errno == EINTR);
  if (got == s.pid) lastEndedMicros = (micros(usage.ru_utime) + micros(usage.ru_stime)) / kCheckedBuildSlowdown;
  s = Slot{};
  return status;
}

void PictureWorkers::State::dropIfEnded(Slot& s) {
  if (!s.running() || s.busy()) return;
  pollfd p{s.fd, POLLIN, 0};
  if (poll(&p, 1, 0) > 0) end(s);
}

DecodeFailure PictureWorkers::State::endedWithout(Slot& s) {
  const bool stoppedForTime = s.stoppedForTime;
  const int status = end(s);
  if (stoppedForTime) return DecodeFailure::OutOfTime;
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGXCPU ? DecodeFailure::OutOfTime : DecodeFailure::Crashed;
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == protocol::kOutOfMemoryExit) return DecodeFailure::OutOfMemory;
    if (WEXITSTATUS(status) == 127) return DecodeFailure::NoWorker;
  }
  return DecodeFailure::Crashed;
}

void PictureWorkers::State::give(Slot& s, int index, const DecodeRequest& request) {
  s.index = index;
  s.id = nextId++;
  s.maxPixels = request.maxPixels;
  s.out = protocol::requestHead(s.id, request);
  s.tail = request.bytes;
  s.sent = 0;
  s.in.clear();
  s.frame.reset();
  // The worker bounds its own time from what it had spent, rounded up to a second: a second more
  // and the window stops it itself.
  const long long bound = static_cast<long long>(workerSeconds(request.countedMicros)) * kCheckedBuildSlowdown;
  const long long cpu = s.cpuMicros();
  s.stopAtMicros = cpu < 0 ? -1 : cpu + (bound + 2) * 1000000;
  s.lastCpuMicros = cpu;
  s.lastProgress = Clock::now();
  s.stallAfter = kStalledWorker + std::chrono::seconds(bound);
  s.stoppedForTime = false;
}

std::optional<DecodeResult> PictureWorkers::State::serve(Slot& s, short events) {
  bool moved = false;
  if ((events & POLLOUT) && s.sent < s.out.size()) {
    const ssize_t put = send(s.fd, s.out.constData() + s.sent, static_cast<size_t>(s.out.size() - s.sent),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      s.sent += put;
      moved = true;
      // The head sent, the picture's bytes follow as they are.
      if (s.sent == s.out.size()) {
        s.out = std::exchange(s.tail, QByteArray());
        s.sent = 0;
      }
    } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return std::unexpected(endedWithout(s));
    }
  }
  if (events & (POLLIN | POLLHUP | POLLERR)) {
    for (;;) {
      // The header first, then no more than the length it gave (checked before anything is kept).
      const qsizetype want = s.frame ? static_cast<qsizetype>(*s.frame) - s.in.size() : protocol::kHeaderBytes - s.in.size();
      const qsizetype chunk = std::min(want, kReadChunk);
      const qsizetype had = s.in.size();
      // Room as the bytes come, not as the header says: a header that lies about its length within
      // the request's bound takes no memory it does not send.
      if (s.in.capacity() < had + chunk)
        s.in.reserve(std::min(had + want, std::max(had + chunk, 2 * s.in.capacity())));
      s.in.resize(had + chunk);
      const ssize_t got = recv(s.fd, s.in.data() + had, static_cast<size_t>(chunk), MSG_DONTWAIT);
      s.in.resize(had + std::max<ssize_t>(got, 0));
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      if (got <= 0) return std::unexpected(endedWithout(s));
      moved = true;
      if (!s.frame && s.in.size() == protocol::kHeaderBytes) {
        const auto header = protocol::readHeader(s.in);
        if (!header || header->kind != protocol::Kind::Reply || header->bodyLength > protocol::maxReplyBody(s.maxPixels)) {
          end(s);
          return std::unexpected(DecodeFailure::BadReply);
        }
        s.frame = protocol::kHeaderBytes + header->bodyLength;
      }
      if (s.frame && static_cast<quint64>(s.in.size()) == *s.frame) {
        DecodeResult result = protocol::readReply(s.in, s.id, s.maxPixels);
        s.in = QByteArray();
        s.frame.reset();
        s.index = -1;
        // A worker that answers what was not asked is not asked again; one that ran out of memory ends
        // once it has said so, and is not waited for.
        if (!result && (result.error() == DecodeFailure::BadReply || result.error() == DecodeFailure::OutOfMemory))
          end(s);
        return result;
      }
    }
  }
  if (moved) s.lastProgress = Clock::now();
  return std::nullopt;
}

std::optional<DecodeResult> PictureWorkers::State::watch(Slot& s) {
  const long long cpu = s.cpuMicros();
  const Clock::time_point now = Clock::now();
  if (cpu >= 0 && s.stopAtMicros >= 0 && cpu > s.stopAtMicros) {
    // It let its own bound pass (SIGXCPU blocked or ignored by a decoder).
    s.stoppedForTime = true;
    return std::unexpected(endedWithout(s));
  }
  if (cpu != s.lastCpuMicros) {
    s.lastCpuMicros = cpu;
    // Without its processor time in sight, only what it sends shows that it works.
    if (cpu >= 0) s.lastProgress = now;
  }
  if (now - s.lastProgress > s.stallAfter) {
    s.stoppedForTime = true;
    return std::unexpected(endedWithout(s));
  }
  return std::nullopt;
}

std::vector<DecodeResult> PictureWorkers::State::decodeAll(const std::vector<DecodeRequest>& requests,
                                                          const DecodeProgress& progress) {
  const int total = static_cast<int>(requests.size());
  std::vector<std::optional<DecodeResult>> results(requests.size());
  int next = 0, done = 0;
  auto answered = [&](int index, DecodeResult r) {
    results[static_cast<size_t>(index)] = std::move(r);
    ++done;
  };
  while (done < total) {
    // Each free worker takes the next picture: those running first, then new ones.
    for (Slot& s : pool) dropIfEnded(s);
    for (bool fresh : {false, true})
      for (Slot& s : pool) {
        if (next >= total || s.busy() || s.running() == fresh) continue;
        if (fresh && !start(s)) {
          answered(next++, std::unexpected(DecodeFailure::NoWorker));
          continue;
        }
        give(s, next, requests[static_cast<size_t>(next)]);
        ++next;
      }
    std::vector<pollfd> polled;
    std::vector<Slot*> polledSlots;
    for (Slot& s : pool)
      if (s.busy()) {
        polled.push_back({s.fd, static_cast<short>(POLLIN | (s.sent < s.out.size() ? POLLOUT : 0)), 0});
        polledSlots.push_back(&s);
      }
    if (!polled.empty()) {
      const int ready = poll(polled.data(), polled.size(), kTickMs);
      if (ready < 0 && errno != EINTR) {
        // Nothing can be heard from the workers: their pictures are not decoded.
        for (Slot* s : polledSlots) {
          const int index = s->index;
          answered(index, std::unexpected(endedWithout(*s)));
        }
        continue;
      }
      for (size_t k = 0; k < polled.size(); ++k) {
        Slot& s = *polledSlots[k];
        const int index = s.index;
        std::optional<DecodeResult> r;
        if (ready > 0 && polled[k].revents) r = serve(s, polled[k].revents);
        if (!r && s.busy()) r = watch(s);
        if (r) answered(index, std::move(*r));
      }
    }
    if (progress) progress(done, total);
  }
  std::vector<DecodeResult> out;
  out.reserve(results.size());
  for (auto& r : results) out.push_back(std::move(*r));
  return out;
}

PictureWorkers::PictureWorkers(Options options) : state_(std::make_unique<State>()) {
  state_->options = options;
  const int wanted = options.workers > 0 ? options.workers : QThread::idealThreadCount();
  state_->workers = std::clamp(wanted, 1, kMaxWorkers);
  state_->program = QFile::encodeName(options.program.isEmpty() ? workerProgram() : options.program);
  state_->pool.resize(static_cast<size_t>(state_->workers));
}

PictureWorkers::~PictureWorkers() {
  for (State::Slot& s : state_->pool)
    if (s.running()) state_->end(s);
}

DecodeResult PictureWorkers::decode(const DecodeRequest& request) {
  return std::move(decodeAll({request}).front());
}

std::vector<DecodeResult> PictureWorkers::decodeAll(const std::vector<DecodeRequest>& requests,
                                                   const DecodeProgress& progress) {
  if (requests.empty()) return {};
  // Asked again from within its own progress (the window painting an event that decodes a picture):
  // the workers are busy with the first pictures, so a worker of its own decodes these.
  if (state_->owner.load() == std::this_thread::get_id()) {
    Options alone = state_->options;
    alone.workers = 1;
    alone.program = QFile::decodeName(state_->program);
    return PictureWorkers(alone).decodeAll(requests, progress);
  }
  std::lock_guard lock(state_->mutex);
  state_->owner = std::this_thread::get_id();
  struct Release {
    State& s;
    ~Release() { s.owner = std::thread::id(); }
  } release{*state_};
  return state_->decodeAll(requests, progress);
}

long long PictureWorkers::lastEndedWorkerMicros() const { return state_->lastEndedMicros; }

PictureWorkers& pictureWorkers() {
  static PictureWorkers workers;
  return workers;
}

}  // namespace kv::pictures
