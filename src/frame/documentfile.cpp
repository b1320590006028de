#include "frame/documentfile.h"

#include "document/rtflimits.h"
#include "platform/storagefault.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <dirent.h>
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

bool writeAll(int fd, QByteArrayView bytes, off_t at) {
  const char* from = bytes.data();
  qsizetype left = bytes.size();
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

namespace {

// What marks a save's new file as this program's unfinished save, in its name: in ASCII, as every
// file system takes it (a FAT stick's driver may take nothing else).
const QString kUnfinishedSave = QStringLiteral("kalvimo-unfinished-save");
// What the program's earlier versions wrote, Chinese and with the host name's mark; such a file is
// still recognised, to be removed.
const QString kEarlierUnfinishedSave = QStringLiteral("Kalvimo未完成的保存");

// The characters of a document's name a new file's name keeps; every other one stands as '_'.
bool keptInName(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
         c == u'_' || c == u'-' || c == u' ';
}

// Matched against the whole name (no line feed after it, nothing else), the writer's number as a
// process id is written (no leading zero).
const QRegularExpression& leftoverPattern() {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("\\.[0-9A-Za-z._ -]*\\.") + kUnfinishedSave +
      QStringLiteral("-([1-9][0-9]{0,9})-([0-9a-f]{16})-[0-9A-Za-z]{6}\\.tmp")));
  return pattern;
}
const QRegularExpression& earlierLeftoverPattern() {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("\\..*\\.") + kEarlierUnfinishedSave +
      QStringLiteral("-([1-9][0-9]{0,9})-([0-9a-f]{8})[0-9A-Za-z]{6}\\.tmp")));
  return pattern;
}

// This machine's mark in a leftover's name: a process id means nothing on another machine that saves
// into the same network share, whose saves are never taken for ended ones here.  Made of the
// machine's id, which no two machines share (two may well share a host name), hashed for this use so
// that the id itself is not written in a shared folder; where the system keeps none, of this boot's
// id (a process id means nothing past the boot anyway).
QString machineMark() {
  static const QString mark = machineMarkFrom(
      {QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id"),
       QStringLiteral("/proc/sys/kernel/random/boot_id")});
  return mark;
}

// The mark the earlier versions wrote: of the host name.
QString hostNameMark() {
  static const QString mark = [] {
    std::uint32_t h = 2166136261u;
    for (const char c : QSysInfo::machineHostName().toUtf8()) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0'));
  }();
  return mark;
}

// No save goes this long without writing its file (its check is bounded to seconds).  An earlier
// version's leftover is removed only once nobody has written it for this long: its mark, of the host
// name, may be another machine's of the same name, whose save would be writing it.  A leftover whose
// writer's number names a running process here goes once as old, its lock free: the number was taken
// again since, or is a sandboxed run's (its numbers are small, and taken here by the system's own).
constexpr long long kUnwrittenLeftoverAgeSeconds = 24 * 60 * 60;

bool unnamedAllowed = true;
std::function<int(const QByteArray&)> nameRule;
std::function<bool(int)> zerosRule;

// Whether the folder's file system takes the name `path` ends in: errno set as it refuses it.
bool nameTaken(const QByteArray& path) {
  if (!nameRule) return true;
  const int err = nameRule(path.mid(path.lastIndexOf('/') + 1));
  if (err == 0) return true;
  errno = err;
  return false;
}

// Whether the process `pid` of this machine still runs (or may: one that cannot be told is taken for
// running).
bool running(pid_t pid) {
  if (pid <= 0) return true;
  if (pid == ::getpid()) return true;
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Takes a lock of `type` (F_WRLCK or F_RDLCK) on the whole of the open file `fd`, of the kind the
// system holds for the open file itself rather than for its process: it goes when that file is
// closed, and so when its process ends, however it ends (killed, the power aside); it stands against
// every other opening of the file, in this process too, in another PID namespace or container, and
// on another machine sharing the folder where its file system passes locks on.  0, else errno.
int lockWhole(int fd, short type) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}
// Whether a lock was refused for another opening's holding it.
bool heldElsewhere(int err) { return err == EAGAIN || err == EACCES; }

