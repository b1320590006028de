// Inputs found while fuzzing, replayed: damaged or hostile document files must each read (what
// survives of them is shown) or give a message, never a crash, a hang or a wrong success.
// (Damaged database files are replayed in tests/platform, typed formulas in tests/core.)

#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/scripted.h"
#include "support/cpuclock.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {
namespace {

// Damaged or hostile document files: each reads (what survives of it is shown) within a moment.
TEST(HostileInput, DamagedRtfFilesRead) {
  struct Case {
    QByteArray rtf;
    QString text;  // the document's text; not compared when null
  };
  const Case cases[] = {
      {"{\\rtf1 " + QByteArray(20000, '{') + "x" + QByteArray(20000, '}') + "}", QStringLiteral("x")},
      {"{\\rtf1 " + QByteArray(50000, '{'), QString()},
      {"{\\rtf1 " + QByteArray(20000, '}') + "y", QStringLiteral("y")},
      {"{\\rtf1 \\" + QByteArray(200000, 'a') + " x}", QStringLiteral("x")},
      {"{\\rtf1 \\fs" + QByteArray(5000, '9') + " x\\u-" + QByteArray(50, '9') + " y}", QStringLiteral("xy")},
      {"{\\rtf1 a\\bin5 {}}}}b}", QStringLiteral("ab")},
      {"{\\rtf1 {\\pict\\pngblip\\bin-2147483648 abc}x}", QStringLiteral("x")},
      {"{\\rtf1\\uc2147483647 \\u65 abc}", QStringLiteral("A")},
      {"{\\rtf1\\uc-5 \\u65 b\\u-2147483648 \\u2147483647 }", QString()},
      {"{\\rtf1\\ansicpg936 \\'zz\\'", QString()},
      {"{\\rtf1\\ansicpg936 \\'b", QString()},
      {"{\\rtf1\\ansicpg2147483647 \\'b2\\'e2}", QString()},
      {"{\\rtf1{\\fonttbl\\f2147483647\\fcharset134 \\'b2;\\f-2147483648\\u-1 x;{\\f-1;}}\\f-2147483648 a}",
       QStringLiteral("a")},
      {"{\\rtf1{\\pict\\dibitmap0 28000000ffffff7fffffff7f0100ff00" + QByteArray(48, '0') + "ffffffff}}", QString()},
      {"{\\rtf1{\\pict\\pngblip 89504e470d0a1a0a0000000d49484452ffffffffffffffff0806000000}}", QString()},
      {"{\\rtf1{\\pict\\pngblip\\picwgoal-5\\pichgoal-5\\picscalex0 zzzz" + QByteArray(101, 'f') + "}}", QString()},
      {"{\\rtf1 }}}}}{{{\\*\\*\\*\\*}}}\\", QString()},
      {QByteArray("\xEF\xBB\xBF  {\\rtf"), QString()},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    kv::testing::CpuClock clock;
    ASSERT_TRUE(readRtf(c.rtf, doc)) << c.rtf.left(40).toStdString();
    EXPECT_LT(clock.elapsed(), 2000) << c.rtf.left(40).toStdString();
    if (!c.text.isNull()) {
      EXPECT_EQ(doc.toPlainText(), c.text) << c.rtf.left(40).toStdString();
    }
    (void)writeRtf(doc);
  }
}

// Reads as the document window does; the fault's text, or empty when the file was read.
QString refusal(const QByteArray& rtf, QTextDocument& doc, RtfLosses* losses = nullptr) {
  const auto read = readRtf(rtf, doc);
  if (!read) return rtfFaultText(read.error());
  if (losses) *losses = *read;
  return {};
}


// A 135-byte icon whose PNG claims 0x71717171² pixels: the count held its pixels only after
// multiplying them (a signed overflow the sanitizers reported).  The claim is held first, and the
// picture refused as too large, its count finite.
TEST(HostileInput, AnIconClaimingTooManyPixelsIsRefusedWithoutOverflow) {
  QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  png += QByteArray(8, '\x71') + QByteArray("\x08\x06\0\0\0", 5) + QByteArray(4, '\x71');  // size, kind, CRC
  png += QByteArray(80, '\x71');
  const QByteArray icon = test::icoAround(png);
  ASSERT_EQ(icon.size(), 135);
  const auto read = readPictureFile(icon);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), PictureFault::TooLarge);
  const double counted = pictureDecodeCount(icon);
  EXPECT_TRUE(std::isfinite(counted));
  EXPECT_GT(counted, kMaxPictureDecodeWork);
  PictureTotals totals;
  EXPECT_FALSE(chargePicture(png, QSize(0x71717171, 0x71717171), QSize(680, 680), totals));
  EXPECT_GT(totals.sourcePixels, kMaxPictureSourcePixels);
  EXPECT_LT(totals.sourcePixels, 2 * kMaxPictureSourcePixels);
}

