#include "page/pageworker.h"

#include "core/processortime.h"
#include "page/pageprotocol.h"
#include "worker/replyreader.h"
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
  int asked = 0;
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

  // One page's exchange with the worker: the request still to be sent, the reply as it comes.
  struct Exchange;
  // Sends what the socket takes now of what is still to be sent.
  void send(Exchange& x);
  // Reads what the socket holds now: the answer once it is whole, a fault, or nothing yet.
  std::optional<std::expected<PageAnswer, PageFault>> receive(Exchange& x);
  // The answer read whole: the page's document, or why not.
  std::expected<PageAnswer, PageFault> answered(QByteArray in, const protocol::Header& reply);
};

struct PageWorker::State::Exchange {
  // What is still to be sent, in order, from `sent` on in the `piece`th.
  QByteArray head;
  QByteArray lead;
  QByteArrayView page;
  std::array<QByteArrayView, 3> out;
  std::size_t piece = 0;
  qsizetype sent = 0;
  bool allSent() const { return piece >= out.size(); }
  // The reply as it comes: never more than the rest of it at once.
  worker::ReplyReader in{0, kReadChunk};
  std::optional<protocol::Header> reply;
};

std::expected<PageAnswer, PageFault> PageWorker::State::parse(const QString& html, const QFont& font,
                                                              const PageLook& look) {
  dropIfEnded();
  if (!running() && !start()) return std::unexpected(PageFault::NoWorker);
  const QString fontName = font.toString();
  Exchange x;
  x.lead = QByteArray(4, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(fontName.size()), x.lead.data());
  x.lead.append(reinterpret_cast<const char*>(fontName.utf16()), fontName.size() * 2);
  x.page = QByteArrayView(reinterpret_cast<const char*>(html.utf16()), html.size() * 2);
  const quint64 body = static_cast<quint64>(x.lead.size() + x.page.size());
  if (body > protocol::kMaxRequestBody) return std::unexpected(PageFault::TooLarge);
  x.head = protocol::header(protocol::Kind::Request, body);
  x.out = {QByteArrayView(x.head), QByteArrayView(x.lead), x.page};
  // The worker's own bound is its processor time's soft limit; two seconds past it the window stops
  // it itself (a parse that let SIGXCPU pass).
  const long long startedAt = process.cpuMicros();
  before = std::max(0LL, startedAt);
  const long long stopAt =
      startedAt < 0 ? -1 : startedAt + (kPageParseSeconds * kCheckedBuildSlowdown + 2) * 1000000LL;
  using Clock = std::chrono::steady_clock;
  // The wait is told at its first look (a page parsed sooner shows no wait, and its dialog is never
  // made), then only when something woke it (her 取消, a window's close): a wait on a worker that works
  // for seconds costs the window nothing between, whatever the window paints meanwhile.
  const Clock::time_point firstLook = Clock::now() + worker::kFirstLook;
  bool looked = false;
  unsigned long seenWakes = worker::wakesSoFar();
  worker::SocketWait wait;
  for (;;) {
    // Woken by the worker's socket or her ending the wait; by the clock only for the first look, and
    // where the worker could at the earliest have spent its time up to the window's stop.
    int timeoutMs = -1;
    if (look && !looked)
      timeoutMs = static_cast<int>(std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(firstLook - Clock::now()).count() + 1));
    if (stopAt >= 0) {
      const long long cpu = process.cpuMicros();
      if (cpu > stopAt) return std::unexpected(endedWithout(true));
      const int left = static_cast<int>(std::min<long long>((stopAt - cpu) / 1000 + 1, 60000));
      timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
    }
    pollfd p{process.fd, static_cast<short>(POLLIN | (x.allSent() ? 0 : POLLOUT)), 0};
    const int ready = wait.wait({&p, 1}, timeoutMs);
    if (ready < 0) return std::unexpected(endedWithout(false));
    if (ready > 0 && (p.revents & POLLOUT) && !x.allSent()) send(x);
    if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)))
      if (auto done = receive(x)) return *std::move(done);
    if (!look) continue;
    const bool due = (!looked && Clock::now() >= firstLook) || worker::wakesSoFar() != seenWakes;
    if (!due) continue;
    looked = true;
    seenWakes = worker::wakesSoFar();
    if (!look()) {
      end();
      return std::unexpected(PageFault::Cancelled);
    }
  }
}

void PageWorker::State::send(Exchange& x) {
  const QByteArrayView at = x.out[x.piece].sliced(x.sent);
  const ssize_t put = ::send(process.fd, at.data(), static_cast<size_t>(at.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (put > 0) {
    x.sent += put;
    if (x.sent == x.out[x.piece].size()) {
      ++x.piece;
      x.sent = 0;
    }
  } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    // It has ended before taking the whole page: why shows once its end is read.
    x.piece = x.out.size();
  }
}

std::optional<std::expected<PageAnswer, PageFault>> PageWorker::State::receive(Exchange& x) {
  for (;;) {
    // The header first, checked before anything more of the reply is kept.
    const auto frame = x.in.next([&x](QByteArrayView head) -> std::optional<quint64> {
      x.reply = protocol::readHeader(head);
      const bool fits = x.reply && ((x.reply->kind == protocol::Kind::Rtf && x.reply->length <= kMaxReplyBytes) ||
                                    (x.reply->kind == protocol::Kind::Fault && x.reply->length == 4));
      // Answered before the whole page was taken: no answer to this page.
      if (!fits || !x.allSent()) return std::nullopt;
      return x.reply->length;
    });
    if (frame == worker::ReplyReader::Frame::Bad) {
      end();
      return std::unexpected(PageFault::BadReply);
    }
    if (frame == worker::ReplyReader::Frame::Whole) return answered(x.in.takeBody(), *x.reply);
    const worker::ReplyReader::Got got = x.in.readFrom(process.fd);
    if (got.read == worker::ReplyReader::Read::NotYet) return std::nullopt;
    if (got.read == worker::ReplyReader::Read::Ended) return std::unexpected(endedWithout(false));
  }
}

std::expected<PageAnswer, PageFault> PageWorker::State::answered(QByteArray in, const protocol::Header& reply) {
  lastMicros = process.cpuMicros() - before;
  if (reply.kind == protocol::Kind::Fault) {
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
  ++state_->asked;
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

int PageWorker::pagesAsked() const { return state_->asked; }

long long PageWorker::lastParseMicros() const { return state_->lastMicros; }

PageWorker& pageWorker() {
  static PageWorker worker;
  return worker;
}

}  // namespace kv::page
