// Documents from older word processors and hostile document files: what cannot be kept is
// counted, colours survive, pictures and files are bounded in memory and time.
#include "document/rtf.h"
#include "platform/storagefault.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

namespace kv {
namespace {

// Reads as the document window does: the fault's text in `why`, what was lost in `losses`.
bool readWith(const QByteArray& rtf, QTextDocument& doc, QString* why, RtfLosses* losses = nullptr) {
  const auto read = readRtf(rtf, doc);
  if (!read) {
    if (why) *why = rtfFaultText(read.error());
    return false;
  }
  if (losses) *losses = *read;
  return true;
}

using test::pngOf;

// A PNG whose header claims a size, without the pixels: only the header is ever looked at.
std::uint32_t crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) {
    crc ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
QByteArray be32(std::uint32_t v) {
  QByteArray b;
  for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
  return b;
}
QByteArray claimedPng(std::uint32_t w, std::uint32_t h) {
  const QByteArray ihdr = QByteArray("IHDR") + be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) + "IDAT" +
         be32(crc32("IDAT")) + be32(0) + "IEND" +
         be32(crc32("IEND"));
}

QTextCharFormat formatAt(const QTextDocument& doc, int pos) {
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  c.setPosition(pos + 1);
  return c.charFormat();
}

// What an older word processor writes: a colour table, a formula object with only its metafile
// picture, a table, an EMF picture, a header, and a picture that can be shown.
QByteArray legacyFile() {
  return "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
         "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
         "{\\header \\pard A header\\par}"
         "\\pard\\cf1 red\\cf0  plain \\cf2\\highlight1 blue\\plain\\par"
         "{\\object\\objemb{\\*\\objclass Equation.3}\\objw1000\\objh500{\\*\\objdata 0102}"
         "{\\result {\\pict\\wmetafile8\\picw100\\pich50 0100090000}}}\\par"
         "\\trowd\\trgaph108\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell"
         "{\\trowd\\trgaph108\\cellx1000\\cellx2000\\row}"
         "\\trowd\\trgaph108\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row"
         "\\pard after\\par"
         "{\\pict\\emfblip\\picw10\\pich10 01000000}"
         "{\\pict\\pngblip\\picwgoal150\\pichgoal150 " +
         pngOf(4, 4).toHex() + "}\\par}";
}

TEST(HostileFiles, AnOlderFileTellsWhatItCannotKeepAndKeepsItsColours) {
  QTextDocument doc;
  RtfLosses losses;
  ASSERT_TRUE(readWith(legacyFile(), doc, nullptr, &losses));
  EXPECT_EQ(losses.pictures, 2);  // the formula object and the EMF picture; the PNG is shown
  EXPECT_EQ(losses.tables, 1);    // two rows of one table
  EXPECT_EQ(losses.other, 1);     // the header
  EXPECT_EQ(rtfLossMessage(losses),
            QStringLiteral("2 个图片或对象无法显示，保存时将丢失。\n1 个表格只保留了文字，保存时表格格式将丢失。\n"
                           "1 处页眉、页脚、脚注或批注无法显示，保存时将丢失。\n保存文件时将请您另选文件名，以免覆盖原文件。"));

  const QString text = doc.toPlainText();
  ASSERT_TRUE(text.startsWith(QStringLiteral("red plain blue\n")));
  EXPECT_EQ(formatAt(doc, 0).foreground().color(), QColor(255, 0, 0));
  EXPECT_FALSE(formatAt(doc, 4).hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(formatAt(doc, 10).foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(formatAt(doc, 10).background().color(), QColor(255, 0, 0));

  // Written back, the colours come again, and our own file has nothing it cannot keep.
  QTextDocument again;
  RtfLosses none;
  ASSERT_TRUE(readWith(writeRtf(doc), again, nullptr, &none));
  EXPECT_FALSE(none.any());
  EXPECT_EQ(again.toPlainText(), text);
  EXPECT_EQ(formatAt(again, 0).foreground().color(), QColor(255, 0, 0));
  EXPECT_FALSE(formatAt(again, 4).hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(formatAt(again, 10).foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(formatAt(again, 10).background().color(), QColor(255, 0, 0));
}

TEST(HostileFiles, LossCountsCases) {
  struct Case {
    const char* rtf;
    int pictures, tables, other;
  };
  const Case cases[] = {
      {"{\\rtf1 plain\\par}", 0, 0, 0},
      // An object whose picture can be shown keeps its look: nothing lost.
      {"{\\rtf1 {\\object{\\*\\objdata 00}{\\result {\\pict\\pngblip PNG}}}}", 0, 0, 0},
      {"{\\rtf1 {\\object{\\*\\objdata 00}}}", 1, 0, 0},
      {"{\\rtf1 {\\pict\\macpict 00}{\\pict\\wmetafile8 00}{\\pict\\pngblip 0011}}", 3, 0, 0},
      // Word's pair of a modern picture and its metafile stand-in: the stand-in is not a loss.
      {"{\\rtf1 {\\*\\shppict{\\pict\\pngblip PNG}}{\\nonshppict{\\pict\\wmetafile8 00}}}", 0, 0, 0},
      {"{\\rtf1 \\trowd\\cellx1 a\\cell\\row x\\par\\trowd\\cellx1 b\\cell\\row}", 0, 2, 0},
      {"{\\rtf1 {\\footnote note}{\\*\\annotation c}{\\footer f}{\\info{\\title t}} x}", 0, 0, 3},
  };
  // The numbers of a list are written as text for readers without lists: they are kept.
  QTextDocument list;
  ASSERT_TRUE(readRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'02\\'00.;}}}}"
                      "{\\listtext\\pard\\plain 1.\\tab}\\ls1 first\\par"
                      "{\\pntext\\pard\\plain 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec}second\\par}",
                      list));
  EXPECT_EQ(list.toPlainText(), QStringLiteral("1.\tfirst\n2.\tsecond"));
  const QByteArray png = pngOf(2, 2).toHex();
  for (const Case& c : cases) {
    QTextDocument doc;
    RtfLosses l;
    ASSERT_TRUE(readWith(QByteArray(c.rtf).replace("PNG", png), doc, nullptr, &l)) << c.rtf;
    EXPECT_EQ(l.pictures, c.pictures) << c.rtf;
    EXPECT_EQ(l.tables, c.tables) << c.rtf;
    EXPECT_EQ(l.other, c.other) << c.rtf;
  }
}

