// Pictures decode in worker processes, never in the window's: picture files made to cost more than
// their headers say are decided within the window's own bound, whatever their decoders would spend,
// and a long opening reports how far it has come.
#include "frame/docdoubles.h"
#include "frame/changingfile.h"
#include "frame/clipboardpaste.h"
#include "frame/documentcommands.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "core/processortime.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QFile>
#include <QTextDocument>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kv {
namespace {

using test::FakeBox;

// The window's thread may spend this long deciding on any one picture file, in milliseconds of
// processor time.
constexpr long long kWindowBound = 2000;

class DecodedApart : public test::DocumentFileTest {
protected:
  // 插入对象 of the file at `path` into an empty box; the processor time the window's process took.
  long long insertedIn(FakeBox& box, const QString& path) {
    common.openAnswers.push_back(path);
    kv::testing::CpuClock clock;
    DocumentCommands(box).rtcq_Click(ports);
    return clock.elapsed();
  }
};

// Each crafted file: how it is made in `dir`, and whether 插入对象 inserts it (its kept bytes then
// holding only what shows its picture) or refuses it with a message holding `refusal`.
struct CraftedFile {
  const char* what;
  std::function<QString(const QString& dir)> make;
  const char* refusal;  // null: inserted
};

QString written(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
  return path;
}

TEST_F(DecodedApart, CraftedPictureFilesAreDecidedWithinTheWindowsBound) {
  const std::vector<CraftedFile> files = {
      // Its decoder would inflate 128 MB of text before it told the picture's size.
      {"an icon holding a PNG with text",
       [](const QString& d) {
         return written(d + "/text.ico", test::icoAround(test::pngWithTextChunks(test::pngOf(48, 48, Qt::red), 8, 16 << 20)));
       },
       nullptr},
      // Its decoder would go over each chunk, and warn at each.
      {"a PNG of a million repeated chunks",
       [](const QString& d) {
         const QByteArray png = test::pngOf(48, 48, Qt::blue);
         const QByteArray gamma = test::pngChunk("gAMA", QByteArray("\x00\x00\xB1\x8F", 4));
         return written(d + "/chunks.png", test::pngWithChunkAfterHeader(png, gamma, 1000000));
       },
       nullptr},
      // Four gigabytes that take no disk: refused by their size before they are mapped or read.
      {"a sparse file of 4 GB",
       [](const QString& d) {
         const QString path = written(d + "/huge.png", test::pngOf(48, 48, Qt::blue));
         return ::truncate(QFile::encodeName(path).constData(), 4LL << 30) == 0 ? path : QString();
       },
       "图片文件太大（最多 256 MB），无法插入。"},
      // Two letters of a bitmap and 200 MB of zeros: its head shows no picture, and nothing more of it
      // is read.
      {"a sparse file of 200 MB that starts as a bitmap",
       [](const QString& d) {
         const QString path = written(d + "/zeros.bmp", "BM");
         return ::truncate(QFile::encodeName(path).constData(), 200LL << 20) == 0 ? path : QString();
       },
       "这个文件不是可以读取的图片。"},
  };
  for (const CraftedFile& c : files) {
    SCOPED_TRACE(c.what);
    const QString path = c.make(dir.path());
    ASSERT_FALSE(path.isEmpty());
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    dlg.messages.clear();
    const ChangingFileReads before = changingFileReads();
    EXPECT_LT(insertedIn(box, path), kWindowBound);
    if (c.refusal) {
      // Refused by its size or its first bytes: no more of it was read.
      EXPECT_LE(changingFileReads().bytes - before.bytes, kChangingFileHead);
      ASSERT_EQ(dlg.messages.size(), 1);
      EXPECT_TRUE(dlg.messages[0].endsWith(QString::fromUtf8(c.refusal))) << dlg.messages[0].toStdString();
      EXPECT_EQ(test::pictureCount(box.document()), 0);
      continue;
    }
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    ASSERT_EQ(test::pictureCount(box.document()), 1);
    // What is kept, and saved, is what shows the picture, once.
    QString name;
    for (QTextBlock b = box.document().begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) name = it.fragment().charFormat().toImageFormat().name();
    const QByteArray kept = pictureBytes(box.document(), name);
    EXPECT_LT(kept.size(), 4096);
    EXPECT_LE(kept.count("gAMA"), 1);
    EXPECT_EQ(kept.count("zTXt") + kept.count("iTXt"), 0);
  }
}

// A palette PNG whose transparency chunk holds 60 MB, far past the 256 entries a palette has: no
// decoder takes such a chunk, and the window's thread neither checks nor copies it.
TEST_F(DecodedApart, AHugeTransparencyChunkCostsTheWindowsThreadLittle) {
  QImage palette(64, 48, QImage::Format_Indexed8);
  palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  palette.fill(1);
  const QByteArray png = test::pngOf(palette);
  const qsizetype data = png.indexOf("IDAT") - 4;
  ASSERT_GT(data, 0);
  const QString path = written(dir.path() + "/transparency.png",
                               png.left(data) + test::pngChunk("tRNS", QByteArray(60 << 20, '\x80')) + png.mid(data));
  ASSERT_FALSE(path.isEmpty());
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  common.openAnswers.push_back(path);
  const long long start = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
  DocumentCommands(box).rtcq_Click(ports);
  const long long ms = (processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) - start) / 1000000;
  std::printf("60 MB transparency chunk: %lld ms of the window's thread\n", ms);
  EXPECT_LT(ms, 100);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  ASSERT_EQ(test::pictureCount(box.document()), 1);
  const QString name = test::picturesIn(box.document()).at(0).name();
  const QImage shown = box.document().resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
  EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::blue));
  // What is kept, and saved, leaves the chunk out.
  EXPECT_LT(pictureBytes(box.document(), name).size(), 4096);
}

