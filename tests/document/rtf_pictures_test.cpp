// Pictures in documents: a photo is saved as the JPEG it came as and opens again, every picture kind is
// decoded in its own format only, and picture files whose headers understate what is decoded are
// refused or kept a page large within a few seconds.
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "pictureworker/workerdecode.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/cpuclock.h"

#include <QBuffer>
#include <QImageWriter>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

using test::pngOf;

// Puts the picture file `bytes` into `doc` at its end as 插入对象 does.
void insertPictureFile(QTextDocument& doc, const QByteArray& bytes, const QString& name) {
  const auto read = readPictureFile(bytes);
  ASSERT_TRUE(read.has_value());
  addPicture(doc, name, read->image, read->encoded);
  QTextImageFormat f;
  f.setName(name);
  f.setWidth(read->image.width());
  f.setHeight(read->image.height());
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  c.insertImage(f);
}

// The pictures of `doc` in order: their names and shown sizes.
std::vector<QTextImageFormat> picturesOf(const QTextDocument& doc) {
  std::vector<QTextImageFormat> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) out.push_back(it.fragment().charFormat().toImageFormat());
  return out;
}

QImage imageOf(const QTextDocument& doc, const QTextImageFormat& f) {
  return doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
}

TEST(RtfPictures, PhotosAndPngPicturesAreSavedAsTheyCameAndOpenAgain) {
  const QByteArray photo = test::photoJpeg(QSize(3000, 2000), 7);
  const QByteArray smallPhoto = test::photoJpeg(QSize(300, 200), 8);
  QImage drawing(40, 30, QImage::Format_ARGB32);
  drawing.fill(qRgba(0, 0, 255, 128));
  const QByteArray png = pngOf(drawing);
  QTextDocument doc;
  QTextCursor(&doc).insertText(QStringLiteral("照片"));
  insertPictureFile(doc, photo, QStringLiteral("p1"));
  insertPictureFile(doc, png, QStringLiteral("p2"));
  insertPictureFile(doc, smallPhoto, QStringLiteral("p3"));
  // A picture whose bytes are not known (pasted) is written as the picture itself, as PNG.
  doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p4")), drawing);
  QTextImageFormat pasted;
  pasted.setName(QStringLiteral("p4"));
  QTextCursor end(&doc);
  end.movePosition(QTextCursor::End);
  end.insertImage(pasted);

  PictureTotals totals;
  const QByteArray rtf = writeRtf(doc, &totals);
  EXPECT_FALSE(totals.over);
  EXPECT_EQ(rtf.count("\\jpegblip"), 2);
  EXPECT_EQ(rtf.count("\\pngblip"), 2);
  // Shown as wide as the page's text (680 pixels), kept as its own 3000 × 2000 bytes.
  EXPECT_TRUE(rtf.contains("\\jpegblip\\picw3000\\pich2000\\picwgoal10200\\pichgoal6795\n"));
  // The photos' own bytes in hex lines of 128: twice the JPEG, where the photo's PNG alone took
  // about five times.
  EXPECT_LT(rtf.size(), 2 * (photo.size() + smallPhoto.size() + 2 * png.size()) * 129 / 128 + 4000);

  QTextDocument back;
  ASSERT_TRUE(readRtf(rtf, back).has_value());
  EXPECT_EQ(back.toPlainText().left(2), QStringLiteral("照片"));
  const auto pictures = picturesOf(back);
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_EQ(pictureBytes(back, pictures[0].name()), photo);
  EXPECT_EQ(pictureBytes(back, pictures[1].name()), png);
  EXPECT_EQ(pictureBytes(back, pictures[2].name()), smallPhoto);
  EXPECT_EQ(pictureFormat(pictureBytes(back, pictures[3].name())), "png");
  const QSize shown[] = {{680, 453}, {40, 30}, {300, 200}, {40, 30}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(QSize(qRound(pictures[i].width()), qRound(pictures[i].height())), shown[i]) << i;
    EXPECT_EQ(imageOf(back, pictures[i]).size(), shown[i]) << i;
  }
  EXPECT_EQ(imageOf(back, pictures[1]).pixel(3, 3), drawing.pixel(3, 3));
  // Written again, the document read back is the same file.
  EXPECT_EQ(writeRtf(back), rtf);
}

