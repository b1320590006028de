// A picture whose data ends early is told from its own headers, never by decoding it in the window:
// what its decoder shows of it is shown, and that it is cut short is said.
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace kv {
namespace {

// A bottom-up BMP file of 40-byte header made top-down by its height's sign: the picture upside down.
QByteArray topDownBmp(QByteArray bmp) {
  qint32 height;
  std::memcpy(&height, bmp.constData() + 22, 4);
  height = -height;
  std::memcpy(bmp.data() + 22, &height, 4);
  return bmp;
}

TEST(CutPictures, AFileEndingBeforeItsEndIsToldFromItsHeaders) {
  const QByteArray jpeg = test::photoJpeg(QSize(640, 480), 7);
  const QByteArray png = test::pngOf(test::photoImage(QSize(320, 240), 7));
  const QByteArray gif = test::gifOf(test::photoImage(QSize(320, 240), 7));
  const QImage small = test::photoImage(QSize(75, 41), 7);
  const QByteArray bottomUp = test::encodedAs(small, "BMP");
  const QByteArray topDown = topDownBmp(test::encodedAs(small.mirrored(), "BMP"));
  const QByteArray rle = test::rleBmpOf(small);
  // Each ends with its end marker: JPEG's EOI, PNG's empty IEND chunk, GIF's trailer.
  ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));
  ASSERT_EQ(png.right(8).left(4), "IEND");
  ASSERT_TRUE(gif.endsWith(';'));
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* format;
    bool cut;
  };
  const std::vector<Case> cases = {
      {"a whole JPEG", jpeg, "jpeg", false},
      {"a JPEG with bytes after its end", jpeg + QByteArray(100, '\0'), "jpeg", false},
      {"a JPEG cut after 40 % of its bytes", jpeg.left(jpeg.size() * 4 / 10), "jpeg", true},
      {"a JPEG without its end marker", jpeg.chopped(2), "jpeg", true},
      {"a whole PNG", png, "png", false},
      {"a PNG with bytes after its end chunk", png + "tail", "png", false},
      {"a PNG cut inside its picture data", png.left(png.size() / 2), "png", true},
      {"a PNG without its end chunk", png.chopped(12), "png", true},
      {"a whole GIF", gif, "gif", false},
      {"a GIF cut inside its frame", gif.left(gif.size() / 2), "gif", true},
      {"a GIF without its trailer, its frame whole", gif.chopped(1), "gif", false},
      {"a GIF without its trailer and its frame's last block", gif.chopped(2), "gif", true},
      {"a GIF of its header alone", gif.left(13), "gif", true},
      {"a whole BMP, rows from the bottom up", bottomUp, "bmp", false},
      {"a BMP with bytes after its rows", bottomUp + QByteArray(64, '\0'), "bmp", false},
      {"a BMP cut after half its bytes", bottomUp.left(bottomUp.size() / 2), "bmp", true},
      // A 75-pixel row of 24 bits takes 225 bytes, padded to 228: the last row's padding holds no pixel.
      {"a BMP short of its last row's padding alone", bottomUp.chopped(3), "bmp", false},
      {"a BMP short of its last pixel's last byte", bottomUp.chopped(4), "bmp", true},
      {"a whole BMP, rows from the top down", topDown, "bmp", false},
      {"a top-down BMP cut after half its bytes", topDown.left(topDown.size() / 2), "bmp", true},
      {"a whole run-length BMP", rle, "bmp", false},
      {"a run-length BMP cut after half its bytes", rle.left(rle.size() / 2), "bmp", true},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureExtent(c.bytes, c.format).cut, c.cut) << c.what;
}

