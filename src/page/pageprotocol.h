#pragma once
// What the window and the page worker (kalvimo-page) say to each other on the one socket between
// them: frames of a 16-byte header (the magic "KVPG", the version, the frame's kind, the body's
// length) and a body.  The window asks with the page's HTML (UTF-16, this machine's byte order) after
// the font its document starts from (QFont::toString, UTF-16, its length in units first); the worker
// answers with an Rtf frame, whose body is its answer (pageanswer.h: its verdict on what the parse made
// and what it kept as text, in three 32-bit numbers, then the document as the program's own RTF where
// it passed), or with a Fault frame, why it made none.
#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace kv::page::protocol {

inline constexpr qsizetype kHeaderBytes = 16;
inline constexpr quint16 kVersion = 2;
enum class Kind : quint16 { Request = 1, Rtf = 2, Fault = 3 };
// Why the worker made no document, the body of a Fault frame (four bytes): what it made holds more
// characters than a document may (kMaxDocumentChars), told before a file that size is written.
enum class Fault : quint32 { TooMuchText = 1 };
// The worker's exit when memory was refused to the parse.
inline constexpr int kOutOfMemoryExit = 86;
// The most a request's body may be: a page as the window hands it to the parse is no more than a
// document's bytes in UTF-16 with its pictures' marks, and a font's name.
inline constexpr quint64 kMaxRequestBody = 4ULL * 32 * 1024 * 1024 + 4096;

struct Header {
  Kind kind;
  quint64 length;
};

inline QByteArray header(Kind kind, quint64 length) {
  QByteArray out(kHeaderBytes, '\0');
  std::memcpy(out.data(), "KVPG", 4);
  qToLittleEndian<quint16>(kVersion, out.data() + 4);
  qToLittleEndian<quint16>(static_cast<quint16>(kind), out.data() + 6);
  qToLittleEndian<quint64>(length, out.data() + 8);
  return out;
}

// The header at the start of `bytes` (at least kHeaderBytes); none where it is no frame of this
// version.
inline std::optional<Header> readHeader(QByteArrayView bytes) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), "KVPG", 4) != 0) return std::nullopt;
  if (qFromLittleEndian<quint16>(bytes.data() + 4) != kVersion) return std::nullopt;
  const quint16 kind = qFromLittleEndian<quint16>(bytes.data() + 6);
  if (kind < 1 || kind > 3) return std::nullopt;
  return Header{static_cast<Kind>(kind), qFromLittleEndian<quint64>(bytes.data() + 8)};
}

}  // namespace kv::page::protocol