// Text typed or put in right after a picture takes the picture's format; it is shown as text, and so
// it is saved: one picture for the picture, the rest as characters.
TEST(RtfPictures, TextCarryingAPicturesFormatIsSavedAsText) {
  QTextDocument doc;
  insertPictureFile(doc, test::blackPng(QSize(40, 30)), QStringLiteral("pic"));
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  const QTextCharFormat picture = picturesOf(doc).front();
  c.insertText(QStringLiteral("1189－586＝"), picture);
  c.insertText(QString(QChar::ObjectReplacementCharacter), picture);
  c.insertText(QStringLiteral("口算"), picture);

  const QByteArray rtf = writeRtf(doc);
  EXPECT_EQ(rtf.count("\\pict"), 2);
  QTextDocument back;
  ASSERT_TRUE(readRtf(rtf, back).has_value());
  const QString obj(QChar::ObjectReplacementCharacter);
  EXPECT_EQ(back.toPlainText(), obj + QStringLiteral("1189－586＝") + obj + QStringLiteral("口算"));
  EXPECT_EQ(picturesOf(back).size(), 2u);
}

TEST(RtfPictures, NinePhotosSaveQuicklyAndOpenAgain) {
  const QByteArray photos[] = {test::photoJpeg(QSize(3000, 2000), 1), test::photoJpeg(QSize(3000, 2000), 2),
                               test::photoJpeg(QSize(3000, 2000), 3)};
  QTextDocument doc;
  for (int i = 0; i < 9; ++i) insertPictureFile(doc, photos[i % 3], QStringLiteral("photo%1").arg(i));
  kv::testing::CpuClock clock;
  PictureTotals totals;
  const QByteArray rtf = writeRtf(doc, &totals);
  EXPECT_LT(clock.elapsed(), 2000);  // as PNG: about five seconds
  EXPECT_FALSE(totals.over);
  EXPECT_LT(rtf.size(), kMaxRtfBytes);
  EXPECT_EQ(rtf.count("\\jpegblip"), 9);
  clock.restart();
  QTextDocument back;
  ASSERT_TRUE(readRtf(rtf, back).has_value());
  EXPECT_LT(clock.elapsed(), 5000);
  const auto pictures = picturesOf(back);
  ASSERT_EQ(pictures.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(pictureBytes(back, pictures[static_cast<std::size_t>(i)].name()), photos[i % 3]);
}

// A photo whose header says to turn it is kept upright, whole (so that it prints as sharp as it is):
// as the JPEG of the whole picture upright, which reads back the same way round.
TEST(RtfPictures, ATurnedPhotoIsKeptUprightAndWhole) {
  for (const QSize size : {QSize(300, 200), QSize(3000, 2000)}) {
    SCOPED_TRACE(size.width());
    const QByteArray turned = test::photoJpeg(size, 4, true);
    const QSize upright = size.transposed();
    QTextDocument doc;
    insertPictureFile(doc, turned, QStringLiteral("t"));
    const QByteArray rtf = writeRtf(doc);
    EXPECT_EQ(rtf.count(QStringLiteral("\\jpegblip\\picw%1\\pich%2").arg(upright.width()).arg(upright.height()).toLatin1()), 1);
    QTextDocument back;
    ASSERT_TRUE(readRtf(rtf, back).has_value());
    const auto pictures = picturesOf(back);
    ASSERT_EQ(pictures.size(), 1u);
    const QImage shown = imageOf(back, pictures[0]);
    EXPECT_GT(shown.height(), shown.width());
    EXPECT_EQ(QImage::fromData(pictureBytes(back, pictures[0].name())).size(), upright);
  }
}

// Kept bytes that would pass what the reader decodes in one file are written as the picture shown.
TEST(RtfPictures, TheWriterStaysWithinWhatTheReaderDecodes) {
  QImage big(3900, 3900, QImage::Format_Grayscale8);
  big.fill(90);
  QByteArray jpeg;
  {
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(big.save(&buf, "JPEG"));
  }
  // Pictures of 15.2 million pixels each, shown small, one more than the reader decodes in a file.
  const int within = static_cast<int>(kMaxPictureSourcePixels / (3900 * 3900));
  QTextDocument doc;
  QImage shown(40, 40, QImage::Format_RGB32);
  shown.fill(qRgb(90, 90, 90));
  QTextCursor c(&doc);
  for (int i = 0; i <= within; ++i) {
    const QString name = QStringLiteral("g%1").arg(i);
    addPicture(doc, name, shown, jpeg);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(40);
    f.setHeight(40);
    c.insertImage(f);
  }
  PictureTotals totals;
  const QByteArray rtf = writeRtf(doc, &totals);
  EXPECT_FALSE(totals.over);
  EXPECT_EQ(rtf.count("\\jpegblip\\picw3900\\pich3900"), within);
  EXPECT_EQ(rtf.count("\\jpegblip\\picw40\\pich40"), 1);
  QTextDocument back;
  ASSERT_TRUE(readRtf(rtf, back).has_value());
  EXPECT_EQ(picturesOf(back).size(), static_cast<std::size_t>(within + 1));

  // Pictures past the reader's memory even as shown: the writer says so, and the reader leaves out
  // those past it.
  // A hundred pictures as large as the page's text, 2.7 MB each as shown.
  QTextDocument many;
  QImage page(680, 1009, QImage::Format_RGB32);
  page.fill(Qt::white);
  QTextCursor m(&many);
  for (int i = 0; i < 100; ++i) {
    many.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("w%1").arg(i)), page);
    QTextImageFormat f;
    f.setName(QStringLiteral("w%1").arg(i));
    m.insertImage(f);
  }
  PictureTotals manyTotals;
  const QByteArray tooMany = writeRtf(many, &manyTotals);
  EXPECT_TRUE(manyTotals.over);
  QTextDocument refused;
  const auto opened = readRtf(tooMany, refused);
  ASSERT_TRUE(opened.has_value());
  EXPECT_GT(opened->picturesLeftOut, 0);
  EXPECT_EQ(test::pictureCount(refused) + opened->picturesLeftOut, 100);
  // A save's read-back, which counts the pictures without decoding them, refuses such a file.
  QTextDocument checked;
  EXPECT_EQ(readRtf(tooMany, checked, RtfPictures::Check).error(), RtfFault::TooManyPictures);
  QTextDocument checkedWithin;
  ASSERT_TRUE(readRtf(rtf, checkedWithin, RtfPictures::Check).has_value());
  const auto placed = picturesOf(checkedWithin);
  ASSERT_EQ(placed.size(), static_cast<std::size_t>(within + 1));
  EXPECT_DOUBLE_EQ(placed[0].width(), 40);
  EXPECT_DOUBLE_EQ(placed[0].height(), 40);
}

