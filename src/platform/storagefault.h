#pragma once
// Why a file or the database could not be read or written, as the user reads it.  The system's
// own texts (errno, SQLite's English) stay out of the message box; the common causes get a
// sentence of their own.
#include <QString>

namespace kv {

enum class StorageFault {
  Unknown,      // no sentence of its own: the message names only the file
  NoRight,      // the file or its folder may not be written (or read)
  DiskFull,
  NameTooLong,
  Locked,       // another program holds the file
  Damaged,      // the file's content or its file system is damaged
  DiskFailed,   // the disk (a stick, a network share) failed to read or write: an input/output error
  OtherDisk,    // the file would have to move between two disks (mount points) to take its place
  Missing,      // the file or a folder on its path does not exist
  ReadOnlyDisk,
  NameRefused,  // the file system where the file is to be does not take its name
  NotKept,      // the disk gave back other than was written to it
  NewFileTaken,  // another program removed or moved the save's new file before it took the original's place
  NoRenaming,    // the folder takes new files but lets none of its files be renamed or replaced
  NoRenamingLeftBehind,  // as NoRenaming, and the save's new file could not be removed from it
  Unreadable,    // the disk refused the file's reading for a cause of its own
  NewFileChanged,  // another program changed the save's new file before it took the original's place
  AccessNotKept,   // the save's new file could not be given who may read the document (owner, group, access list)
};

// From a failing system call's errno.
StorageFault storageFaultFromErrno(int err);
// From SQLite's result code (primary or extended) and, where the driver gives no code, its text.
StorageFault storageFaultFromSqlite(int code, const QString& text);
// The reason as a Chinese sentence (with its full stop); empty for Unknown.
QString storageFaultReason(StorageFault fault);
// "<headline><path>", and the reason on a line of its own when there is one.
QString storageMessage(const QString& headline, const QString& path, StorageFault fault);

}  // namespace kv
