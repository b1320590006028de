// The reading of a worker's framed replies from its socket, as both workers' clients read them: the
// header checked before any of its body is kept, the reads bounded, many small replies in one read.
#include "worker/replyreader.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kv::worker {
namespace {

// A framing used only by these tests.
const FrameProtocol kTest{"KVRT", 1, 2};

QByteArray reply(quint16 kind, const QByteArray& body) { return frameHeader(kTest, kind, quint64(body.size())) + body; }

// A socket pair: the reader's end, without blocking, and the worker's.
struct Pair {
  int reader = -1, worker = -1;
  // If socketpair fails, both ends stay -1, which each test checks before it goes on.
  Pair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) == 0) {
      reader = fds[0];
      worker = fds[1];
    }
  }
  ~Pair() {
    if (reader >= 0) ::close(reader);
    if (worker >= 0) ::close(worker);
  }
  // True only if one write took every byte.
  bool send(const QByteArray& bytes) const { return ::write(worker, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
};

// Allows a header of kTest whose body is no longer than `most`.
auto upTo(quint64 most, int* asked = nullptr) {
  // Counts each call into `asked`, and returns the body's length for a header of kTest within
  // `most`; none makes next report the frame Bad.
  return [most, asked](QByteArrayView head) -> std::optional<quint64> {
    if (asked) ++*asked;
    const auto h = readFrameHeader(kTest, head);
    if (!h || h->length > most) return std::nullopt;
    return h->length;
  };
}

TEST(ReplyReader, TheHeaderIsCheckedBeforeAnyOfItsBodyIsRead) {
  Pair p;
  ASSERT_GE(p.reader, 0);
  ASSERT_TRUE(p.send(reply(1, QByteArray(100, 'x'))));
  // With a first argument of 0, the first read asks for just a header's bytes.
  ReplyReader r(0, 1 << 20);
  int asked = 0;
  // Before any read, there is no header to check, so the check is never called.
  EXPECT_EQ(r.next(upTo(10, &asked)), ReplyReader::Frame::NotWhole);
  EXPECT_EQ(asked, 0);
  const ReplyReader::Got got = r.readFrom(p.reader);
  EXPECT_EQ(got.read, ReplyReader::Read::Some);
  EXPECT_EQ(got.bytes, kFrameHeaderBytes);
  EXPECT_EQ(got.asked, kFrameHeaderBytes);
  // The header claims 100 bytes against a bound of 10, so it is refused with none of its body
  // read.
  EXPECT_EQ(r.next(upTo(10, &asked)), ReplyReader::Frame::Bad);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.unread(), kFrameHeaderBytes);
}

TEST(ReplyReader, AReplyIsReadInBoundedChunksNoFurtherThanItsEnd) {
  Pair p;
  ASSERT_GE(p.reader, 0);
  const QByteArray body = QByteArray("abcdefghijklmnopqrst");
  ASSERT_TRUE(p.send(reply(2, body) + reply(1, "next")));
  // A second argument of 8 bounds each read to 8 bytes.
  ReplyReader r(0, 8);
  std::vector<qsizetype> asked;
  while (r.next(upTo(100)) == ReplyReader::Frame::NotWhole) {
    const ReplyReader::Got got = r.readFrom(p.reader);
    ASSERT_EQ(got.read, ReplyReader::Read::Some);
    EXPECT_EQ(got.bytes, got.asked);
    asked.push_back(got.asked);
  }
  // The last read is cut to 4 so as to stop at the reply's end: 8+8+8+8+4 = 36, the header and the
  // 20-byte body.
  EXPECT_EQ(asked, (std::vector<qsizetype>{8, 8, 8, 8, 4}));
  EXPECT_EQ(r.frame().size(), kFrameHeaderBytes + body.size());
  EXPECT_EQ(r.takeBody(), body);
  // The next reply was left in the socket.
  char rest[64];
  // The whole next reply is still in the socket: a header and its four bytes.
  EXPECT_EQ(::read(p.reader, rest, sizeof rest), kFrameHeaderBytes + 4);
}

TEST(ReplyReader, ManySmallRepliesComeInOneRead) {
  Pair p;
  ASSERT_GE(p.reader, 0);
  ASSERT_TRUE(p.send(reply(1, "one") + reply(2, "") + reply(1, "three") + reply(1, "fo")));
  // A first read of up to 256 KiB, larger than all four replies together.
  ReplyReader r(256 * 1024, 1 << 20);
  const ReplyReader::Got got = r.readFrom(p.reader);
  EXPECT_EQ(got.read, ReplyReader::Read::Some);
  EXPECT_EQ(got.asked, 256 * 1024);
  EXPECT_LT(got.bytes, got.asked);  // all there was
  std::vector<QByteArray> bodies;
  while (r.next(upTo(100)) == ReplyReader::Frame::Whole) {
    bodies.push_back(r.frame().sliced(kFrameHeaderBytes).toByteArray());
    // Moves past the frame just read, to the next one in what was read.
    r.pass();
  }
  EXPECT_EQ(bodies, (std::vector<QByteArray>{"one", "", "three", "fo"}));
  EXPECT_EQ(r.unread(), 0);
  // Restarting with nothing unread leaves nothing unread.
  r.restart();
  EXPECT_EQ(r.unread(), 0);
}

TEST(ReplyReader, NothingYetAndAnEndAreTold) {
  Pair p;
  ASSERT_GE(p.reader, 0);
  ReplyReader r(0, 1 << 20);
  // A non-blocking socket with nothing sent yet reports NotYet rather than an end.
  EXPECT_EQ(r.readFrom(p.reader).read, ReplyReader::Read::NotYet);
  // A header and 2 of its 4 body bytes, then the worker's end closes.
  ASSERT_TRUE(p.send(reply(1, "half").first(kFrameHeaderBytes + 2)));
  ::close(p.worker);
  p.worker = -1;
  // The first read takes the header, and the second takes the 2 body bytes.
  EXPECT_EQ(r.readFrom(p.reader).read, ReplyReader::Read::Some);
  EXPECT_EQ(r.next(upTo(100)), ReplyReader::Frame::NotWhole);
  EXPECT_EQ(r.readFrom(p.reader).read, ReplyReader::Read::Some);
  EXPECT_EQ(r.next(upTo(100)), ReplyReader::Frame::NotWhole);
  // Only a read that finds nothing after the close reports Ended.
  EXPECT_EQ(r.readFrom(p.reader).read, ReplyReader::Read::Ended);
}

}  // namespace
}  // namespace kv::worker
