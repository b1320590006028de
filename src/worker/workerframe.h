#pragma once
// The frame every message between the window and a worker goes in, the same for both workers: a
// 16-byte header (the protocol's four-letter magic, its version, the message's kind, the body's
// length, every number little-endian) and the body.  Each protocol names its magic, its version and
// how many kinds it has; a header of another protocol, version or kind is none of its frames.
#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace kv::worker {

inline constexpr qsizetype kFrameHeaderBytes = 16;

struct FrameProtocol {
  QByteArrayView magic;  // four bytes
  quint16 version;
  quint16 kinds;  // its kinds are 1 to kinds
};

struct FrameHeader {
  quint16 kind;
  quint64 length;  // the body's, in bytes
};

// The header of a frame of `kind` whose body is `length` bytes.
QByteArray frameHeader(const FrameProtocol& protocol, quint16 kind, quint64 length);
// Sets the body's length in the header at the start of `frame` (at least kFrameHeaderBytes).
void setFrameLength(QByteArray& frame, quint64 length);
// The header at the start of `bytes` (at least kFrameHeaderBytes); none where it is no frame of
// `protocol`.
std::optional<FrameHeader> readFrameHeader(const FrameProtocol& protocol, QByteArrayView bytes);

}  // namespace kv::worker
