#pragma once
// The reading of a worker's framed replies from its non-blocking socket, the same for both workers:
// what the socket holds is read in bounded chunks, each reply's header is checked as soon as it has
// come, before anything more of that reply is kept, and a reply is handed over once it is whole.
#include "worker/workerframe.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

namespace kv::worker {

class ReplyReader {
public:
  // `leastRead`: the least asked of the socket at once, so that many small replies come in one read
  // (0: never more than the rest of the reply being read); `mostRead`: the most.
  ReplyReader(qsizetype leastRead, qsizetype mostRead) : leastRead_(leastRead), mostRead_(mostRead) {}

  enum class Read {
    Some,     // bytes came
    NotYet,   // none waiting (EAGAIN, or a signal came first)
    Ended,    // the worker closed its end, or the socket failed
  };
  struct Got {
    Read read;
    qsizetype bytes = 0;  // how many came
    qsizetype asked = 0;  // how many were asked for: fewer came only where that was all there was
  };
  // One read from `fd`: no more than the rest of the reply being read once its length is known (and
  // no more than its header before), yet never less than leastRead nor more than mostRead.  Room is
  // made as the bytes come, not as a header says: a header that lies about its length within its
  // bound takes no memory its worker does not send.
  Got readFrom(int fd);

  enum class Frame { NotWhole, Whole, Bad };
  // Whether the reply at the front of what has come is whole.  Its header is given to `allowed` as
  // soon as it has come, which says the body's length it allows, or none where the reply is a bad
  // one.
  Frame next(const std::function<std::optional<quint64>(QByteArrayView header)>& allowed);
  // The whole reply at the front (next() said Whole), header and body.
  QByteArrayView frame() const;
  // The reply at the front is done with: the next one is read after it.
  void pass();
  // The body of the whole reply at the front, where it is all that has come, taken whole.
  QByteArray takeBody();
  // How much has come past the replies passed.
  qsizetype unread() const { return in_.size() - taken_; }
  // Ready for the next replies: the room is kept for them up to twice the most read at once (each page
  // of memory the system gives afresh costs more than the bytes it receives); a large reply's is given
  // back.
  void restart();

private:
  qsizetype leastRead_;
  qsizetype mostRead_;
  // What has come, passed up to `taken_`; the length of the reply being read once its header is.
  QByteArray in_;
  qsizetype taken_ = 0;
  std::optional<quint64> frame_;
};

}  // namespace kv::worker
