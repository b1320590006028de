// What another program offers on the clipboard of an X11 display, read by this program itself: on a
// display of the test's own (Xvfb), an owner offers a form as other programs do (slowly, in steps,
// stopping midway, past the reader's bound), and a reader on the xcb platform reads it.  Owner and
// reader are this test program run again, so that each is a program of its own on that display.
#include "core/processortime.h"
#include "platform/clipboardoffer.h"
#include "support/childprocess.h"
#include "support/x11owner.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

using namespace kv;
using kv::test::Child;
using kv::test::environmentWith;
using kv::test::TestDisplay;

namespace {

constexpr qint64 kMB = 1 << 20;

// One offer on the clipboard and what reading it must give.
struct Offer {
  const char* name;
  const char* form;         // the form the owner offers its bytes in
  qint64 size;              // its bytes
  qint64 announced;         // sent in steps announcing this size; -1: whole in one property
  int firstAnswerMs;        // how long the owner takes to answer; -1: never
  int pauseMs;              // between two steps
  qint64 stopAfter;         // the owner stops once it sent this many bytes; -1: never
  bool stopsByExiting;      // it stops by ending (or else by falling silent, still running)
  const char* asked;        // the form the reader asks for
  qint64 most;              // the reader's bound
  int silenceMs;            // the silence the reader allows; 0: the program's own
  std::optional<OfferFault> fault;  // none: the bytes come whole
  bool slow;                // slower than the toolkit waits: its own reading gives nothing
  qint64 endsWaitAfter = -1;  // she ends the wait once this many bytes came (and it was shown); -1: never
  qint64 step = 0;            // the bytes of one step; 0: the owner's own
};

using test::kUnofferedForm;
constexpr const char* kUnoffered = kUnofferedForm;

const Offer kOffers[] = {
    // A letter with photos as a word processor offers it: it takes longer to answer than the toolkit
    // waits, then sends 40 MB in steps.
    {"SlowLargeLetter", "text/rtf", 40 * kMB, 40 * kMB, 7000, 10, -1, false, "text/rtf", 64 * kMB, 0, {}, true},
    {"OwnerEndsMidway", "text/rtf", 8 * kMB, 8 * kMB, 0, 0, 2 * kMB, true, "text/rtf", 64 * kMB, 0, OfferFault::Refused, false},
    {"OwnerFallsSilentMidway", "text/rtf", 8 * kMB, 8 * kMB, 0, 0, 2 * kMB, false, "text/rtf", 64 * kMB, 1500,
     OfferFault::Stalled, false},
    {"OwnerNeverAnswers", "text/rtf", kMB, kMB, -1, 0, -1, false, "text/rtf", 64 * kMB, 1500, OfferFault::Stalled, false},
    {"FormNotOffered", "text/rtf", kMB, kMB, 0, 0, -1, false, kUnoffered, 64 * kMB, 0, OfferFault::Refused, false},
    {"FormNoProgramNamed", "text/rtf", kMB, kMB, 0, 0, -1, false, "image/x-kalvimo-never-named", 64 * kMB, 0,
     OfferFault::Refused, false},
    // Said at once, without waiting for bytes that would come past the bound.
    {"AnnouncedPastBound", "text/rtf", 8 * kMB, 8 * kMB, 0, 0, 0, false, "text/rtf", kMB, 1500, OfferFault::TooLarge, false},
    {"SentPastBound", "text/rtf", 8 * kMB, 0, 0, 0, -1, false, "text/rtf", 4 * kMB, 0, OfferFault::TooLarge, false},
    {"SentMoreThanAnnounced", "text/html", 5 * kMB + 3, kMB, 0, 0, -1, false, "text/html", 64 * kMB, 0, {}, false},
    {"WholeInOneProperty", "image/png", 3 * kMB + 1, -1, 0, 0, -1, false, "image/png", 64 * kMB, 0, {}, false},
    {"WholePastBound", "image/png", 3 * kMB, -1, 0, 0, -1, false, "image/png", kMB, 0, OfferFault::TooLarge, false},
    {"Utf8TextAsPlainText", "UTF8_STRING", 5000, -1, 0, 0, -1, false, "text/plain", 64 * kMB, 0, {}, false},
    {"Latin1TextAsPlainText", "STRING", 5000, -1, 0, 0, -1, false, "text/plain", 64 * kMB, 0, {}, false},
    // Handed over with nothing in it: an empty property, a transfer in steps whose first step is empty.
    {"EmptyProperty", "text/rtf", 0, -1, 0, 0, -1, false, "text/rtf", 64 * kMB, 0, OfferFault::Empty, false},
    {"EmptyFirstStep", "text/rtf", 0, kMB, 0, 0, -1, false, "text/rtf", 64 * kMB, 0, OfferFault::Empty, false},
    // She ends the wait: while the owner trickles a letter in small steps (its first megabytes already
    // in the temporary file), and while it has not answered at all (long before its silence is judged).
    {"EndedWhileTrickling", "text/rtf", 16 * kMB, 16 * kMB, 0, 100, -1, false, "text/rtf", 64 * kMB, 0,
     OfferFault::Cancelled, false, 2 * kMB},
    {"EndedBeforeAnyAnswer", "text/rtf", kMB, kMB, -1, 0, -1, false, "text/rtf", 64 * kMB, 0, OfferFault::Cancelled,
     false, 0},
};

// Gives a case its own name in the test's output.
void PrintTo(const Offer& o, std::ostream* os) { *os << o.name; }

std::string faultName(OfferFault f) {
  switch (f) {
    case OfferFault::Refused:
      return "Refused";
    case OfferFault::Stalled:
      return "Stalled";
    case OfferFault::TooLarge:
      return "TooLarge";
    case OfferFault::Cancelled:
      return "Cancelled";
    case OfferFault::Empty:
      return "Empty";
    case OfferFault::TempFolder:
      return "TempFolder";
  }
  return "?";
}

bool isTextForm(const Offer& o) { return !std::strchr(o.form, '/'); }

// The offer's bytes: random, zero bytes among them, the same in the owner and the reader.
QByteArray offeredBytes(const Offer& o) {
  QByteArray bytes(o.size, Qt::Uninitialized);
  uint64_t x = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(o.size);
  for (qint64 i = 0; i < o.size; i += 8) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::memcpy(bytes.data() + i, &z, static_cast<size_t>(std::min<qint64>(8, o.size - i)));
  }
  return bytes;
}

