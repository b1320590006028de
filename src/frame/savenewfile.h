#pragma once
// The new file a save writes beside the file it replaces, and the lock by which another run knows it
// for a running save's: what writeWholeFile and removeLeftoverSaves share.
#include <QByteArray>
#include <QString>

#include <cerrno>

#include <sys/types.h>

namespace kv::savefile {

// Takes a lock of `type` (F_WRLCK or F_RDLCK) on the whole of the open file `fd`, of the kind the
// system holds for the open file itself rather than for its process: it goes when that file is
// closed, and so when its process ends, however it ends (killed, the power aside); it stands against
// every other opening of the file, in this process too, in another PID namespace or container, and
// on another machine sharing the folder where its file system passes locks on.  0, else errno.
int lockWhole(int fd, short type);
// Whether a lock was refused for another opening's holding it.
inline bool heldElsewhere(int err) { return err == EAGAIN || err == EACCES; }
// Whether another process is refused a write lock on the file `name` in the folder open as `dir`, while
// this one holds a lock on it: a file system whose locks stand between processes says so.  False where
// it cannot tell (the file cannot be opened for writing there, no process can be started), or grants
// it: its locks say nothing of who holds a file.  The process asked is a copy of this one that only
// opens the file, asks the lock and ends.
bool lockSeenFromAnotherProcess(int dir, const char* name);

// Writes the whole of `bytes` to `fd` from `at` on, through interruptions; false with errno (ENOSPC
// where the system took nothing).
bool writeAll(int fd, QByteArrayView bytes, off_t at);

// This machine's mark in a leftover's name (see leftoverSaveName).
QString machineMark();

// The new file a save writes beside the file it replaces: unnamed while it is written where the file
// system can make it so, else under leftoverSaveName's name; it takes the original's place whole, or
// goes, named or not.  Its writer holds a lock on it for the whole save, by which another run that
// finds it named knows it for a running save's.  Made as private as the document it replaces: its
// mode, group, access list and (where this process may give it) owner, before a byte is written.
class NewFile {
public:
  NewFile() = default;
  ~NewFile() { cancel(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  // Made in the folder of `target`; false with errno on failure (noRenaming() says when it was
  // for a folder that lets no file be renamed).
  bool open(const QString& target);
  int fd() const { return fd_; }
  bool write(QByteArrayView piece);
  // What was written given to the disk.
  bool sync();
  // The new file opened again for reading, as a later reader opens it: a descriptor of its own, not
  // the one that wrote it; -1 when it cannot be.
  int reopen() const;
  // The whole file takes the original's place: on the disk first, then named (an unnamed one under a
  // leftover's name for the moment it takes), then renamed over it.  False with errno; then the
  // reasons below tell more.
  bool commit();
  // Nothing of it stays (where the folder lets it go).
  void cancel();
  // Whether the last commit failed as the new file was given the document's name, a name the
  // folder did not hold (the folder took the new file under its own name just before).
  bool namingFailed() const { return namingFailed_; }
  // Whether its name was taken from under it (another program removed or moved the file).
  bool taken() const { return taken_; }
  // Whether the folder lets no file be renamed; then whether this one stays there for it.
  bool noRenaming() const { return noRenaming_; }
  bool leftBehind() const { return leftBehind_; }
  // Whether the last open failed as the new file could not be given who may read the document.
  bool accessNotKept() const { return accessNotKept_; }

private:
  bool makeNamed(const QString& folder);
  bool heldUnderItsName();
  bool makePrivate();
  bool accessRefused();
  bool stillNamed() const;

  QString target_;
  QByteArray name_;  // empty while it has none
  int fd_ = -1;
  off_t at_ = 0;
  bool existed_ = false;
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  bool synced_ = false;
  bool namingFailed_ = false;
  bool taken_ = false;
  bool noRenaming_ = false;
  bool leftBehind_ = false;
  bool accessNotKept_ = false;
  QByteArray accessList_;  // the document's access list as the system stores it; empty where it has none
  bool hasAccessList_ = false;
};

}  // namespace kv::savefile
