// kalvimo-pictures: the worker that decodes pictures for the window, one request at a time in the order
// they came, read from its standard input and answered on its standard output (both the one socket the
// window holds the other end of).  The window starts it with its standard error on /dev/null; before
// it reads anything, it bounds its own address space, ends with the window and dumps no core (as every
// worker does, src/worker/workerself.h); the
// processor time of each picture is bounded here, before it is decoded.  The end of its input ends it.
#include "core/processortime.h"
#include "pictures/pictureprotocol.h"
#include "worker/workerexit.h"
#include "worker/workerself.h"
#include "pictureworker/workerdecode.h"

#include <QImageReader>
#include <QThreadPool>
#include <QtGlobal>

#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using namespace kv::pictures;

// How long a worker waits for its next request before it gives back the memory it keeps for one.
// Long enough that a document's pictures, which come one after another while it is read, find it kept.
constexpr int kIdleMs = 500;

// The processor time spent so far, in microseconds.
long long usedMicros() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

// The system stops this worker (SIGXCPU) once its processor time passes what was spent before this
// picture and what the picture may take.  Only the soft limit: a worker's hard limit could never be
// raised again for the next picture; the window stops a worker that lets SIGXCPU pass.  The limit is
// set again only where it changes (small pictures one after another mostly share their second).
void boundProcessorTime(double countedMicros) {
  static rlimit cpu = [] {
    rlimit r{};
    getrlimit(RLIMIT_CPU, &r);
    return r;
  }();
  const long long spent = (usedMicros() + 999999) / 1000000;
  rlim_t soft = static_cast<rlim_t>(spent + static_cast<long long>(workerSeconds(countedMicros)) * kv::kCheckedBuildSlowdown);
  if (cpu.rlim_max != RLIM_INFINITY && soft > cpu.rlim_max) soft = cpu.rlim_max;
  if (soft == cpu.rlim_cur) return;
  cpu.rlim_cur = soft;
  setrlimit(RLIMIT_CPU, &cpu);
}

// The requests as they come, read a slice at a time: many small pictures sent together cost a read
// or two, not two each.
class Input {
public:
  // Exactly `n` bytes into `at`; false at the end of the input or on an error.
  bool take(char* at, size_t n) {
    const size_t buffered = std::min(n, static_cast<size_t>(end_ - next_));
    std::memcpy(at, buf_.data() + next_, buffered);
    next_ += buffered;
    at += buffered;
    n -= buffered;
    // What is left of a large picture is read straight where it goes.
    if (n >= buf_.size()) return kv::worker::whole(::read, 0, at, n);
    while (n > 0) {
      const ssize_t got = ::read(0, buf_.data(), buf_.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      const size_t part = std::min(n, static_cast<size_t>(got));
      std::memcpy(at, buf_.data(), part);
      at += part;
      n -= part;
      next_ = part;
      end_ = static_cast<size_t>(got);
    }
    return true;
  }

  // Whether a request's bytes have come that are not taken yet.
  bool buffered() const { return next_ < end_; }

private:
  std::vector<char> buf_ = std::vector<char>(64 * 1024);
  size_t next_ = 0, end_ = 0;
};

// Waits for the next request; where none comes for a while (the document's pictures are done), the
// memory kept for the next picture is given back to the system first: an idle worker holds little
// more than its program.
void awaitRequest(const Input& input) {
  if (input.buffered()) return;
  pollfd p{0, POLLIN, 0};
  int ready;
  do ready = poll(&p, 1, kIdleMs);
  while (ready < 0 && errno == EINTR);
  if (ready == 0) malloc_trim(0);
}

[[noreturn]] void spin() {
  volatile unsigned long long n = 0;
  for (;;) n = n + 1;
}

// Takes address space 64 MB at a time until it is refused, as a decoder that grows without end.  Each
// block is touched at its ends only: writing every page of a gigabyte costs seconds of processor time
// in page faults and takes a gigabyte the machine's other programs need, and it is the address space
// that the worker's bound counts.
[[noreturn]] void grow() {
  std::vector<std::unique_ptr<char[]>> blocks;
  rlimit as{};
  getrlimit(RLIMIT_AS, &as);
  constexpr size_t kBlock = 64u << 20;
  for (;;) {
    // Without a bound on the address space (a checked build) the machine's memory is not taken.
    if (as.rlim_cur == RLIM_INFINITY && blocks.size() >= 16) throw std::bad_alloc();
    blocks.emplace_back(new char[kBlock]);
    volatile char* block = blocks.back().get();
    block[0] = 1;
    block[kBlock - 1] = 1;
  }
}

// Waits, spending no processor time, as a worker blocked on something that never comes.
[[noreturn]] void stall() {
  for (;;) pause();
}

// Sends the start of a reply a byte every half second, spending next to no processor time.
[[noreturn]] void trickle() {
  for (;;) {
    const char byte = 'K';
    if (::write(1, &byte, 1) != 1) _exit(0);
    usleep(500000);
  }
}

DecodeResult answer(const DecodeRequest& request, bool testRequests) {
  if (testRequests) {
    if (request.format == "x-spin") spin();
    if (request.format == "x-grow") grow();
    if (request.format == "x-crash") std::raise(SIGSEGV);
    if (request.format == "x-stall") stall();
    if (request.format == "x-trickle") trickle();
  }
  return decodeRequest(request);
}

}  // namespace

