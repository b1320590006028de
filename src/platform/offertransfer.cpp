#include "platform/offertransfer.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kv {

namespace {

OfferFailure tempFolderFault(int err) { return OfferFailure(OfferFault::TempFolder, storageFaultFromErrno(err)); }

}  // namespace

QString offerTempFolder() {
  if (QString path = QDir::tempPath(); !path.isEmpty()) return path;
  QString named = qEnvironmentVariable("TMPDIR");
  return QDir::cleanPath(named.isEmpty() ? QStringLiteral("/tmp") : named);
}

// ---- OfferSink ----

OfferSink::~OfferSink() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<OfferFailure> OfferSink::append(QByteArrayView bytes) {
  const qint64 n = bytes.size();
  if (n <= 0) return std::nullopt;
  if (fd_ < 0 && size_ + n <= inMemory_) {
    small_.append(bytes);
    size_ += n;
    return std::nullopt;
  }
  if (fd_ < 0) {
    if (auto fault = openFile()) return fault;
    if (auto fault = writeAll(small_.constData(), small_.size())) return fault;
    small_ = QByteArray();
  }
  if (auto fault = writeAll(bytes.data(), n)) return fault;
  size_ += n;
  return std::nullopt;
}

std::optional<OfferFailure> OfferSink::openFile() {
  const QByteArray dir = QFile::encodeName(offerTempFolder());
  fd_ = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return std::nullopt;
  // A file system without unnamed files: a named one, removed at once.  Where neither can be made,
  // the named one's failure says why (the folder is missing, read-only or full alike for both).
  QByteArray name = dir + "/kalvimo-clipboard-XXXXXX";
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return tempFolderFault(errno);
  if (::unlink(name.constData()) != 0) {
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    return tempFolderFault(err);
  }
  return std::nullopt;
}

std::optional<OfferFailure> OfferSink::writeAll(const char* data, qint64 n) {
  while (n > 0) {
    const ssize_t w = ::write(fd_, data, static_cast<size_t>(n));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return tempFolderFault(errno);
    // Nothing written and no error: the disk took no more.
    if (w == 0) return tempFolderFault(ENOSPC);
    data += w;
    n -= w;
  }
  return std::nullopt;
}

std::expected<OfferedBytes, OfferFailure> OfferSink::finish() {
  if (fd_ < 0) return OfferedBytes{std::exchange(small_, QByteArray()), nullptr};
  const int fd = std::exchange(fd_, -1);
  const size_t length = static_cast<size_t>(size_);
  void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map != MAP_FAILED) {
    ::close(fd);
    std::shared_ptr<void> keep(map, [length](void* p) { ::munmap(p, length); });
    return OfferedBytes{QByteArray::fromRawData(static_cast<const char*>(map), size_), std::move(keep)};
  }
  const int err = errno;
  // No room left in this process's address space: the offer is larger than it can hold.
  if (err == ENOMEM || err == EOVERFLOW) {
    ::close(fd);
    return std::unexpected(OfferFault::TooLarge);
  }
  // A file system that does not map its files: the bytes are read back.
  QByteArray copy;
  try {
    copy.resize(size_);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return std::unexpected(OfferFault::TooLarge);
  }
  qint64 at = 0;
  while (at < size_) {
    const ssize_t r = ::pread(fd, copy.data() + at, static_cast<size_t>(size_ - at), at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      const int readErr = r < 0 ? errno : EIO;
      ::close(fd);
      return std::unexpected(tempFolderFault(readErr));
    }
    at += r;
  }
  ::close(fd);
  return OfferedBytes{std::move(copy), nullptr};
}

// ---- OfferReceipt ----

std::optional<OfferFailure> OfferReceipt::fail(OfferFailure f) {
  state_ = State::Failed;
  failure_ = f;
  return f;
}

std::optional<OfferFailure> OfferReceipt::answeredWhole() {
  if (state_ == State::Failed) return failure_;
  // An answer to a question not asked, or a second one.
  if (state_ != State::Asking) return fail(OfferFault::Refused);
  state_ = State::Whole;
  return std::nullopt;
}

std::optional<OfferFailure> OfferReceipt::answeredInSteps(QByteArrayView announcement) {
  if (state_ == State::Failed) return failure_;
  if (state_ != State::Asking) return fail(OfferFault::Refused);
  if (announcement.size() >= 4) {
    uint32_t announced = 0;
    std::memcpy(&announced, announcement.data(), 4);
    announced_ = announced;
    // Said at once, without waiting for bytes that would come past the bound.
    if (announced_ > most_) return fail(OfferFault::TooLarge);
  }
  state_ = State::Steps;
  return std::nullopt;
}

