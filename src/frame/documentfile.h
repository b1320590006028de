#pragma once
// The file behind a document window: what it was when the window last read or wrote it, so that a
// change by another program is noticed before the window saves over it, and the writing of a whole
// file that never leaves a cut one behind.
#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

#include <sys/types.h>
#include <time.h>

namespace kv {

// Which file is at a path and when it last changed: another program's save changes its time (and
// mostly its size), an editor that saves through a new file also its inode.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};
// The stamp of an open file; none when it cannot be read.
std::optional<FileStamp> stampOf(int fd);
// The stamp of the file at `path` (links followed); none when there is none.
std::optional<FileStamp> stampOf(const QString& path);

// What the program's own windows last wrote, for the whole run: each file by its identity on disk,
// with its stamp right after the save and the title bar of the window that saved it.  A file that
// changed since a window read it, and that stands as another window's save left it, was changed by
// that window, not by another program.
struct SavedBy {
  QString title;
};
void recordSave(const FileStamp& stamp, const SavedBy& by);
// The window whose save left the file as `stamp` shows it; none when no window of this program did.
std::optional<SavedBy> savedBy(const FileStamp& stamp);

// Why a file was not written: the failing call's errno, whether it was to be written in place (its
// folder allows no new file beside it), and whether the original may have been cut.
struct WriteFault {
  int err = 0;
  bool inPlace = false;
  bool originalTouched = false;
};

// Writes `bytes` as the whole file at `path`: into a new file beside it, which then takes its place
// (the original's mode kept), so that a full disk, a failure or the program's end midway leave the
// original as it was.  Where the folder allows no new file but the file may be written, it is
// written in place (writeInPlace).
std::expected<void, WriteFault> writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes `bytes` over the file at `path` in place, only once room for all of them is made sure of:
// the disk's free space must hold the whole file and its blocks are reserved before a byte of the
// original is overwritten.  A disk too full leaves the original untouched.
std::expected<void, WriteFault> writeInPlace(const QString& path, const QByteArray& bytes);

}  // namespace kv
