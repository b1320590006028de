/*
 * Turns the error codes that file and database calls report into one StorageFault value, and turns
 * that value into the sentence a message box shows. storageFaultFromErrno and
 * storageFaultFromSqlite each map a code and fall back to Unknown. storageFaultReason gives the
 * sentence for a fault, empty for Unknown, and storageMessage joins a headline, a path and that
 * sentence. No state is shared, so the functions may be called in any order.
 */
#include "platform/storagefault.h"

#include <cerrno>

namespace kv {

StorageFault storageFaultFromErrno(int err) {
  // Several errno values share one fault; any value not listed, 0 included, gives Unknown, whose
  // reason is empty.
  switch (err) {
    case EACCES:
    case EPERM:
      return StorageFault::NoRight;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return StorageFault::DiskFull;
    case ENAMETOOLONG:
      return StorageFault::NameTooLong;
    case EBUSY:
    case ETXTBSY:
    // EAGAIN counts as Locked, as EBUSY and ETXTBSY do, so the user is told to try again later.
    case EAGAIN:
      return StorageFault::Locked;
    case EIO:
      return StorageFault::DiskFailed;
    case EXDEV:
      return StorageFault::OtherDisk;
    case EUCLEAN:
    case EBADMSG:
      return StorageFault::Damaged;
    case ENOENT:
    case ENOTDIR:
      return StorageFault::Missing;
    case EROFS:
      return StorageFault::ReadOnlyDisk;
    case EILSEQ:
      return StorageFault::NameRefused;
    default:
      return StorageFault::Unknown;
  }
}

// An extended code is reduced to its primary one first: 261 & 0xFF is 5, so it maps to Locked. The
// driver's text is searched, case-insensitively and in the order below, only when the primary code
// is none of those listed.
StorageFault storageFaultFromSqlite(int code, const QString& text) {
  // Primary result codes of SQLite; an extended code carries its primary one in the low byte.
  switch (code & 0xFF) {
    case 3:   // SQLITE_PERM
    case 23:  // SQLITE_AUTH
      return StorageFault::NoRight;
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
      return StorageFault::Locked;
    case 8:  // SQLITE_READONLY
      return StorageFault::NoRight;
    case 11:  // SQLITE_CORRUPT
    case 26:  // SQLITE_NOTADB
      return StorageFault::Damaged;
    case 13:  // SQLITE_FULL
      return StorageFault::DiskFull;
    case 14:  // SQLITE_CANTOPEN
      return StorageFault::NoRight;
    default:
      break;
  }
  const auto has = [&text](const char* s) { return text.contains(QLatin1String(s), Qt::CaseInsensitive); };
  // Order decides a text that matches more than one group: a message naming both "locked" and
  // "access" gives Locked, not NoRight.
  if (has("locked") || has("busy")) return StorageFault::Locked;
  if (has("not a database") || has("malformed") || has("corrupt")) return StorageFault::Damaged;
  if (has("readonly") || has("read-only") || has("permission") || has("access")) return StorageFault::NoRight;
  if (has("disk is full") || has("database or disk is full")) return StorageFault::DiskFull;
  if (has("unable to open")) return StorageFault::NoRight;
  return StorageFault::Unknown;
}

// Every fault but Unknown has a sentence; Unknown falls out of the switch to the empty string, and
// so would a value outside the enumeration.
QString storageFaultReason(StorageFault fault) {
  switch (fault) {
    case StorageFault::NoRight:
      return QStringLiteral("没有读写这个文件或它所在文件夹的权限。");
    case StorageFault::DiskFull:
      return QStringLiteral("磁盘空间已满。");
    case StorageFault::NameTooLong:
      return QStringLiteral("文件名或路径太长。");
    case StorageFault::Locked:
      return QStringLiteral("文件正被其他程序使用，请稍后再试。");
    case StorageFault::Damaged:
      return QStringLiteral("文件已损坏。");
    case StorageFault::DiskFailed:
      return QStringLiteral("磁盘读写出错（输入/输出错误），可能是磁盘、U 盘或网络连接出了问题。请检查后再试，或换一个位置。");
    case StorageFault::OtherDisk:
      return QStringLiteral("文件和它所在的文件夹不在同一个磁盘（或挂载点）上，无法在那里替换这个文件。请保存到别的位置。");
    case StorageFault::Missing:
      return QStringLiteral("文件或它所在的文件夹不存在。");
    case StorageFault::ReadOnlyDisk:
      return QStringLiteral("磁盘是只读的。");
    case StorageFault::NameRefused:
      return QStringLiteral("这个位置的文件系统不接受这个文件名，请换一个文件名（例如只用英文字母和数字）。");
    case StorageFault::NotKept:
      return QStringLiteral("磁盘（或它的文件系统）没有如实保存写入的内容，读回的与写入的不同。请保存到别的位置，或检查这个磁盘。");
    case StorageFault::NewFileTaken:
      return QStringLiteral("保存时写入的新文件在完成之前被其他程序删除或移走了，原有的文件没有改动。请再保存一次。");
    case StorageFault::NoRenaming:
      return QStringLiteral("这个文件夹只允许新建文件，不允许替换或重命名其中的文件，无法保存到这里。请保存到别的位置。");
    case StorageFault::NoRenamingLeftBehind:
      return QStringLiteral("这个文件夹只允许新建文件，不允许替换或重命名其中的文件，无法保存到这里。请保存到别的位置。\n"
                            "保存时写入的新文件（以“.”开头的隐藏文件）留在了这个文件夹中，本程序无法删除它。");
    case StorageFault::Unreadable:
      return QStringLiteral("这个磁盘（或它的文件系统）拒绝读取这个文件。请把文件复制到别的位置后再打开。");
    case StorageFault::NewFileChanged:
      return QStringLiteral("保存时写入的新文件在完成之前被其他程序改动了，原有的文件没有改动。请再保存一次。");
    case StorageFault::AccessNotKept:
      return QStringLiteral("无法让保存后的文件保留原文件的访问权限（所有者、所属组或访问控制列表），"
                            "保存后可能有原来不能读取它的人可以读取它，所以没有保存，原有的文件没有改动。"
                            "请保存到别的位置，或请管理员检查这个文件夹的权限。");
    case StorageFault::Unknown:
      break;
  }
  return {};
}

QString storageMessage(const QString& headline, const QString& path, StorageFault fault) {
  QString out = headline + path;
  const QString reason = storageFaultReason(fault);
  // With an empty reason no newline is added, so an Unknown fault yields exactly the headline
  // followed by the path.
  if (!reason.isEmpty()) out += QStringLiteral("\n") + reason;
  return out;
}

}  // namespace kv