// A progressive JPEG's decoder holds every coefficient of the whole picture (2 bytes a pixel and
// component) whatever size it is shown at: the frame header decides before a pixel is decoded.
TEST(HostileInput, ProgressiveJpegsAreCountedBeforeTheyAreDecoded) {
  const QByteArray jpeg = test::jpegStart();
  ASSERT_EQ(jpeg.size(), 171);
  const QByteArray rtf = test::rtfWithJpeg(jpeg);
  ASSERT_EQ(rtf.size(), 446);
  QTextDocument doc;
  RtfLosses losses;
  kv::testing::CpuClock clock;
  EXPECT_EQ(refusal(rtf, doc, &losses), QString());
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(losses.picturesLeftOut, 1);
  EXPECT_EQ(test::pictureCount(doc), 0);

  struct Case {
    QByteArray jpeg;
    QSize natural;  // as the image reader tells it; invalid when it cannot
    bool fits;
  };
  const Case cases[] = {
      // 16000² CMYK: 2 GB of coefficients, though its pixels are within the total.
      {jpeg, QSize(16000, 16000), false},
      {jpeg, QSize(), false},
      // The same frame decoded in one scan streams: only its pixels count.
      {test::jpegStart(16000, 16000, 4, false, 1), QSize(16000, 16000), true},
      // In several scans, a baseline frame too holds all its coefficients.
      {test::jpegStart(16000, 16000, 4, false, 3), QSize(16000, 16000), false},
      // So does one whose first scan holds one of its components only (1.75 GB and 23 s for this
      // 15000² CMYK picture, however small it is shown), whatever follows the scan.
      {test::jpegStart(15000, 15000, 4, false, 1, 1), QSize(15000, 15000), false},
      {test::jpegStart(15000, 15000, 3, false, 1, 2), QSize(15000, 15000), false},
      {test::jpegStart(4000, 4000, 3, false, 1, 1), QSize(4000, 4000), true},
      // 4000 × 4000 RGB: 96 MB of coefficients fit.
      {test::jpegStart(4000, 4000, 3), QSize(4000, 4000), true},
      {test::jpegStart(7000, 7000, 3), QSize(7000, 7000), false},
      // Scans: every one is a pass over the whole picture.
      {test::jpegStart(64, 64, 3, true, kMaxJpegScans), QSize(64, 64), true},
      {test::jpegStart(64, 64, 3, true, kMaxJpegScans + 1), QSize(64, 64), false},
      {test::jpegStart(64, 64, 3, false, kMaxJpegScans + 1), QSize(64, 64), false},
      // Not a JPEG: decoded whole before it is scaled, at 4 bytes a pixel (1 GB for 16000²).
      {QByteArray("\x89PNG\r\n\x1a\n", 8), QSize(6000, 6000), true},
      {QByteArray("\x89PNG\r\n\x1a\n", 8), QSize(16000, 16000), false},
  };
  for (const Case& c : cases) {
    PictureTotals totals;
    EXPECT_EQ(chargePicture(c.jpeg, c.natural, QSize(1600, 1600), totals), c.fits)
        << c.jpeg.size() << " bytes, " << c.natural.width();
    EXPECT_EQ(totals.over, !c.fits);
  }

  // An ordinary progressive photo still opens.
  QImage photo(300, 200, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, "JPEG");
  writer.setProgressiveScanWrite(true);
  ASSERT_TRUE(writer.write(photo));
  QTextDocument ok;
  losses = {};
  EXPECT_EQ(refusal("{\\rtf1 {\\pict\\jpegblip " + bytes.toHex() + "}}", ok, &losses), QString());
  EXPECT_FALSE(losses.any());
  EXPECT_EQ(ok.toPlainText(), QString(QChar::ObjectReplacementCharacter));
}