TEST(HostileFiles, LargePicturesAreDecodedAtTheSizeTheyAreShown) {
  // 3000 × 3000 pixels shown 100 × 100: 40 KB kept instead of 36 MB.
  const QByteArray rtf = "{\\rtf1 {\\pict\\pngblip\\picwgoal1500\\pichgoal1500 " + pngOf(3000, 3000).toHex() + "}}";
  QTextDocument doc;
  ASSERT_TRUE(readRtf(rtf, doc));
  const QTextImageFormat f = formatAt(doc, 0).toImageFormat();
  ASSERT_TRUE(f.isValid());
  EXPECT_DOUBLE_EQ(f.width(), 100.0);
  const QImage kept = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  EXPECT_EQ(kept.size(), QSize(100, 100));
  EXPECT_EQ(kept.pixelColor(50, 50), QColor(Qt::green));

  // Without a goal size a picture is shown at most as wide as the page's text, and kept at that size.
  QTextDocument wide;
  ASSERT_TRUE(readRtf("{\\rtf1 {\\pict\\pngblip " + pngOf(4000, 1000).toHex() + "}}", wide));
  const QTextImageFormat g = formatAt(wide, 0).toImageFormat();
  EXPECT_DOUBLE_EQ(g.width(), kPageTextWidth);
  EXPECT_DOUBLE_EQ(g.height(), kPageTextWidth / 4);  // from the picture's own size, not the decoded one
  EXPECT_EQ(wide.resource(QTextDocument::ImageResource, QUrl(g.name())).value<QImage>().width(),
            static_cast<int>(std::ceil(kPageTextWidth)));
}

