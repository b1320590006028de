// A document's file read: opened only where it is an ordinary file, and mapped under a guard, so that
// a file another program cuts short while it is read reads as zeros from there on, never ends the
// program by a bus error.
#include "frame/documentfile.h"
#include "frame/saveseam.h"

#include "platform/storagefault.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <set>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// The file being read mapped, for the bus-error handler: one at a time, on the window's thread.
const char* volatile guardFrom = nullptr;
const char* volatile guardTo = nullptr;
volatile sig_atomic_t guardHit = 0;
long pageBytes = 4096;
struct sigaction previousBusAction {};

// A page of the mapped file that is no longer there (another program cut the file short while it
// was read) would end the program: zeros take its place, and the place of every page after it (a
// file is cut short from its end: none of them is there either, and each would cost a fault of its
// own), and the read is marked as not the file.  A bus error elsewhere is the system's as before.
void onBusError(int, siginfo_t* info, void*) {
  const char* at = static_cast<const char*>(info->si_addr);
  const char* from = guardFrom;
  if (from && at >= from && at < guardTo) {
    const auto mask = ~static_cast<std::uintptr_t>(pageBytes - 1);
    const auto page = reinterpret_cast<std::uintptr_t>(at) & mask;
    const auto end = (reinterpret_cast<std::uintptr_t>(guardTo) + static_cast<std::uintptr_t>(pageBytes) - 1) & mask;
    if (::mmap(reinterpret_cast<void*>(page), static_cast<size_t>(end - page), PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      guardHit = 1;
      return;
    }
  }
  ::sigaction(SIGBUS, &previousBusAction, nullptr);
}

}  // namespace

MappedFile::MappedFile(QFile& file) : file_(file) {
  size_ = static_cast<qsizetype>(file.size());
  if (size_ == 0) {
    readable_ = true;
    return;
  }
  errno = 0;
  if (const auto& refuses = saveSeam().refusesMapping; refuses) errno = refuses(file.handle());
  if (errno == 0) data_ = file.map(0, size_);
  // A file system that maps no file (a FUSE mount with direct I/O, a network share's driver), or a
  // mapping refused for whatever cause: the file is read whole instead.
  if (!data_) {
    readWhole();
    return;
  }
  readable_ = true;
  bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(data_), size_);
  // Read from start to end, once: the system reads ahead.
  (void)::madvise(data_, static_cast<size_t>(size_), MADV_SEQUENTIAL);
  pageBytes = ::sysconf(_SC_PAGESIZE);
  guardHit = 0;
  guardFrom = reinterpret_cast<const char*>(data_);
  guardTo = guardFrom + size_;
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &previousBusAction);
}

void MappedFile::readWhole() {
  // Into memory of its own, asked of the system rather than of the allocator, so that a file larger
  // than the memory to be had is refused (ENOMEM) rather than ending the program.  Its pages hold the
  // only copy: none is let go of while the reader runs.
  void* at = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return;
  owned_ = static_cast<uchar*>(at);
  const int fd = file_.handle();
  qsizetype got = 0;
  int err = 0;
  while (got < size_) {
    const ssize_t n = ::pread(fd, owned_ + got, static_cast<size_t>(size_ - got), got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    got += n;
  }
  // One byte past the size it had when it was opened: there is none unless another program lengthened
  // it meanwhile.
  char past = 0;
  ssize_t more = 0;
  if (err == 0 && got == size_) {
    do more = ::pread(fd, &past, 1, got);
    while (more < 0 && errno == EINTR);
    if (more < 0) err = errno;
  }
  if (err != 0) {
    (void)::munmap(owned_, static_cast<size_t>(size_));
    owned_ = nullptr;
    errno = err;
    return;
  }
  // Shorter or longer than it was when it was opened: another program changed it while it was read,
  // and what was read is not the file.  The part not read reads as zeros, as a mapping cut short does.
  readChanged_ = got < size_ || more > 0;
  readable_ = true;
  bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(owned_), size_);
}

MappedFile::~MappedFile() {
  bytes_.clear();
  if (owned_) (void)::munmap(owned_, static_cast<size_t>(size_));
  if (!data_) return;
  ::sigaction(SIGBUS, &previousBusAction, nullptr);
  guardFrom = nullptr;
  guardTo = nullptr;
  file_.unmap(data_);
}

bool MappedFile::passed(qsizetype upTo) {
  if (!data_) return !changed();
  const qsizetype to = std::min(upTo, size_) / pageBytes * pageBytes;
  if (to > released_) {
    // A mapped file's pages are read from the file again should they be needed: letting them go
    // loses nothing.
    (void)::madvise(data_ + released_, static_cast<size_t>(to - released_), MADV_DONTNEED);
    released_ = to;
  }
  return !changed();
}

void MappedFile::letGo(qsizetype upTo) {
  const qsizetype to = std::min(upTo, size_) / pageBytes * pageBytes;
  const qsizetype from = std::max(released_, letGo_);
  if (data_ && to > from) (void)::madvise(data_ + from, static_cast<size_t>(to - from), MADV_DONTNEED);
  letGo_ = std::max(letGo_, to);
}

bool MappedFile::changed() const { return readChanged_ || (data_ && guardHit != 0); }

std::pair<qsizetype, qsizetype> MappedFile::holeAfter(qsizetype from) const {
  const int fd = file_.handle();
  const off_t start = (data_ || owned_) && fd >= 0 ? ::lseek(fd, from, SEEK_HOLE) : -1;
  if (start < 0 || start >= size_) return {size_, size_};
  // A hole that runs to the file's end has no data after it.
  const off_t end = ::lseek(fd, start, SEEK_DATA);
  return {static_cast<qsizetype>(start), end < 0 ? size_ : std::min<qsizetype>(end, size_)};
}

int openRegularFile(QFile& f, const QString& path) {
  errno = 0;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // What saves cut off left beside the documents of a folder goes the first time the program opens a
  // file there in a run (a save there removes them each time).
  static std::set<QString> swept;
  if (const QString folder = QFileInfo(path).absolutePath(); swept.insert(folder).second) (void)removeLeftoverSaves(folder);
  errno = 0;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  return 0;
}

namespace {
// Why a file chosen in a dialog is not read or written: it is no ordinary file.
const QString kNotARegularFile = QStringLiteral("这不是普通文件（可能是文件夹、管道或设备），无法打开。");
}  // namespace

QString unopenedFileMessage(const QString& headline, const QString& path, int err) {
  return err < 0 ? headline + path + QStringLiteral("\n") + kNotARegularFile
                 : storageMessage(headline, path, fileFault(path, err, false));
}

}  // namespace kv