// Documents whose layout would pass what the text box can lay out (it stops answering past about
// 8.4 million pixels of height): type sizes are clamped, documents too tall refused before they are
// laid out, one paragraph too long to lay out at once refused before it is put in the document.
TEST(HostileInput, TallDocumentsAreCappedOrRefusedBeforeLayout) {
  const QString tooTall = QStringLiteral("文件排版后太长（超过约 5400 页），无法打开。");
  const QString tooLong = QStringLiteral("文件中有一段文字太长（超过 20 万字），无法打开。");
  const QString tooMuch = QStringLiteral("文件中的文字太多（连同项目编号超过 100 万字），无法打开。");
  struct Case {
    const char* what;
    QByteArray rtf;
    QString fault;  // empty: read
  };
  QImage dot(1, 1, QImage::Format_RGB32);
  dot.fill(Qt::black);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(dot.save(&buf, "PNG"));
  const QByteArray tallPicture = "{\\pict\\pngblip\\picwgoal10500\\pichgoal24000 " + png.toHex() + "}";
  const Case cases[] = {
      {"huge type", "{\\rtf1\\fs20000 " + QByteArray("line\\par\n").repeated(1000) + "}", QString()},
      {"40,000 empty paragraphs in large type", "{\\rtf1\\fs200 " + QByteArray("\\par\n").repeated(40000) + "}", tooTall},
      // 1.04 million characters: the first bound it passes is the one of the document's characters.
      {"40,000 short lines", "{\\rtf1 " + QByteArray("12+30=42 18+24=42 55-13=42\\par\n").repeated(40000) + "}", tooMuch},
      {"480,000 line breaks", "{\\rtf1 " + (QByteArray("ab\\line ").repeated(60000) + "\\par\n").repeated(8) + "}", tooTall},
      {"a picture a page tall, 7,000 times", "{\\rtf1 " + tallPicture.repeated(7000) + "}", tooTall},
      {"a picture a page tall, 500 times", "{\\rtf1 " + tallPicture.repeated(500) + "}", QString()},
      {"20 MB on one line", "{\\rtf1 " + QByteArray("abc ").repeated(5000000) + "}", tooLong},
      {"20 MB in one word", "{\\rtf1 " + QByteArray(20000000, 'x') + "}", tooLong},
      {"100,000 short lines", "{\\rtf1 " + QByteArray("12+30=\\par\n").repeated(100000) + "}", QString()},
      // Small type lays out as slowly as any: 19 MB of it held the window nine seconds.
      {"19 MB in small type, a hundred paragraphs",
       "{\\rtf1\\fs2 " + (QByteArray(190000, 'a') + "\\par\n").repeated(100) + "}", tooMuch},
      {"as many characters as a document may hold",
       "{\\rtf1 " + (QByteArray(kMaxParagraphChars, 'a') + "\\par\n").repeated(kMaxDocumentChars / kMaxParagraphChars) + "}",
       QString()},
      {"one more",
       "{\\rtf1 " + (QByteArray(kMaxParagraphChars, 'a') + "\\par\n").repeated(kMaxDocumentChars / kMaxParagraphChars) + "b}",
       tooMuch},
      // Signs that Chinese fonts draw full width (■ in GBK): a million of them in 45-point type (as
      // tall in a box 880 pixels wide as 2 million in 32-point type, 6.3 million pixels) lay out past
      // what a narrower box can hold.
      {"full-width signs", "{\\rtf1\\ansi\\ansicpg936\\fs90 " + (QByteArray("\xa1\xf6").repeated(199999) + "\\par\n").repeated(5) + "}",
       tooTall},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    kv::testing::CpuClock clock;
    EXPECT_EQ(refusal(c.rtf, doc), c.fault) << c.what;
    EXPECT_LT(clock.elapsed(), 5000) << c.what;
    if (!c.fault.isEmpty()) {
      EXPECT_TRUE(doc.isEmpty()) << c.what;
      continue;
    }
    double largest = 0;
    int longest = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      longest = std::max(longest, b.length() - 1);  // its characters, not its paragraph mark
      for (auto it = b.begin(); !it.atEnd(); ++it) largest = std::max(largest, it.fragment().charFormat().fontPointSize());
    }
    EXPECT_LE(largest, kMaxTypePoints) << c.what;
    EXPECT_LE(longest, kMaxParagraphChars) << c.what;
  }
}

// The huge type, clamped, lays out within what the box can hold, and in moments.
TEST(HostileInput, HugeTypeIsLaidOutWithinTheBoxesLimit) {
  QTextDocument doc;
  ASSERT_EQ(refusal("{\\rtf1\\fs20000 " + QByteArray("line\\par\n").repeated(1000) + "}", doc), QString());
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::NextCharacter);
  ASSERT_LE(c.charFormat().fontPointSize(), kMaxTypePoints);  // no layout of a 10,000-point text
  doc.setTextWidth(880);
  kv::testing::CpuClock clock;
  EXPECT_LT(doc.size().height(), 8.3e6);
  EXPECT_LT(clock.elapsed(), 5000);
}

