#include "pictures/pictureworkers.h"

#include "core/processortime.h"
#include "pictures/pictureprotocol.h"
#include "pictures/workerwatch.h"
#include "worker/workerexit.h"
#include "worker/replyreader.h"
#include "worker/workerprocess.h"
#include "worker/workerwait.h"

#include <QFile>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>


namespace kv::pictures {

namespace {

// A worker with pictures to decode that sleeps for this long, while the window waits for it, is
// stopped: it waits on something that never comes, or sends its reply a trickle at a time.  What it
// sends meanwhile shows nothing: a byte now and then costs no work.
constexpr double kStalledMs = 3000;
// A worker sleeps where, over a span of the window's waiting, it ran or was ready to run (waiting for
// a processor the machine's other programs hold) less than this share of it.  One that decodes is
// ready to run all the time, however loaded the machine and however little of a processor it gets;
// one that waits on its input, or sleeps between bytes, is ready for a few microseconds now and then.
constexpr double kWorkingShare = 0.5;
// The span judged at once: long enough that a sleeping worker's wake-up (a trickle's byte, which
// under load may wait milliseconds for a processor) never makes it look at work.
constexpr double kJudgedMs = 250;
// A worker that sent this much of its reply in a span works, though it waited on the window to take
// it (blocked on a full socket while the window's own turn on a loaded processor had not come): a
// trickle's bytes are a handful a second.
constexpr qsizetype kFlowingBytes = 64 * 1024;
// The least and the most a worker's replies are read in one go.
constexpr qsizetype kLeastRead = 256 * 1024;
constexpr qsizetype kReadChunk = 1 << 20;
// How often pictures that come one by one are handed out at least, while more come.
constexpr auto kStepEvery = std::chrono::milliseconds(2);
// How stale the window's reading of a worker's processor time may be.  Each reading is a call into
// the system, and a page's ten thousand small pictures come back a few at a time: read at each, they
// cost the window a third of the paste.  A bound set from a reading this old is early by no more than
// the worker ran meanwhile, tens of milliseconds against the seconds it is given.
constexpr auto kCpuReadEvery = std::chrono::milliseconds(20);
// How long the window lets small answers gather before it looks again, and below how many bytes a
// look took they are small.
constexpr auto kGatherFor = std::chrono::milliseconds(1);
constexpr qsizetype kGatheredBytes = 64 * 1024;
// How often the progress is told: a few times a second, enough for the window to paint.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
// A worker is started for each this much counted decoding (microseconds of processor time), up to
// the most the machine takes at once: its start costs tens of milliseconds of processor time, which a
// few small pictures would never pay back, and decoders side by side slow one another (eight workers
// spent 1.4 times the processor time of four on twenty photos, and were done no sooner).
constexpr double kWorkPerWorker = 400e3;
// What a worker is sent at once before its first answer: pictures together up to this much counted
// decoding, this many and this many bytes.  A worker decodes them one after another without waiting
// for the window, and they come back together; a large picture goes alone, so that the work is
// shared out among the workers.
constexpr double kBatchMicros = 20e3;
constexpr std::size_t kBatchPictures = 256;
constexpr qsizetype kBatchBytes = 4 << 20;

using Clock = std::chrono::steady_clock;

DecodeFailure failureOf(worker::WorkerEnd end) {
  switch (end) {
    case worker::WorkerEnd::OutOfTime: return DecodeFailure::OutOfTime;
    case worker::WorkerEnd::OutOfMemory: return DecodeFailure::OutOfMemory;
    case worker::WorkerEnd::NoStart: return DecodeFailure::NoWorker;
    case worker::WorkerEnd::Nonsense: return DecodeFailure::BadReply;
    case worker::WorkerEnd::Crashed: break;
  }
  return DecodeFailure::Crashed;
}

}  // namespace

QString workerProgram() {
  return worker::findWorkerProgram("KALVIMO_PICTURE_WORKER", QStringLiteral("kalvimo-pictures"),
                           QStringLiteral(KALVIMO_PICTURE_WORKER_BUILT));
}

struct PictureWorkers::State {
  // A request given to a worker and not yet answered.
  struct Given {
    int index;  // its place among the requests
    quint64 id;
    protocol::ReplyBound bound;
    double counted;
    qsizetype bytes;
  };
  // A worker (none: pid -1) and what it was given.
  struct Slot : worker::WorkerProcess {
    // What it was given, in the order it answers: the first is the one it decodes.
    std::deque<Given> given;
    double givenMicros = 0;
    qsizetype givenBytes = 0;
    // What is still to be sent of its requests (each head, then the picture's bytes as they are),
    // from `sent` on in the first.
    std::deque<QByteArray> out;
    qsizetype sent = 0;
    // Its replies as they come.
    worker::ReplyReader replies{kLeastRead, kReadChunk};
    // The processor time past which the window stops it itself, for the picture it decodes.
    long long stopAtMicros = -1;
    // What it had run or waited to run when last judged, the window's waiting since then, and how
    // long it has slept in the spans judged since its picture began.
    long long lastRanMicros = -1;
    double judgedMs = 0;
    qsizetype receivedBytes = 0;
    double idleMs = 0;
    bool stoppedForTime = false;
    // Its processor time as last read, and when (see kCpuReadEvery).
    long long seenCpuMicros = -1;
    Clock::time_point seenAt;

