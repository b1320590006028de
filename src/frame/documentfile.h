#pragma once
// The file behind a document window: what it was when the window last read or wrote it, so that a
// change by another program is noticed before the window saves over it, and the writing of a whole
// file that never leaves a cut one behind.
#include "document/rtf.h"
#include "platform/storagefault.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>
#include <utility>

#include <fcntl.h>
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

// A file's bytes mapped into memory for reading (QFile::map), not copied into a buffer of their own:
// what the reader passes over (a picture's second copy for older programs, 157 MB beside one photo)
// costs no copy, and the pages it has passed are let go of, so a file of gigabytes takes no more
// memory than the megabytes being read.  Should another program cut the file short while it is
// read, the missing pages read as zeros from the first of them on, and `changed` says so.  Where the
// file cannot be mapped (a FUSE mount with direct I/O refuses every mapping), it is read whole into
// memory of its own instead, the same bounds holding (the caller's bound on its size): a file that
// another program shortens or lengthens while it is read is `changed` alike.
class MappedFile {
public:
  // Maps the whole of `file`, open for reading, or reads it; it must stay open while this lives.
  explicit MappedFile(QFile& file);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  // False when the file could be neither mapped nor read (errno tells why).
  bool readable() const { return readable_; }
  // Whether it was mapped rather than read into memory.
  bool mapped() const { return data_ != nullptr; }
  const QByteArray& bytes() const { return bytes_; }
  // The pages before `upTo` are let go of for now: read again, they come from the file again.
  void letGo(qsizetype upTo);
  // The pages before `upTo` are not read again.  False once the file was cut short: what is read
  // from there on is not the file, and the reading may stop.
  bool passed(qsizetype upTo);
  // The file was cut short (or, read whole, changed its length) while it was read: what was read is
  // not the file.
  bool changed() const;
  // The next hole of the file (a run of zeros it holds without storing them) at or after `from`:
  // where it starts and ends, both the file's size when none follows, or when the system cannot tell.
  std::pair<qsizetype, qsizetype> holeAfter(qsizetype from) const;

private:
  void readWhole();

  QFile& file_;
  uchar* data_ = nullptr;   // the mapping
  uchar* owned_ = nullptr;  // the file read whole, where it could not be mapped
  qsizetype size_ = 0;
  qsizetype released_ = 0;
  qsizetype letGo_ = 0;
  bool readable_ = false;
  bool readChanged_ = false;
  QByteArray bytes_;
};

// Why a file was not written: the failing call's errno, whether it was to be written in place (its
// folder allows no new file beside it), and whether the original may have been cut.
struct WriteFault {
  int err = 0;
  bool inPlace = false;
  bool originalTouched = false;
  bool refused = false;  // the check refused what was written: nothing was written, the check said why
  bool notKept = false;  // the disk gave back other than was written: nothing was written
  bool naming = false;   // the new file, made in the folder, was refused the document's name, a new one there
  bool taken = false;    // the new file was removed or moved away by another program before it took its place
  bool noRenaming = false;  // the folder takes new files but lets none be renamed (nor removed)
  bool leftBehind = false;  // with noRenaming: the new file could not be removed, it stays in the folder
  bool changed = false;     // another program changed the new file while it was read back: nothing was written
  bool accessNotKept = false;  // the new file could not be given who may read the document: nothing was written
};

// Writes `bytes` as the whole file at `path`: into a new file beside it, which then takes its place,
// so that a full disk, a failure or the program's end midway leave the original as it was.  The new
// file is made with the original's mode, group, access list (its POSIX ACL) and owner, never more
// readable than the document at any moment; where this process may not give the new file the
// document's group while that group may read it, or its access list (or take away one the folder
// gives its new files), nothing is written and `accessNotKept` said.  The owner is given where this
// process may: one who may write another's document but not give her files away saves it as her
// own, readable by nobody else who could not read it before.  A new document's file gets what the
// folder's owner gives one (the umask, the folder's default access list).  Where the folder allows no new file but the file may be written, it is
// written in place (writeInPlace).  The new file has no name while it is written where the file
// system makes such files; elsewhere (a FAT-formatted stick, a network share) it is a hidden file
// named as leftoverSaveName names it, which a save cut off leaves behind and the next save in that
// folder, or the next opening of a file there, removes (removeLeftoverSaves).  The save holds a lock on
// its new file (one the system lets go of when the save's process ends) for as long as it writes.
// A folder that takes new files but lets none be renamed (chattr +a) gets none: `noRenaming` said.
std::expected<void, WriteFault> writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes the RTF file `rtf` as the whole file at `path`, as writeWholeFile writes bytes, and before it
// takes the original's place reads it back: given to the disk, then from the new file itself through
// an opening of its own (never the descriptor that wrote it), mapped, so that the file's hundreds of
// megabytes are made only once, by the system, into the file; where it cannot be mapped, it is read
// into memory whole.  What comes back is compared with the bytes written, byte for byte: any other
// (another length, one digit of a picture, a fraction's figure) is the disk's failure, nothing is
// written, `notKept` said.  The writing, the giving to the disk, the reading back and the comparing
// run on a thread of their own while the caller's thread waits on it (the window's thread taking its
// events meanwhile).  Then, on the caller's thread, `check` reads what came back as a later reader will
// (`passed` as MappedFile::passed tells it, the window's events taken every few megabytes it passes);
// false from it: nothing is written, `refused` said.  The whole of it is a command (CommandUnderway).  Where
// the file is written in place, `check` reads the bytes in memory before a byte of the original is
// touched.
//
// What the comparison sees is what the file system gives back to a new opening of the file: a file
// system in the kernel gives back its own cache of what was just written, so it catches a file system
// that gives back other than it was handed (a FUSE mount, a network share, a faulty layer between),
// never a disk that spoils the bytes later.
using WrittenCheck = std::function<bool(const QByteArray& bytes, const PassedBytes& passed)>;
std::expected<void, WriteFault> writeWholeFile(const QString& path, const WrittenRtf& rtf, const WrittenCheck& check);

