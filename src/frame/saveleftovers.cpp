// What saves cut off leave behind where the file system makes no unnamed files, and its sweeping: the
// names of a save's new files, the lock by which a running save's is known, and removeLeftoverSaves.
#include "frame/documentfile.h"
#include "frame/saveseam.h"
#include "frame/savenewfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {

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

}  // namespace

namespace savefile {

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

namespace {
int lockCall(int fd, int command, struct flock& lock) {
  if (const auto& seam = saveSeam().lock; seam) return seam(fd, command, lock);
  return ::fcntl(fd, command, &lock) == 0 ? 0 : errno;
}
}  // namespace

int lockWhole(int fd, short type) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lockCall(fd, F_OFD_SETLK, lock);
}

bool lockSeenFromAnotherProcess(int dir, const char* name) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Only calls the system makes safe in a copy of a process of many threads: open, lock, end.
    int seen = 1;
    const int fd = ::openat(dir, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) seen = heldElsewhere(lockWhole(fd, F_WRLCK)) ? 0 : 1;
    ::_exit(seen);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace savefile

using savefile::heldElsewhere;
using savefile::lockWhole;
using savefile::machineMark;

namespace {

// Whether the process `pid` of this machine still runs (or may: one that cannot be told is taken for
// running).
bool running(pid_t pid) {
  if (pid <= 0) return true;
  if (pid == ::getpid()) return true;
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// What the lock on the leftover `name` in `dir` (found as `st`) tells of its writer.
enum class Writer { Gone, Running, Untold };
// The opening the lock is asked through stays open in `held` (-1 where none), its lock held until the
// file is gone, so that no writer takes it up meanwhile.
Writer writerByLock(int dir, const char* name, const struct stat& st, int& held) {
  held = -1;
  const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // Not this program's to open (another account's file in a shared folder): nothing to ask.
  if (fd < 0) return Writer::Untold;
  struct stat opened{};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    ::close(fd);
    return Writer::Running;
  }
  const int err = lockWhole(fd, F_RDLCK);
  Writer writer = Writer::Gone;
  if (heldElsewhere(err)) {
    writer = Writer::Running;
  } else if (err != 0) {
    // The file system takes no locks (ENOLCK, EINVAL, ...): none can be asked.
    writer = Writer::Untold;
  } else {
    // Granted: either nobody holds it, or the file system grants every lock asked for (a FUSE mount
    // that passes locks on as its own, which are never refused it), and then a running save's is
    // granted too.  Another process must be refused a lock against the one this process now holds:
    // a second opening in this process is not enough (a FUSE mount that passes locks on may tell this
    // process of its own lock, and still grant every other process's).
    if (!savefile::lockSeenFromAnotherProcess(dir, name)) writer = Writer::Untold;
  }
  held = fd;
  return writer;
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
    // that ended.  Where the lock tells nothing (it cannot be asked, or is granted to anyone), the
    // writer cannot be told, and its file stays until it is a day unwritten.  An earlier version's
    // took no lock: a day unwritten, it goes unless something holds it.
    int held = -1;
    const Writer writer = writerByLock(::dirfd(dir), e->d_name, st, held);
    const bool goes = writer == Writer::Gone || (writer == Writer::Untold && unwritten);
    if (goes && ::unlinkat(::dirfd(dir), e->d_name, 0) == 0) ++removed;
    if (held >= 0) ::close(held);
  }
  ::closedir(dir);
  return removed;
}

}  // namespace kv