TEST(HostileFiles, PicturesPastTheTotalAreLeftOutWithoutDecoding) {
  // Each header claims 20,000 × 20,000 pixels: 1.6 GB as an image.  The letter opens without it.
  QTextDocument doc;
  QString why;
  RtfLosses l;
  kv::testing::CpuClock clock;
  EXPECT_TRUE(readWith("{\\rtf1 text{\\pict\\pngblip " + claimedPng(20000, 20000).toHex() + "}}", doc, &why, &l));
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("text"));
  EXPECT_EQ(l.picturesLeftOut, 1);

  // Many pictures that each pass add up: those past the total are left out.
  const std::uint32_t side = 7000;  // 49 million pixels each
  const long long fit = kMaxPictureSourcePixels / (side * side);
  QByteArray many = "{\\rtf1 ";
  for (long long i = 0; i <= fit; ++i) many += "{\\pict\\pngblip " + claimedPng(side, side).toHex() + "}";
  many += "}";
  QTextDocument doc2;
  EXPECT_TRUE(readWith(many, doc2, &why, &l));
  EXPECT_GE(l.picturesLeftOut, 1);
  // Those within it (their decoding counts first) are decoded, and found damaged: their pixels are
  // missing.
  EXPECT_GE(l.damagedPictures, 1);
  EXPECT_EQ(l.damagedPictures + l.picturesLeftOut, fit + 1);
}

TEST(HostileFiles, GoalSizesFromTheFileAreClampedSoTheDocumentStaysPaintable) {
  const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip\\picwgoal2147483647\\pichgoal2147483647\\picscalex2147483647"
                         "\\picscaley2147483647 " +
                         pngOf(1, 1).toHex() + "}b{\\pict\\pngblip\\picwgoal15\\pichgoal2147483647 " +
                         pngOf(1, 1).toHex() + "}}";
  QTextDocument doc;
  ASSERT_TRUE(readRtf(rtf, doc));
  doc.setTextWidth(800);
  const QSizeF size = doc.documentLayout()->documentSize();
  EXPECT_TRUE(std::isfinite(size.height()));
  EXPECT_LT(size.height(), 10 * kPageTextHeight);
  for (int pos : {1, 3}) {
    const QTextImageFormat f = formatAt(doc, pos).toImageFormat();
    ASSERT_TRUE(f.isValid()) << pos;
    EXPECT_LE(f.width(), kPageTextWidth) << pos;
    EXPECT_LE(f.height(), kPageTextHeight) << pos;
  }
}

TEST(HostileFiles, FilesAboveTheLimitAreRefusedAtOnce) {
  // What a document keeps is bounded: past it the file is refused as soon as that much is read.
  QByteArray big(kMaxRtfBytes + 1, 'a');
  big.replace(0, 6, "{\\rtf1");
  QTextDocument doc;
  QString why;
  kv::testing::CpuClock clock;
  EXPECT_FALSE(readWith(big, doc, &why));
  EXPECT_LT(clock.elapsed(), 2000);  // a pass over 32 MB
  EXPECT_EQ(why, QStringLiteral("文件中要显示的内容太多（超过 32 MB），无法打开。"));
  EXPECT_TRUE(doc.isEmpty());
  // A file past the size read at all is refused before a byte of it is looked at: a sparse file,
  // mapped, costs nothing until its pages are read.
  QTemporaryFile sparse;
  ASSERT_TRUE(sparse.open());
  sparse.write("{\\rtf1 ");
  ASSERT_TRUE(sparse.resize(kMaxRtfFileBytes + 1));
  const uchar* mapped = sparse.map(0, sparse.size());
  ASSERT_NE(mapped, nullptr);
  const QByteArray huge = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), sparse.size());
  clock.restart();
  EXPECT_FALSE(readWith(huge, doc, &why));
  EXPECT_LT(clock.elapsed(), 500);
  EXPECT_EQ(why, QStringLiteral("文件太大（超过 4096 MB），无法打开。"));
}

