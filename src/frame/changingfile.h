#pragma once
// A file another program may write while this one reads it (a download finishing, a sync tool, an
// editor saving a new version over it): a picture that a pasted page names, a picture 插入对象 inserts.
// It is read into memory by reading, never through a mapping: a mapped file cut short under the reader
// ends the program with a bus error, while a read only comes back short.  What was read is then held
// against the file as it stood when it was opened: a size, a modification time or a change time that
// moved meanwhile means what was read is not the file, and it is said, never taken for a picture.  The
// change time is the one a program cannot set back: an editor that writes a file over in place and
// gives it its old modification time still moves it.
//
// A large file is read by a thread of its own while the caller's thread waits, told a few times a
// second: the window paints meanwhile, and its thread does not copy the megabytes it never looks at (a
// PNG's oversized chunk that is passed over, a photo's bytes that go to its decoder whole).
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
// whose head shows no picture costs next to nothing.  The rest of a file past kChangingFileApart is
// read by a thread of its own; `waiting`, where given, is told a few times a second until it is in.
inline constexpr qsizetype kChangingFileHead = 4096;
// Why a megabyte: what a read costs the thread that does it is mostly the fresh pages it fills, and on
// a loaded machine (load 33 on eight cores) those cost 1.5 ms of its processor time for a megabyte,
// 14 ms for four and 360 ms for sixty-four.  Up to a megabyte the read holds the window's thread for a
// millisecond or two, well inside one frame, and a thread gains nothing; past it the hold grows with the
// file past a frame, while a thread of its own costs the window's thread 0.05 ms to start and join,
// whatever the file's size.
inline constexpr qsizetype kChangingFileApart = 1 << 20;
std::expected<QByteArray, ChangingFileError> readChangingFile(
    QFile& file, qint64 most, const std::function<bool(QByteArrayView head)>& worthReading = {},
    const std::function<void()>& waiting = {});

// Lets go of what readChangingFile read: a large file's pages are given back by a thread of their own
// (giving back 60 MB costs the thread that does it a good part of what reading them did).
void releaseChangingFile(QByteArray&& bytes);

// Whether the first bytes of a file show a picture worth reading whole: a format the program reads,
// and where the picture's size stands at a fixed place of its first bytes (PNG, BMP), a size there.
// Two letters and zeros are no picture, however large the file behind them.
bool headShowsPicture(QByteArrayView head);

// What this process has read of changing files since it started: how many were read past their
// head, and how many bytes in all (for tests: a file named twice is read once, a head that shows no
// picture is all that is read).
struct ChangingFileReads {
  long long files = 0;
  long long bytes = 0;
};
ChangingFileReads changingFileReads();

// What she is told of a file that another program changed while it was read, as 打开文件 says it.
extern const QString kChangedWhileRead;

}  // namespace kv
