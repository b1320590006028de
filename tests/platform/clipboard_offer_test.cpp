// What another program offers on the clipboard of an X11 display, read by this program itself: on a
// display of the test's own (Xvfb), an owner offers a form as other programs do (slowly, in steps,
// stopping midway, past the reader's bound), and a reader on the xcb platform reads it.  Owner and
// reader are this test program run again, so that each is a program of its own on that display.
#include "core/processortime.h"
#include "platform/clipboardoffer.h"
#include "support/childprocess.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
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
};

// A form the owner names (so the display knows it) but does not offer.
constexpr const char* kUnoffered = "image/x-kalvimo-unoffered";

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

// ---- the owner: a program that holds the clipboard, written on the display's own protocol ----

// Paces the owner's own answers, as a slow program's would come (a word processor writing a letter):
// the reader's verdicts rest on what it received and its own processor time, never on this clock.
using PaceClock = std::chrono::steady_clock;

struct Transfer {
  xcb_window_t requestor;
  xcb_atom_t property;
  xcb_atom_t target;
  xcb_timestamp_t time;
  PaceClock::time_point due;  // of its answer, then of its next step
  bool answered = false;
  bool waitingForDelete = false;
  bool done = false;
  qint64 sent = 0;
};

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

void notify(xcb_connection_t* c, xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
            xcb_atom_t property, xcb_timestamp_t time) {
  xcb_selection_notify_event_t n{};
  n.response_type = XCB_SELECTION_NOTIFY;
  n.time = time;
  n.requestor = requestor;
  n.selection = selection;
  n.target = target;
  n.property = property;
  // An event sent to another client is 32 bytes long, whatever its own size.
  char event[32] = {};
  std::memcpy(event, &n, sizeof n);
  xcb_send_event(c, 0, requestor, XCB_EVENT_MASK_NO_EVENT, event);
}

// Holds the clipboard and serves `o` until the test ends it (or the display goes away).
[[noreturn]] void runOwner(const Offer& o) {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(c)) _exit(2);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
  const xcb_atom_t clipboard = intern(c, "CLIPBOARD"), targets = intern(c, "TARGETS"),
                   timestamp = intern(c, "TIMESTAMP"), incr = intern(c, "INCR"), utf8 = intern(c, "UTF8_STRING"),
                   text = intern(c, "TEXT"), form = intern(c, o.form);
  intern(c, kUnoffered);
  const xcb_window_t win = xcb_generate_id(c);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, 0, win, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_EVENT_MASK, &events);
  // The server's time, from a change to a property of its own.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, win, timestamp, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  xcb_timestamp_t owned = XCB_CURRENT_TIME;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const bool stamp = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
    if (stamp) owned = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
    std::free(e);
    if (stamp) break;
  }
  xcb_set_selection_owner(c, win, clipboard, owned);
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
  if (!owner || owner->owner != win) _exit(3);
  std::free(owner);
  std::printf("owner ready\n");
  std::fflush(stdout);

  const QByteArray bytes = offeredBytes(o);
  std::vector<xcb_atom_t> offered{targets, timestamp, form};
  if (!isTextForm(o)) offered.insert(offered.end(), {utf8, xcb_atom_t{XCB_ATOM_STRING}, text});
  constexpr qint64 kStep = 200 * 1024;
  std::vector<Transfer> transfers;
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      const auto type = e->response_type & 0x7f;
      if (type == XCB_SELECTION_REQUEST) {
        const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
        const xcb_atom_t property = r->property ? r->property : r->target;
        if (r->target == targets) {
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_ATOM, 32,
                              static_cast<uint32_t>(offered.size()), offered.data());
          notify(c, r->requestor, r->selection, r->target, property, r->time);
        } else if (r->target == form) {
          Transfer t{r->requestor, property, r->target, r->time,
                     PaceClock::now() + std::chrono::milliseconds(std::max(o.firstAnswerMs, 0))};
          t.done = o.firstAnswerMs < 0;
          transfers.push_back(t);
        } else if (!isTextForm(o) && (r->target == utf8 || r->target == XCB_ATOM_STRING || r->target == text)) {
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, r->target, 8, 5, "plain");
          notify(c, r->requestor, r->selection, r->target, property, r->time);
        } else {
          notify(c, r->requestor, r->selection, r->target, XCB_ATOM_NONE, r->time);
        }
      } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
        for (Transfer& t : transfers)
          if (t.requestor == n->window && t.property == n->atom && n->state == XCB_PROPERTY_DELETE &&
              t.waitingForDelete) {
            t.waitingForDelete = false;
            t.due = PaceClock::now() + std::chrono::milliseconds(o.pauseMs);
          }
      }
      std::free(e);
    }
    if (xcb_connection_has_error(c)) _exit(0);
    const auto now = PaceClock::now();
    auto next = now + std::chrono::milliseconds(200);
    for (Transfer& t : transfers) {
      if (t.done || t.waitingForDelete) continue;
      if (t.due > now) {
        next = std::min(next, t.due);
        continue;
      }
      if (!t.answered) {
        t.answered = true;
        if (o.announced < 0) {
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, form, 8,
                              static_cast<uint32_t>(bytes.size()), bytes.constData());
          t.done = true;
        } else {
          // Each step is sent once the reader deleted the one before.
          const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
          xcb_change_window_attributes(c, t.requestor, XCB_CW_EVENT_MASK, &watch);
          const uint32_t announced = static_cast<uint32_t>(o.announced);
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, incr, 32, 1, &announced);
          t.waitingForDelete = true;
        }
        notify(c, t.requestor, clipboard, t.target, t.property, t.time);
        continue;
      }
      if (o.stopAfter >= 0 && t.sent >= o.stopAfter) {
        if (o.stopsByExiting) _exit(0);
        t.done = true;
        continue;
      }
      const qint64 n = std::min(kStep, bytes.size() - t.sent);
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, form, 8, static_cast<uint32_t>(n),
                          bytes.constData() + t.sent);
      t.sent += n;
      t.waitingForDelete = n > 0;
      t.done = n == 0;
    }
    xcb_flush(c);
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - PaceClock::now()).count();
    ::poll(&p, 1, static_cast<int>(std::max<long long>(wait, 0) + 1));
  }
}

// ---- the reader: this program on the xcb platform ----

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
  const long long before = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
  const auto read = readClipboardOffer(QString::fromLatin1(o.asked), o.most, [&](qint64 got, qint64 announced) {
    ++told;
    backwards = backwards || got < lastGot;
    lastGot = got;
    lastAnnounced = announced;
    return true;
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
