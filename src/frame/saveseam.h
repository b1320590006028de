#pragma once
// Where a save or an opening meets the file system, what a test may stand in for: a file system that
// makes no unnamed files, refuses some names or renames, whose locks are refused or granted to anyone,
// that gives back other than was written, or that maps no file; and a moment to hold a save at, its
// new file written.  The product reads it (saveSeam); only a test sets it (testSaveSeam), while no
// save or opening runs.  Its default stands for the system itself.
#include <QByteArray>

#include <functional>

#include <fcntl.h>

namespace kv {

struct SaveSeam {
  // Whether a save may make its new file unnamed first (O_TMPFILE): no, as a FAT-formatted stick or
  // a network share, so that the save goes the named way.
  bool unnamedFiles = true;
  // A file system that refuses some names (a FAT stick's driver that takes only ASCII): 0 for a name
  // it takes, else the errno it refuses it with; asked of every name a save makes in the folder.
  std::function<int(const QByteArray& name)> refusesName;
  // A folder that takes new files but lets none be renamed or removed (chattr +a): 0 where the file
  // `name` may be renamed or removed, else the errno; asked of each rename and removal of a save's
  // new file.
  std::function<int(const QByteArray& name)> refusesRenaming;
  // The lock call on an open file (fcntl with F_OFD_SETLK or F_OFD_GETLK): 0, else the errno; a mount
  // that refuses locks (ENOLCK), or one that grants every lock asked for.  Asked in the process that
  // sweeps leftovers and in the one it starts to try the lock from beside it.
  std::function<int(int fd, int command, struct flock& lock)> lock;
  // Once the new file is written and given to the disk, before it is read back: the descriptor that
  // wrote it.  Called on the thread that writes it.
  std::function<void(int fd)> written;
  // What was read back of the saved file through the descriptor `fd`, read into memory rather than
  // mapped where this is set: a layer that gives back other bytes changes them here.  Asked of the
  // new file and of a file written in place alike.
  std::function<void(int fd, QByteArray& bytes)> readBack;
  // A file system that maps no file (a FUSE mount with direct I/O): 0 where the file opened as `fd`
  // may be mapped, else the errno its mapping is refused with.
  std::function<int(int fd)> refusesMapping;
  // The owner and group given to a save's new file (fchown): 0, else the errno; a process that may not
  // give the document's group (a folder whose new files take its own group, a group she is not in).
  std::function<int(int fd, uid_t owner, gid_t group)> chown;
};

// What the save and the opening ask.
const SaveSeam& saveSeam();
// What a test sets.
SaveSeam& testSaveSeam();

}  // namespace kv