// The name of the new file a save by the process `writer` writes beside the file at `path`, where the
// file system makes no unnamed files: hidden (a leading dot), named for the document and as this
// program's unfinished save, with the writer's process id, this machine's mark and a random tail, and
// ending in ".tmp", never in the document's own ".rtf" or ".txt", so that she never takes it for her
// document: ".<name>.kalvimo-unfinished-save-<pid>-<mark>-<tail>.tmp", in ASCII alone, as a FAT stick
// takes it (the document's name with '_' for each character outside ASCII).  Within the longest name
// a folder holds: a long document name is cut short in it.
QString leftoverSaveName(const QString& path, pid_t writer);
// This machine's mark in that name: 16 hexadecimal digits, a hash of the id the first readable of
// `idFiles` holds (the machine's id: two machines may share a host name, never an id); a random one,
// of this run alone, when none is.
QString machineMarkFrom(const QStringList& idFiles);
// Removes from `folder` the files that saves of this program on this machine left there when they
// were cut off: named, to the whole name, as leftoverSaveName names them with this machine's mark,
// their writer no longer running: its number names no process here, and its lock on the file is free
// (a save that runs in another PID namespace or container, whose number means nothing here, holds
// it).  Where the lock cannot tell (the file cannot be opened to ask, the file system refuses locks,
// or grants them to anyone: another process is granted a lock against the one this
// process holds), the writer cannot be told and the file stays, unless it is a day unwritten (no save
// goes a day without writing).  One a day unwritten whose lock is free goes whatever its number names
// (a sandboxed run's small numbers are taken here).  A running save's file (its writer alive, in this program or another
// run of it), another machine's (a network share) and every other file stay.  The earlier versions'
// leftovers (named "Kalvimo未完成的保存" with a mark of the host name, which another machine may
// share) go too, to the whole name alike, once unwritten for a day.  How many were removed.
int removeLeftoverSaves(const QString& folder);
// Writes `bytes` over the file at `path` in place, only once room for all of them is made sure of:
// the disk's free space must hold the whole file and its blocks are reserved before a byte of the
// original is overwritten.  A disk too full leaves the original untouched.  Until the whole of an
// RTF file is written its head is marked as cut (its own first bytes are written last), so a file
// the writing stopped in the middle of (the program ended, the machine went off) is known for one.
// Written in place, the file stays the same file: its owner, group, mode and access list stay as they
// were.  Once written and given to the disk, it is read back through an opening of its own and
// compared with `bytes`, byte for byte, as a new file is: any other is the disk's failure, `notKept`
// said (the original is written over by then: `originalTouched` too).
std::expected<void, WriteFault> writeInPlace(const QString& path, const QByteArray& bytes);

// Whether `bytes` are of a file whose writing in place stopped midway: the new file's start, then
// what the original held past where the writing got.
bool cutInPlace(const QByteArray& bytes);
// Such a file as the reader takes it: its head as the new file has it.
QByteArray withoutCutMark(const QByteArray& bytes);

// Why reading (writing false) or writing `path` failed, from the failing call's errno and, where
// that says nothing, from the path itself.
StorageFault fileFault(const QString& path, int err, bool writing);
// Why a save to `path` failed as writeWholeFile or writeInPlace says: as fileFault says, but for a
// disk that did not keep what was written, and a name the folder's file system refused (a FAT
// stick's driver that takes no Chinese names says so in errors of its own choosing: an invalid
// argument, bytes it cannot store, a name too long for it, or no right).
StorageFault saveFault(const QString& path, const WriteFault& fault);
// What 保存文件 says of a save to `path` that failed as `fault` tells: the cause, and what became of
// the original.
QString saveFaultMessage(const QString& path, const WriteFault& fault);

// Opens `path` into `f` for reading if it is a regular file: 0, else the errno of the failure or -1
// for a path that is not a regular file.  A named pipe would hold the window until some program
// writes to it, and a device may never end: the path is opened without waiting and its type read
// from the opened file itself, so nothing can be put in its place between the check and the read.
// The first file opened in a folder in a run removes what cut-off saves left there
// (removeLeftoverSaves).
int openRegularFile(QFile& f, const QString& path);

// What 打开文件 and 插入对象 say when `path` could not be opened (`err` from openRegularFile).
QString unopenedFileMessage(const QString& headline, const QString& path, int err);

}  // namespace kv
