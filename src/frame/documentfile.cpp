#include "frame/documentfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kv {

namespace {

FileStamp stampFrom(const struct stat& st) {
  FileStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modified = st.st_mtim;
  return s;
}

// Whether `path` can only be written in place: it is there and may be written, while its folder
// allows no new file beside it.
bool onlyInPlace(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0 &&
         ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0;
}

bool writeAll(int fd, const QByteArray& bytes) {
  const char* from = bytes.constData();
  qsizetype left = bytes.size();
  off_t at = 0;
  while (left > 0) {
    const ssize_t n = ::pwrite(fd, from, static_cast<size_t>(left), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    from += n;
    at += n;
    left -= n;
  }
  return true;
}

struct SaveRecord {
  FileStamp stamp;
  SavedBy by;
};
std::map<std::pair<dev_t, ino_t>, SaveRecord>& saves() {
  static std::map<std::pair<dev_t, ino_t>, SaveRecord> record;
  return record;
}

}  // namespace

void recordSave(const FileStamp& stamp, const SavedBy& by) {
  saves()[{stamp.device, stamp.inode}] = SaveRecord{stamp, by};
}

std::optional<SavedBy> savedBy(const FileStamp& stamp) {
  const auto it = saves().find({stamp.device, stamp.inode});
  // The same identity with another time or size: changed again since, by whoever it was.
  if (it == saves().end() || !(it->second.stamp == stamp)) return std::nullopt;
  return it->second.by;
}

std::optional<FileStamp> stampOf(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return stampFrom(st);
}

std::optional<FileStamp> stampOf(const QString& path) {
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return stampFrom(st);
}

std::expected<void, WriteFault> writeWholeFile(const QString& path, const QByteArray& bytes) {
  if (onlyInPlace(path)) return writeInPlace(path, bytes);
  QSaveFile f(path);
  // Never the save file's own fallback of writing over the original straight away: a full disk
  // would cut it.
  f.setDirectWriteFallback(false);
  errno = 0;
  bool ok = f.open(QIODevice::WriteOnly);
  if (ok) ok = f.write(bytes) == bytes.size() && f.commit();
  if (ok) return {};
  const int err = errno;
  f.cancelWriting();
  return std::unexpected(WriteFault{err, false, false});
}

std::expected<void, WriteFault> writeInPlace(const QString& path, const QByteArray& bytes) {
  const QByteArray local = QFile::encodeName(path);
  const int fd = ::open(local.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::unexpected(WriteFault{errno, true, false});
  auto fail = [fd](int err, bool touched) {
    ::close(fd);
    return std::unexpected(WriteFault{err, true, touched});
  };
  struct stat st{};
  if (::fstat(fd, &st) != 0) return fail(errno, false);
  if (!S_ISREG(st.st_mode)) return fail(EINVAL, false);
  const off_t size = bytes.size();
  // The disk must hold the whole new file: a file system that copies what is overwritten needs
  // new blocks for all of it.
  struct statvfs fs{};
  if (::fstatvfs(fd, &fs) == 0 && static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize <
                                      static_cast<unsigned long long>(size))
    return fail(ENOSPC, false);
  // Then every block of it is reserved before a byte of the original is overwritten.
  if (size > 0) {
    if (const int err = ::posix_fallocate(fd, 0, size); err != 0) {
      // A reservation that failed halfway may have lengthened the file: back to its own length.
      struct stat now{};
      if (::fstat(fd, &now) == 0 && now.st_size != st.st_size) (void)::ftruncate(fd, st.st_size);
      return fail(err, false);
    }
  }
  if (!writeAll(fd, bytes)) return fail(errno, true);
  if (::ftruncate(fd, size) != 0) return fail(errno, true);
  if (::fsync(fd) != 0) return fail(errno, true);
  if (::close(fd) != 0) return std::unexpected(WriteFault{errno, true, true});
  return {};
}

}  // namespace kv