// The new file a save writes beside the file it replaces: unnamed while it is written where the file
// system can make it so, else under leftoverSaveName's name; it takes the original's place whole, or
// goes, named or not.  Its writer holds a lock on it for the whole save, by which another run that
// finds it named knows it for a running save's.
class NewFile {
public:
  ~NewFile() { cancel(); }
  // Made in the folder of `target`; false with errno on failure.
  bool open(const QString& target) {
    target_ = target;
    const QString folder = QFileInfo(target).absolutePath();
    // The original's mode is the new file's; a new document's is what the folder's owner gives one.
    struct stat st{};
    existed_ = ::stat(QFile::encodeName(target).constData(), &st) == 0;
    mode_ = st.st_mode & 0777;
    // An unnamed file is named at the end through the process's own list of open files; its lock is
    // held before it has a name.  A file system without locks saves all the same.
    if (unnamedAllowed && ::access("/proc/self/fd", X_OK) == 0) {
      fd_ = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
      if (fd_ >= 0) (void)lockWhole(fd_, F_WRLCK);
    }
    for (int tries = 0; fd_ < 0 && tries < 16; ++tries) {
      // A FAT stick, a network share, an older system: a named file, which a save cut off leaves.
      name_ = QFile::encodeName(folder + u'/' + leftoverSaveName(target, ::getpid()));
      fd_ = nameTaken(name_) ? ::open(name_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
      if (fd_ < 0) {
        name_.clear();
        if (errno != EEXIST) return false;
        continue;
      }
      if (!heldUnderItsName()) {
        ::close(std::exchange(fd_, -1));
        name_.clear();
        errno = EEXIST;
      }
    }
    return fd_ >= 0;
  }
  int fd() const { return fd_; }
  bool write(QByteArrayView piece) {
    if (!writeAll(fd_, piece, at_)) return false;
    at_ += piece.size();
    return true;
  }
  // What was written given to the disk.
  bool sync() { return ::fsync(fd_) == 0; }
  // The new file opened again for reading, as a later reader opens it: a descriptor of its own, not
  // the one that wrote it; -1 when it cannot be.
  int reopen() const {
    const QByteArray at = name_.isEmpty() ? "/proc/self/fd/" + QByteArray::number(fd_) : name_;
    const int fd = ::open(at.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    // Only the new file itself: should another file stand under its name, it is not read for it.
    struct stat mine{}, opened{};
    if (::fstat(fd_, &mine) != 0 || ::fstat(fd, &opened) != 0 || mine.st_dev != opened.st_dev ||
        mine.st_ino != opened.st_ino) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  // Whether the last commit failed as the new file was given the document's name, a name the
  // folder did not hold (the folder took the new file under its own name just before).
  bool namingFailed() const { return namingFailed_; }
  // The whole file takes the original's place: on the disk first, then named (an unnamed one under a
  // leftover's name for the moment it takes), then renamed over it.
  bool commit() {
    // A file system without modes (FAT) keeps its own: nothing lost.  Given only now, so that the
    // file is read back whatever the original's mode.
    if (existed_) (void)::fchmod(fd_, mode_);
    if (::fsync(fd_) != 0) return false;
    if (name_.isEmpty()) {
      const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
      const QString folder = QFileInfo(target_).absolutePath();
      for (int tries = 0; name_.isEmpty() && tries < 16; ++tries) {
        name_ = QFile::encodeName(folder + u'/' + leftoverSaveName(target_, ::getpid()));
        if (!nameTaken(name_) ||
            ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name_.constData(), AT_SYMLINK_FOLLOW) != 0) {
          name_.clear();
          if (errno != EEXIST) return false;
        }
      }
      if (name_.isEmpty()) return false;
    }
    const QByteArray target = QFile::encodeName(target_);
    if (!nameTaken(target) || ::rename(name_.constData(), target.constData()) != 0) {
      namingFailed_ = !existed_;
      return false;
    }
    name_.clear();
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }
  // Nothing of it stays.
  void cancel() {
    const int err = errno;
    if (!name_.isEmpty()) ::unlink(name_.constData());
    name_.clear();
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    errno = err;
  }

private:
  // Locks the named file just made as this save's, and makes sure the name is still this file's:
  // another run judging it in the moment between its making and the lock (a run to which the
  // writer's number in the name means nothing) may have taken it for a cut-off save's and removed
  // it.  False when it is not this save's: another name is tried.
  bool heldUnderItsName() {
    if (heldElsewhere(lockWhole(fd_, F_WRLCK))) {
      // Another run holds it this moment, to remove it: it goes either way.
      ::unlink(name_.constData());
      return false;
    }
    struct stat mine{}, named{};
    return ::fstat(fd_, &mine) == 0 && ::stat(name_.constData(), &named) == 0 && mine.st_dev == named.st_dev &&
           mine.st_ino == named.st_ino;
  }

  QString target_;
  QByteArray name_;  // empty while it has none
  int fd_ = -1;
  off_t at_ = 0;
  bool existed_ = false;
  mode_t mode_ = 0;
  bool namingFailed_ = false;
};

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

// Whether `bytes` are the file `rtf` as written.
bool holdsWritten(const QByteArray& bytes, const WrittenRtf& rtf) {
  qsizetype at = 0;
  return rtf.pieces([&](QByteArrayView piece) {
    if (piece.size() > bytes.size() - at || std::memcmp(bytes.constData() + at, piece.data(), piece.size()) != 0)
      return false;
    at += piece.size();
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

// Opens the new file for a save at `target`, having removed what earlier saves cut off left in its
// folder: errno when it cannot.  A file that may not be written is not replaced either.
int openNewFile(NewFile& f, const QString& target) {
  (void)removeLeftoverSaves(QFileInfo(target).absolutePath());
  const QByteArray local = QFile::encodeName(target);
  if (::access(local.constData(), F_OK) == 0 && ::access(local.constData(), W_OK) != 0) return errno;
  errno = 0;
  if (!f.open(target)) return errno != 0 ? errno : EIO;
  return 0;
}

}  // namespace

QString machineMarkFrom(const QStringList& idFiles) {
  for (const QString& file : idFiles) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray id = f.read(256).trimmed();
    if (id.isEmpty()) continue;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("kalvimo unfinished save\n"));
    hash.addData(id);
    return QString::fromLatin1(hash.result().left(8).toHex());
  }
  // No id at all: a mark of this run alone, so that nothing another run left is taken for this one's.
  return QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

QString leftoverSaveName(const QString& path, pid_t writer) {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  QString tail = u'.' + kUnfinishedSave + u'-' + QString::number(writer) + u'-' + machineMark() + u'-';
  for (int i = 0; i < 6; ++i) tail += letters[QRandomGenerator::global()->bounded(static_cast<int>(letters.size()))];
  tail += QStringLiteral(".tmp");
  // The document's name in ASCII (a character outside it, or both halves of one, as '_'), as far as
  // the folder's longest name leaves room for it.
  QString name;
  const QString full = QFileInfo(path).fileName();
  for (qsizetype i = 0; i < full.size(); ++i) {
    if (full.at(i).isHighSurrogate() && i + 1 < full.size() && full.at(i + 1).isLowSurrogate()) ++i;
    name += keptInName(full.at(i)) ? full.at(i) : u'_';
  }
  name.truncate(std::max<qsizetype>(0, NAME_MAX - 1 - tail.size()));
  return u'.' + name + tail;
}

int removeLeftoverSaves(const QString& folder) {
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return 0;
  int removed = 0;
  const std::time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] != '.') continue;
    const QString name = QFile::decodeName(e->d_name);
    // A name the file system gives back other than it was written (bytes that are no UTF-8) is no
    // save's of ours.
    if (QFile::encodeName(name) != QByteArrayView(e->d_name)) continue;
    QRegularExpressionMatch m = leftoverPattern().match(name);
    const bool earlier = !m.hasMatch();
    if (earlier) m = earlierLeftoverPattern().match(name);
    if (!m.hasMatch() || m.captured(2) != (earlier ? hostNameMark() : machineMark())) continue;
    bool number = false;
    const long long pid = m.captured(1).toLongLong(&number);
    if (!number || pid > std::numeric_limits<pid_t>::max()) continue;
    // Only a file: a folder or a link of that name is no save's.
    struct stat st{};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    const bool unwritten = now - st.st_mtime >= kUnwrittenLeftoverAgeSeconds;
    if (earlier && !unwritten) continue;
    if (running(static_cast<pid_t>(pid)) && (earlier || !unwritten)) continue;
    // Its writer's number names no process here, yet it may run where that number means nothing
    // (another PID namespace or container on this machine, another machine of the same id sharing
    // the folder): a save that runs holds its file locked, and the system let go of the lock of one
    // that ended.  The lock is held here until the file is gone, so that no writer takes it up meanwhile.
    // A file that cannot be opened or locked here (no right to read it, a file system without locks),
    // and an earlier version's, which took no lock, are judged by the number alone.
    const int fd = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      struct stat opened{};
      if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
          heldElsewhere(lockWhole(fd, F_RDLCK))) {
        ::close(fd);
        continue;
      }
    }
    if (::unlinkat(::dirfd(dir), e->d_name, 0) == 0) ++removed;
    if (fd >= 0) ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

