// kalvimo-page: the worker that parses a pasted page for the window, one page at a time, read from
// its standard input and answered on its standard output (both the one socket the window holds the
// other end of).  Before it reads anything it bounds its own address space, ends with the window and
// dumps no core; each page's processor time is bounded here, before it is parsed.  Qt's parse runs
// here and nowhere else: what it makes is judged here by 打开文件's bounds (pageanswer.h) and goes back
// as the program's own RTF, which the window reads as 打开文件 reads a file, or as why it cannot.  The
// end of its input ends it.
#include "core/processortime.h"
#include "document/rtf.h"
#include "page/pageanswer.h"
#include "page/pagedocument.h"
#include "page/pageprotocol.h"
#include "page/pageworker.h"
#include "worker/workerexit.h"
#include "worker/workerself.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace kv::page;

// The system stops this worker (SIGXCPU) once its processor time passes what was spent before this
// page and kPageParseSeconds.  Only the soft limit, so that it can be raised again for the next page;
// the window stops a worker that lets SIGXCPU pass.
void boundProcessorTime() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  rlimit cpu{};
  getrlimit(RLIMIT_CPU, &cpu);
  const rlim_t used = static_cast<rlim_t>(u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1);
  cpu.rlim_cur = used + static_cast<rlim_t>(kPageParseSeconds * kv::kCheckedBuildSlowdown);
  if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_cur > cpu.rlim_max) cpu.rlim_cur = cpu.rlim_max;
  setrlimit(RLIMIT_CPU, &cpu);
}

// What a test asks instead of a page: a parse that spins, works for a given time, grows without end,
// crashes, answers nonsense or counts that cannot be true.  None for a page.
std::optional<QByteArray> testAnswer(const QString& html) {
  if (html == u"x-spin") {
    volatile unsigned long long turns = 0;
    for (;;) turns = turns + 1;
  }
  if (html == u"x-grow") {
    // Address space taken a block at a time, a page of each touched: the bound is met at once, however
    // slowly a loaded machine would give pages.
    std::vector<std::unique_ptr<char[]>> held;
    for (;;) {
      held.emplace_back(new char[64 << 20]);
      *static_cast<volatile char*>(held.back().get()) = 'x';
    }
  }
  if (html.startsWith(u"x-work ")) {
    // Works for as many milliseconds of its own processor time as the page says, then answers an empty
    // document: a parse that takes its time, however slowly a loaded machine runs it.
    const auto spent = [] {
      timespec t{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
      return t.tv_sec * 1000000000LL + t.tv_nsec;
    };
    const long long until = spent() + html.sliced(7).toLongLong() * 1000000;
    volatile unsigned long long turns = 0;
    while (spent() < until)
      for (int k = 0; k < 100000; ++k) turns = turns + 1;
    PageDocument empty;
    const QByteArray body = answerBytes(answerPage(empty));
    return protocol::header(protocol::Kind::Rtf, static_cast<quint64>(body.size())) + body;
  }
  if (html.startsWith(u"x-lie ")) {
    // A document of one paragraph, said to have kept as many tables and left out as many empty cells
    // as the page says: counts no page can have led to.
    const QStringList counts = html.sliced(6).split(u' ');
    PageDocument one;
    one.setPlainText(QStringLiteral("x"));
    PageAnswer lie = answerPage(one);
    lie.tables = counts.value(0).toInt();
    lie.emptyCells = counts.value(1).toInt();
    const QByteArray body = answerBytes(lie);
    return protocol::header(protocol::Kind::Rtf, static_cast<quint64>(body.size())) + body;
  }
  if (html == u"x-crash") std::raise(SIGSEGV);
  if (html == u"x-garble") return QByteArray("KVPG\x01\x00\x02\x00\xff\xff\xff\xff\xff\xff\xff\x7f", 16);
  return std::nullopt;
}

// Takes out of `doc` every picture it shows, in one edit.
void dropPictures(QTextDocument& doc) {
  std::vector<std::pair<int, int>> spans;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
        spans.emplace_back(f.position(), f.length());
  if (spans.empty()) return;
  QTextCursor c(&doc);
  c.beginEditBlock();
  for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
    c.setPosition(s->first);
    c.setPosition(s->first + s->second, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }
  c.endEditBlock();
}

// The page parsed by Qt's parser into a document that starts from `font`, and judged as the window
// would judge its RTF: the answer's frame.
QByteArray answer(const QString& html, const QFont& font) {
  // Nothing the page names is read here (pagedocument.h): its pictures were taken out before it came
  // (their marks stand in their place) and the window reads them as 插入对象 reads a picture file;
  // whatever else it names (backgrounds, style sheets, imports) the parse is given as nothing.
  PageDocument doc;
  doc.setUndoRedoEnabled(false);
  doc.setDefaultFont(font);
  // The page is the whole document: parsed into it at once (a fragment parsed and then inserted builds
  // each list twice, and a list's cost grows with the square of its items).
  doc.setHtml(html);
  // A picture the page's reading did not take out (none should stay) is no picture of the paste: it
  // goes before anything is laid out, its file unread.
  dropPictures(doc);
  // Judged by 打开文件's bounds and the paste's own before anything is sent: what the window could not
  // read within its time is made smaller or refused here, said by its cause.
  const QByteArray body = answerBytes(answerPage(doc));
  return protocol::header(protocol::Kind::Rtf, static_cast<quint64>(body.size())) + body;
}

}  // namespace

int main(int argc, char** argv) {
  const auto asked = kv::worker::startSelf(argc, argv, kPageWorkerAddressSpace, true);
  if (!asked) return kv::worker::kNoStartExit;
  const bool testRequests = asked->testRequests;
  // The parse needs the toolkit's fonts, and no display: the offscreen platform has both.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  for (;;) {
    char head[protocol::kHeaderBytes];
    if (!kv::worker::whole(::read, 0, head, sizeof head)) return 0;
    const auto header = protocol::readHeader(QByteArrayView(head, sizeof head));
    if (!header || header->kind != protocol::Kind::Request || header->length > protocol::kMaxRequestBody ||
        header->length < 4 || header->length % 2 != 0)
      return kv::worker::kBadRequestExit;
    QByteArray reply;
    {
      QByteArray body(static_cast<qsizetype>(header->length), Qt::Uninitialized);
      if (!kv::worker::whole(::read, 0, body.data(), static_cast<size_t>(body.size()))) return 0;
      const quint32 fontUnits = qFromLittleEndian<quint32>(body.constData());
      if (fontUnits > (header->length - 4) / 2) return kv::worker::kBadRequestExit;
      QFont font;
      font.fromString(QString(reinterpret_cast<const QChar*>(body.constData() + 4), static_cast<qsizetype>(fontUnits)));
      const qsizetype at = 4 + 2 * static_cast<qsizetype>(fontUnits);
      const QString html(reinterpret_cast<const QChar*>(body.constData() + at), (body.size() - at) / 2);
      body = QByteArray();
      kv::worker::clearAllocationRefused();
      boundProcessorTime();
      const std::optional<QByteArray> test = testRequests ? testAnswer(html) : std::nullopt;
      reply = test ? *test : answer(html, font);
    }
    if (!kv::worker::whole(::write, 1, reply.constData(), static_cast<size_t>(reply.size()))) return 0;
    // What the page took is given back while the worker waits for the next.
    reply = QByteArray();
    malloc_trim(0);
  }
}
