#include "frame/changingfile.h"

#include "document/rtfpicture.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace kv {

const QString kChangedWhileRead = QStringLiteral("文件在读取时被其他程序截短或改动了，读到的不是完整的文件。请稍后再试。");

namespace {

std::atomic<long long> filesRead{0}, bytesRead{0};

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
         sameTime(a.st_ctim, b.st_ctim);
}

// Reads up to `n` bytes at the end of `into` from `fd`; how many came (0 at the file's end), or -1.
qsizetype readInto(int fd, QByteArray& into, qsizetype n) {
  const qsizetype at = into.size();
  into.resize(at + n);
  for (;;) {
    const ssize_t r = ::read(fd, into.data() + at, static_cast<size_t>(n));
    if (r < 0 && errno == EINTR) continue;
    into.resize(at + std::max<qsizetype>(r, 0));
    if (r > 0) bytesRead += r;
    return r;
  }
}

// Reads the rest of the file `fd`, which stood as `before` when it was opened, onto `bytes` (room for
// its size and one byte reserved); what went wrong, none when it came whole and unchanged.
std::optional<ChangingFileError> readRest(int fd, QByteArray& bytes, const struct stat& before) {
  // A megabyte a read: the file's pages come from the system's cache once, into their one copy here.
  constexpr qsizetype kPiece = 1 << 20;
  // Never past the room reserved (the size it had and one byte), so the bytes are never moved.
  const qsizetype room = static_cast<qsizetype>(before.st_size) + 1;
  for (;;) {
    const qsizetype r = readInto(fd, bytes, std::clamp<qsizetype>(room - bytes.size(), 1, kPiece));
    if (r < 0) return ChangingFileError{ChangingFileFault::Failed, errno};
    if (r == 0) break;
    // It grew while it was read.
    if (bytes.size() > before.st_size) return ChangingFileError{ChangingFileFault::Changed};
  }
  struct stat after {};
  if (::fstat(fd, &after) != 0) return ChangingFileError{ChangingFileFault::Failed, errno};
  if (!sameFile(before, after) || bytes.size() != before.st_size) return ChangingFileError{ChangingFileFault::Changed};
  return std::nullopt;
}

// readRest by a thread of its own, `waiting` told a few times a second until it is done; by the
// caller's thread where no thread can be started.
std::optional<ChangingFileError> readRestApart(int fd, QByteArray& bytes, const struct stat& before,
                                               const std::function<void()>& waiting) {
  constexpr std::chrono::milliseconds kTell{100};
  std::promise<std::optional<ChangingFileError>> promise;
  std::future<std::optional<ChangingFileError>> done = promise.get_future();
  std::thread reader;
  try {
    reader = std::thread([&] { promise.set_value(readRest(fd, bytes, before)); });
  } catch (const std::system_error&) {
    return readRest(fd, bytes, before);
  }
  while (done.wait_for(kTell) != std::future_status::ready)
    if (waiting) waiting();
  reader.join();
  return done.get();
}

}  // namespace

std::expected<QByteArray, ChangingFileError> readChangingFile(QFile& file, qint64 most,
                                                              const std::function<bool(QByteArrayView)>& worthReading,
                                                              const std::function<void()>& waiting) {
  const int fd = file.handle();
  struct stat before {};
  if (fd < 0 || ::fstat(fd, &before) != 0) return std::unexpected(ChangingFileError{ChangingFileFault::Failed, errno});
  if (before.st_size > most) return std::unexpected(ChangingFileError{ChangingFileFault::TooLarge});
  QByteArray bytes;
  // One byte past the size it had: a file that grows meanwhile shows it.  The room is only taken, not
  // touched: its pages are the reading's to fill.
  bytes.reserve(static_cast<qsizetype>(before.st_size) + 1);
  // Read from its start, wherever the file's position stood.
  if (::lseek(fd, 0, SEEK_SET) != 0) return std::unexpected(ChangingFileError{ChangingFileFault::Failed, errno});
  if (worthReading) {
    for (qsizetype r = 1; r > 0 && bytes.size() < kChangingFileHead;) {
      r = readInto(fd, bytes, kChangingFileHead - bytes.size());
      if (r < 0) return std::unexpected(ChangingFileError{ChangingFileFault::Failed, errno});
    }
    if (!worthReading(bytes)) return std::unexpected(ChangingFileError{ChangingFileFault::NotWanted});
  }
  ++filesRead;
  const std::optional<ChangingFileError> fault = before.st_size - bytes.size() > kChangingFileApart
                                                     ? readRestApart(fd, bytes, before, waiting)
                                                     : readRest(fd, bytes, before);
  if (fault) return std::unexpected(*fault);
  return bytes;
}

void releaseChangingFile(QByteArray&& bytes) {
  if (bytes.size() <= kChangingFileApart) {
    bytes = QByteArray();
    return;
  }
  try {
    std::thread([held = std::move(bytes)]() mutable { held = QByteArray(); }).detach();
  } catch (const std::system_error&) {
    bytes = QByteArray();
  }
}

bool headShowsPicture(QByteArrayView head) {
  const QByteArray bytes = QByteArray::fromRawData(head.data(), head.size());
  const QByteArray format = pictureFormat(bytes);
  if (format.isEmpty()) return false;
  // Their size stands in their first 26 bytes; any other format may tell it further on (a photo's
  // frame after its camera's notes, an icon's in the picture it holds).
  if (format == "png" || format == "bmp") return pictureExtent(bytes, format).size.isValid();
  return true;
}

ChangingFileReads changingFileReads() { return {filesRead.load(), bytesRead.load()}; }

}  // namespace kv
