// A picture whose data ends early is told from its own headers, never by decoding it in the window:
// what its decoder shows of it is shown, and that it is cut short is said.
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

TEST(CutPictures, AFileEndingBeforeItsEndIsToldFromItsHeaders) {
  const QByteArray jpeg = test::photoJpeg(QSize(640, 480), 7);
  const QByteArray png = test::pngOf(test::photoImage(QSize(320, 240), 7));
  const QByteArray gif = test::gifOf(test::photoImage(QSize(320, 240), 7));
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
      {"a GIF without its trailer", gif.chopped(1), "gif", true},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureExtent(c.bytes, c.format).cut, c.cut) << c.what;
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
