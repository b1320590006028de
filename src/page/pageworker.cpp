#include "page/pageworker.h"

#include "core/processortime.h"
#include "page/pageprotocol.h"
#include "worker/workerexit.h"
#include "worker/workerprocess.h"
#include "worker/workerwait.h"

#include <QFile>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>


namespace kv::page {

namespace {

// The wait is told first at kLookAtMs[0] (a page parsed sooner shows no wait, and its dialog is never
// made) and once more at kLookAtMs[1], so that a dialog shown from half a second on shows whether or
// not anything else happened meanwhile; after that at each thing the window's event loop handled (her
// 取消, a timer, a window's close): a wait on a worker that works for seconds costs the window nothing
// between.  While the worker's bytes flow, no more often than kLookEvery.
constexpr std::array<int, 2> kLookAtMs{25, 450};
constexpr auto kLookEvery = std::chrono::milliseconds(25);
// The most a reply's RTF may be: a document of kMaxDocumentChars characters, each in a run of its
// own format, is written in far less.  A reply past it is a page past what a document keeps.
constexpr quint64 kMaxReplyBytes = 256ULL * 1024 * 1024;
// What the window reads of a reply at once.
constexpr qsizetype kReadChunk = 1 << 20;

PageFault faultOf(worker::WorkerEnd end) {
  switch (end) {
    case worker::WorkerEnd::OutOfTime: return PageFault::TooSlow;
    case worker::WorkerEnd::OutOfMemory: return PageFault::TooLarge;
    case worker::WorkerEnd::NoStart: return PageFault::NoWorker;
    case worker::WorkerEnd::Nonsense: return PageFault::BadReply;
    case worker::WorkerEnd::Crashed: break;
  }
  return PageFault::Crashed;
}

}  // namespace

QString pageWorkerProgram() {
  return worker::findWorkerProgram("KALVIMO_PAGE_WORKER", QStringLiteral("kalvimo-page"),
                                         QStringLiteral(KALVIMO_PAGE_WORKER_BUILT));
}

struct PageWorker::State {
  Options options;
  QByteArray program;
  worker::WorkerProcess process;
  int started = 0;
  bool busy = false;
  // The processor time the worker had spent when the page now parsed was sent, and what the last
  // page took of it.
  long long before = 0;
  long long lastMicros = 0;

  bool running() const { return process.running(); }

  bool start() {
    const auto spawned = worker::spawnWorker(program, options.testRequests);
    if (!spawned) return false;
    ++started;
    process = *spawned;
    return true;
  }

  // Stops the worker (one ending already ends as it would) and waits for it: its wait status.
  int end() {
    const worker::Ended ended = worker::stopWorker(process);
    if (ended.cpuMicros >= 0 && busy) lastMicros = ended.cpuMicros - before;
    return ended.status;
  }

  // Why the worker ended without an answer.
  PageFault endedWithout(bool outOfTime) { return faultOf(worker::endCause(end(), outOfTime)); }

  // A kept worker that has ended meanwhile, or says something unasked, is let go.
  void dropIfEnded() {
    if (worker::endedOrSpoke(process)) end();
  }