// What the reader must receive: the same bytes, Latin-1 text as UTF-8.
QByteArray expectedBytes(const Offer& o) {
  const QByteArray bytes = offeredBytes(o);
  return QLatin1String(o.form) == QLatin1String("STRING") ? QString::fromLatin1(bytes).toUtf8() : bytes;
}

QByteArray sha256(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Whether `p` lies in a mapping of a file (not in memory of the process's own).
bool inMappedFile(const void* p) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  const auto at = reinterpret_cast<quintptr>(p);
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6) continue;
    const QList<QByteArray> range = fields[0].split('-');
    if (range.size() != 2) continue;
    if (at >= range[0].toULongLong(nullptr, 16) && at < range[1].toULongLong(nullptr, 16))
      return fields[5].startsWith('/');
  }
  return false;
}

// ---- the owner: a program of its own that holds the clipboard (support/x11owner) ----

[[noreturn]] void runOwner(const Offer& o) {
  test::X11Owner owner{o.form};
  owner.announced = o.announced;
  owner.firstAnswerMs = o.firstAnswerMs;
  owner.pauseMs = o.pauseMs;
  if (o.step > 0) owner.step = o.step;
  owner.stopAfter = o.stopAfter;
  owner.stopsByExiting = o.stopsByExiting;
  owner.textBeside = !isTextForm(o);
  test::runX11Owner(owner, offeredBytes(o));
}

// ---- the reader: this program on the xcb platform ----

// The threads of this process.
int threadCount() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The files and connections this process holds open, each as "N -> what it is".  The listing's own
// is left out, and so are wake-ups (eventfd): the toolkit's own threads make theirs when they first
// run, which on a busy machine may be while the offer is read.
std::string openFiles() {
  QStringList files;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    const QString target = QFile::symLinkTarget(fds.filePath(fd));
    if (target.isEmpty() || target.endsWith(QStringLiteral("/fd")) || target.contains(QStringLiteral("[eventfd]"))) continue;
    files << fd + QStringLiteral(" -> ") + target;
  }
  files.sort();
  return files.join(u'\n').toStdString();
}

