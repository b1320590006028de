/*
 * Buffers framed replies read from a socket. readFrom appends a chunk sized to what the current
 * reply still lacks. next checks each header once through the caller's callback and records the
 * reply's total length. frame, pass and takeBody then consume that reply. taken_ marks where the
 * unread bytes start, and frame_ holds the current reply's length until it is passed.
 */
#include "worker/replyreader.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace kv::worker {

ReplyReader::Got ReplyReader::readFrom(int fd) {
  // What is left of the reply being read is moved to the front once no more than what was passed
  // before it: each byte is moved at most once on the whole.
  const qsizetype ready = in_.size() - taken_;
  if (taken_ > 0 && taken_ >= ready) {
    in_.remove(0, taken_);
    taken_ = 0;
  }
  // Before the header has come, with 6 bytes ready, rest = 16 − 6 = 10. rest can be negative when
  // more than one reply has come, and the clamp below then asks for leastRead_.
  const qsizetype rest = frame_ ? static_cast<qsizetype>(*frame_) - ready : kFrameHeaderBytes - ready;
  const qsizetype chunk = std::min(std::max(rest, leastRead_), mostRead_);
  const qsizetype had = in_.size();
  if (in_.capacity() < had + chunk)
    in_.reserve(std::max(had + chunk, std::min(had + std::max(rest, chunk), 2 * in_.capacity())));
  in_.resize(had + chunk);
  const ssize_t got = ::recv(fd, in_.data() + had, static_cast<size_t>(chunk), MSG_DONTWAIT);
  // A failed or empty read cuts the buffer back to what it held before.
  in_.resize(had + std::max<ssize_t>(got, 0));
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return {Read::NotYet, 0, chunk};
  if (got <= 0) return {Read::Ended, 0, chunk};
  return {Read::Some, static_cast<qsizetype>(got), chunk};
}

ReplyReader::Frame ReplyReader::next(const std::function<std::optional<quint64>(QByteArrayView)>& allowed) {
  const qsizetype ready = in_.size() - taken_;
  if (!frame_) {
    if (ready < kFrameHeaderBytes) return Frame::NotWhole;
    const std::optional<quint64> body = allowed(QByteArrayView(in_).sliced(taken_, kFrameHeaderBytes));
    if (!body) return Frame::Bad;
    frame_ = kFrameHeaderBytes + *body;
  }
  // The comparison is made in quint64, because the allowed length may exceed what qsizetype holds.
  return static_cast<quint64>(ready) < *frame_ ? Frame::NotWhole : Frame::Whole;
}

QByteArrayView ReplyReader::frame() const { return QByteArrayView(in_).sliced(taken_, static_cast<qsizetype>(*frame_)); }

void ReplyReader::pass() {
  taken_ += static_cast<qsizetype>(*frame_);
  frame_.reset();
}

QByteArray ReplyReader::takeBody() {
  // Everything before the body is dropped, so the returned array starts at the body.
  in_.remove(0, taken_ + kFrameHeaderBytes);
  taken_ = 0;
  frame_.reset();
  return std::move(in_);
}

void ReplyReader::restart() {
  // A buffer grown past twice mostRead_ is freed, and a smaller one keeps its capacity.
  if (in_.capacity() > 2 * mostRead_) in_ = QByteArray();
  else in_.resize(0);
  taken_ = 0;
  frame_.reset();
}

}  // namespace kv::worker
