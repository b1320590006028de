#include "frame/savenewfile.h"

#include "frame/documentfile.h"
#include "frame/saveseam.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kv::savefile {

namespace {

// Whether the folder's file system takes the name `path` ends in: errno set as it refuses it.
bool nameTaken(const QByteArray& path) {
  const auto& rule = saveSeam().refusesName;
  if (!rule) return true;
  const int err = rule(path.mid(path.lastIndexOf('/') + 1));
  if (err == 0) return true;
  errno = err;
  return false;
}

// The rename of the file `from` to `to`, and the removal of `name`, as the folder allows them.
bool renamed(const QByteArray& from, const QByteArray& to) {
  if (const auto& rule = saveSeam().refusesRenaming; rule) {
    if (const int err = rule(from); err != 0) {
      errno = err;
      return false;
    }
  }
  return ::rename(from.constData(), to.constData()) == 0;
}
bool removed(const QByteArray& name) {
  if (const auto& rule = saveSeam().refusesRenaming; rule) {
    if (const int err = rule(name); err != 0) {
      errno = err;
      return false;
    }
  }
  return ::unlink(name.constData()) == 0;
}

// Whether `folder` is marked to take new files only, none of its files renamed or removed (chattr +a):
// a new file made there could neither take the document's place nor go again.  False where the file
// system keeps no such mark or it cannot be read.
bool onlyTakesNewFiles(const QString& folder) {
  const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (dir < 0) return false;
  int flags = 0;
  const bool appendOnly = ::ioctl(dir, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
  ::close(dir);
  return appendOnly;
}


// Where the system keeps a file's access list (a POSIX ACL beyond its mode).
constexpr const char* kAccessList = "system.posix_acl_access";

int chownCall(int fd, uid_t owner, gid_t group) {
  if (const auto& seam = saveSeam().chown; seam) return seam(fd, owner, group);
  return ::fchown(fd, owner, group) == 0 ? 0 : errno;
}

// The access list of the file at `path`: whether it has one (false where it has none, or its file
// system keeps none), into `list`; nullopt where it cannot be read.
std::optional<bool> accessListOf(const QByteArray& path, QByteArray& list) {
  for (int tries = 0; tries < 4; ++tries) {
    const ssize_t size = ::getxattr(path.constData(), kAccessList, nullptr, 0);
    if (size < 0) {
      if (errno == ENODATA || errno == ENOTSUP || errno == ENOSYS) return false;
      return std::nullopt;
    }
    list.resize(size);
    const ssize_t got = ::getxattr(path.constData(), kAccessList, list.data(), static_cast<size_t>(size));
    if (got >= 0) {
      list.resize(got);
      return true;
    }
    // Grown between the two calls: asked again.
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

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

bool NewFile::open(const QString& target) {
  target_ = target;
  const QString folder = QFileInfo(target).absolutePath();
  // The original's mode is the new file's from its making, and its owner where this process may give
  // it: a document only its owner may read is never, for a moment, a file others may.  A new
  // document's is what the folder's owner gives one (the umask), as the file would have it made
  // directly.
  struct stat st{};
  existed_ = ::stat(QFile::encodeName(target).constData(), &st) == 0;
  mode_ = existed_ ? (st.st_mode & 0777) : 0666;
  owner_ = st.st_uid;
  group_ = st.st_gid;
  if (existed_) {
    const auto listed = accessListOf(QFile::encodeName(target), accessList_);
    // An access list that cannot be read cannot be kept either.
    if (!listed) return accessRefused();
    hasAccessList_ = *listed;
  }
  if (onlyTakesNewFiles(folder)) {
    noRenaming_ = true;
    errno = EPERM;
    return false;
  }
  // An unnamed file is named at the end through the process's own list of open files; its lock is
  // held before it has a name.  A file system without locks saves all the same.
  if (saveSeam().unnamedFiles && ::access("/proc/self/fd", X_OK) == 0) {
    fd_ = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_);
    if (fd_ >= 0) {
      if (!makePrivate()) return accessRefused();
      (void)lockWhole(fd_, F_WRLCK);
    }
  }
  return fd_ >= 0 || makeNamed(folder);
}

bool NewFile::accessRefused() {
  accessNotKept_ = true;
  errno = EPERM;
  return false;
}

bool NewFile::makeNamed(const QString& folder) {
  for (int tries = 0; fd_ < 0 && tries < 16; ++tries) {
    // A FAT stick, a network share, an older system: a named file, which a save cut off leaves.
    name_ = QFile::encodeName(folder + u'/' + leftoverSaveName(target_, ::getpid()));
    fd_ = nameTaken(name_) ? ::open(name_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_) : -1;
    if (fd_ < 0) {
      name_.clear();
      if (errno != EEXIST) return false;
      continue;
    }
    // Nothing is written into it unless it is as private as the document; it goes with the save.
    if (!makePrivate()) return accessRefused();
    if (!heldUnderItsName()) {
      ::close(std::exchange(fd_, -1));
      name_.clear();
      errno = EEXIST;
    }
  }
  return fd_ >= 0;
}

bool NewFile::makePrivate() {
  // Made with the mode it asked for or narrower (the umask), or as the folder's default access list
  // gives its new files: given the document's group and owner, its mode, then its access list (or
  // none, as the document has none).  A file system without owners or modes (FAT) keeps its own, the
  // same for every file there: nothing lost.
  if (!existed_) return true;
  struct stat made{};
  if (::fstat(fd_, &made) != 0) return false;
  // The group on its own first: one who may not give her files away may still give one a group she
  // is in.  A group that may read the document and cannot be given would let the folder's group
  // (a folder whose new files take its own group) read what it could not.
  if (made.st_gid != group_ && chownCall(fd_, static_cast<uid_t>(-1), group_) != 0 && (mode_ & 070) != 0) return false;
  if (made.st_uid != owner_) (void)chownCall(fd_, owner_, static_cast<gid_t>(-1));
  if (::fchmod(fd_, mode_) != 0 && ::fstat(fd_, &made) == 0 && (made.st_mode & 0777 & ~mode_) != 0) return false;
  if (hasAccessList_) return ::fsetxattr(fd_, kAccessList, accessList_.constData(), static_cast<size_t>(accessList_.size()), 0) == 0;
  // The folder's default access list, given to its new files, is not the document's.
  return ::fremovexattr(fd_, kAccessList) == 0 || errno == ENODATA || errno == ENOTSUP || errno == ENOSYS;
}

// Locks the named file just made as this save's, and makes sure the name is still this file's:
// another run judging it in the moment between its making and the lock (a run to which the
// writer's number in the name means nothing) may have taken it for a cut-off save's and removed
// it.  False when it is not this save's: another name is tried.
bool NewFile::heldUnderItsName() {
  if (heldElsewhere(lockWhole(fd_, F_WRLCK))) {
    // Another run holds it this moment, to remove it: it goes either way.
    ::unlink(name_.constData());
    return false;
  }
  return stillNamed();
}

bool NewFile::stillNamed() const {
  struct stat mine{}, named{};
  return ::fstat(fd_, &mine) == 0 && ::stat(name_.constData(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}

bool NewFile::write(QByteArrayView piece) {
  if (!writeAll(fd_, piece, at_)) return false;
  at_ += piece.size();
  return true;
}

bool NewFile::sync() {
  synced_ = ::fsync(fd_) == 0;
  return synced_;
}

int NewFile::reopen() const {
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

bool NewFile::commit() {
  if (!synced_ && !sync()) return false;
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
  if (nameTaken(target) && renamed(name_, target)) {
    name_.clear();
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }
  const int err = errno;
  if (err == ENOENT && QFileInfo(QFileInfo(target_).absolutePath()).isDir() && !stillNamed()) {
    // Its name no longer names it: another program removed or moved it meanwhile.
    taken_ = true;
    name_.clear();
  } else if (err == EPERM || err == EACCES) {
    // A folder that takes new files but lets none be renamed lets none be removed either.
    if (!removed(name_)) {
      noRenaming_ = leftBehind_ = errno == EPERM || errno == EACCES;
    } else {
      name_.clear();
      noRenaming_ = onlyTakesNewFiles(QFileInfo(target_).absolutePath());
    }
    if (noRenaming_) name_.clear();
  }
  namingFailed_ = !existed_ && !taken_ && !noRenaming_;
  errno = err;
  return false;
}

void NewFile::cancel() {
  const int err = errno;
  if (!name_.isEmpty()) (void)removed(name_);
  name_.clear();
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  errno = err;
}

}  // namespace kv::savefile