TEST(HostileFiles, GroupsNestedPastTheDepthBoundAreKeptAndCounted) {
  // Groups past the nesting the reader keeps are not skipped: a picture's digits, a font's name or
  // text inside them are kept as before, so they count against what a document may keep (a
  // picture's digits against what its pictures may hold).
  const QByteArray deep = QByteArray("{").repeated(static_cast<qsizetype>(kMaxRtfDepth));
  const QByteArray shut = QByteArray("}").repeated(static_cast<qsizetype>(kMaxRtfDepth));
  const QByteArray over(kMaxRtfBytes + 1024, 'a');
  const QByteArray digits(2 * kMaxPictureDataBytes + 1024, 'a');
  const std::pair<QByteArray, QString> cases[] = {
      {"{\\rtf1{\\fonttbl{\\f0 " + deep + over + shut + ";}}x}",
       QStringLiteral("文件中要显示的内容太多（超过 32 MB），无法打开。")}};
  for (const auto& [rtf, refused] : cases) {
    QTextDocument doc;
    QString why;
    EXPECT_FALSE(readWith(rtf, doc, &why)) << rtf.left(40).toStdString();
    EXPECT_EQ(why, refused);
  }
  // A picture's digits past what its pictures may hold leave the picture out.
  QTextDocument pictured;
  RtfLosses l;
  EXPECT_TRUE(readWith("{\\rtf1{\\pict\\pngblip " + deep + digits + shut + "}}", pictured, nullptr, &l));
  EXPECT_EQ(l.picturesLeftOut, 1);
  // Below the bound the deep groups' text is read.
  QTextDocument doc;
  ASSERT_TRUE(readRtf("{\\rtf1 a" + deep + "b" + shut + "c}", doc));
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("abc"));
}

TEST(HostileFiles, LineFeedsGivenAsCharactersAreParagraphMarksAndCounted) {
  // The text document makes a paragraph of a line feed, a carriage return or a paragraph separator
  // in the text: the reader counts them as the paragraphs they become.  Other control characters
  // are left out, as the writer leaves them out, so what is read is what a save writes.
  QTextDocument doc;
  ASSERT_TRUE(readRtf("{\\rtf1 a\\u10?b\\'0dc\\u8233?d\\u12?\\'0be\\tab f\\u-560?g}", doc));
  EXPECT_EQ(doc.blockCount(), 5);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("a\nb\nc\nde\tf\ng"));
  QTextDocument again;
  ASSERT_TRUE(readRtf(writeRtf(doc), again));
  EXPECT_EQ(again.toPlainText(), doc.toPlainText());
  // Past the paragraphs a document may hold, the file is refused as such, at once: 1.2 million of
  // them made as many paragraphs in seconds, and a file that opened could not be saved.
  const QByteArray many = "{\\rtf1\\fs2 " + QByteArray("\\u10?").repeated(1200000) + "}";
  kv::testing::CpuClock clock;
  QString why;
  EXPECT_FALSE(readWith(many, doc, &why));
  EXPECT_EQ(why, rtfFaultText(RtfFault::TooManyPieces));
  EXPECT_LT(clock.elapsed(), 5000);
}

// Text in `n` typefaces of their own: distinct font names, sizes and weights, one character each.
QByteArray typefaces(int n) {
  QByteArray table = "{\\rtf1\\ansi{\\fonttbl";
  for (int i = 0; i < 200; ++i) table += "{\\f" + QByteArray::number(i) + " Zq" + QByteArray::number(i * 7919) + ";}";
  QByteArray body;
  for (int i = 0; i < n; ++i)
    body += "\\f" + QByteArray::number(i % 200) + "\\fs" + QByteArray::number(20 + i / 200 % 50) + "\\b" +
            QByteArray::number(i / 10000 % 2) + " a";
  return table + "}" + body + "}";
}

