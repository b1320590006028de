#pragma once
// What the window and a picture worker say to each other over their socket: one message at a time,
// each a frame of the workers' one header (the magic "KVPW", the version, the message's kind, the
// length of its body) and its body, every number little-endian of a fixed width, every run of bytes led by its
// length.
//
// A request's body: its id (u64); the picture's format (u32 length, bytes); flags (u32: 1 turned as
// its header says, 2 the whole picture only where turned); the whole picture asked for (u32: 0 none,
// 1 PNG, 2 JPEG); the size asked (two i32: width, height); the most pixels (i64); the decoding
// counted (f64, its bits as a u64); the picture's bytes (u64 length, bytes).
//
// A worker answers its requests in the order they came, so the window may send several before the
// first answer: many small pictures go to a worker together and come back together.
//
// A reply's body: the id of the request it answers (u64) and its status (u32); a picture that was not
// decoded ends there.  A decoded one goes on: flags (u32: 1 turned), width and height (two i32), the
// picture's QImage format (u32), the bytes of one row (u64: as tightly as rows of 32-bit words hold
// the row), the colour table (u32 count, a u32 ARGB each), the rows one after another (u64 length,
// bytes) and the whole picture encoded (u64 length, bytes).
//
// A reply is read as a file from outside: nothing is allocated for it before its frame's length is
// known to be within what the request allows, and a picture is made of it only once every size and
// length in it agrees with the others and with the request.
#include "pictures/picturetypes.h"
#include "worker/workerexit.h"
#include "worker/workerframe.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace kv::pictures::protocol {

inline constexpr QByteArrayView kMagic("KVPW", 4);
inline constexpr quint16 kVersion = 2;
inline constexpr qsizetype kHeaderBytes = worker::kFrameHeaderBytes;
enum class Kind : quint16 { Request = 1, Reply = 2 };
inline constexpr worker::FrameProtocol kFrame{kMagic, kVersion, 2};

// The longest whole picture a reply may carry, encoded, whatever its pixels.
inline constexpr long long kMaxWholeBytes = 256LL * 1024 * 1024;
// The longest request a worker reads: a picture file far past what any document keeps, and past
// what a worker's address space could decode.
inline constexpr long long kMaxRequestBody = 768LL * 1024 * 1024;

// What a worker answers; a worker that is stopped or crashes answers nothing.
enum class Status : quint32 { Decoded = 0, NotAPicture = 1, OutOfMemory = 2 };

// Built with the address checks: no worker is bounded in address space there.
inline constexpr bool kAddressChecked = worker::kAddressChecked;

struct Header {
  Kind kind;
  quint64 bodyLength;
};
// The frame header at the start of `bytes` (at least kHeaderBytes); none when it is not one of
// this protocol's (magic, version or kind wrong).
std::optional<Header> readHeader(QByteArrayView bytes);

// The whole message of a request.
QByteArray requestMessage(quint64 id, const DecodeRequest& request);
// The message of a request up to the picture's bytes, which follow it unchanged: sent as they are, a
// picture of a hundred megabytes is not copied into a message of its own first.
QByteArray requestHead(quint64 id, const DecodeRequest& request);
// The request in the body of a request message; none when the body does not hold exactly one.  The
// picture's bytes are not copied (a photo's megabytes would take as many fresh pages again): they
// are those of `body`, which must outlive the request.
struct IdentifiedRequest {
  quint64 id = 0;
  DecodeRequest request;
};
std::optional<IdentifiedRequest> readRequest(QByteArrayView body);

// The whole message of a reply: `result` is a picture, NotAPicture or OutOfMemory.
QByteArray replyMessage(quint64 id, const DecodeResult& result);
// What a reply to a request may hold: the pixels the count admitted at the size asked, and the whole
// picture encoded only where it was asked for, no longer than its pixels could take.
struct ReplyBound {
  long long maxPixels = 0;
  long long maxWholeBytes = 0;
};
ReplyBound replyBound(const DecodeRequest& request);
// The longest reply body a request of `bound` may be answered with: a frame header that says more
// is refused before anything of its body is read.
quint64 maxReplyBody(const ReplyBound& bound);
// The answer in the whole reply message `message` (header and body) to the request `id` of `bound`:
// its picture, or NotAPicture or OutOfMemory as the worker said, or BadReply when anything in it is
// not what was asked or does not add up.
DecodeResult readReply(QByteArrayView message, quint64 id, const ReplyBound& bound);

}  // namespace kv::pictures::protocol