// Pictures' own bytes have a bound of their own, apart from what else a file keeps: 40 MB of a
// picture's hex (past the 32 MB the rest of a file may keep) opens; past the pictures' bound a file
// is refused before the picture is gathered; the writer keeps within it, writing the pictures past it
// as they are shown.
TEST(RtfPictures, PictureBytesHaveABoundOfTheirOwn) {
  {
    // A metafile, which nothing here shows: read past and said to be lost.
    const QByteArray emf(20 * 1024 * 1024, '\x11');
    QTextDocument doc;
    const auto read = readRtf("{\\rtf1 a{\\pict\\emfblip " + emf.toHex() + "}b}", doc);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->pictures, 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab"));
  }
  {
    QByteArray huge = "{\\rtf1 a{\\pict\\jpegblip\\bin" + QByteArray::number(kMaxPictureDataBytes + 1) + " ";
    huge += QByteArray(kMaxPictureDataBytes + 1, '\x11') + "}b}";
    QTextDocument doc;
    kv::testing::CpuClock clock;
    const auto read = readRtf(huge, doc);
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->picturesLeftOut, 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab"));
    QTextDocument checked;
    EXPECT_EQ(readRtf(huge, checked, RtfPictures::Check).error(), RtfFault::TooManyPictures);
  }
  // A phone's photos, 4 MB each, a few more than the bound holds.
  const QByteArray photo = test::photoJpeg(QSize(4000, 3000), 9, false, 88);
  const auto read = readPictureFile(photo);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->encoded, photo);
  const int within = static_cast<int>(kMaxPictureDataBytes / photo.size());
  QTextDocument doc;
  QTextCursor c(&doc);
  for (int i = 0; i < within + 2; ++i) {
    const QString name = QStringLiteral("phone%1").arg(i);
    addPicture(doc, name, read->image, read->encoded);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(read->image.width());
    f.setHeight(read->image.height());
    c.insertImage(f);
  }
  PictureTotals totals;
  const QByteArray rtf = writeRtf(doc, &totals);
  EXPECT_FALSE(totals.over);
  EXPECT_LE(totals.dataBytes, kMaxPictureDataBytes);
  EXPECT_LT(rtf.size(), kMaxRtfFileBytes);
  EXPECT_EQ(rtf.count("\\jpegblip\\picw4000\\pich3000"), within);
  EXPECT_EQ(rtf.count("\\jpegblip\\picw680\\pich510"), 2);
  // Read back as a save reads it, counted and not decoded; the last two are the pictures shown.
  QTextDocument back;
  ASSERT_TRUE(readRtf(rtf, back, RtfPictures::Check).has_value());
  EXPECT_EQ(picturesOf(back).size(), static_cast<std::size_t>(within + 2));
}