TEST(HostileFiles, TextInTooManyTypefacesIsRefusedBeforeItIsLaidOut) {
  // Each typeface, size and weight is looked up among the system's fonts when first laid out: 20,000
  // of them in a 400 KB file held the layout twelve seconds, 100,000 many minutes.
  for (int n : {20000, 100000}) {
    QTextDocument doc;
    QString why;
    kv::testing::CpuClock clock;
    EXPECT_FALSE(readWith(typefaces(n), doc, &why)) << n;
    EXPECT_EQ(why, QStringLiteral("文件中的字体和字号太多（超过 1000 种），无法打开。"));
    EXPECT_LT(clock.elapsed(), 2000) << n;
  }
  // Up to the bound the text opens, and a colour or an underline asks no typeface of its own.
  QTextDocument doc;
  ASSERT_TRUE(readRtf(typefaces(static_cast<int>(kMaxTypefaces)), doc));
  EXPECT_FALSE(layoutFault(doc, kLayoutWidth));
  QByteArray coloured = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}";
  for (int i = 0; i < 3000; ++i) coloured += "\\cf" + QByteArray::number(i % 2) + "\\ul" + QByteArray::number(i % 3 % 2) + " a";
  QTextDocument plain;
  EXPECT_TRUE(readRtf(coloured + "}", plain));
}

TEST(HostileFiles, PicturesPastTheirNumberAreLeftOutHoweverSmall) {
  // 160,000 one-pixel pictures in a 31 MB file held the window over six seconds and took 450 MB.
  const QByteArray pict = "{\\pict\\pngblip " + pngOf(1, 1).toHex() + "}";
  QTextDocument doc;
  QString why;
  RtfLosses l;
  kv::testing::CpuClock clock;
  EXPECT_TRUE(readWith("{\\rtf1 " + pict.repeated(160000) + "}", doc, &why, &l));
  EXPECT_EQ(test::pictureCount(doc), kMaxPictures);
  EXPECT_EQ(l.picturesLeftOut, 160000 - kMaxPictures);
  // The bound is the window's whole budget for a document, so a test run sharing the machine does not
  // fail it while a reading that takes too long still does.
  EXPECT_LT(clock.elapsed(), kMaxOpenMilliseconds);
  // Pictures that cannot be shown count as well: each is still read.
  QTextDocument unshown;
  EXPECT_TRUE(readWith("{\\rtf1 " + QByteArray("{\\pict\\pngblip 00}").repeated(kMaxPictures + 1) + "}", unshown,
                       &why, &l));
  EXPECT_EQ(l.pictures, kMaxPictures);
  EXPECT_EQ(l.picturesLeftOut, 1);
  // Up to the bound they are read, and saved, and read again.
  ASSERT_TRUE(readRtf("{\\rtf1 " + pict.repeated(kMaxPictures) + "}", doc));
  QTextDocument again;
  EXPECT_TRUE(readRtf(writeRtf(doc), again));
}