// Records how far a command says it has come: an opening's reports, an insertion's reads, each with
// the words the dialog shows.
class RecordedProgress final : public ProgressPort {
public:
  std::vector<std::pair<int, int>> reports, reads;
  QStringList texts;
  int finishedCount = 0;
  void progress(const QString& title, const QString& text, int done, int total) override {
    if (title == QStringLiteral("打开文件")) reports.emplace_back(done, total);
    else if (title == QStringLiteral("插入对象")) reads.emplace_back(done, total);
    else ADD_FAILURE() << "a progress titled " << title.toStdString();
    texts << text;
  }
  void finished() override { ++finishedCount; }
};

// 插入对象 lets the window paint while its worker decodes, and is told how far it has come: a GIF
// whose codes stand for 250 million pixels takes its worker most of a second, however small it is.
TEST_F(DecodedApart, AnInsertionReportsItsProgressWhileItsPictureDecodes) {
  const QString path = written(dir.path() + "/long.gif", test::gifWithFrame(QSize(16, 16), QSize(16, 16), 250000000LL));
  RecordedProgress progress;
  ports.progress = &progress;
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  common.openAnswers.push_back(path);
  DocumentCommands(box).rtcq_Click(ports);
  ports.progress = nullptr;
  EXPECT_EQ(test::pictureCount(box.document()), 1);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  EXPECT_TRUE(progress.reports.empty());
  // Told while the picture was still decoding, and never past the whole.
  ASSERT_FALSE(progress.reads.empty());
  EXPECT_EQ(progress.reads.front().first, 0);
  for (const auto& [done, total] : progress.reads) EXPECT_LE(done, total);
  for (const QString& text : progress.texts) EXPECT_EQ(text, QStringLiteral("正在读取图片……"));
  EXPECT_EQ(progress.finishedCount, 1);
}

TEST_F(DecodedApart, AnOpeningReportsHowManyOfItsPicturesAreDecoded) {
  std::vector<QByteArray> photos;
  for (unsigned i = 0; i < 5; ++i) photos.push_back(test::photoJpeg(QSize(800, 600), i));
  const QByteArray rtf = test::rtfBetweenAAndB("\\jpegblip", photos, QSize(2400, 1800));
  const QString path = written(dir.path() + "/photos.rtf", rtf);
  RecordedProgress progress;
  ports.progress = &progress;
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, path);
  ports.progress = nullptr;
  EXPECT_EQ(test::pictureCount(box.document()), 5);
  ASSERT_FALSE(progress.reports.empty());
  EXPECT_EQ(progress.reports.back(), std::make_pair(5, 5));
  EXPECT_EQ(progress.texts.back(), QStringLiteral("正在显示文件中的图片（5 / 5）……"));
  for (const auto& [done, total] : progress.reports) {
    EXPECT_EQ(total, 5);
    EXPECT_LE(done, total);
  }
  EXPECT_EQ(progress.finishedCount, 1);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// A picture an HTML paste names is read as 插入对象 reads a picture file and decoded by a worker: its
// bytes in a data: address or a local file of at most the bound; anything else is no picture, and why
// is told.
TEST(PastedPicture, IsReadAsAPictureFileIsAndDecodedApart) {
  const QByteArray png = test::pngOf(40, 30, Qt::red);
  const auto fromData = pastedPictureBytes(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
  ASSERT_TRUE(fromData.has_value());
  EXPECT_EQ(*fromData, png);
  const auto decoded = readPictureFile(*fromData);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->image.size(), QSize(40, 30));
  EXPECT_EQ(decoded->image.pixelColor(5, 5), QColor(Qt::red));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p.png"));
  ASSERT_FALSE(written(path, png).isEmpty());
  EXPECT_EQ(pastedPictureBytes(QUrl::fromLocalFile(path).toString()).value_or(QByteArray()), png);
  EXPECT_EQ(pastedPictureBytes(path).value_or(QByteArray()), png);
  ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), kMaxPictureFileBytes + 1), 0);
  kv::testing::CpuClock clock;
  EXPECT_EQ(pastedPictureBytes(QUrl::fromLocalFile(path).toString()).error(), PasteFault::TooLarge);
  EXPECT_LT(clock.elapsed(), kWindowBound);
  const auto text = pastedPictureBytes(QStringLiteral("data:text/plain,hello"));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(readPictureFile(*text).error(), PictureFault::NotAPicture);
  EXPECT_EQ(pastedPictureBytes(QStringLiteral("a.png")).error(), PasteFault::Unopened);
  EXPECT_EQ(pastedPictureBytes(QStringLiteral("https://example.com/a.png")).error(), PasteFault::Online);
}

}  // namespace
}  // namespace kv