QByteArray rtfWithPicture(const char* kind, const QByteArray& bytes, int copies = 1) {
  return test::rtfBetweenAAndB(kind, std::vector<QByteArray>(static_cast<std::size_t>(copies), bytes), QSize(240, 240));
}

// Bytes of another format inside a picture kind are not decoded: a GIF whose screen is 1 × 1 around a
// 65,535² frame (its decoder would go over 4.3 thousand million pixels, about 15 s each), an icon
// saying 16 × 16 around a 5600² PNG.  The picture is left out and counted, at once.
TEST(RtfPictures, EachKindIsDecodedInItsOwnFormatOnly) {
  const QByteArray gif = test::gifWithFrame(QSize(1, 1), QSize(65535, 65535));
  const QByteArray ico = test::icoAround(test::blackPng(QSize(5600, 5600)));
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  struct Case {
    const char* kind;
    QByteArray bytes;
    int copies, shown;
  };
  const Case cases[] = {
      {"\\pngblip", gif, 10, 0},         {"\\jpegblip", gif, 1, 0}, {"\\dibitmap0", gif, 1, 0},
      {"\\wbitmap0", gif, 1, 0},         {"", gif, 1, 0},           {"\\pngblip", ico, 3, 0},
      {"\\jpegblip", pngOf(red), 1, 0},  {"", pngOf(red), 1, 0},    {"\\pngblip", pngOf(red), 2, 2},
  };
  for (const Case& c : cases) {
    const QByteArray rtf = rtfWithPicture(c.kind, c.bytes, c.copies);
    QTextDocument doc;
    kv::testing::CpuClock clock;
    const auto read = readRtf(rtf, doc);
    EXPECT_LT(clock.elapsed(), 3000) << c.kind;
    ASSERT_TRUE(read.has_value()) << c.kind;
    EXPECT_EQ(picturesOf(doc).size(), static_cast<std::size_t>(c.shown)) << c.kind;
    EXPECT_EQ(read->pictures, c.copies - c.shown) << c.kind;
    EXPECT_EQ(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("ab")) << c.kind;
  }
}

// A 63 KB file of eight 5600² one-bit PNGs shown small held 打开文件 ten seconds: each was turned into
// 32 bits whole before it was scaled.  As many as the pixels' total lets through open in seconds.
TEST(RtfPictures, LargePicturesOfFewBitsAPixelOpenQuickly) {
  const int within = static_cast<int>(kMaxPictureSourcePixels / (5600 * 5600));
  const QByteArray rtf = rtfWithPicture("\\pngblip", test::blackPng(QSize(5600, 5600)), within);
  QTextDocument doc;
  kv::testing::CpuClock clock;
  const auto read = readRtf(rtf, doc);
  EXPECT_LT(clock.elapsed(), 6000);
  ASSERT_TRUE(read.has_value());
  const auto pictures = picturesOf(doc);
  ASSERT_EQ(pictures.size(), static_cast<std::size_t>(within));
  const QImage shown = imageOf(doc, pictures.back());
  EXPECT_EQ(shown.size(), QSize(16, 16));
  EXPECT_EQ(qGray(shown.pixel(8, 8)), 0);
}

