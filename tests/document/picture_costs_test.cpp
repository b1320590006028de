// Picture files whose decoding costs far more than their size or their frame suggests: each is taken
// or refused at 插入对象 and at 打开文件 within the bound on a document's decoding, whatever its text
// chunks, code stream or coding, and what a document keeps of a picture leaves out what does not
// show it.
#include "document/rtf.h"
#include "document/rtflimits.h"
#include "document/rtfpicture.h"
#include "support/busymachine.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QImage>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

namespace kv {
namespace {

// Processor time within which a picture file is decided, at 插入对象 and at 打开文件 alike.
constexpr long long kDecidedMs = 2000;

QByteArray rtfHolding(const QByteArray& picture, const char* kind, int copies = 1) {
  QByteArray rtf = "{\\rtf1\\ansi\\pard ";
  const QByteArray hex = picture.toHex();
  for (int k = 0; k < copies; ++k) rtf += QByteArray("{\\pict\\") + kind + "\n" + hex + "}";
  return rtf + "\\par}";
}

TEST(PictureCosts, CostlyPicturesAreTakenOrRefusedWithinTheBound) {
  QImage zeros(8000, 8000, QImage::Format_ARGB32);
  zeros.fill(0);
  const QByteArray small = test::pngOf(64, 48, Qt::red);
  const QByteArray arithmetic =
      test::jpegOf(test::photoImage(QSize(2000, 2000), 3), test::JpegScans::Baseline, true, 100);
  struct Case {
    const char* what;
    QByteArray bytes;
    std::optional<PictureFault> refused;  // at 插入对象; none: taken
    const char* kind;                     // the picture as a file holds it; none: no file holds it
    bool opens;
    QByteArray shows = {};  // a picture file of the same picture, what the kept bytes must show
  };
  const std::vector<Case> cases = {
      {"GIF whose codes stand for 4 billion pixels of a 16 x 16 frame",
       test::gifWithFrame(QSize(16, 16), QSize(16, 16), 4000000000LL), PictureFault::TooLarge, nullptr, false},
      {"PNG with ten text chunks of 8 MB each", test::pngWithTextChunks(small, 10, 8000000), std::nullopt,
       "pngblip", true, small},
      {"PNG with a hundred text chunks of 8 MB each", test::pngWithTextChunks(small, 100, 8000000),
       std::nullopt, "pngblip", true, small},
      {"arithmetic-coded JPEG of 2000 x 2000 at the best quality", arithmetic, std::nullopt, "jpegblip", true},
      // Its decoder reads 43 MB of numbers a character at a time: counted as such, it is taken.
      {"PPM in text of 2000 x 2000", test::netpbmTextOf(test::photoImage(QSize(2000, 2000), 4), 3), std::nullopt,
       nullptr, false},
      // Past what a document's pictures may take, a letter's picture is left out and said.
      {"RGBA PNG of 8000 x 8000 zeros", test::pngOf(zeros), PictureFault::TooLarge, "pngblip", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::testing::CpuClock clock;
    const auto read = readPictureFile(c.bytes);
    EXPECT_LT(clock.restart(), kDecidedMs);
    EXPECT_EQ(read ? std::nullopt : std::optional(read.error().fault), c.refused);
    if (read && !c.shows.isEmpty()) {
      // What the document keeps is what shows the picture, without the text.
      EXPECT_LT(read->encoded.size(), c.shows.size() + 100);
      EXPECT_EQ(QImage::fromData(read->encoded), QImage::fromData(c.shows));
    }
    if (!c.kind) continue;
    // The file made first: only its opening is the program's to bound.
    const QByteArray rtf = rtfHolding(c.bytes, c.kind);
    QTextDocument doc;
    clock.start();
    EXPECT_EQ(judgeRtf(rtf, doc).has_value(), c.opens);
    EXPECT_LT(clock.elapsed(), kDecidedMs);
  }
  // Photos that open one by one, but not eight in one file: those past their count are left out and
  // said, the window having spent no more than its bound whatever the workers decode.
  // Made first (eight copies of a large photo's digits take the test longer to write than the
  // program to read): only the opening is bounded.
  const QByteArray eightPhotos = rtfHolding(arithmetic, "jpegblip", 8);
  QTextDocument doc;
  kv::testing::CpuClock clock;
  const auto eight = judgeRtf(eightPhotos, doc);
  EXPECT_LT(clock.elapsed(), kDecidedMs);
  ASSERT_TRUE(eight.has_value());
  EXPECT_GT(eight->picturesLeftOut, 0);
  EXPECT_EQ(test::pictureCount(doc) + eight->picturesLeftOut, 8);
  // A save's check, which meets the same, refuses: such a file would never open whole.
  QTextDocument checked;
  EXPECT_EQ(judgeRtf(eightPhotos, checked, true, RtfPictures::Check).error(),
            RtfFault::TooManyPictures);
}

TEST(PictureCosts, APictureIsTakenOrRefusedAlikeOnABusyMachine) {
  // The pictures whose decoding comes nearest their count, judged once with the machine to itself
  // and once with as many other programs as it has processors: a worker's bound is processor
  // time, which the load does not take from it, so the verdict must not move.
  const std::vector<test::PictureKind> all = test::pictureKinds();
  std::vector<test::PictureKind> costly;
  for (const test::PictureKind& k : all)
    for (const char* what : {"arithmetic progressive JPEG", "JPEG in 44 refining scans", "GIF", "BMP, run-length coded",
                             "GIF, long code stream"})
      if (qstrcmp(k.what, what) == 0) costly.push_back(k);
  ASSERT_EQ(costly.size(), 5u);
  const auto verdict = [](const QByteArray& bytes) {
    const auto read = readPictureFile(bytes);
    return read ? std::nullopt : std::optional(read.error().fault);
  };
  std::vector<std::optional<PictureFault>> idle;
  for (const test::PictureKind& k : costly) idle.push_back(verdict(k.bytes));
  const test::BusyMachine others(std::max(1, QThread::idealThreadCount()));
  for (std::size_t i = 0; i < costly.size(); ++i) {
    EXPECT_EQ(verdict(costly[i].bytes), idle[i]) << costly[i].what;
    EXPECT_EQ(idle[i], std::nullopt) << costly[i].what;
  }
}

}  // namespace
}  // namespace kv
