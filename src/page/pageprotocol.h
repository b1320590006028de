#pragma once
// What the window and the page worker (kalvimo-page) say to each other on the one socket between
// them: frames of the workers' one header (the magic "KVPG", the version, the frame's kind, the body's
// length) and a body.  The window asks with the page's HTML (UTF-16, this machine's byte order) after
// the font its document starts from (QFont::toString, UTF-16, its length in units first); the worker
// answers with an Rtf frame, whose body is its answer (pageanswer.h: its verdict on what the parse made
// and what it kept as text, in three 32-bit numbers, then the document as the program's own RTF where
// it passed), or with a Fault frame, why it made none.
#include "worker/workerframe.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace kv::page::protocol {

inline constexpr qsizetype kHeaderBytes = worker::kFrameHeaderBytes;
enum class Kind : quint16 { Request = 1, Rtf = 2, Fault = 3 };
inline constexpr worker::FrameProtocol kFrame{QByteArrayView("KVPG", 4), 2, 3};
// Why the worker made no document, the body of a Fault frame (four bytes): what it made holds more
// characters than a document may (kMaxDocumentChars), told before a file that size is written.
enum class Fault : quint32 { TooMuchText = 1 };
// The most a request's body may be: a page as the window hands it to the parse is no more than a
// document's bytes in UTF-16 with its pictures' marks, and a font's name.
inline constexpr quint64 kMaxRequestBody = 4ULL * 32 * 1024 * 1024 + 4096;

struct Header {
  Kind kind;
  quint64 length;
};

inline QByteArray header(Kind kind, quint64 length) {
  return worker::frameHeader(kFrame, static_cast<quint16>(kind), length);
}

// The header at the start of `bytes` (at least kHeaderBytes); none where it is no frame of this
// version.
inline std::optional<Header> readHeader(QByteArrayView bytes) {
  const auto h = worker::readFrameHeader(kFrame, bytes);
  if (!h) return std::nullopt;
  return Header{static_cast<Kind>(h->kind), h->length};
}

}  // namespace kv::page::protocol
