/*
 * Writes and reads the 16-byte frame header, little-endian: the magic in bytes 0–3, the version in
 * 4–5, the kind in 6–7 and the body's length in 8–15.
 */
#include "worker/workerframe.h"

#include <QtEndian>

#include <algorithm>

namespace kv::worker {

QByteArray frameHeader(const FrameProtocol& protocol, quint16 kind, quint64 length) {
  QByteArray out(kFrameHeaderBytes, '\0');
  std::copy_n(protocol.magic.data(), 4, out.data());
  qToLittleEndian<quint16>(protocol.version, out.data() + 4);
  qToLittleEndian<quint16>(kind, out.data() + 6);
  qToLittleEndian<quint64>(length, out.data() + 8);
  return out;
}

// Rewrites only bytes 8 to 15, leaving the magic, version and kind as they were.
void setFrameLength(QByteArray& frame, quint64 length) { qToLittleEndian<quint64>(length, frame.data() + 8); }

std::optional<FrameHeader> readFrameHeader(const FrameProtocol& protocol, QByteArrayView bytes) {
  // A short buffer, a foreign magic or another version is no frame of this protocol.
  if (bytes.size() < kFrameHeaderBytes || bytes.first(4) != protocol.magic.first(4)) return std::nullopt;
  if (qFromLittleEndian<quint16>(bytes.data() + 4) != protocol.version) return std::nullopt;
  const quint16 kind = qFromLittleEndian<quint16>(bytes.data() + 6);
  // Kind 0 and any kind above protocol.kinds are refused.
  if (kind < 1 || kind > protocol.kinds) return std::nullopt;
  // The body's length is returned as it stands, with no bound applied here.
  return FrameHeader{kind, qFromLittleEndian<quint64>(bytes.data() + 8)};
}

}  // namespace kv::worker