void allowUnnamedNewFiles(bool allowed) { unnamedAllowed = allowed; }

void takeOnlyNames(std::function<int(const QByteArray& name)> rule) { nameRule = std::move(rule); }

void giveBackZeros(std::function<bool(int fd)> rule) { zerosRule = std::move(rule); }

std::expected<void, WriteFault> writeWholeFile(const QString& path, const QByteArray& bytes) {
  if (onlyInPlace(path)) return writeInPlace(path, bytes);
  NewFile f;
  const QString target = replacedFile(path);
  if (const int err = openNewFile(f, target); err != 0) return std::unexpected(WriteFault{err, false, false});
  if (f.write(bytes) && f.commit()) return {};
  const int err = errno;
  const bool naming = f.namingFailed();
  f.cancel();
  return std::unexpected(WriteFault{.err = err, .naming = naming});
}

std::expected<void, WriteFault> writeWholeFile(const QString& path, const WrittenRtf& rtf, const WrittenCheck& check) {
  if (onlyInPlace(path)) {
    const QByteArray bytes = rtf.bytes();
    if (!check(bytes, {})) return std::unexpected(WriteFault{0, true, false, true});
    return writeInPlace(path, bytes);
  }
  NewFile f;
  const QString target = replacedFile(path);
  if (const int err = openNewFile(f, target); err != 0) return std::unexpected(WriteFault{err, false, false});
  errno = 0;
  if (!rtf.pieces([&f](QByteArrayView piece) { return f.write(piece); })) {
    const int err = errno;
    f.cancel();
    return std::unexpected(WriteFault{err, false, false});
  }
  // Given to the disk, then read back as a later reader will read it: through an opening of its own,
  // not the descriptor that wrote it, through which a file system's driver may give back what it
  // never kept (a FAT stick's driver there gives zeros for a file smaller than a cluster).  Mapped,
  // its pages cost no copy; where it cannot be mapped it is read whole into memory.  Where it cannot
  // be opened again, it is read through the descriptor that wrote it.
  errno = 0;
  if (!f.sync()) {
    const int err = errno;
    f.cancel();
    return std::unexpected(WriteFault{err, false, false});
  }
  bool fine = false, whole = true, kept = true;
  const int again = f.reopen();
  {
    const int fd = again >= 0 ? again : f.fd();
    QFile back;
    (void)back.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
    MappedFile mapped(back);
    QByteArray read;
    const bool zeros = zerosRule && zerosRule(fd);
    if (zeros) read = QByteArray(static_cast<qsizetype>(back.size()), '\0');
    else if (!mapped.mapped()) read = readUpTo(fd, rtf.size() + 1);
    const bool inMemory = zeros || !mapped.mapped();
    const QByteArray& bytes = inMemory ? read : mapped.bytes();
    if (bytes.size() != rtf.size()) {
      kept = false;
    } else {
      fine = inMemory ? check(bytes, {}) : check(bytes, [&mapped](qsizetype upTo) { return mapped.passed(upTo); });
      // Cut short by another program meanwhile: what was checked is not what would take the
      // original's place.
      whole = !mapped.changed();
      // Refused, it is the document's fault only where the disk gave back what was written.
      if (!fine && whole) kept = holdsWritten(bytes, rtf);
    }
  }
  if (again >= 0) ::close(again);
  if (!kept) {
    f.cancel();
    return std::unexpected(WriteFault{.err = EIO, .notKept = true});
  }
  if (!fine || !whole) {
    f.cancel();
    return std::unexpected(WriteFault{fine ? EIO : 0, false, false, !fine});
  }
  errno = 0;
  if (f.commit()) return {};
  const int err = errno;
  const bool naming = f.namingFailed();
  f.cancel();
  return std::unexpected(WriteFault{.err = err, .naming = naming});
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
    return StorageFault::Unknown;
  }
  if (info.exists() ? ::access(full.constData(), W_OK) != 0 : ::access(folder.constData(), W_OK) != 0)
    return StorageFault::NoRight;
  struct statvfs fs{};
  if (::statvfs(folder.constData(), &fs) == 0 && fs.f_bavail == 0) return StorageFault::DiskFull;
  return StorageFault::Unknown;
}

StorageFault saveFault(const QString& path, const WriteFault& fault) {
  if (fault.notKept) return StorageFault::NotKept;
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

}  // namespace kv