TEST(HostileFiles, AVeryLongWordIsLaidOutBreakingAnywhereInSeconds) {
  // As long as a paragraph may be.
  QByteArray rtf = "{\\rtf1 start " + QByteArray(kMaxParagraphChars - 20, 'x') + " end\\par next}";
  kv::testing::CpuClock clock;
  QTextDocument doc;
  ASSERT_TRUE(readRtf(rtf, doc));
  EXPECT_EQ(doc.defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
  doc.setTextWidth(600);
  const QSizeF size = doc.documentLayout()->documentSize();
  const qint64 ms = clock.elapsed();
  EXPECT_GT(size.height(), 1000);  // wrapped into many lines
  EXPECT_LT(ms, 10000);
  std::printf("%lld-character word: read and laid out in %lld ms\n", kMaxParagraphChars - 20, static_cast<long long>(ms));

  // Ordinary documents keep breaking at word boundaries, Chinese text without blanks included.
  for (const QByteArray& normal :
       {QByteArray("{\\rtf1 ") + QByteArray(3000, ' ').replace(" ", "ab ") + "}",
        QByteArray("{\\rtf1\\uc0 ") + QByteArray("\\u21475 ").repeated(5000) + "}"}) {
    QTextDocument d;
    ASSERT_TRUE(readRtf(normal, d));
    EXPECT_EQ(d.defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  }
}

TEST(HostileFiles, FilesNearTheLimitsReadInSeconds) {
  // Close to the size limit: paragraphs of Chinese text with a change of format, 14 million
  // characters in all, more than a document may hold: refused in seconds.
  const QByteArray head = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}";
  const QByteArray para = "\\pard " + QByteArray("\\'bf\\'da\\'cb\\'e3 12+30=42 ").repeated(20) + "\\b bold\\b0\\par\n";
  QByteArray prose = head;
  while (prose.size() + para.size() < kMaxRtfBytes - 2) prose += para;
  prose += "}";
  kv::testing::CpuClock clock;
  QTextDocument refused;
  QString tooMuch;
  EXPECT_FALSE(readWith(prose, refused, &tooMuch));
  EXPECT_EQ(tooMuch, QStringLiteral("文件中的文字太多（连同项目编号超过 100 万字），无法打开。"));
  std::printf("%lld-byte file: refused in %lld ms\n", static_cast<long long>(prose.size()),
              static_cast<long long>(clock.elapsed()));
  EXPECT_LT(clock.elapsed(), 30000);
  // As much of it as a document may hold is read.
  clock.restart();
  QTextDocument doc;
  ASSERT_TRUE(readRtf(head + para.repeated(kMaxDocumentChars / 250) + "}", doc));
  EXPECT_EQ(doc.blockCount(), kMaxDocumentChars / 250);
  EXPECT_LT(clock.elapsed(), 30000);

  // Short paragraphs with a change of format at every character (eleven pieces a paragraph):
  // refused once past the limit of pieces, read in seconds below it.
  const QByteArray dense = "\\pard" + QByteArray("\\b \\'bf\\'da\\b0 1").repeated(5) + "\\par\n";
  QByteArray below = "{\\rtf1\\ansicpg936 " + dense.repeated(kMaxRtfPieces / 11 - 10) + "}";
  clock.restart();
  QTextDocument doc2;
  ASSERT_TRUE(readRtf(below, doc2));
  std::printf("%lld-byte file of %lld short paragraphs: read in %lld ms\n", static_cast<long long>(below.size()),
              static_cast<long long>(doc2.blockCount()), static_cast<long long>(clock.elapsed()));
  EXPECT_LT(clock.elapsed(), 30000);
  QTextDocument doc3;
  QString why;
  EXPECT_FALSE(readWith("{\\rtf1\\ansicpg936 " + dense.repeated(kMaxRtfPieces / 11 + 10) + "}", doc3, &why));
  EXPECT_EQ(why, QStringLiteral("文件中的段落或格式变化太多，无法打开。"));
  EXPECT_TRUE(doc3.isEmpty());
}

TEST(HostileFiles, DeepNestingAndHugeTablesReadQuickly) {
  QByteArray fonts = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 200000; ++i) fonts += "{\\f" + QByteArray::number(i) + " A;}";
  fonts += "}{\\f199999 x}}";
  struct Case {
    QByteArray rtf;
    QString text;
  };
  const Case cases[] = {
      // Text inside nesting deeper than any document still reads, and so does what follows.
      {"{\\rtf1 a" + QByteArray(2000000, '{') + "deep" + QByteArray(2000000, '}') + "tail}", QStringLiteral("adeeptail")},
      {"{\\rtf1 " + QByteArray(5000, '{') + "{\\b b}" + QByteArray(5000, '}') + "c}", QStringLiteral("bc")},
      {"{\\rtf1{\\colortbl " + QByteArray(5000000, ';') + "}{\\cf3 x}}", QStringLiteral("x")},
      {fonts, QStringLiteral("x")},
  };
  for (const Case& c : cases) {
    kv::testing::CpuClock clock;
    QTextDocument doc;
    ASSERT_TRUE(readRtf(c.rtf, doc));
    EXPECT_EQ(doc.toPlainText(), c.text);
    EXPECT_LT(clock.elapsed(), 10000);
  }
}