// Every format a document takes, whole and cut anywhere in its data: a file is said cut exactly when
// it ends before its last byte that holds any of the picture (a GIF's trailer, the text after an X
// pixmap's closing brace, the white space after a text PPM's last number hold none).
TEST(CutPictures, EveryFormatCutAnywhereInItsDataIsSaid) {
  const QImage photo = test::photoImage(QSize(61, 37), 5);
  struct Whole {
    const char* format;
    QByteArray bytes;
    // The bytes at the end that hold nothing of the picture.
    qsizetype tail;
  };
  auto tailAfter = [](const QByteArray& b, char c) { return b.size() - 1 - b.lastIndexOf(c); };
  // The padding of an uncoded BMP's last row, read from its header: its width and bits a pixel.
  auto lastRowPadding = [](const QByteArray& b) {
    const auto le = [&b](int at, int n) {
      qsizetype v = 0;
      for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<uchar>(b[at + k]);
      return v;
    };
    const qsizetype bits = le(18, 4) * le(28, 2);
    return (bits + 31) / 32 * 4 - (bits + 7) / 8;
  };
  // All but the first digit of the last number, and the white space after it.
  auto lastNumber = [](const QByteArray& b) {
    const QByteArray t = b.trimmed();
    return b.size() - 1 - (std::max(t.lastIndexOf(' '), t.lastIndexOf('\n')) + 1);
  };
  const QByteArray textPpm = test::netpbmTextOf(photo, 3), textPbm = test::netpbmTextOf(photo, 1);
  const QByteArray xpm = test::encodedAs(photo.convertToFormat(QImage::Format_Indexed8), "XPM");
  const QByteArray xbm = test::encodedAs(photo.convertToFormat(QImage::Format_Mono), "XBM");
  const std::vector<Whole> wholes = {
      {"jpeg", test::photoJpeg(QSize(61, 37), 5), 0},
      {"png", test::pngOf(photo), 0},
      {"gif", test::gifOf(photo), 1},
      {"bmp", test::encodedAs(photo, "BMP"), lastRowPadding(test::encodedAs(photo, "BMP"))},
      {"bmp", test::encodedAs(photo.convertToFormat(QImage::Format_Indexed8), "BMP"),
       lastRowPadding(test::encodedAs(photo.convertToFormat(QImage::Format_Indexed8), "BMP"))},
      // Every row ends on its own code: a file missing only the picture's end code loses nothing.
      {"bmp", test::rleBmpOf(photo), 2},
      {"ico", test::encodedAs(photo.scaled(32, 32), "ICO"), 0},
      {"ppm", test::encodedAs(photo, "PPM"), 0},
      {"pgm", test::encodedAs(photo.convertToFormat(QImage::Format_Grayscale8), "PGM"), 0},
      {"pbm", test::encodedAs(photo.convertToFormat(QImage::Format_Mono), "PBM"), 0},
      // A text file's last number may lose digits unseen.
      {"ppm", textPpm, lastNumber(textPpm)},
      {"pbm", textPbm, lastNumber(textPbm)},
      {"xpm", xpm, tailAfter(xpm, '}')},
      {"xbm", xbm, tailAfter(xbm, '}')},
  };
  std::mt19937 random(std::random_device{}());
  for (const Whole& w : wholes) {
    const std::string what = std::string(w.format) + " of " + std::to_string(w.bytes.size()) + " bytes";
    ASSERT_TRUE(pictureExtent(w.bytes, w.format).size.isValid()) << what;
    for (qsizetype chopped = 0; chopped <= w.tail; ++chopped)
      EXPECT_FALSE(pictureExtent(w.bytes.chopped(chopped), w.format).cut) << what << " less " << chopped;
    // Cut anywhere past its first quarter (its headers whole, so that its size is still read).
    std::uniform_int_distribution<qsizetype> at(w.bytes.size() / 4, w.bytes.size() - w.tail - 1);
    for (int k = 0; k < 40; ++k) {
      const qsizetype keep = at(random);
      const PictureExtent extent = pictureExtent(w.bytes.left(keep), w.format);
      if (extent.size.isValid()) {
        EXPECT_TRUE(extent.cut) << what << " cut to " << keep;
      }
    }
  }
}

// 打开文件 shows a photo cut short as far as its decoder reads it, and names it by its place.
TEST(CutPictures, AFilesPictureCutShortIsShownAndSaidByItsPlace) {
  const QByteArray photo = test::photoJpeg(QSize(640, 480), 3);
  const QByteArray cut = photo.left(photo.size() * 4 / 10);
  const QByteArray rtf = test::rtfBetweenAAndB("\\jpegblip", {photo, cut, photo}, QSize(2400, 1800));
  QTextDocument doc;
  const auto read = judgeRtf(rtf, doc);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(test::pictureCount(doc), 3);
  EXPECT_EQ(read->cutPictures, std::vector<int>{2});
  EXPECT_TRUE(rtfLossMessage(*read).contains(QStringLiteral("第 2 个图片的数据不完整，只显示了能读出的部分。")))
      << rtfLossMessage(*read).toStdString();
}

}  // namespace
}  // namespace kv