  std::expected<PageAnswer, PageFault> parse(const QString& html, const QFont& font, const PageLook& look);
};

std::expected<PageAnswer, PageFault> PageWorker::State::parse(const QString& html, const QFont& font,
                                                              const PageLook& look) {
  dropIfEnded();
  if (!running() && !start()) return std::unexpected(PageFault::NoWorker);
  const QString fontName = font.toString();
  const quint32 fontUnits = static_cast<quint32>(fontName.size());
  QByteArray lead(4, '\0');
  qToLittleEndian<quint32>(fontUnits, lead.data());
  lead.append(reinterpret_cast<const char*>(fontName.utf16()), fontName.size() * 2);
  const QByteArrayView page(reinterpret_cast<const char*>(html.utf16()), html.size() * 2);
  const quint64 body = static_cast<quint64>(lead.size() + page.size());
  if (body > protocol::kMaxRequestBody) return std::unexpected(PageFault::TooLarge);
  // What is still to be sent, in order, from `sent` on in the first.
  const QByteArray head = protocol::header(protocol::Kind::Request, body);
  const std::array<QByteArrayView, 3> out{QByteArrayView(head), QByteArrayView(lead), page};
  std::size_t piece = 0;
  qsizetype sent = 0;
  // The worker's own bound is its processor time's soft limit; two seconds past it the window stops
  // it itself (a parse that let SIGXCPU pass).
  const long long startedAt = process.cpuMicros();
  before = std::max(0LL, startedAt);
  const long long stopAt =
      startedAt < 0 ? -1 : startedAt + (kPageParseSeconds * kCheckedBuildSlowdown + 2) * 1000000LL;
  QByteArray in;
  std::optional<protocol::Header> reply;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begun = Clock::now();
  Clock::time_point looked = begun;
  std::size_t scheduled = 0;  // the looks of kLookAtMs told so far
  worker::SocketWait wait;
  for (;;) {
    const int fd = process.fd;
    // Woken by the worker's socket or the window's events; by the clock only for the looks at their
    // times, and where the worker could at the earliest have spent its time up to the window's stop.
    const auto elapsedMs = [&begun] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count();
    };
    int timeoutMs = -1;
    if (look && scheduled < kLookAtMs.size())
      timeoutMs = static_cast<int>(std::max<long long>(0, kLookAtMs[scheduled] - elapsedMs()));
    if (stopAt >= 0) {
      const long long cpu = process.cpuMicros();
      if (cpu > stopAt) return std::unexpected(endedWithout(true));
      const int left = static_cast<int>(std::min<long long>((stopAt - cpu) / 1000 + 1, 60000));
      timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
    }
    pollfd p{fd, static_cast<short>(POLLIN | (piece < out.size() ? POLLOUT : 0)), 0};
    const int ready = wait.wait({&p, 1}, timeoutMs);
    if (ready < 0) return std::unexpected(endedWithout(false));
    bool flowed = false;
    if (ready > 0 && (p.revents & POLLOUT) && piece < out.size()) {
      const QByteArrayView at = out[piece].sliced(sent);
      const ssize_t put = send(fd, at.data(), static_cast<size_t>(at.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (put > 0) {
        flowed = true;
        sent += put;
        if (sent == out[piece].size()) {
          ++piece;
          sent = 0;
        }
      } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // It has ended before taking the whole page: why shows once its end is read.
        piece = out.size();
      }
    }
    if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
      for (;;) {
        const qsizetype want = reply ? std::min<qsizetype>(kReadChunk, protocol::kHeaderBytes +
                                                                           static_cast<qsizetype>(reply->length) - in.size())
                                     : protocol::kHeaderBytes - in.size();
        if (want <= 0) break;
        const qsizetype had = in.size();
        in.resize(had + want);
        const ssize_t got = recv(fd, in.data() + had, static_cast<size_t>(want), MSG_DONTWAIT);
        in.resize(had + std::max<ssize_t>(got, 0));
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        if (got <= 0) return std::unexpected(endedWithout(false));
        flowed = true;
        if (!reply && in.size() == protocol::kHeaderBytes) {
          // The header first, checked before anything more of the reply is kept.
          reply = protocol::readHeader(in);
          const bool fits = reply && ((reply->kind == protocol::Kind::Rtf && reply->length <= kMaxReplyBytes) ||
                                      (reply->kind == protocol::Kind::Fault && reply->length == 4));
          if (!fits) {
            end();
            return std::unexpected(PageFault::BadReply);
          }
          // Answered before the whole page was taken: no answer to this page.
          if (piece < out.size()) {
            end();
            return std::unexpected(PageFault::BadReply);
          }
          in.reserve(protocol::kHeaderBytes + static_cast<qsizetype>(reply->length));
        }
        if (reply && in.size() == protocol::kHeaderBytes + static_cast<qsizetype>(reply->length)) {
          in.remove(0, protocol::kHeaderBytes);
          lastMicros = process.cpuMicros() - before;
          if (reply->kind == protocol::Kind::Fault) {
            if (qFromLittleEndian<quint32>(in.constData()) == static_cast<quint32>(protocol::Fault::TooMuchText))
              return std::unexpected(PageFault::TooMuchText);
            end();
            return std::unexpected(PageFault::BadReply);
          }
          auto answer = answerFromBytes(std::move(in));
          if (!answer) {
            end();
            return std::unexpected(PageFault::BadReply);
          }
          return *std::move(answer);
        }
      }
    }
    if (look) {
      // At its times; then at once after anything but the worker's bytes (her 取消 among the window's
      // events), and while they flow, every kLookEvery.
      const Clock::time_point now = Clock::now();
      bool due = scheduled > 0 && (!flowed || now - looked >= kLookEvery);
      for (; scheduled < kLookAtMs.size() && elapsedMs() >= kLookAtMs[scheduled]; ++scheduled) due = true;
      if (due) {
        looked = now;
        if (!look()) {
          end();
          return std::unexpected(PageFault::Cancelled);
        }
      }
    }
  }
}

PageWorker::PageWorker(Options options) : state_(std::make_unique<State>()) {
  state_->options = options;
  state_->program = QFile::encodeName(options.program.isEmpty() ? pageWorkerProgram() : options.program);
}

PageWorker::~PageWorker() { state_->end(); }

void PageWorker::prepare() {
  if (state_->busy) return;
  state_->dropIfEnded();
  if (!state_->running()) state_->start();
}

void PageWorker::release() {
  if (!state_->busy) (void)state_->end();
}

std::expected<PageAnswer, PageFault> PageWorker::parse(const QString& html, const QFont& font, const PageLook& look) {
  // Asked again while it works (a paste from within the first one's wait): a worker of its own.
  if (state_->busy) {
    Options alone = state_->options;
    alone.program = QFile::decodeName(state_->program);
    PageWorker other(alone);
    return other.parse(html, font, look);
  }
  state_->busy = true;
  auto result = state_->parse(html, font, look);
  state_->busy = false;
  return result;
}

int PageWorker::runningWorker() const { return state_->running() ? static_cast<int>(state_->process.pid) : -1; }

int PageWorker::workersStarted() const { return state_->started; }

long long PageWorker::lastParseMicros() const { return state_->lastMicros; }

PageWorker& pageWorker() {
  static PageWorker worker;
  return worker;
}

}  // namespace kv::page