void runReader(const Offer& o) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  EXPECT_TRUE(readsClipboardOffersItself());
  const QStringList formats = isTextForm(o) ? QStringList{QStringLiteral("text/plain")}
                                            : QStringList{QString::fromLatin1(o.form), QStringLiteral("text/plain")};
  EXPECT_EQ(clipboardOfferFormats().value_or(QStringList()), formats);
  if (o.slow) {
    // The toolkit's own reading waits a fixed time for the answer, and gives nothing.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->formats().contains(QString::fromLatin1(o.form)));
    EXPECT_TRUE(mime->data(QString::fromLatin1(o.form)).isEmpty());
  }
  int ticks = 0;
  QTimer ticking;
  QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
  ticking.start(50);
  int told = 0;
  qint64 lastGot = 0, lastAnnounced = 0;
  bool backwards = false;
  const int threadsBefore = threadCount();
  const std::string filesBefore = openFiles();
  const long long before = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
  const auto read = readClipboardOffer(QString::fromLatin1(o.asked), o.most, [&](qint64 got, qint64 announced) {
    ++told;
    backwards = backwards || got < lastGot;
    lastGot = got;
    lastAnnounced = announced;
    // She ends it once it was told at least twice (the reader waits on the owner meanwhile).
    return o.endsWaitAfter < 0 || told < 2 || got < o.endsWaitAfter;
  });
  const long long windowMs = (processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) - before) / 1000000;
  ticking.stop();
  std::printf("offer %s: the window thread spent %lld ms of processor time while it waited (%d progress reports, "
              "%d timer ticks)\n",
              o.name, windowMs, told, ticks);
  std::fflush(stdout);
  // Waiting costs the window thread next to nothing: it sleeps between its looks at its events.
  EXPECT_LT(windowMs, 300);
  EXPECT_FALSE(backwards);
  // Whatever its outcome, the read leaves nothing behind: its thread has ended, its connection and
  // its temporary file are closed.
  EXPECT_EQ(threadCount(), threadsBefore);
  EXPECT_EQ(openFiles(), filesBefore);
  if (o.endsWaitAfter >= 0) {
    // Told from the first look on, whether or not anything came.
    EXPECT_GE(told, 2);
    EXPECT_GE(lastGot, o.endsWaitAfter);
  }
  if (o.fault) {
    ASSERT_FALSE(read.has_value()) << read->bytes.size() << " bytes read";
    EXPECT_EQ(faultName(read.error().fault), faultName(*o.fault));
  } else {
    ASSERT_TRUE(read.has_value()) << faultName(read.error().fault);
    const QByteArray expected = expectedBytes(o);
    EXPECT_EQ(read->bytes.size(), expected.size());
    EXPECT_EQ(sha256(read->bytes), sha256(expected));
    // A large offer is not held in memory twice: its bytes stand in a file, mapped.
    if (read->bytes.size() > 2 * kMB) {
      EXPECT_TRUE(inMappedFile(read->bytes.constData()));
    }
  }
  if (o.slow) {
    // Meanwhile the window's events were handled and the transfer told as it came.
    EXPECT_GE(ticks, 10);
    EXPECT_GE(told, 4);
    EXPECT_EQ(lastAnnounced, o.announced);
    EXPECT_GT(lastGot, 0);
  }
  // Once this program holds the clipboard it no longer reads offers itself.
  QGuiApplication::clipboard()->setText(QStringLiteral("本程序的内容"));
  EXPECT_FALSE(readsClipboardOffersItself());
}

// ---- the test's own processes ----

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ClipboardOffer : public ::testing::TestWithParam<Offer> {
protected:
  void SetUp() override {
    if (std::getenv("KALVIMO_TEST_OFFER_ROLE")) return;
    ASSERT_TRUE(dir_.isValid());
    display_.emplace(dir_.path());
    if (display_->name.empty()) GTEST_SKIP() << display_->error;
  }

  std::unique_ptr<Child> start(const char* role, const std::vector<std::pair<std::string, std::string>>& env) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::pair<std::string, std::string>> all = env;
    all.insert(all.end(), {{"KALVIMO_TEST_OFFER_ROLE", role}, {"DISPLAY", display_->name}});
    return std::make_unique<Child>(
        QCoreApplication::applicationFilePath().toStdString(),
        std::vector<std::string>{std::string("--gtest_filter=") + test->test_suite_name() + '.' + test->name()},
        environmentWith(all), dir_.filePath(QString::fromLatin1(role)));
  }

  QTemporaryDir dir_;
  std::optional<TestDisplay> display_;
};

TEST_P(ClipboardOffer, ComesWholeOrIsSaidWhyNot) {
  const Offer& o = GetParam();
  if (const char* role = std::getenv("KALVIMO_TEST_OFFER_ROLE")) {
    if (std::strcmp(role, "owner") == 0) runOwner(o);
    runReader(o);
    return;
  }
  const auto owner = start("owner", {{"QT_QPA_PLATFORM", "offscreen"}});
  const QString ownerOutput = dir_.filePath(QStringLiteral("owner"));
  test::awaitPolls([&] { return readAll(ownerOutput).contains("owner ready") || !owner->running(); }, 1500);
  ASSERT_TRUE(readAll(ownerOutput).contains("owner ready")) << readAll(ownerOutput).toStdString();
  std::vector<std::pair<std::string, std::string>> env{{"QT_QPA_PLATFORM", "xcb"}};
  if (o.silenceMs > 0) env.emplace_back("KALVIMO_OFFER_SILENCE_MS", std::to_string(o.silenceMs));
  const auto reader = start("reader", env);
  const std::optional<int> status = reader->wait(6000);
  const QByteArray said = readAll(dir_.filePath(QStringLiteral("reader")));
  EXPECT_EQ(status, std::optional<int>(0)) << said.toStdString();
  for (const QByteArray& line : said.split('\n'))
    if (line.startsWith("offer ")) std::printf("%s\n", line.constData());
}

INSTANTIATE_TEST_SUITE_P(Offers, ClipboardOffer, ::testing::ValuesIn(kOffers),
                         [](const ::testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

}  // namespace