std::optional<OfferFailure> OfferReceipt::piece(uint32_t type, uint8_t format, QByteArrayView bytes, qint64 after) {
  if (state_ == State::Failed) return failure_;
  if ((state_ != State::Whole && state_ != State::Steps) || after < 0) return fail(OfferFault::Refused);
  if (got() + bytes.size() + after > most_) return fail(OfferFault::TooLarge);
  if (type_ == 0) {
    type_ = type;
    format_ = format;
  }
  if (auto fault = sink_.append(bytes)) return fail(*fault);
  inProperty_ += bytes.size();
  return std::nullopt;
}

std::expected<bool, OfferFailure> OfferReceipt::propertyRead() {
  if (state_ == State::Failed) return std::unexpected(*failure_);
  if (state_ != State::Whole && state_ != State::Steps) return std::unexpected(*fail(OfferFault::Refused));
  // The whole form in one property, or an empty step, which ends a transfer in steps.
  const bool ends = state_ == State::Whole || inProperty_ == 0;
  inProperty_ = 0;
  if (!ends) return false;
  // Handed over with no bytes at all: an empty property, or a first step that was already the last.
  if (got() == 0) return std::unexpected(*fail(OfferFault::Empty));
  state_ = State::Over;
  return true;
}

std::expected<OfferedBytes, OfferFailure> OfferReceipt::finish() {
  if (state_ == State::Failed) return std::unexpected(*failure_);
  if (state_ != State::Over) return std::unexpected(*fail(OfferFault::Refused));
  state_ = State::HandedOver;
  return sink_.finish();
}

// ---- the list of forms, and text ----

std::optional<std::vector<uint32_t>> offeredAtoms(uint32_t type, uint8_t format, QByteArrayView value,
                                                  uint32_t targetsAtom) {
  if ((type != kAtomTypeAtom && type != targetsAtom) || format != 32 || value.size() % 4 != 0) return std::nullopt;
  std::vector<uint32_t> atoms(static_cast<size_t>(value.size()) / 4);
  if (!atoms.empty()) std::memcpy(atoms.data(), value.data(), atoms.size() * 4);
  return atoms;
}

const std::vector<QByteArray>& plainTextTargets() {
  static const std::vector<QByteArray> targets{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"};
  return targets;
}

QStringList offeredFormats(const std::vector<std::pair<uint32_t, QByteArray>>& named) {
  // What an owner answers besides its forms: the side requests the X conventions define, and the
  // clipboard manager's.
  static const QSet<QByteArray> requests{"TARGETS", "TIMESTAMP",        "MULTIPLE",        "SAVE_TARGETS",
                                         "DELETE",  "INSERT_SELECTION", "INSERT_PROPERTY", "LENGTH"};
  const auto& text = plainTextTargets();
  QStringList formats;
  QSet<QString> seen;
  for (const auto& [atom, name] : named) {
    QString form;
    if (name.isEmpty())
      form = QStringLiteral("atom %1").arg(atom);
    else if (requests.contains(name))
      continue;
    else if (std::find(text.begin(), text.end(), name) != text.end())
      form = QStringLiteral("text/plain");
    else
      form = QString::fromUtf8(name);
    if (seen.contains(form)) continue;
    seen.insert(form);
    formats.push_back(form);
  }
  return formats;
}

namespace {

enum class TextEncoding { Utf8, Latin1, Compound, Unknown };

TextEncoding encodingOf(const QByteArray& name) {
  if (name == "UTF8_STRING" || name == "text/plain;charset=utf-8" || name == "text/plain") return TextEncoding::Utf8;
  if (name == "STRING") return TextEncoding::Latin1;
  if (name == "COMPOUND_TEXT") return TextEncoding::Compound;
  return TextEncoding::Unknown;
}

}  // namespace

std::optional<QByteArray> offeredTextAsUtf8(const QByteArray& typeName, const QByteArray& asked, const QByteArray& bytes) {
  TextEncoding e = encodingOf(typeName);
  if (e == TextEncoding::Unknown) e = encodingOf(asked);
  switch (e) {
    case TextEncoding::Utf8:
      return bytes;
    case TextEncoding::Latin1:
      return QString::fromLatin1(bytes).toUtf8();
    case TextEncoding::Compound:
      // Compound text starts in Latin-1 and leaves it only by an escape or a control sequence.
      for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0x1b || (u >= 0x80 && u < 0xa0)) return std::nullopt;
      }
      return QString::fromLatin1(bytes).toUtf8();
    case TextEncoding::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace kv
