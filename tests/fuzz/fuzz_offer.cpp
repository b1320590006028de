// What another program may send when this program reads its clipboard offer, as any bytes: answers
// whole or in steps, pieces of any size and type, announcements, empty steps, calls in any order, a
// list of forms of any atoms and names, text of any type.  The reader must keep within its bound, keep
// exactly the bytes it accepted, hold to its first fault, and never crash.
#include "platform/offertransfer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

QTemporaryDir* folder = nullptr;

// Reads the fuzzer's bytes front to back; past their end every read gives zeros.
class Input {
public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | byte();
    return w;
  }
  QByteArray bytes(size_t n) {
    n = std::min(n, size_ - std::min(at_, size_));
    QByteArray out(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(n));
    at_ += n;
    return out;
  }

private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void check(bool ok) {
  if (!ok) std::abort();
}

// One form's transfer, driven by the input, against what it kept.
void receive(Input& in) {
  const qint64 high = in.byte();
  const qint64 most = high * 37 + in.byte();
  // Small enough that the temporary file takes over within a few pieces.
  const qint64 inMemory = in.byte() % 64;
  kv::OfferReceipt receipt(most, inMemory);
  QByteArray kept;
  std::optional<kv::OfferFault> first;
  bool over = false;
  const auto saw = [&](const std::optional<kv::OfferFailure>& f) {
    if (!f) return;
    // The first fault is the answer to everything after it.
    if (first) check(f->fault == *first);
    first = f->fault;
  };
  for (int ops = 0; ops < 64 && !in.done(); ++ops) {
    switch (in.byte() % 5) {
      case 0:
        saw(receipt.answeredWhole());
        break;
      case 1:
        saw(receipt.answeredInSteps(in.bytes(in.byte() % 6)));
        break;
      case 2: {
        const uint32_t type = in.byte();
        const uint8_t format = static_cast<uint8_t>(8 << (in.byte() % 3));
        const QByteArray piece = in.bytes(in.byte());
        const qint64 after = static_cast<int8_t>(in.byte());
        const auto fault = receipt.piece(type, format, piece, after);
        saw(fault);
        if (!fault) kept += piece;
        break;
      }
      case 3: {
        const auto read = receipt.propertyRead();
        if (!read) saw(read.error());
        else over = over || *read;
        break;
      }
      default: {
        auto bytes = receipt.finish();
        if (!bytes) {
          saw(bytes.error());
          break;
        }
        // Handed over once, whole, as it was accepted, and never empty.
        check(over && !first);
        check(bytes->bytes == kept && !kept.isEmpty());
        first = kv::OfferFault::Refused;
        break;
      }
    }
    check(receipt.got() <= most);
    if (!first) check(receipt.got() == kept.size());
  }
}

// A list of forms: its atoms and the names the display gives them, and text of any type.
void listAndText(Input& in) {
  const uint32_t targetsAtom = in.word();
  const uint32_t type = in.byte() % 2 ? kv::kAtomTypeAtom : in.word();
  const uint8_t format = static_cast<uint8_t>(in.byte());
  const QByteArray value = in.bytes(in.byte() * 4 + in.byte() % 4);
  const auto atoms = kv::offeredAtoms(type, format, value, targetsAtom);
  if (atoms) {
    check(atoms->size() * 4 == static_cast<size_t>(value.size()));
    std::vector<std::pair<uint32_t, QByteArray>> named;
    for (const uint32_t a : *atoms) {
      const uint8_t pick = in.byte();
      // The text names, a MIME type, a request every owner answers, or any bytes.
      static const QByteArray kNames[] = {"UTF8_STRING", "STRING", "TEXT", "TARGETS", "text/rtf", "image/avif", ""};
      named.emplace_back(a, pick < 7 ? kNames[pick] : in.bytes(pick % 16));
    }
    const QStringList formats = kv::offeredFormats(named);
    check(formats.size() <= static_cast<qsizetype>(named.size()));
    check(QSet<QString>(formats.begin(), formats.end()).size() == formats.size());
    check(!formats.contains(QStringLiteral("TARGETS")) && !formats.contains(QStringLiteral("UTF8_STRING")));
  }
  const auto& targets = kv::plainTextTargets();
  const QByteArray asked = targets[in.byte() % targets.size()];
  const QByteArray typeName = in.bytes(in.byte() % 24);
  const QByteArray text = in.bytes(in.byte());
  if (const auto utf8 = kv::offeredTextAsUtf8(typeName, asked, text); utf8 && typeName == "STRING") {
    // Latin-1 made UTF-8 keeps every character.
    check(QString::fromUtf8(*utf8) == QString::fromLatin1(text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  folder = new QTemporaryDir;
  // A large offer's temporary file goes here, not among the machine's own.
  qputenv("TMPDIR", QFile::encodeName(folder->path()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.byte() % 2) {
    receive(in);
  } else {
    listAndText(in);
  }
  return 0;
}