TEST(StorageFault, ErrnoAndSqliteCodesGiveTheirReasons) {
  struct ErrnoCase {
    int err;
    QString reason;
  };
  const QString noRight = QStringLiteral("没有读写这个文件或它所在文件夹的权限。");
  const ErrnoCase errnos[] = {
      {EACCES, noRight},
      {EPERM, noRight},
      {ENOSPC, QStringLiteral("磁盘空间已满。")},
      {EDQUOT, QStringLiteral("磁盘空间已满。")},
      {ENAMETOOLONG, QStringLiteral("文件名或路径太长。")},
      {ETXTBSY, QStringLiteral("文件正被其他程序使用，请稍后再试。")},
      {EBUSY, QStringLiteral("文件正被其他程序使用，请稍后再试。")},
      {EIO, QStringLiteral("磁盘读写出错（输入/输出错误），可能是磁盘、U 盘或网络连接出了问题。请检查后再试，或换一个位置。")},
      {EXDEV, QStringLiteral("文件和它所在的文件夹不在同一个磁盘（或挂载点）上，无法在那里替换这个文件。请保存到别的位置。")},
      {EUCLEAN, QStringLiteral("文件已损坏。")},
      {ENOENT, QStringLiteral("文件或它所在的文件夹不存在。")},
      {EROFS, QStringLiteral("磁盘是只读的。")},
      {EILSEQ, QStringLiteral("这个位置的文件系统不接受这个文件名，请换一个文件名（例如只用英文字母和数字）。")},
      {EINVAL, QString()},
      {0, QString()},
  };
  for (const ErrnoCase& c : errnos)
    EXPECT_EQ(storageFaultReason(storageFaultFromErrno(c.err)), c.reason) << c.err;

  struct SqliteCase {
    int code;
    const char* text;
    StorageFault fault;
  };
  const SqliteCase codes[] = {
      {8, "attempt to write a readonly database Unable to fetch row", StorageFault::NoRight},
      {1032, "attempt to write a readonly database", StorageFault::NoRight},  // SQLITE_READONLY_DBMOVED
      {13, "database or disk is full", StorageFault::DiskFull},
      {5, "database is locked", StorageFault::Locked},
      {517, "database is locked", StorageFault::Locked},  // SQLITE_BUSY_SNAPSHOT
      {11, "database disk image is malformed", StorageFault::Damaged},
      {26, "file is not a database", StorageFault::Damaged},
      {14, "unable to open database file", StorageFault::NoRight},
      {0, "database or disk is full", StorageFault::DiskFull},
      {0, "file is not a database", StorageFault::Damaged},
      {0, "something else", StorageFault::Unknown},
      {1, "no such table: pndc", StorageFault::Unknown},
  };
  for (const SqliteCase& c : codes)
    EXPECT_EQ(storageFaultFromSqlite(c.code, QString::fromLatin1(c.text)), c.fault) << c.code << ' ' << c.text;

  // The message names the file and gives the reason on its own line; no reason, no line.
  EXPECT_EQ(storageMessage(QStringLiteral("无法保存文件："), QStringLiteral("/a/b.rtf"), StorageFault::DiskFull),
            QStringLiteral("无法保存文件：/a/b.rtf\n磁盘空间已满。"));
  EXPECT_EQ(storageMessage(QStringLiteral("无法保存文件："), QStringLiteral("/a/b.rtf"), StorageFault::Unknown),
            QStringLiteral("无法保存文件：/a/b.rtf"));
}

}  // namespace
}  // namespace kv
