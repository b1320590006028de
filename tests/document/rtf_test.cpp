/*
 * Exercises readRtf and writeRtf on QTextDocument. A written document with CJK text, character
 * formats and an embedded image must read back with the same text, blocks, formats and pixels, and
 * an older GBK-encoded file and a table of small inputs must read to known text. Picture groups
 * must give one image per picture and sizes brought within kPageTextWidth, and cut-short or
 * byte-mutated files must still read. Input that is not RTF must be refused while the target
 * document keeps its content. The helpers compare documents by plain text and read the format at a
 * position through a cursor.
 */
#include "document/rtf.h"
#include "support/scripted.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <random>

namespace kv {
namespace {

// Block breaks come out as newline characters and each image as U+FFFC, so a plain-text index is
// also a document position.
QString plain(const QTextDocument& doc) { return doc.toPlainText(); }

// QTextCursor needs a non-const document, but this cursor only moves and reads a format.
QTextCharFormat formatAt(const QTextDocument& doc, int pos) {
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  c.setPosition(pos + 1);  // the format of the character before the cursor
  return c.charFormat();
}

// Uses EXPECT_TRUE because ASSERT_* may only appear in functions returning void. A failed read is
// recorded, and whatever text the document then holds is still returned.
QString readBack(const QByteArray& rtf) {
  QTextDocument doc;
  EXPECT_TRUE(readRtf(rtf, doc));
  return plain(doc);
}

TEST(Rtf, RoundTripKeepsTextFormatsAndPicture) {
  QTextDocument doc;
  doc.setDefaultFont(QFont(QStringLiteral("Noto Sans Mono CJK SC"), 12));
  QTextCursor c(&doc);
  c.insertText(QStringLiteral("口算下面各题"));
  c.insertBlock();
  // Braces and the backslash are RTF control characters, so this line reads back unchanged only if
  // the writer escapes them.
  c.insertText(QStringLiteral("20×30＝  1/2＋1/3－0.5÷2≈  {a}\\b"));
  c.insertBlock();
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setFontItalic(true);
  bold.setFontPointSize(18);
  c.insertText(QStringLiteral("参考答案"), bold);
  QTextCharFormat marked;
  marked.setFontUnderline(true);
  marked.setFontStrikeOut(true);
  marked.setFontFamilies({QStringLiteral("Noto Serif CJK SC")});
  c.insertText(QStringLiteral("六百"), marked);
  c.insertBlock();
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setPixel(1, 2, qRgb(200, 10, 30));
  doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic1")), img);
  QTextImageFormat pic;
  pic.setName(QStringLiteral("pic1"));
  c.insertImage(pic);
  c.insertText(QStringLiteral("末"));

  const QByteArray rtf = writeRtf(doc);
  for (char ch : rtf) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << "only 7-bit bytes are written";
  // U+53E3 and the full-width U+FF1D, which must be written as a negative 16-bit number.
  EXPECT_TRUE(rtf.contains("\\u21475?"));
  // U+FF1D is 65309, above 32767, so it is written as 65309 − 65536 = −227.
  EXPECT_TRUE(rtf.contains("\\u-227?"));

  QTextDocument back;
  back.setDefaultFont(doc.defaultFont());
  ASSERT_TRUE(readRtf(rtf, back));
  EXPECT_EQ(plain(back), plain(doc));
  // toPlainText turns line separators into newlines too, so equal block counts show each
  // insertBlock came back as a paragraph break.
  EXPECT_EQ(back.blockCount(), doc.blockCount());

  // Each block break and the image take one position in both the plain text and the document, so
  // this index also works with formatAt.
  const int boldAt = static_cast<int>(plain(doc).indexOf(QStringLiteral("参考答案")));
  const QTextCharFormat b = formatAt(back, boldAt);
  EXPECT_EQ(b.fontWeight(), QFont::Bold);
  EXPECT_TRUE(b.fontItalic());
  EXPECT_DOUBLE_EQ(b.fontPointSize(), 18.0);
  // The bold run must not pick up the underline of the run after it.
  EXPECT_FALSE(b.fontUnderline());
  // 参考答案 is four characters long, so boldAt + 4 is the first character of 六百.
  const QTextCharFormat m = formatAt(back, boldAt + 4);
  EXPECT_TRUE(m.fontUnderline());
  EXPECT_TRUE(m.fontStrikeOut());
  EXPECT_EQ(m.font().family(), QStringLiteral("Noto Serif CJK SC"));
  // The first character is not bold, so the bold run does not spill backwards.
  EXPECT_NE(formatAt(back, 0).fontWeight(), QFont::Bold);

  const int picAt = static_cast<int>(plain(doc).indexOf(QChar::ObjectReplacementCharacter));
  const QTextCharFormat pf = formatAt(back, picAt);
  ASSERT_TRUE(pf.isImageFormat());
  // The image is looked up under whatever name the reader gave its resource, so the test does not
  // depend on the name pic1 surviving.
  const QImage got = back.resource(QTextDocument::ImageResource, QUrl(pf.toImageFormat().name())).value<QImage>();
  ASSERT_EQ(got.size(), img.size());
  // (1, 2) is the only pixel that is not white, so a blank image of the right size would fail
  // here.
  EXPECT_EQ(got.pixel(1, 2), img.pixel(1, 2));
}

TEST(Rtf, ReadsGbkTextOfOlderFiles) {
  QFile f(QStringLiteral(KALVIMO_TEST_DATA "/gbk.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QTextDocument doc;
  ASSERT_TRUE(readRtf(f.readAll(), doc));
  // The file's two paragraphs come back joined by one newline, and its font family and 12 pt size
  // are read from the file.
  EXPECT_EQ(plain(doc), QStringLiteral("口算下面各题\n12＋3＝15"));
  EXPECT_EQ(formatAt(doc, 0).font().family(), QStringLiteral("宋体"));
  EXPECT_DOUBLE_EQ(formatAt(doc, 0).fontPointSize(), 12.0);
}

TEST(Rtf, ReaderCases) {
  struct Case {
    const char* rtf;
    QString text;
  };
  // Each input is read into a fresh document and compared by plain text only, so \par and \line
  // both show as newlines.
  const Case cases[] = {
      {R"({\rtf1 a\\b\{c\}d})", QStringLiteral("a\\b{c}d")},
      {R"({\rtf1 x\tab y\line z\par w})", QStringLiteral("x\ty\nz\nw")},
      // The fallback after \uN is skipped: one character by default, as many as \ucN says.
      {R"({\rtf1\uc1 \u21475?\u-227?})", QStringLiteral("口＝")},
      {R"({\rtf1\ansicpg936\uc2 \u21475\'bf\'da!})", QStringLiteral("口!")},
      {R"({\rtf1\uc0 \u21475 a})", QStringLiteral("口a")},
      // Destinations that hold no document text.
      {R"({\rtf1{\info{\title T}}{\colortbl;\red0\green0\blue0;}{\*\unknown q}ok})", QStringLiteral("ok")},
      {R"({\rtf1 one\par\par two\par})", QStringLiteral("one\n\ntwo")},
      {R"({\rtf1\ansi caf\'e9})", QStringLiteral("café")},
      // A font without \fcharset reads its bytes in the document's code page; a Western one does not.
      {R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fnil \'cb\'ce\'cc\'e5;}}\f0 \'bf\'da\'cb\'e3})", QStringLiteral("口算")},
      {R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset0 Arial;}}\f0 caf\'e9})", QStringLiteral("café")},
  };
  // The RTF source is printed beside any mismatch.
  for (const Case& c : cases) EXPECT_EQ(readBack(QByteArray(c.rtf)), c.text) << c.rtf;
}

TEST(Rtf, WordPictureGroupsGiveOnePicture) {
  QImage img(2, 2, QImage::Format_RGB32);
  img.fill(Qt::green);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  // The picture is stored twice: as PNG inside \shppict and as a metafile inside \nonshppict. The
  // expected text has one U+FFFC between a and b. The goals are in twips, 15 per unit: 300 / 15 =
  // 20 wide and 150 / 15 = 10 high.
  const QByteArray rtf = "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip\\picwgoal300\\pichgoal150 " +
                         png.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b}";
  QTextDocument doc;
  ASSERT_TRUE(readRtf(rtf, doc));
  EXPECT_EQ(plain(doc), QStringLiteral("a") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("b"));
  const QTextImageFormat f = formatAt(doc, 1).toImageFormat();
  EXPECT_DOUBLE_EQ(f.width(), 20.0);  // 300 twips
  EXPECT_DOUBLE_EQ(f.height(), 10.0);
}

TEST(Rtf, PictureSizesOfADamagedFileAreComputedWithoutOverflow) {
  QImage img(1, 1, QImage::Format_RGB32);
  img.fill(Qt::blue);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  // Case one: 2000000000 twips at 200% is 4000000000 twips, past the int range, or about 266666667
  // units. So the width becomes kPageTextWidth, and the height of 300 × 50% / 15 = 10 is scaled by
  // the same factor. Case two has equal width and height, so both land on kPageTextWidth.
  struct Case {
    const char* sizes;
    double width, height;
  };
  // Sizes past the page's text area are brought down to it, the proportions kept.
  const Case cases[] = {
      {"\\picwgoal2000000000\\pichgoal300\\picscalex200\\picscaley50", kPageTextWidth,
       10.0 * kPageTextWidth / (2000000000 * 200.0 / 100 / 15)},
      {"\\picwgoal2147483647\\pichgoal2147483647\\picscalex2147483647\\picscaley2147483647", kPageTextWidth,
       kPageTextWidth},
      // A scale that is not positive shows the picture at its goal size.
      {"\\picwgoal300\\pichgoal150\\picscalex-50\\picscaley0", 20.0, 10.0},
  };
  // Each case is also written back, so writing a document that holds the brought-down sizes is
  // exercised too.
  for (const Case& c : cases) {
    // The size words follow \pngblip, and a space separates them from the hex picture data.
    const QByteArray rtf = QByteArray("{\\rtf1 {\\pict\\pngblip") + c.sizes + ' ' + png.toHex() + "}}";
    QTextDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    const QTextImageFormat f = formatAt(doc, 0).toImageFormat();
    ASSERT_TRUE(f.isValid()) << c.sizes;
    EXPECT_DOUBLE_EQ(f.width(), c.width) << c.sizes;
    EXPECT_DOUBLE_EQ(f.height(), c.height) << c.sizes;
    (void)writeRtf(doc);
  }
}

TEST(Rtf, DamagedFilesReadWithoutFailing) {
  // A file cut short or with bytes changed still reads; what survives of it is shown.
  QFile f(QStringLiteral(KALVIMO_TEST_DATA "/gbk.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QTextDocument src;
  QTextCursor c(&src);
  c.insertText(QStringLiteral("{x}\\y 口算＝"));
  QImage img(3, 3, QImage::Format_RGB32);
  img.fill(Qt::red);
  src.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), img);
  QTextImageFormat pic;
  pic.setName(QStringLiteral("p"));
  c.insertImage(pic);
  // There are two inputs: the GBK fixture, and the writer's own output for text with braces, a
  // backslash, CJK characters and an image.
  for (const QByteArray& whole : {f.readAll(), writeRtf(src)}) {
    // Every prefix from five bytes, the length of {\rtf, up to the whole input must read without
    // failing.
    for (qsizetype n = 5; n <= whole.size(); ++n) {
      QTextDocument doc;
      EXPECT_TRUE(readRtf(whole.left(n), doc));
    }
    // A fixed seed keeps the 300 mutated inputs the same on every run.
    std::mt19937 gen(7);
    for (int round = 0; round < 300; ++round) {
      QByteArray bytes = whole;
      // Positions start at 6, so the first six bytes, the RTF opening, stay as written. Each round
      // sets four bytes to random values.
      for (int k = 0; k < 4; ++k) bytes[6 + gen() % (bytes.size() - 6)] = static_cast<char>(gen() % 256);
      QTextDocument doc;
      EXPECT_TRUE(readRtf(bytes, doc));
    }
  }
}

TEST(Rtf, RefusesContentThatIsNotRtf) {
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("旧内容"));
  // Plain text bytes that do not open as RTF are refused.
  const auto read = readRtf(QByteArray("口算下面各题\r\n20×30＝"), doc);
  // rtfFaultText turns the returned error into a message, which must not be empty.
  const QString why = read ? QString() : rtfFaultText(read.error());
  EXPECT_FALSE(read);
  EXPECT_FALSE(why.isEmpty());
  // A refused read leaves the document's earlier content in place.
  EXPECT_EQ(plain(doc), QStringLiteral("旧内容"));
  // An empty byte array is refused as well.
  EXPECT_FALSE(readRtf(QByteArray(), doc));
}

TEST(Rtf, EmptyDocumentStaysEmpty) {
  QTextDocument doc;
  // An empty document writes RTF that reads back to no text.
  EXPECT_EQ(readBack(writeRtf(doc)), QString());
}

}  // namespace
}  // namespace kv