// Picture files as 插入对象 reads them: what the decoder goes over is counted before it starts, and
// what it gives is kept a page large at most.
TEST(RtfPictures, PictureFilesWhoseHeadersUnderstateAreRefusedOrKeptAPageLarge) {
  kv::testing::CpuClock clock;
  const auto hugeFrame = readPictureFile(test::gifWithFrame(QSize(1, 1), QSize(65535, 65535)));
  ASSERT_FALSE(hugeFrame.has_value());
  EXPECT_EQ(hugeFrame.error(), PictureFault::TooLarge);
  // A frame within what can be decoded is: the picture is its screen.
  const auto smallScreen = readPictureFile(test::gifWithFrame(QSize(3, 2), QSize(2000, 2000)));
  ASSERT_TRUE(smallScreen.has_value());
  EXPECT_EQ(smallScreen->image.size(), QSize(3, 2));
  // Kept as the picture shown, in PNG, as the writer writes it.
  EXPECT_EQ(pictureFormat(smallScreen->encoded), "png");
  const auto icon = readPictureFile(test::icoAround(test::blackPng(QSize(5600, 2800))));
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->image.size(), QSize(680, 340));
  EXPECT_LT(clock.elapsed(), 5000);

  EXPECT_EQ(pictureExtent(test::gifWithFrame(QSize(1, 1), QSize(65535, 65535)), "gif").covered, QSize(65535, 65535));
  EXPECT_EQ(pictureExtent(test::icoAround(test::blackPng(QSize(5600, 2800))), "ico").size, QSize(5600, 2800));
  EXPECT_EQ(readPictureFile("GIF89a").error(), PictureFault::NotAPicture);
  EXPECT_EQ(readPictureFile(QByteArray()).error(), PictureFault::NotAPicture);

  // An honest picture larger than the page's text is decoded as large as that, and keeps its own bytes.
  QImage wide(4000, 1000, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  const QByteArray png = pngOf(wide);
  const auto kept = readPictureFile(png);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->image.size(), QSize(680, 170));
  EXPECT_EQ(kept->encoded, png);
  // A picture a line wide and far more than a page high keeps its line.
  const auto thin = readPictureFile(test::gifWithFrame(QSize(1, 5000), QSize(1, 5000)));
  ASSERT_TRUE(thin.has_value());
  EXPECT_EQ(thin->image.size(), QSize(1, 1009));
}

// A picture's decoding is bounded by a count from its headers, not by the clock: the count must not
// fall below what decoding takes, for any kind of picture, or a file of such pictures would hold the
// window past what the count admits.  Each kind decoded as a document shows it, measured at the best
// of three runs in processor time (up to nine where a busy machine slowed the first three), at most
// its count.
TEST(RtfPictures, EveryKindsMeasuredDecodingIsAtMostItsCount) {
  for (const test::PictureKind& kind : test::pictureKinds()) {
    const double counted = pictureDecodeCount(kind.bytes) / 1000;
    // Decoded here as its worker decodes it, so that this thread's clock sees the decoding.
    const auto request = shownPictureRequest(kind.bytes);
    ASSERT_TRUE(request.has_value()) << kind.what;
    double best = -1;
    for (int k = 0; k < 9 && (k < 3 || best > counted); ++k) {
      const long long start = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
      ASSERT_TRUE(pictures::decodeRequest(*request).has_value()) << kind.what;
      const double ms = static_cast<double>(processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) - start) / 1e6;
      best = best < 0 ? ms : std::min(best, ms);
    }
    std::printf("%-32s %7lld KB decoded in %6.1f ms, counted %6.1f ms\n", kind.what,
                static_cast<long long>(kind.bytes.size() >> 10), best, counted);
    EXPECT_LE(best, counted) << kind.what;
  }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

using test::pngChunk;
using test::pngWithChunkAfterHeader;

