#pragma once
// A file another program may write while this one reads it (a download finishing, a sync tool, an
// editor saving a new version over it): a picture that a pasted page names, a picture 插入对象 inserts.
// It is read into memory by reading, never through a mapping: a mapped file cut short under the reader
// ends the program with a bus error, while a read only comes back short.  What was read is then held
// against the file as it stood when it was opened: a size or a change time that moved meanwhile means
// what was read is not the file, and it is said, never taken for a picture.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <expected>
#include <functional>

namespace kv {

// Why a changing file was not read: a read failed (`err` its errno); it is larger than the caller takes;
// it changed while it was read; its first bytes show it is not worth reading (see readChangingFile).
enum class ChangingFileFault { Failed, TooLarge, Changed, NotWanted };
struct ChangingFileError {
  ChangingFileFault fault;
  int err = 0;
};

// The whole of `file` (open for reading), at most `most` bytes.  With `worthReading`, its first bytes
// (up to kChangingFileHead of them) are read first and the rest only when it says so: a large file
// whose head shows no picture costs next to nothing.
inline constexpr qsizetype kChangingFileHead = 4096;
std::expected<QByteArray, ChangingFileError> readChangingFile(
    QFile& file, qint64 most, const std::function<bool(QByteArrayView head)>& worthReading = {});

// What she is told of a file that another program changed while it was read, as 打开文件 says it.
extern const QString kChangedWhileRead;

}  // namespace kv
