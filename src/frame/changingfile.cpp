#include "frame/changingfile.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace kv {

const QString kChangedWhileRead = QStringLiteral("文件在读取时被其他程序截短或改动了，读到的不是完整的文件。请稍后再试。");

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Reads up to `n` bytes at the end of `into` from `fd`; how many came (0 at the file's end), or -1.
qsizetype readInto(int fd, QByteArray& into, qsizetype n) {
  const qsizetype at = into.size();
  into.resize(at + n);
  for (;;) {
    const ssize_t r = ::read(fd, into.data() + at, static_cast<size_t>(n));
    if (r < 0 && errno == EINTR) continue;
    into.resize(at + std::max<qsizetype>(r, 0));
    return r;
  }
}

}  // namespace

std::expected<QByteArray, ChangingFileError> readChangingFile(QFile& file, qint64 most,
                                                              const std::function<bool(QByteArrayView)>& worthReading) {
  const int fd = file.handle();
  struct stat before {};
  if (fd < 0 || ::fstat(fd, &before) != 0) return std::unexpected(ChangingFileError{ChangingFileFault::Failed, errno});
  if (before.st_size > most) return std::unexpected(ChangingFileError{ChangingFileFault::TooLarge});
  QByteArray bytes;
  // One byte past the size it had: a file that grows meanwhile shows it.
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
  // A megabyte a read: the file's pages come from the system's cache once, into their one copy here.
  constexpr qsizetype kPiece = 1 << 20;
  // Never past the room reserved (the size it had and one byte), so the bytes are never moved.
  const qsizetype room = static_cast<qsizetype>(before.st_size) + 1;
  for (;;) {
    const qsizetype r = readInto(fd, bytes, std::clamp<qsizetype>(room - bytes.size(), 1, kPiece));
    if (r < 0) return std::unexpected(ChangingFileError{ChangingFileFault::Failed, errno});
    if (r == 0) break;
    // It grew while it was read.
    if (bytes.size() > before.st_size) return std::unexpected(ChangingFileError{ChangingFileFault::Changed});
  }
  struct stat after {};
  if (::fstat(fd, &after) != 0) return std::unexpected(ChangingFileError{ChangingFileFault::Failed, errno});
  if (!sameFile(before, after) || bytes.size() != before.st_size)
    return std::unexpected(ChangingFileError{ChangingFileFault::Changed});
  return bytes;
}

}  // namespace kv
