#include "frame/documentfile.h"

#include "document/rtflimits.h"
#include "frame/saveseam.h"
#include "frame/savenewfile.h"
#include "platform/closerequests.h"
#include "platform/storagefault.h"
#include "worker/workerwait.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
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

// An RTF file's first bytes, and what stands in their place while a file is written over in place.
const QByteArray kRtfHead = QByteArrayLiteral("{\\rtf");
const QByteArray kCutMark = QByteArrayLiteral("{\\cut");
static_assert(sizeof("{\\rtf") == sizeof("{\\cut"));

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

namespace {

using savefile::NewFile;
using savefile::writeAll;

// The bytes of the open file `fd`, from its start, up to `most` of them (fewer where it ends first or
// cannot be read further).
QByteArray readUpTo(int fd, qsizetype most) {
  QByteArray bytes(most, Qt::Uninitialized);
  qsizetype got = 0;
  while (got < most) {
    const ssize_t n = ::pread(fd, bytes.data() + got, static_cast<size_t>(most - got), got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  bytes.truncate(got);
  return bytes;
}

// Whether `bytes` are the file `rtf` as written, byte for byte; `compared` told how far they are.
bool holdsWritten(const QByteArray& bytes, const WrittenRtf& rtf, const std::function<void(qsizetype)>& compared = {}) {
  qsizetype at = 0;
  return rtf.pieces([&](QByteArrayView piece) {
    if (piece.size() > bytes.size() - at || std::memcmp(bytes.constData() + at, piece.data(), piece.size()) != 0)
      return false;
    at += piece.size();
    if (compared) compared(at);
    return true;
  }) && at == bytes.size();
}

// The file a save at `path` replaces: a link's target, so that the link stays a link.
QString replacedFile(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink()) {
    const QString target = info.canonicalFilePath();
    if (!target.isEmpty()) return target;
  }
  return info.absoluteFilePath();
}

// Why the new file could not be made or take the original's place.
WriteFault newFileFault(const NewFile& f, int err) {
  return WriteFault{.err = err, .naming = f.namingFailed(), .taken = f.taken(), .noRenaming = f.noRenaming(),
                    .leftBehind = f.leftBehind(), .accessNotKept = f.accessNotKept()};
}

// Opens the new file for a save at `target`, having removed what earlier saves cut off left in its
// folder.  A file that may not be written is not replaced either.
std::optional<WriteFault> openNewFile(NewFile& f, const QString& target) {
  (void)removeLeftoverSaves(QFileInfo(target).absolutePath());
  const QByteArray local = QFile::encodeName(target);
  if (::access(local.constData(), F_OK) == 0 && ::access(local.constData(), W_OK) != 0) return WriteFault{errno};
  errno = 0;
  if (!f.open(target)) return newFileFault(f, errno != 0 ? errno : EIO);
  return std::nullopt;
}

// The new file takes the original's place, or goes.
std::expected<void, WriteFault> committed(NewFile& f) {
  errno = 0;
  if (f.commit()) return {};
  const WriteFault fault = newFileFault(f, errno);
  f.cancel();
  return std::unexpected(fault);
}

// A save's new file written and read back: what the save's own thread hands to the caller's.
struct ReadBack {
  NewFile file;
  std::optional<WriteFault> fault;
  int again = -1;  // the new file's own opening for reading, -1 where none could be made
  QFile back;
  std::unique_ptr<MappedFile> mapped;
  QByteArray read;  // what was read into memory, where it was not mapped
  bool inMemory = false;
  ~ReadBack() {
    mapped.reset();
    back.close();
    if (again >= 0) ::close(again);
  }
  const QByteArray& bytes() const { return inMemory ? read : mapped->bytes(); }
};

// Writes `rtf` into a new file for `target`, gives it to the disk and reads it back through an opening
// of its own, and compares what came back with what was written: into `r`.  Needs nothing of the
// document or the window: it runs on a thread of its own.
void writeAndReadBack(ReadBack& r, const QString& target, const WrittenRtf& rtf) {
  NewFile& f = r.file;
  if ((r.fault = openNewFile(f, target))) return;
  errno = 0;
  if (!rtf.pieces([&f](QByteArrayView piece) { return f.write(piece); }) || !f.sync()) {
    r.fault = WriteFault{errno};
    return;
  }
  if (const auto& written = saveSeam().written; written) written(f.fd());
  // Read back as a later reader will read it: through an opening of its own, not the descriptor that
  // wrote it, through which a file system's driver may give back what it never kept (a FAT stick's
  // driver there gives zeros for a file smaller than a cluster).  Mapped, its pages cost no copy;
  // where it cannot be mapped it is read whole into memory.  Where it cannot be opened again (a
  // document only its owner may write, not read), it is read through the descriptor that wrote it.
  r.again = f.reopen();
  const int fd = r.again >= 0 ? r.again : f.fd();
  (void)r.back.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
  const auto& readBack = saveSeam().readBack;
  if (!readBack) r.mapped = std::make_unique<MappedFile>(r.back);
  r.inMemory = !r.mapped || !r.mapped->readable();
  if (r.inMemory) {
    r.mapped.reset();
    r.read = readUpTo(fd, rtf.size() + 1);
    if (readBack) readBack(fd, r.read);
  }
  // Compared byte for byte with what was written: a file system that gives back other bytes of the
  // same length (a figure of a fraction, a digit of a picture) is caught here, whatever the reader
  // would make of them.  The pages compared are let go of; the check reads them again.
  MappedFile* mapped = r.mapped.get();
  const bool same = r.bytes().size() == rtf.size() &&
                    holdsWritten(r.bytes(), rtf, [mapped](qsizetype at) {
                      if (mapped) mapped->letGo(at);
                    });
  // Cut short by another program meanwhile: what was compared is not what would take the original's
  // place, and it is not the disk's fault.
  if (mapped && mapped->changed()) r.fault = WriteFault{.err = EIO, .changed = true};
  else if (!same) r.fault = WriteFault{.err = EIO, .notKept = true};
}

// Whether the file `local`, opened again for reading (as a later reader opens it: not the descriptor
// that wrote it), gives back `bytes`, byte for byte.  A file only its owner may write, not read, cannot
// be read back: it is taken as written, as nothing can tell otherwise.
bool readsBackAs(const QByteArray& local, const QByteArray& bytes) {
  const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == EACCES || errno == EPERM;
  bool same = false;
  if (const auto& readBack = saveSeam().readBack; readBack) {
    QByteArray read = readUpTo(fd, bytes.size() + 1);
    readBack(fd, read);
    same = read == bytes;
  } else {
    QFile back;
    if (back.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
      const MappedFile mapped(back);
      same = mapped.readable() && !mapped.changed() && mapped.bytes() == bytes;
    }
  }
  ::close(fd);
  return same;
}

// Runs `work` on a thread of its own while this thread waits for it: on the window's thread the wait
// takes the window's events (it paints; her input is held for after the command), so that the
// seconds a large file's writing, giving to the disk and reading back take never hold the window.
// Where no thread can be had, `work` runs here.
void apart(const std::function<void()>& work) {
  worker::ThreadDone done;
  std::thread thread;
  // What the work throws (memory refused for a file read back whole) is thrown here, as if it ran here.
  std::exception_ptr thrown;
  try {
    thread = std::thread([&work, &thrown, &done] {
      try {
        work();
      } catch (...) {
        thrown = std::current_exception();
      }
      done.done();
    });
  } catch (const std::system_error&) {
    work();
    return;
  }
  // Until the thread says it is done: her close of a window or 取消 may wake the wait, not end the
  // writing, which ends by itself within what the disk takes.
  while (!worker::waitForThread(done, {})) {
  }
  thread.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace

std::expected<void, WriteFault> writeWholeFile(const QString& path, const QByteArray& bytes) {
  if (onlyInPlace(path)) return writeInPlace(path, bytes);
  NewFile f;
  if (const auto fault = openNewFile(f, replacedFile(path))) return std::unexpected(*fault);
  if (!f.write(bytes)) {
    const int err = errno;
    f.cancel();
    return std::unexpected(WriteFault{err});
  }
  return committed(f);
}

std::expected<void, WriteFault> writeWholeFile(const QString& path, const WrittenRtf& rtf, const WrittenCheck& check) {
  // The save waits for its thread taking the window's events: a command, wherever it was asked for
  // (the close's question too), so that her close of a window meanwhile ends no more than a look of
  // the wait and her input is held for after it, never starting another command under it.
  const CommandUnderway underway;
  if (onlyInPlace(path)) {
    const QByteArray bytes = rtf.bytes();
    if (!check(bytes, {})) return std::unexpected(WriteFault{0, true, false, true});
    std::expected<void, WriteFault> written;
    apart([&] { written = writeInPlace(path, bytes); });
    return written;
  }
  ReadBack r;
  const QString target = replacedFile(path);
  apart([&] { writeAndReadBack(r, target, rtf); });
  if (r.fault) {
    r.file.cancel();
    return std::unexpected(*r.fault);
  }
  // What came back is what was written: whether it opens again is the document's to say.
  // The check reads hundreds of megabytes of a file of photos on the window's thread (it builds a
  // document of its own): every few megabytes it passes, the window's events are taken, so that it
  // paints meanwhile, on a busy machine too.
  // Measured (bench_save, BM_SaveCheckFourMegabyteSteps: a file of twenty phone photos, 188 MB): the
  // reader tells how far it got at the ends of its pieces, a photo's digits, about 30 MB apart here, and
  // a step between two turns of the events costs the window's thread 8 to 12 ms of processor time
  // (median; 40 to 115 ms at most), as long on the wall clock idle, 90 ms (827 ms at most) beside 16
  // busy processes on 8 processors.  Reading itself is cheap (its pictures are counted, not decoded):
  // 4 MB is a few milliseconds of it, so that a file of many small pieces still paints every few of
  // them, and a turn of the events (a look at the window's socket) costs nothing beside it.
  constexpr qsizetype kEventsEvery = 4 << 20;
  worker::SocketWait events;
  qsizetype taken = 0;
  MappedFile* mapped = r.mapped.get();
  const bool fine = mapped ? check(r.bytes(),
                                   [mapped, &events, &taken](qsizetype upTo) {
                                     if (upTo - taken >= kEventsEvery) {
                                       taken = upTo;
                                       (void)events.wait({}, 0);
                                     }
                                     return mapped->passed(upTo);
                                   })
                           : check(r.bytes(), {});
  const bool whole = !mapped || !mapped->changed();
  r.mapped.reset();
  if (!fine || !whole) {
    r.file.cancel();
    return std::unexpected(WriteFault{.err = fine ? EIO : 0, .refused = !fine, .changed = fine});
  }
  return committed(r.file);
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
  // Then every block of it is reserved before a byte of the original is overwritten, the file's
  // length kept (a program's end right after leaves the original as it was); where the file system
  // cannot reserve without lengthening the file, it is lengthened.
  // A reservation that keeps the length is not held to the largest file this process may write.
  if (struct rlimit limit{}; ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                             static_cast<unsigned long long>(size) > limit.rlim_cur)
    return fail(EFBIG, false);
  if (size > 0) {
    int err = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
    if (err == EOPNOTSUPP || err == ENOSYS) err = ::posix_fallocate(fd, 0, size);
    if (err != 0) {
      // A reservation that failed halfway may have lengthened the file: back to its own length.
      struct stat now{};
      if (::fstat(fd, &now) == 0 && now.st_size != st.st_size) (void)::ftruncate(fd, st.st_size);
      return fail(err, false);
    }
  }
  // Written over, the file is the new bytes up to where the writing got and the original's after:
  // should the program end midway, that would open as if it were whole.  So its head is first
  // marked as cut, and the new file's own head is written last, once the rest is on the disk.
  const bool marked = bytes.startsWith(kRtfHead);
  if (marked && (!writeAll(fd, kCutMark, 0) || ::fdatasync(fd) != 0)) return fail(errno, true);
  const qsizetype held = marked ? kCutMark.size() : 0;
  if (!writeAll(fd, bytes.sliced(held), held)) return fail(errno, true);
  if (::ftruncate(fd, size) != 0) return fail(errno, true);
  if (::fsync(fd) != 0) return fail(errno, true);
  if (marked && (!writeAll(fd, bytes.first(held), 0) || ::fdatasync(fd) != 0)) return fail(errno, true);
  if (::close(fd) != 0) return std::unexpected(WriteFault{errno, true, true});
  if (!readsBackAs(local, bytes)) return std::unexpected(WriteFault{.err = EIO, .inPlace = true, .originalTouched = true, .notKept = true});
  return {};
}

bool cutInPlace(const QByteArray& bytes) {
  // No larger than the largest file the writer makes (the pictures' bytes in hex with their line
  // breaks, and the rest it keeps): a larger one is no save of this program, and is not copied.
  constexpr qsizetype kLargestSave = 2 * kMaxPictureDataBytes + kMaxPictureDataBytes / 32 + kMaxRtfBytes + 4096;
  return bytes.size() <= kLargestSave && bytes.startsWith(kCutMark);
}

QByteArray withoutCutMark(const QByteArray& bytes) {
  if (!cutInPlace(bytes)) return bytes;
  QByteArray whole(bytes.constData(), bytes.size());
  whole.replace(0, kCutMark.size(), kRtfHead);
  return whole;
}

StorageFault fileFault(const QString& path, int err, bool writing) {
  const StorageFault byErrno = storageFaultFromErrno(err);
  if (byErrno != StorageFault::Unknown) return byErrno;
  // Qt does not always leave the system's errno behind: look at the path itself.
  const QFileInfo info(path);
  const QByteArray name = QFile::encodeName(info.fileName());
  const QByteArray full = QFile::encodeName(info.absoluteFilePath());
  if (name.size() > NAME_MAX || full.size() >= PATH_MAX) return StorageFault::NameTooLong;
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  if (!QFileInfo(info.absolutePath()).isDir()) return StorageFault::Missing;
  if (!writing) {
    if (!info.exists()) return StorageFault::Missing;
    if (::access(full.constData(), R_OK) != 0) return StorageFault::NoRight;
    // A refusal of the system's own (a driver's errno no sentence names): the disk's, said as such.
    return err != 0 ? StorageFault::Unreadable : StorageFault::Unknown;
  }
  if (info.exists() ? ::access(full.constData(), W_OK) != 0 : ::access(folder.constData(), W_OK) != 0)
    return StorageFault::NoRight;
  struct statvfs fs{};
  if (::statvfs(folder.constData(), &fs) == 0 && fs.f_bavail == 0) return StorageFault::DiskFull;
  return StorageFault::Unknown;
}

StorageFault saveFault(const QString& path, const WriteFault& fault) {
  if (fault.notKept) return StorageFault::NotKept;
  if (fault.changed) return StorageFault::NewFileChanged;
  if (fault.accessNotKept) return StorageFault::AccessNotKept;
  if (fault.taken) return StorageFault::NewFileTaken;
  if (fault.noRenaming) return fault.leftBehind ? StorageFault::NoRenamingLeftBehind : StorageFault::NoRenaming;
  if (fault.naming) {
    // The folder took the new file under a name of its own a moment before: what its file system
    // refuses is the document's name, however its driver says so.
    switch (fault.err) {
      case EINVAL:
      case EILSEQ:
      case EACCES:
      case EPERM:
        return StorageFault::NameRefused;
      case ENAMETOOLONG: {
        const QFileInfo info(path);
        if (QFile::encodeName(info.fileName()).size() <= NAME_MAX &&
            QFile::encodeName(info.absoluteFilePath()).size() < PATH_MAX)
          return StorageFault::NameRefused;
        break;
      }
      default:
        break;
    }
  }
  return fileFault(path, fault.err, true);
}

QString saveFaultMessage(const QString& path, const WriteFault& fault) {
  QString text = storageMessage(QStringLiteral("无法保存文件："), path, saveFault(path, fault));
  if (fault.originalTouched)
    text += QStringLiteral("\n文件所在的文件夹不允许新建文件，只能直接改写原文件，原文件可能已不完整。"
                           "窗口中的内容没有丢失，请把它保存到别的位置。");
  else if (fault.inPlace)
    text += QStringLiteral("\n文件所在的文件夹不允许新建文件，只能直接改写原文件；原文件没有改动。");
  else if (fault.notKept)
    text += QStringLiteral("\n文件没有保存，原有的文件没有改动。");
  return text;
}

}  // namespace kv
