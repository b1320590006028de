// What an office suite writes beside each picture for older programs (a metafile holding the whole
// bitmap, about thirty times the photo's bytes) is passed over: not kept, counted against no bound of
// what a document holds, and behind the reading for good; a picture's hex digits, however they are
// broken into lines, become its bytes.
#include "document/rtf.h"
#include "document/rtfpicture.h"

#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/testdata.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace kv {
namespace {

// The LibreOffice letter in its parts: what stands before its picture, the picture as the JPEG
// (\shppict) and as the metafile copy (\nonshppict), and what follows.
struct LetterParts {
  QByteArray head, shown, copyStart, copyDigits, copyEnd, tail;
};

LetterParts letterParts() {
  const QByteArray all = test::dataFile("libreoffice-letter-with-photo.rtf");
  LetterParts p;
  const qsizetype shown = all.indexOf("{\\*\\shppict");
  const qsizetype copy = all.indexOf("{\\nonshppict");
  const qsizetype digits = all.indexOf("\\wmetafile8", copy) + 11;
  const qsizetype copyEnd = all.indexOf("}}", digits);
  EXPECT_TRUE(shown > 0 && copy > shown && digits > copy && copyEnd > digits);
  p.head = all.left(shown);
  p.shown = all.mid(shown, copy - shown);
  p.copyStart = all.mid(copy, digits - copy);
  p.copyDigits = all.mid(digits, copyEnd - digits);
  p.copyEnd = "}}";
  p.tail = all.mid(copyEnd + 2);
  return p;
}

// The letter with `pictures` copies of its picture, each metafile copy made `copyBytes` long by
// repeating its own lines, as a phone's photo makes it.
QByteArray letterWith(const LetterParts& p, int pictures, qsizetype copyBytes) {
  QByteArray copy = p.copyDigits;
  while (copy.size() < copyBytes) copy += p.copyDigits;
  copy.truncate(copyBytes);
  QByteArray rtf = p.head;
  for (int i = 0; i < pictures; ++i) rtf += p.shown + p.copyStart + copy + p.copyEnd + "\n\\par ";
  return rtf + p.tail;
}

using test::pictureCount;

TEST(RtfPassOver, TheLetterShowsItsPhotoOnceAndLosesNothing) {
  QTextDocument doc;
  const auto read = readRtf(test::dataFile("libreoffice-letter-with-photo.rtf"), doc);
  ASSERT_TRUE(read) << rtfFaultText(read.error()).toStdString();
  EXPECT_FALSE(read->any()) << rtfLossMessage(*read).toStdString();
  // Nor is its photo taken for one cut short: the message says nothing at all.
  EXPECT_EQ(rtfLossMessage(*read), QString());
  EXPECT_EQ(pictureCount(doc), 1);
  EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("small.jpg")));
}

TEST(RtfPassOver, CopiesPastWhatADocumentKeepsAreNotCountedAndLeftBehind) {
  // Two pictures whose copies together pass what a document may keep (kMaxRtfBytes): the file opens
  // as the letter with two photos, and the reader says it is done with each stretch of the file
  // once past it, at most two slices behind where it reads.
  const LetterParts parts = letterParts();
  const qsizetype copyBytes = kMaxRtfBytes / 2 + 1024 * 1024;
  const QByteArray rtf = letterWith(parts, 2, copyBytes);
  ASSERT_GT(rtf.size(), kMaxRtfBytes);

  std::vector<qsizetype> passed;
  QTextDocument doc;
  kv::testing::CpuClock clock;
  const auto read = readRtf(rtf, doc, RtfPictures::Show, nullptr, [&passed](qsizetype upTo) {
    passed.push_back(upTo);
    return true;
  });
  const long long ms = clock.elapsed();
  ASSERT_TRUE(read) << rtfFaultText(read.error()).toStdString();
  EXPECT_FALSE(read->any());
  EXPECT_EQ(pictureCount(doc), 2);
  EXPECT_EQ(doc.toPlainText().count(QStringLiteral("small.jpg")), 1);
  // Told in order, never more than two slices of 16 MB apart, and up to the last slice of the file.
  constexpr qsizetype kSlice = 16LL * 1024 * 1024;
  ASSERT_FALSE(passed.empty());
  qsizetype before = 0;
  for (const qsizetype at : passed) {
    EXPECT_GT(at, before);
    EXPECT_LE(at - before, 2 * kSlice + 4096);
    before = at;
  }
  EXPECT_GE(passed.back(), rtf.size() - 2 * kSlice);
  // A pass over 34 MB: far under a second of processor time even in a checked build.
  EXPECT_LT(ms, 3000);
}

TEST(RtfPassOver, PassingOverIsChargedAsCountedFromTheCopysLength) {
  // 34 MB of copies count 71 ms (kPassOverWork) whatever the clock says: refused within 50 ms of
  // processor time, read within 1000, on a busy machine as on an idle one.
  const LetterParts parts = letterParts();
  const QByteArray rtf = letterWith(parts, 2, kMaxRtfBytes / 2 + 1024 * 1024);
  const double counted = 2 * (kMaxRtfBytes / 2 + 1024 * 1024) * kPassOverWork / 1000;
  ASSERT_GT(counted, 60);
  ProcessorBudget tight(50);
  QTextDocument refused;
  const auto over = readRtf(rtf, refused, RtfPictures::Show, &tight);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), RtfFault::TooMuchPassedOver);
  ProcessorBudget room(1000);
  QTextDocument doc;
  EXPECT_TRUE(readRtf(rtf, doc, RtfPictures::Show, &room));
}