    bool busy() const { return !given.empty(); }
    // The processor time it ran or waited for; where the system does not say, the time it ran.
    long long ranMicros() const {
      const long long ran = ranOrWaitedToRunMicros(pid);
      return ran >= 0 ? ran : cpuMicros();
    }
  };
  // The pictures of one decodeAll or Batch: those asked for so far, their results, and those waiting
  // for a worker.
  struct Run {
    std::vector<DecodeRequest> requests;
    std::vector<std::optional<DecodeResult>> results;
    std::deque<int> waiting;
    int done = 0;
    double counted = 0;
    Clock::time_point stepped;  // when pictures were last handed out as they came
    std::size_t addedSinceStep = 0;  // and how many were asked for since
    qsizetype stepBytes = 0;  // the bytes of replies the last step read
    void answer(int index, DecodeResult r) {
      results[static_cast<size_t>(index)] = std::move(r);
      ++done;
    }
  };

  Options options;
  int workers = 1;
  QByteArray program;
  std::vector<Slot> pool;
  quint64 nextId = 1;
  long long lastEndedMicros = 0;
  int started = 0;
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
  // The worker of `s` is ended: the picture it decoded fails for `why` (none: for why it ended), and
  // those it was given after it wait for another worker.
  void lose(Slot& s, std::optional<DecodeFailure> why, Run& run);
  // The picture it decodes now starts: its bound of processor time is set from its count.
  void begin(Slot& s);
  // The processor time of the worker of `s`, read again where the last reading is older than
  // kCpuReadEvery; -1 where the system does not say.
  static long long cpuOf(Slot& s);
  void give(Slot& s, int index, const DecodeRequest& request);
  // Gives `s` the next waiting requests: at least one, more while they are small together.
  void fill(Slot& s, Run& run);
  // Sends what it can of the requests and reads what has come of the replies, answering each reply
  // that is whole.
  void serve(Slot& s, short events, Run& run);
  // Takes every whole reply read so far; false when the worker was ended for one.
  bool takeReplies(Slot& s, Run& run);
  // Stops a worker that has spent its processor time, or waited `waitedMs` without spending any.
  void watch(Slot& s, double waitedMs, Run& run);
  // Hands out waiting pictures, waits up to `timeoutMs` for the workers (-1: until one of them is
  // ready, or a worker is due to be judged) and takes what they sent.
  void step(Run& run, int timeoutMs);
  void add(Run& run, DecodeRequest request);
  // Waits for every picture of `run`; their results, and `run` empty again.
  std::vector<DecodeResult> finish(Run& run, const DecodeProgress& progress);
  // Gives up the pictures of `run` that are not done.
  void abandon(Run& run);
};

bool PictureWorkers::State::start(Slot& s) {
  const auto spawned = worker::spawnWorker(program, options.testRequests);
  if (!spawned) return false;
  ++started;
  s = Slot{};
  static_cast<worker::WorkerProcess&>(s) = *spawned;
  return true;
}

int PictureWorkers::State::end(Slot& s) {
  const worker::Ended ended = worker::stopWorker(s);
  if (ended.cpuMicros >= 0) lastEndedMicros = ended.cpuMicros / kCheckedBuildSlowdown;
  s = Slot{};
  return ended.status;
}

void PictureWorkers::State::dropIfEnded(Slot& s) {
  if (!s.busy() && worker::endedOrSpoke(s)) end(s);
}

DecodeFailure PictureWorkers::State::endedWithout(Slot& s) {
  const bool stoppedForTime = s.stoppedForTime;
  return failureOf(worker::endCause(end(s), stoppedForTime));
}

void PictureWorkers::State::lose(Slot& s, std::optional<DecodeFailure> why, Run& run) {
  const std::deque<Given> given = std::move(s.given);
  s.given.clear();
  if (why) end(s);
  const DecodeFailure failure = why ? *why : endedWithout(s);
  if (given.empty()) return;
  // The others first again, in their order.
  for (auto it = given.rbegin(); it != std::prev(given.rend()); ++it) run.waiting.push_front(it->index);
  run.answer(given.front().index, std::unexpected(failure));
}

void PictureWorkers::State::begin(Slot& s) {
  // The worker bounds its own time from what it had spent, rounded up to a second: two seconds more
  // and the window stops it itself.
  const long long bound = static_cast<long long>(workerSeconds(s.given.front().counted)) * kCheckedBuildSlowdown;
  const long long cpu = cpuOf(s);
  s.stopAtMicros = cpu < 0 ? -1 : cpu + (bound + 2) * 1000000;
  s.idleMs = 0;
  s.stoppedForTime = false;
}

long long PictureWorkers::State::cpuOf(Slot& s) {
  const Clock::time_point now = Clock::now();
  if (s.seenCpuMicros < 0 || now - s.seenAt >= kCpuReadEvery) {
    s.seenCpuMicros = s.cpuMicros();
    s.seenAt = now;
  }
  return s.seenCpuMicros;
}

void PictureWorkers::State::give(Slot& s, int index, const DecodeRequest& request) {
  const Given g{index, nextId++, protocol::replyBound(request), request.countedMicros, request.bytes.size()};
  s.out.push_back(protocol::requestHead(g.id, request));
  if (!request.bytes.isEmpty()) s.out.push_back(request.bytes);
  s.given.push_back(g);
  s.givenMicros += g.counted;
  s.givenBytes += g.bytes;
  if (s.given.size() > 1) return;
  // Idle until now: its judging starts afresh.
  begin(s);
  s.lastRanMicros = s.ranMicros();
  s.judgedMs = 0;
  s.receivedBytes = 0;
}

void PictureWorkers::State::fill(Slot& s, Run& run) {
  while (!run.waiting.empty()) {
    const DecodeRequest& r = run.requests[static_cast<std::size_t>(run.waiting.front())];
    if (s.busy() && (s.given.size() >= kBatchPictures || s.givenMicros + r.countedMicros > kBatchMicros ||
                     s.givenBytes + r.bytes.size() > kBatchBytes))
      return;
    give(s, run.waiting.front(), r);
    run.waiting.pop_front();
  }
}

bool PictureWorkers::State::takeReplies(Slot& s, Run& run) {
  while (s.busy()) {
    const Given& g = s.given.front();
    // Its header first, checked before anything more of it is kept.
    const auto frame = s.replies.next([&g](QByteArrayView head) -> std::optional<quint64> {
      const auto header = protocol::readHeader(head);
      if (!header || header->kind != protocol::Kind::Reply || header->bodyLength > protocol::maxReplyBody(g.bound))
        return std::nullopt;
      return header->bodyLength;
    });
    if (frame == worker::ReplyReader::Frame::Bad) {
      lose(s, DecodeFailure::BadReply, run);
      return false;
    }
    if (frame == worker::ReplyReader::Frame::NotWhole) return true;
    DecodeResult result = protocol::readReply(s.replies.frame(), g.id, g.bound);
    s.replies.pass();
    // A worker that answers what was not asked is not asked again; one that ran out of memory ends
    // once it has said so, and is not waited for.
    if (!result && (result.error() == DecodeFailure::BadReply || result.error() == DecodeFailure::OutOfMemory)) {
      lose(s, result.error(), run);
      return false;
    }
    const int index = g.index;
    s.givenMicros -= g.counted;
    s.givenBytes -= g.bytes;
    s.given.pop_front();
    if (s.busy()) begin(s);
    run.answer(index, std::move(result));
  }
  // Nothing more was asked of it: anything else it sends is not an answer.
  if (s.replies.unread() > 0) {
    end(s);
    return false;
  }
  s.replies.restart();
  return true;
}

void PictureWorkers::State::serve(Slot& s, short events, Run& run) {
  bool moved = false, unsent = false;
  // All the waiting pieces the socket takes, in calls of as many as one takes: a worker given small
  // pictures two pieces each would otherwise hear of only 32 a wake, and wait on the window for more
  // (ten thousand small pictures cost the window a wake for each 40, whatever the pause between).
  while ((events & POLLOUT) && !s.out.empty()) {
    std::array<iovec, 64> pieces{};
    std::size_t n = 0;
    for (std::size_t k = 0; k < s.out.size() && n < pieces.size(); ++k) {
      const qsizetype from = k == 0 ? s.sent : 0;
      pieces[n++] = {const_cast<char*>(s.out[k].constData()) + from, static_cast<size_t>(s.out[k].size() - from)};
    }
    msghdr message{};
    message.msg_iov = pieces.data();
    message.msg_iovlen = n;
    ssize_t put = sendmsg(s.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      moved = true;
      while (put > 0) {
        const qsizetype left = s.out.front().size() - s.sent;
        if (put < left) {
          s.sent += put;
          break;
        }
        put -= left;
        s.out.pop_front();
        s.sent = 0;
      }
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      // It has ended (crashed on a picture, with more of the batch still to send): the replies it
      // sent before are taken first, and its end is known once they are.  Were it lost here, the
      // picture whose reply lies unread would be blamed for the crash of the next.
      s.out.clear();
      s.sent = 0;
      events |= POLLIN;
      unsent = true;
    }
    break;
  }
  if (events & (POLLIN | POLLHUP | POLLERR)) {
    // A read that took less than it asked for took all there was: the next is left to the next wake,
    // not asked of the system only to hear that nothing more has come.
    bool drained = false;
    for (;;) {
      if (!takeReplies(s, run) || !s.busy()) return;
      if (drained) break;
      // No more than the rest of the reply being read (its length checked), and never less than
      // kLeastRead, so that many small replies come in one go.
      const worker::ReplyReader::Got got = s.replies.readFrom(s.fd);
      // Nothing more to read while its requests can no more be sent: it is lost all the same.
      if (got.read == worker::ReplyReader::Read::NotYet && !unsent) break;
      if (got.read != worker::ReplyReader::Read::Some) {
        lose(s, std::nullopt, run);
        return;
      }
      moved = true;
      s.receivedBytes += got.bytes;
      run.stepBytes += got.bytes;
      drained = got.bytes < got.asked && !unsent;
    }
  }
  // Without its processor time in sight, only what it sends shows that it works.
  if (moved && !s.cpuClock) s.idleMs = 0;
}

void PictureWorkers::State::watch(Slot& s, double waitedMs, Run& run) {
  const long long cpu = cpuOf(s);
  if (cpu >= 0 && s.stopAtMicros >= 0 && cpu > s.stopAtMicros) {
    // It let its own bound pass (SIGXCPU blocked or ignored by a decoder).
    s.stoppedForTime = true;
    lose(s, std::nullopt, run);
    return;
  }
  // Judged a span at a time: whether it ran or was ready to run for a good share of it.
  s.judgedMs += waitedMs;
  if (s.judgedMs < kJudgedMs) return;
  const long long ran = s.ranMicros();
  const bool worked =
      (ran >= 0 && s.lastRanMicros >= 0 && static_cast<double>(ran - s.lastRanMicros) / 1000 >= kWorkingShare * s.judgedMs) ||
      s.receivedBytes >= kFlowingBytes;
  if (worked) s.idleMs = 0;
  else s.idleMs += s.judgedMs;
  s.lastRanMicros = ran;
  s.judgedMs = 0;
  s.receivedBytes = 0;
  if (s.idleMs > kStalledMs * kCheckedBuildSlowdown) {
    s.stoppedForTime = true;
    lose(s, std::nullopt, run);
  }
}

void PictureWorkers::State::step(Run& run, int timeoutMs) {
  run.stepBytes = 0;
  // As many workers as the counted work so far pays for; those running already cost nothing more.
  int running = 0;
  for (const Slot& s : pool) running += s.running() ? 1 : 0;
  const int paidFor = static_cast<int>(std::min<double>(workers, std::ceil(run.counted / kWorkPerWorker)));
  const int allowed = std::max({1, paidFor, running});
  // Each worker that has room takes the next pictures: those running first, then new ones.
  for (bool fresh : {false, true})
    for (Slot& s : pool) {
      if (run.waiting.empty()) break;
      if (!fresh && s.running() && !s.busy()) dropIfEnded(s);
      if (s.running() == fresh) continue;
      if (fresh) {
        if (running >= allowed) break;
        if (!start(s)) {
          run.answer(run.waiting.front(), std::unexpected(DecodeFailure::NoWorker));
          run.waiting.pop_front();
          continue;
        }
        ++running;
      }
      fill(s, run);
    }
  std::vector<pollfd> polled;
  std::vector<Slot*> polledSlots;
  for (Slot& s : pool)
    if (s.busy()) {
      polled.push_back({s.fd, static_cast<short>(POLLIN | (s.out.empty() ? 0 : POLLOUT)), 0});
      polledSlots.push_back(&s);
    }
  if (polled.empty()) return;
  // Woken by the workers' sockets; by the clock only where a worker is due to be judged, or could at
  // the earliest have spent its time up to the window's stop.
  int waitMs = timeoutMs;
  if (waitMs != 0)
    for (Slot* s : polledSlots) {
      long long due = std::max(1LL, static_cast<long long>(std::ceil(kJudgedMs - s->judgedMs)));
      if (const long long cpu = cpuOf(*s); cpu >= 0 && s->stopAtMicros >= 0)
        due = std::min(due, std::max(1LL, (s->stopAtMicros - cpu) / 1000 + 1));
      waitMs = waitMs < 0 ? static_cast<int>(due) : std::min(waitMs, static_cast<int>(due));
    }
  const Clock::time_point before = Clock::now();
  const int ready = worker::SocketWait(worker::SocketWait::Events::Leave).wait(polled, waitMs);
  const double waitedMs =
      waitMs != 0 ? std::chrono::duration<double, std::milli>(Clock::now() - before).count() : 0.0;
  if (ready < 0) {
    // Nothing can be heard from the workers: their pictures are not decoded.
    for (Slot* s : polledSlots) lose(*s, std::nullopt, run);
    return;
  }
  for (size_t k = 0; k < polled.size(); ++k) {
    Slot& s = *polledSlots[k];
    if (ready > 0 && polled[k].revents) serve(s, polled[k].revents, run);
    if (s.busy()) watch(s, waitedMs, run);
  }
}

void PictureWorkers::State::add(Run& run, DecodeRequest request) {
  run.counted += std::max(0.0, request.countedMicros);
  run.waiting.push_back(static_cast<int>(run.requests.size()));
  run.requests.push_back(std::move(request));
  run.results.emplace_back();
}

std::vector<DecodeResult> PictureWorkers::State::finish(Run& run, const DecodeProgress& progress) {
  const int total = static_cast<int>(run.requests.size());
  Clock::time_point told = Clock::now();
  while (run.done < total) {
    // The progress at its time; else the workers' sockets alone wake the wait.
    const long long untilTold =
        std::chrono::duration_cast<std::chrono::milliseconds>(told + kProgressEvery - Clock::now()).count();
    const int before = run.done;
    step(run, progress ? static_cast<int>(std::max(1LL, untilTold)) : -1);
    // Small pictures answered one by one as fast as a worker decodes them would wake the window for
    // each (ten thousand wakes for a page's ten thousand small pictures, a third of its paste): while
    // answers come small, the window looks again only after a moment and takes what came meanwhile
    // in one go.  Not while a large reply flows: its worker waits on the window to take each part.
    if (run.done > before && run.done < total && run.stepBytes < kGatheredBytes) std::this_thread::sleep_for(kGatherFor);
    if (progress && Clock::now() - told >= kProgressEvery) {
      progress(run.done, total);
      told = Clock::now();
    }
  }
  if (progress) progress(run.done, total);
  std::vector<DecodeResult> out;
  out.reserve(run.results.size());
  for (auto& r : run.results) out.push_back(std::move(*r));
  run = Run{};
  return out;
}

void PictureWorkers::State::abandon(Run& run) {
  // What its workers are still decoding would come back to the next run: they are stopped.
  for (Slot& s : pool)
    if (s.busy()) end(s);
  run = Run{};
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

void PictureWorkers::prepare() {
  State& s = *state_;
  // Pictures being decoded have their workers already.
  if (s.owner.load() == std::this_thread::get_id()) return;
  std::unique_lock lock(s.mutex, std::try_to_lock);
  if (!lock) return;
  for (State::Slot& slot : s.pool) {
    if (slot.running()) s.dropIfEnded(slot);
    if (slot.running()) return;
  }
  s.start(s.pool.front());
}

DecodeResult PictureWorkers::decode(const DecodeRequest& request, const DecodeProgress& progress) {
  return std::move(decodeAll({request}, progress).front());
}

struct PictureWorkers::Batch::Taken {
  std::unique_ptr<PictureWorkers> own;  // a worker of its own, asked again from within a progress
  State* state = nullptr;
  std::unique_lock<std::mutex> lock;
  State::Run run;
};

PictureWorkers::Batch::Batch(PictureWorkers& workers) : taken_(std::make_unique<Taken>()) {
  State& s = *workers.state_;
  // Asked again from within its own progress (the window painting an event that decodes a picture):
  // the workers are busy with the first pictures, so a worker of its own decodes these.
  if (s.owner.load() == std::this_thread::get_id()) {
    Options alone = s.options;
    alone.workers = 1;
    alone.program = QFile::decodeName(s.program);
    taken_->own = std::make_unique<PictureWorkers>(alone);
    taken_->state = taken_->own->state_.get();
    return;
  }
  taken_->lock = std::unique_lock(s.mutex);
  s.owner = std::this_thread::get_id();
  taken_->state = &s;
}

PictureWorkers::Batch::~Batch() {
  taken_->state->abandon(taken_->run);
  if (taken_->lock) taken_->state->owner = std::thread::id();
}

void PictureWorkers::Batch::add(DecodeRequest request) {
  State::Run& run = taken_->run;
  taken_->state->add(run, std::move(request));
  // What is ready is handed out and taken without waiting, so that the workers decode while the
  // caller goes on: at once for a picture that is work enough alone, else once a few more were asked
  // for or a moment has passed.  Not once a picture while the workers are full: pictures asked for
  // faster than they decode wait in the run, and a step each would cost the window a round of its
  // workers' sockets a picture (ten thousand small pictures of a page, a third of its paste).
  const Clock::time_point now = Clock::now();
  if (run.requests.back().countedMicros >= kBatchMicros || ++run.addedSinceStep >= 32 || now - run.stepped >= kStepEvery) {
    taken_->state->step(run, 0);
    run.stepped = now;
    run.addedSinceStep = 0;
  }
}

std::vector<DecodeResult> PictureWorkers::Batch::finish(const DecodeProgress& progress) {
  return taken_->state->finish(taken_->run, progress);
}

std::vector<DecodeResult> PictureWorkers::decodeAll(const std::vector<DecodeRequest>& requests,
                                                   const DecodeProgress& progress) {
  if (requests.empty()) return {};
  Batch batch(*this);
  for (const DecodeRequest& r : requests) batch.add(r);
  return batch.finish(progress);
}

long long PictureWorkers::lastEndedWorkerMicros() const { return state_->lastEndedMicros; }

int PictureWorkers::workersStarted() const { return state_->started; }

std::vector<int> PictureWorkers::runningWorkers() const {
  std::vector<int> out;
  for (const State::Slot& s : state_->pool)
    if (s.running()) out.push_back(static_cast<int>(s.pid));
  return out;
}

PictureWorkers& pictureWorkers() {
  static PictureWorkers workers;
  return workers;
}

}  // namespace kv::pictures
