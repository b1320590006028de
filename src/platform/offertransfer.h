#pragma once
// What the program holding the clipboard sends, as this program's reader takes it: the list of forms it
// offers, its answer for one form (whole in one property, or announced and then sent in steps), every
// piece kept within the reader's bound as it comes, and the text forms X names.  Nothing here talks to
// the display: the reader on its own connection (clipboardoffer.cpp) hands over what came, and the fuzz
// harness hands over any bytes at all, so that what an owner can send is judged in one place.
#include "platform/offerfault.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

// Offers up to this size are kept in memory; a larger one goes to a temporary file as it comes, so
// that the whole is never held twice (once as it grows, once as the copy handed on) and a letter of
// hundreds of megabytes does not sit in the window's memory.  A megabyte holds any text she types or
// copies from a page, which so never touches the disk.
inline constexpr qint64 kOfferInMemoryBytes = 1 << 20;

// Where a transfer's bytes go: memory up to `inMemory` bytes, past that an unnamed file in the folder
// of temporary files (a named one, removed at once, where the file system has no unnamed files),
// handed on as a mapping of the file.  Nothing of it stays on the disk whatever happens: the file has
// no name from the moment it exists.
class OfferSink {
public:
  explicit OfferSink(qint64 inMemory = kOfferInMemoryBytes) : inMemory_(inMemory) {}
  OfferSink(const OfferSink&) = delete;
  OfferSink& operator=(const OfferSink&) = delete;
  ~OfferSink();

  qint64 size() const { return size_; }
  // Keeps `bytes`; TempFolder, with its cause, when the folder of temporary files cannot hold them
  // (full, read-only, not there).
  std::optional<OfferFailure> append(QByteArrayView bytes);
  // Everything kept, as one run of bytes.  A file that cannot be mapped is read back instead; only
  // an offer this process has no room for is TooLarge.
  std::expected<OfferedBytes, OfferFailure> finish();

private:
  std::optional<OfferFailure> openFile();
  std::optional<OfferFailure> writeAll(const char* data, qint64 n);

  qint64 inMemory_;
  QByteArray small_;
  int fd_ = -1;
  qint64 size_ = 0;
};

// One form's transfer, told step by step what the owner sent: its answer (the whole form in one
// property, or the announcement of a transfer in steps), each piece of a property as it is read, and
// each property's end.  Every piece is kept within `most` bytes; an empty property, or a transfer in
// steps whose first step is empty, is Empty; a fault, once met, is the answer to everything after it.
class OfferReceipt {
public:
  explicit OfferReceipt(qint64 most, qint64 inMemory = kOfferInMemoryBytes) : most_(most), sink_(inMemory) {}

  // The owner's answer holds the whole form.
  std::optional<OfferFailure> answeredWhole();
  // The owner's answer announces a transfer in steps; `announcement` is the answer's value: at least
  // the whole's size, in 32 bits of the display's byte order (an owner may leave it out).  TooLarge
  // at once when it announces more than the bound.
  std::optional<OfferFailure> answeredInSteps(QByteArrayView announcement);
  // A piece of the property that stands now (the whole form, or one step of it), of `type` (an atom)
  // in units of `format` bits, `after` more bytes of it standing behind this piece.
  std::optional<OfferFailure> piece(uint32_t type, uint8_t format, QByteArrayView bytes, qint64 after);
  // The property that stands now was read to its end: whether the transfer is over (the whole form
  // came, or a step came empty, which ends a transfer in steps).
  std::expected<bool, OfferFailure> propertyRead();
  // What came, once the transfer is over.
  std::expected<OfferedBytes, OfferFailure> finish();

  qint64 got() const { return sink_.size(); }
  qint64 announced() const { return announced_; }
  // The type the owner gave its bytes (an atom; 0 before any came), and their unit in bits.
  uint32_t type() const { return type_; }
  uint8_t format() const { return format_; }
  bool over() const { return state_ == State::Over; }

private:
  enum class State { Asking, Whole, Steps, Over, HandedOver, Failed };
  std::optional<OfferFailure> fail(OfferFailure f);

  qint64 most_;
  OfferSink sink_;
  State state_ = State::Asking;
  std::optional<OfferFailure> failure_;
  qint64 announced_ = 0;
  qint64 inProperty_ = 0;
  uint32_t type_ = 0;
  uint8_t format_ = 0;
};

// The atom X gives the type of a list of atoms (predefined by the protocol).
inline constexpr uint32_t kAtomTypeAtom = 4;

// The atoms a TARGETS answer lists: 32-bit atoms in a property of type ATOM (some owners type it
// TARGETS, `targetsAtom`); nothing when the answer is no such list.
std::optional<std::vector<uint32_t>> offeredAtoms(uint32_t type, uint8_t format, QByteArrayView value,
                                                  uint32_t targetsAtom);

// The forms the atoms of a TARGETS answer stand for, each with its name (empty for an atom the display
// does not know), in the owner's order, each once: a MIME type as it is named, the text forms X names
// as "text/plain", any other name as it is, an atom without a name as "atom N".  The requests every
// owner answers besides its forms (TARGETS, TIMESTAMP, MULTIPLE, ...) are no forms and left out, so an
// owner offering nothing gives an empty list.
QStringList offeredFormats(const std::vector<std::pair<uint32_t, QByteArray>>& named);

// The forms plain text is asked for, in the order asked: UTF-8 first, then Latin-1, then TEXT, for
// which the owner chooses the encoding.
const std::vector<QByteArray>& plainTextTargets();

// Text the owner sent as `typeName` (the type it gave the bytes), as UTF-8; `asked` the form asked,
// which names the encoding when the type names none.  Nothing for an encoding this program does not
// read (COMPOUND_TEXT beyond Latin-1, an unknown type).
std::optional<QByteArray> offeredTextAsUtf8(const QByteArray& typeName, const QByteArray& asked, const QByteArray& bytes);

}  // namespace kv