// Content the document cannot show is counted, never dropped without a word; a text box keeps
// its text; a shape's picture is shown once, none of its properties as text; hidden text is never
// shown as ordinary text.
TEST(HostileInput, FieldsShapesAndHiddenTextAreCountedAsLosses) {
  struct Case {
    const char* what;
    QByteArray rtf;
    QString text;
    int pictures, textBoxes, hidden;
  };
  const QByteArray png = "{\\pict\\pngblip " + test::pngOf(4, 3).toHex() + "}";
  const QByteArray described = "{\\sp{\\sn wzDescription}{\\sv \\u29031?\\u29255? photo}}";
  const QString picture(QChar::ObjectReplacementCharacter);
  const Case cases[] = {
      {"shape's picture", "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0\\shpright1500" + described +
                              "{\\sp{\\sn pib}{\\sv " + png + "}}{\\sp{\\sn fillBlip}{\\sv " + png + "}}}{\\shprslt " +
                              png + "}}b}",
       QStringLiteral("a") + picture + QStringLiteral("b"), 0, 0, 0},
      {"shape group's pictures", "{\\rtf1 a{\\shpgrp{\\*\\shpinst{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " + png +
                                     "}}}}{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " + png + "}}}}}}b}",
       QStringLiteral("a") + picture + picture + QStringLiteral("b"), 0, 0, 0},
      {"shape's fill alone", "{\\rtf1 a{\\shp{\\*\\shpinst" + described + "{\\sp{\\sn fillBlip}{\\sv " + png + "}}}}b}",
       "ab", 1, 0, 0},
      {"shape's picture that cannot be shown", "{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\wmetafile8 0102}}}}}b}",
       "ab", 1, 0, 0},
      {"formula field", "{\\rtf1 a{\\field{\\*\\fldinst { EQ \\\\F(1,2)}}{\\fldrslt }}b}", "ab", 1, 0, 0},
      {"formula field with a result", "{\\rtf1 {\\field{\\*\\fldinst eq \\\\r(2)}{\\fldrslt 1.41}}}", "1.41", 1, 0, 0},
      {"field shown by its result", "{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}", "3", 0, 0, 0},
      {"field whose result is empty", "{\\rtf1 x{\\field{\\*\\fldinst PAGE}{\\fldrslt }}}", "x", 1, 0, 0},
      {"field without a code", "{\\rtf1 {\\field{\\*\\fldinst }{\\fldrslt }}y}", "y", 0, 0, 0},
      {"nested field", "{\\rtf1 {\\field{\\*\\fldinst {\\field{\\*\\fldinst EQ x}{\\fldrslt }}}{\\fldrslt z}}}", "z", 0,
       0, 0},
      {"text box", "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard 3+4=\\par}}"
                   "{\\shprslt{\\*\\do\\dobxcolumn{\\dptxbx{\\dptxbxtext 3+4=}}}}}b}",
       "a3+4=\nb", 0, 1, 0},
      {"drawn shape", "{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 20}}}{\\shprslt{\\*\\do\\dpline}}}b}", "ab",
       1, 0, 0},
      {"older drawing object", "{\\rtf1 a{\\*\\do\\dobxcolumn\\dpline\\dpx0}b}", "ab", 1, 0, 0},
      {"older text box", "{\\rtf1 {\\*\\do\\dptxbx{\\dptxbxtext 5}}}", "5", 0, 1, 0},
      {"hidden answer", "{\\rtf1 12+30={\\v 42}\\par next}", "12+30=\nnext", 0, 0, 1},
      {"hidden runs", "{\\rtf1 a\\v b\\v0 c\\v d\\plain e}", "ace", 0, 0, 2},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    RtfLosses l;
    ASSERT_EQ(refusal(c.rtf, doc, &l), QString()) << c.what;
    EXPECT_EQ(doc.toPlainText(), c.text) << c.what;
    EXPECT_EQ(l.pictures, c.pictures) << c.what;
    EXPECT_EQ(l.textBoxes, c.textBoxes) << c.what;
    EXPECT_EQ(l.hidden, c.hidden) << c.what;
  }
  RtfLosses all;
  all.pictures = 2;
  all.textBoxes = 1;
  all.hidden = 3;
  EXPECT_EQ(rtfLossMessage(all), QStringLiteral("2 个图片或对象无法显示，保存时将丢失。\n"
                                                "1 个文本框只保留了文字，保存时文本框将丢失。\n"
                                                "3 处隐藏文字没有显示，保存时将丢失。\n"
                                                "保存文件时将请您另选文件名，以免覆盖原文件。"));
}

}  // namespace
}  // namespace kv