int main(int argc, char** argv) {
  const auto asked = kv::worker::startSelf(argc, argv, kWorkerAddressSpace, false);
  if (!asked) return kv::worker::kNoStartExit;
  const bool testRequests = asked->testRequests;
  // The decoders' own bound on one picture's memory: what a document's pictures may take.
  QImageReader::setAllocationLimit(256);
  // Qt scales and converts a large picture on a pool of threads, one a core: with a worker a core
  // decoding at once, those threads only wait on each other (three times the processor time for
  // twenty photos, most of it in the system's locks).  A worker is one thread of work; the pool of
  // workers is where the pictures go in parallel.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  // Memory a picture was decoded in is kept for the next, up to a photo's: each page the system
  // gives afresh costs more than decoding what it holds.  A far larger picture's is given back, and
  // all of it once no picture comes for a while (awaitRequest).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);

  Input input;
  for (;;) {
    awaitRequest(input);
    char head[protocol::kHeaderBytes];
    if (!input.take(head, sizeof head)) return 0;
    const auto header = protocol::readHeader(QByteArrayView(head, sizeof head));
    if (!header || header->kind != protocol::Kind::Request ||
        header->bodyLength > static_cast<quint64>(protocol::kMaxRequestBody))
      return kv::worker::kBadRequestExit;
    QByteArray reply;
    bool again = true;
    try {
      QByteArray body(static_cast<qsizetype>(header->bodyLength), Qt::Uninitialized);
      if (!input.take(body.data(), static_cast<size_t>(body.size()))) return 0;
      const auto request = protocol::readRequest(body);
      if (!request) return kv::worker::kBadRequestExit;
      kv::worker::clearAllocationRefused();
      boundProcessorTime(request->request.countedMicros);
      try {
        DecodeResult result = answer(request->request, testRequests);
        // A decoder that failed after memory was refused to it failed for want of memory.
        if (!result && kv::worker::allocationRefused()) result = std::unexpected(DecodeFailure::OutOfMemory);
        // A worker that ran out of memory ends once it has said so: the next picture gets a new one.
        again = result || result.error() != DecodeFailure::OutOfMemory;
        reply = protocol::replyMessage(request->id, result);
      } catch (const std::bad_alloc&) {
        reply = protocol::replyMessage(request->id, std::unexpected(DecodeFailure::OutOfMemory));
        again = false;
      }
    } catch (const std::bad_alloc&) {
      return kv::worker::kOutOfMemoryExit;
    }
    if (!kv::worker::whole(::write, 1, reply.constData(), static_cast<size_t>(reply.size()))) return 0;
    if (!again) return 0;
  }
}