TEST(RtfPassOver, HexDigitsHoweverBrokenIntoLinesGiveThePicturesBytes) {
  // A PNG of noise, its digits in either case and broken anywhere (between the two digits of a byte
  // too) by line breaks, blanks and tabs, in lines of any length: the bytes kept with the picture are
  // the PNG's, whatever the digits' places in the file.
  std::mt19937 rng(56);
  QImage noise(37, 23, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, rng());
  const QByteArray png = test::pngOf(noise);
  const QByteArray separators[] = {"\n", "\r\n", " ", "\t", "\r"};
  for (int round = 0; round < 40; ++round) {
    const QByteArray hex = png.toHex();
    QByteArray digits;
    const bool upper = round % 4 == 1, mixed = round % 4 == 3;
    const int line = 1 + static_cast<int>(rng() % 200);
    for (qsizetype i = 0; i < hex.size(); ++i) {
      char c = hex[i];
      if (upper || (mixed && rng() % 2)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      digits += c;
      if ((i + 1) % line == 0 || rng() % 97 == 0) digits += separators[rng() % std::size(separators)];
    }
    // A digit left without its pair at the end is no byte.
    if (round % 5 == 0) digits += "a";
    const QByteArray rtf = "{\\rtf1\\ansi before{\\pict\\pngblip\\picw37\\pich23 " + digits + "}after\\par}";
    QTextDocument doc;
    const auto read = readRtf(rtf, doc);
    ASSERT_TRUE(read) << round;
    ASSERT_EQ(pictureCount(doc), 1) << round;
    QTextCursor at(&doc);
    at.setPosition(7);  // just after "before" and the picture
    EXPECT_EQ(pictureBytes(doc, at.charFormat().toImageFormat().name()), png) << "round " << round << ", lines of " << line;
  }
}

// A file of nearly 4 GB, most of it one run: a hole (zeros the file does not store) where the case
// has no filler, else the filler itself in memory; read within `budget` milliseconds.
struct LongRun {
  const char* what;
  QByteArray head, tail;
  RtfFault fault;
  long long budget;
  QByteArray filler;
};

TEST(RtfPassOver, LongRunsAreDecidedWithinTheBoundWhateverTheFilesSize) {
  // Each run is charged by its length as it is passed over (here against a tenth of a second), or
  // bounded before it is kept: the verdict comes within the reading's bound and one slice, however far
  // the run goes.
  const QByteArray digits = test::pngOf(2, 2).toHex();
  const LongRun cases[] = {
      {"a hole among a picture's digits", "{\\rtf1 a{\\pict\\pngblip " + digits, "}b\\par}",
       RtfFault::TooMuchPassedOver, 100, {}},
      {"a picture's second copy", "{\\rtf1 a{\\nonshppict{\\pict\\wmetafile8 ", "}}b\\par}",
       RtfFault::TooMuchPassedOver, 100, {}},
      {"one unbroken line of text", "{\\rtf1 a", "\\par}", RtfFault::TooMuchContent, kMaxOpenMilliseconds, {}},
      {"white space among a picture's digits", "{\\rtf1 {\\pict\\pngblip " + digits.left(10), digits.mid(10) + "}}",
       RtfFault::TooMuchPassedOver, 100, QByteArray(64 * 1024 * 1024, ' ')},
  };
  for (const LongRun& c : cases) {
    std::optional<test::SparseFile> sparse;
    if (c.filler.isEmpty()) {
      sparse.emplace(c.head, 3900LL * 1024 * 1024, c.tail);
      if (!sparse->ok()) GTEST_SKIP() << "no sparse file in the temporary folder";
    }
    const QByteArray rtf = sparse ? sparse->bytes() : c.head + c.filler + c.tail;
    ProcessorBudget budget(c.budget);
    QTextDocument doc;
    kv::testing::CpuClock clock;
    const auto read = readRtf(rtf, doc, RtfPictures::Show, &budget);
    EXPECT_LT(clock.elapsed(), c.budget + 1000) << c.what;
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error(), c.fault) << c.what;
  }
}

TEST(RtfPassOver, APictureWithOtherCharactersAmongItsDigitsIsLeftOutAtOnceAndSaid) {
  // Whatever stands among the digits (zeros of a hole, text run into them, a few stray letters), the
  // picture is left out and said to be damaged; the rest of its group is passed over at its weight,
  // and the file opens with its other picture and its text.
  const QByteArray digits = test::pngOf(3, 2).toHex();
  const QByteArray junks[] = {QByteArray(20 * 1024 * 1024, 'x'), QByteArray(5000, '\0'), "zz", "0x12;"};
  for (const QByteArray& junk : junks) {
    const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip " + digits.left(24) + junk + digits.mid(24) +
                           "}b{\\pict\\pngblip " + digits + "}\\par}";
    ProcessorBudget budget;
    QTextDocument doc;
    kv::testing::CpuClock clock;
    const auto read = readRtf(rtf, doc, RtfPictures::Show, &budget);
    EXPECT_LT(clock.elapsed(), 1000) << junk.size();
    ASSERT_TRUE(read) << rtfFaultText(read.error()).toStdString();
    EXPECT_EQ(read->damagedPictures, 1) << junk.size();
    EXPECT_EQ(read->pictures, 0) << junk.size();
    EXPECT_EQ(pictureCount(doc), 1) << junk.size();
    EXPECT_EQ(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("ab"));
    EXPECT_EQ(rtfLossMessage(*read), QStringLiteral("1 个图片的数据已损坏，无法显示，保存时将丢失。\n"
                                                    "保存文件时将请您另选文件名，以免覆盖原文件。"));
  }
}

}  // namespace
}  // namespace kv