// A letter whose pictures together pass what a document's pictures may hold opens with those that
// fit, and says how many were left out; a picture after them that fits is still shown.  A save whose
// check met the same would never open whole: it is refused instead.
TEST(RtfPictures, ALetterPastThePictureAccountOpensWithThePicturesThatFit) {
  // Each picture's file carries 30 MB of a chunk that shows nothing: four pass the 100 MB its
  // pictures' bytes may take, the fourth is left out; the small fifth fits.
  const QByteArray padded =
      pngWithChunkAfterHeader(test::pngOf(16, 16, Qt::red), pngChunk("prVt", QByteArray(30 << 20, 'x')), 1);
  const QByteArray rtf =
      test::rtfBetweenAAndB("\\pngblip", {padded, padded, padded, padded, test::pngOf(8, 8, Qt::blue)}, QSize(240, 240));
  QTextDocument doc;
  const auto read = readRtf(rtf, doc);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(test::pictureCount(doc), 4);
  EXPECT_EQ(read->picturesLeftOut, 1);
  EXPECT_EQ(rtfLossMessage(*read), QStringLiteral("文档中的图片太多或太大，1 个图片没有显示，保存时将丢失。\n"
                                                  "保存文件时将请您另选文件名，以免覆盖原文件。"));
  // What is kept of each is what shows it: the chunk is not saved with it.
  EXPECT_LT(writeRtf(doc).size(), 1 << 20);
  QTextDocument checked;
  EXPECT_EQ(readRtf(rtf, checked, RtfPictures::Check).error(), RtfFault::TooManyPictures);
}

// A picture whose data its decoder cannot read costs only itself: the others are shown, and it is said
// as damaged.
TEST(RtfPictures, APictureItsDecoderCannotReadCostsOnlyItself) {
  QByteArray broken = test::pngOf(64, 64, Qt::red);
  const qsizetype data = broken.indexOf("IDAT") + 4;
  for (qsizetype i = data; i < data + 20; ++i) broken[i] = static_cast<char>(0x5A);
  const QByteArray rtf =
      test::rtfBetweenAAndB("\\pngblip", {test::pngOf(8, 8, Qt::red), broken, test::pngOf(8, 8, Qt::blue)}, QSize(240, 240));
  QTextDocument doc;
  const auto read = readRtf(rtf, doc);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(test::pictureCount(doc), 2);
  EXPECT_EQ(read->damagedPictures, 1);
  EXPECT_EQ(doc.toPlainText().size(), 4);  // a, the two pictures, b
}

// A PNG's ancillary chunks show its picture once: repeats and damaged ones are neither given to its
// decoder nor kept, so a file of a million repeated chunks costs what its picture does and saves as
// that picture.
TEST(RtfPictures, RepeatedAndDamagedChunksAreNeitherDecodedNorKept) {
  const QByteArray png = test::pngOf(32, 32, Qt::red);
  const QByteArray gamma = pngChunk("gAMA", QByteArray("\x00\x00\xB1\x8F", 4));
  const QByteArray repeated = pngWithChunkAfterHeader(png, gamma, 200000);
  const QByteArray damaged = pngWithChunkAfterHeader(png, pngChunk("bKGD", QByteArray(6, '\0'), true), 1000);
  for (const QByteArray& file : {repeated, damaged}) {
    QTextDocument doc;
    kv::testing::CpuClock clock;
    const auto read = readRtf(rtfWithPicture("\\pngblip", file), doc);
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(test::pictureCount(doc), 1);
    const QByteArray saved = writeRtf(doc);
    EXPECT_EQ(saved.count(QByteArray("gAMA").toHex()), file == repeated ? 1 : 0);
    EXPECT_EQ(saved.count(QByteArray("bKGD").toHex()), 0);
  }
}

TEST(RtfPictures, PicturesWhoseDecodingFailedAreNamedByTheirPlaceAndCause) {
  RtfLosses losses;
  losses.failedPictures = {{2, PictureFailure::TooSlow},        {3, PictureFailure::TooMuchMemory},
                           {5, PictureFailure::TooSlow},        {7, PictureFailure::Failed}};
  for (int n = 10; n <= 18; ++n) losses.failedPictures.push_back({n, PictureFailure::NoWorker});
  EXPECT_EQ(rtfLossMessage(losses),
            QStringLiteral("第 2、5 个图片解码需要的时间太长，已停止，无法显示，保存时将丢失。\n"
                           "第 3 个图片解码需要的内存太多，已停止，无法显示，保存时将丢失。\n"
                           "第 7 个图片解码时出错，无法显示，保存时将丢失。\n"
                           "显示图片的程序无法启动，第 10、11、12、13、14、15、16、17 个图片等 9 个图片无法显示，保存时将丢失。\n"
                           "保存文件时将请您另选文件名，以免覆盖原文件。"));
}

}  // namespace
}  // namespace kv
