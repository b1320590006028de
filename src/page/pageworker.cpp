#include "page/pageworker.h"

#include "core/processortime.h"
#include "page/pageprotocol.h"
#include "pictures/workerspawn.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>


namespace kv::page {

namespace {

// How long the window waits for the worker between two looks: often enough to paint and to take
// 取消 at once.
constexpr int kLookMs = 25;
// The most a reply's RTF may be: a document of kMaxDocumentChars characters, each in a run of its
// own format, is written in far less.  A reply past it is a page past what a document keeps.
constexpr quint64 kMaxReplyBytes = 256ULL * 1024 * 1024;
// What the window reads of a reply at once.
constexpr qsizetype kReadChunk = 1 << 20;

// The window's events taken at a look while it waits, as at a wait on another program's offer: while
// a dialog of the program's blocks every other window (the wait's own, once shown) her input reaches
// that dialog alone and is taken at every look, so that 取消 and Escape answer at once; before that
// her input waits until the wait is over, and no command can start under it.
void takeEvents() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  const QWindow* modal = QGuiApplication::modalWindow();
  if (modal && modal->modality() == Qt::ApplicationModal) {
    // Input held back while input was excluded is taken only once the loop is woken.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } else {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

}  // namespace

QString pageWorkerProgram() {
  return kv::pictures::findWorkerProgram("KALVIMO_PAGE_WORKER", QStringLiteral("kalvimo-page"),
                                         QStringLiteral(KALVIMO_PAGE_WORKER_BUILT));
}

struct PageWorker::State {
  Options options;
  QByteArray program;
  pid_t pid = -1;
  int fd = -1;
  std::optional<clockid_t> clock;
  int started = 0;
  bool busy = false;
  // The processor time the worker had spent when the page now parsed was sent, and what the last
  // page took of it.
  long long before = 0;
  long long lastMicros = 0;

  bool running() const { return pid > 0; }
  long long cpuMicros() const {
    timespec t{};
    if (!clock || clock_gettime(*clock, &t) != 0) return -1;
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
  }

  bool start() {
    const auto spawned = kv::pictures::spawnWorker(program, options.testRequests);
    if (!spawned) return false;
    ++started;
    pid = spawned->pid;
    fd = spawned->fd;
    clock = spawned->cpuClock;
    return true;
  }

  // Stops the worker (one ending already ends as it would) and waits for it: its wait status.
  int end() {
    if (!running()) return 0;
    kill(pid, SIGKILL);
    close(fd);
    int status = 0;
    rusage usage{};
    pid_t got;
    do got = wait4(pid, &status, 0, &usage);
    while (got < 0 && errno == EINTR);
    if (got == pid && busy)
      lastMicros = usage.ru_utime.tv_sec * 1000000LL + usage.ru_utime.tv_usec + usage.ru_stime.tv_sec * 1000000LL +
                   usage.ru_stime.tv_usec - before;
    pid = -1;
    fd = -1;
    clock.reset();
    return status;
  }

  // Why the worker ended without an answer.
  PageFault endedWithout(bool outOfTime) {
    const int status = end();
    if (outOfTime) return PageFault::TooSlow;
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGXCPU ? PageFault::TooSlow : PageFault::Crashed;
    if (WIFEXITED(status)) {
      if (WEXITSTATUS(status) == protocol::kOutOfMemoryExit) return PageFault::TooLarge;
      if (WEXITSTATUS(status) == 127) return PageFault::NoWorker;
    }
    return PageFault::Crashed;
  }

  // A kept worker that has ended meanwhile, or says something unasked, is let go.
  void dropIfEnded() {
    if (!running()) return;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) end();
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
  const long long startedAt = cpuMicros();
  before = std::max(0LL, startedAt);
  const long long stopAt =
      startedAt < 0 ? -1 : startedAt + (kPageParseSeconds * kCheckedBuildSlowdown + 2) * 1000000LL;
  QByteArray in;
  std::optional<protocol::Header> reply;
  using Clock = std::chrono::steady_clock;
  Clock::time_point looked = Clock::now();
  for (;;) {
    pollfd p{fd, static_cast<short>(POLLIN | (piece < out.size() ? POLLOUT : 0)), 0};
    const int ready = poll(&p, 1, kLookMs);
    if (ready < 0 && errno != EINTR) return std::unexpected(endedWithout(false));
    if (ready > 0 && (p.revents & POLLOUT) && piece < out.size()) {
      const QByteArrayView at = out[piece].sliced(sent);
      const ssize_t put = send(fd, at.data(), static_cast<size_t>(at.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (put > 0) {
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
          lastMicros = cpuMicros() - before;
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
    if (const long long cpu = cpuMicros(); stopAt >= 0 && cpu > stopAt) return std::unexpected(endedWithout(true));
    if (look && Clock::now() - looked >= std::chrono::milliseconds(kLookMs)) {
      looked = Clock::now();
      if (!look()) {
        end();
        return std::unexpected(PageFault::Cancelled);
      }
      takeEvents();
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

int PageWorker::runningWorker() const { return state_->running() ? static_cast<int>(state_->pid) : -1; }

int PageWorker::workersStarted() const { return state_->started; }

long long PageWorker::lastParseMicros() const { return state_->lastMicros; }

PageWorker& pageWorker() {
  static PageWorker worker;
  return worker;
}

}  // namespace kv::page
