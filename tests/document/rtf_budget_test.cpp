// What a document costs the window before it is shown is bounded, whatever the file: reading and
// laying out together stay within kMaxOpenMilliseconds of processor time (and one line past it), Thai
// text reads in time that grows with its length, not its square, and a cluster or a paragraph too
// long to lay out in moments is refused as it is read.
#include "document/rtf.h"
#include "support/busymachine.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QImage>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <random>
#include <vector>

namespace kv {
namespace {

// `n` characters of `cps` in turn, as \uN, with `between` after every `every` characters.
QByteArray unicodeText(const std::vector<int>& cps, long long n, int every = 0, const QByteArray& between = {}) {
  QByteArray out;
  out.reserve(n * 8);
  for (long long i = 0; i < n; ++i) {
    out += "\\u" + QByteArray::number(cps[static_cast<std::size_t>(i) % cps.size()]) + '?';
    if (every > 0 && i % every == every - 1) out += between;
  }
  return out;
}

// Thai phrases of 96 characters, a space after each, in paragraphs of 1,500 phrases.
QByteArray thaiProse(long long n) {
  const QByteArray phrase = unicodeText({0x0E01, 0x0E32, 0x0E23, 0x0E40, 0x0E23, 0x0E35, 0x0E22, 0x0E19}, 96) + ' ';
  QByteArray out = "{\\rtf1 ";
  for (long long i = 0; i < n / 97; ++i) {
    out += phrase;
    if (i % 1500 == 1499) out += "\\par ";
  }
  return out + "}";
}

struct Judged {
  std::optional<RtfFault> fault;
  long long ms = 0;
};

Judged judged(const QByteArray& rtf) {
  QTextDocument doc;
  kv::testing::CpuClock clock;
  const auto read = judgeRtf(rtf, doc);
  Judged j;
  j.ms = clock.elapsed();
  if (!read) j.fault = read.error();
  if (j.fault) {
    EXPECT_TRUE(doc.isEmpty());
  }
  return j;
}

TEST(RtfBudget, ThaiTextReadsInTimeLinearInItsLength) {
  // Line breaking looks Thai words up in a dictionary over each run of Thai characters as a whole, in
  // time that grows with the run's square: 400,000 of them in one run took the reader a second, 1.9
  // million twenty-two.  A run past the bound is refused at once; text with spaces between phrases,
  // as Thai is written, reads and lays out in time that grows with its length.
  for (const long long n : {300000LL, 1900000LL}) {
    const Judged one = judged("{\\rtf1 " + unicodeText({0x0E01, 0x0E32}, n) + "}");
    EXPECT_EQ(one.fault, RtfFault::LongThaiRun) << n;
    EXPECT_LT(one.ms, 1000) << n;
  }
  const Judged small = judged(thaiProse(150000)), large = judged(thaiProse(300000));
  EXPECT_FALSE(small.fault);
  EXPECT_FALSE(large.fault);
  std::printf("Thai prose: 150,000 characters judged in %lld ms, 300,000 in %lld ms\n", small.ms, large.ms);
  EXPECT_LT(large.ms, 3 * small.ms + 300);
  // Just within the bound, a run is read.
  QTextDocument doc;
  EXPECT_TRUE(readRtf("{\\rtf1 x" + unicodeText({0x0E01}, kMaxThaiRun) + "y}", doc));
}

TEST(RtfBudget, LongClustersAreRefusedAsTheyAreRead) {
  // One letter under 1.9 million accents is one line the box cannot break: 14 seconds to lay out.
  for (const long long n : {static_cast<long long>(kMaxClusterChars), 1900000LL}) {
    const Judged j = judged("{\\rtf1 a" + unicodeText({0x0301}, n) + "}");
    EXPECT_EQ(j.fault, RtfFault::LongCluster) << n;
    EXPECT_LT(j.ms, 1000) << n;
  }
  // Accents, joiners and conjoining jamo belong to the cluster before them; a new letter, a leading
  // jamo after a syllable's end, a space or a paragraph starts a new one.
  struct Case {
    const char* what;
    std::vector<int> cps;
    bool refused;
  };
  const Case cases[] = {
      {"accents", {0x0301}, true},
      {"enclosing marks", {0x20DD}, true},
      {"joiners", {0x200D}, true},
      {"vowel jamo", {0x1161}, true},
      {"final jamo", {0x11A8}, true},
      {"leading jamo", {0x1100}, true},
      {"accented letters", {0x0301, 'e'}, false},
      {"Hangul syllables of conjoining jamo", {0x1100, 0x1161, 0x11A8}, false},
      {"Chinese", {0x4E2D}, false},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    const auto read = readRtf("{\\rtf1 a" + unicodeText(c.cps, kMaxClusterChars + 10) + "}", doc);
    EXPECT_EQ(!read && read.error() == RtfFault::LongCluster, c.refused) << c.what;
  }
  // A paragraph mark ends a cluster.
  QTextDocument doc;
  EXPECT_TRUE(readRtf("{\\rtf1 a" + unicodeText({0x0301}, kMaxClusterChars - 1) + "\\par " +
                          unicodeText({0x0301}, kMaxClusterChars - 1) + "}",
                      doc));
}

TEST(RtfBudget, ReadingAndLayingOutTogetherStayWithinTheBound) {
  // The reader reads the clock as it goes: a budget spent stops it, and nothing of the file is kept.
  const QByteArray large = "{\\rtf1 " + (QByteArray("\\b x\\b0 y").repeated(1000) + "\\par ").repeated(90) + "}";
  {
    QTextDocument doc;
    kv::testing::CpuClock clock;
    ProcessorBudget none(0);
    const auto read = readRtf(large, doc, RtfPictures::Show, &none);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), RtfFault::OutOfTime);
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_LT(clock.elapsed(), 1000);
  }
  // Paragraphs as long as they may be, of letters under as many accents as they may hold: a
  // million characters that cost the layout several microseconds each.  Judged in the time a document
  // may take, with a margin for the one line that may run past it and for a slower build.
  const QByteArray cluster = "a" + unicodeText({0x0301}, kMaxClusterChars - 1);
  const Judged j = judged("{\\rtf1 " + (cluster.repeated(kMaxParagraphChars / kMaxClusterChars - 1) + "\\par ").repeated(5) + "}");
  std::printf("A million characters in clusters of %lld: %s in %lld ms\n", kMaxClusterChars,
              j.fault ? rtfFaultText(*j.fault).toUtf8().constData() : "opened", j.ms);
  EXPECT_LT(j.ms, kMaxOpenMilliseconds + 4000);
  // 900,000 one-character runs, each in another of 1,000 typefaces and sizes: refused as too many
  // pieces before they cost the layout (or, in a build several times slower, once out of time).
  QByteArray faces = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 200; ++i) faces += "{\\f" + QByteArray::number(i) + " Face" + QByteArray::number(i) + ";}";
  faces += "}";
  for (int i = 0; i < 900000; ++i)
    faces += "\\f" + QByteArray::number(i % 200) + "\\fs" + QByteArray::number(20 + 2 * (i % 1000 / 200)) + " x" +
             (i % 1000 == 999 ? "\\par " : "");
  const Judged pieces = judged(faces + "}");
  EXPECT_TRUE(pieces.fault == RtfFault::TooManyPieces || pieces.fault == RtfFault::OutOfTime);
  EXPECT_LT(pieces.ms, kMaxOpenMilliseconds + 1000);
}

TEST(RtfBudget, TheBackstopsRefusalIsSaidAsTheTimeLimit) {
  // Stopped by the clock, in the reading or in the check's layout, the refusal says the limit met, not
  // that the file is too complex: a count (the layout's work) says that.
  const QByteArray rtf = "{\\rtf1 " + QByteArray("\\b x\\b0 y\\par ").repeated(20000) + "}";
  QTextDocument read;
  ProcessorBudget none(0);
  const auto stopped = readRtf(rtf, read, RtfPictures::Show, &none);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error(), RtfFault::OutOfTime);
  QTextDocument laid;
  ASSERT_TRUE(readRtf(rtf, laid));
  EXPECT_EQ(layoutFault(laid, kLayoutWidth, ProcessorBudget(0)), RtfFault::OutOfTime);
  EXPECT_EQ(rtfFaultText(RtfFault::OutOfTime), QStringLiteral("读取和排版这个文件用的时间超过了 4 秒的上限，已停止。"));
  EXPECT_EQ(rtfPasteFaultText(RtfFault::OutOfTime),
            QStringLiteral("读取和排版粘贴的内容用的时间超过了 4 秒的上限，已停止。文档没有改动。"));
  EXPECT_EQ(rtfSaveFaultText(RtfFault::OutOfTime),
            QStringLiteral("检查要保存的内容时，读取和排版用的时间超过了 4 秒的上限，已停止，因此没有保存。"
                           "请删去一部分内容，或把内容分成几个文件保存。"));
  EXPECT_EQ(rtfFaultText(RtfFault::SlowLayout), QStringLiteral("文件太复杂，读取和排版需要的时间太长，无法打开。"));
}

// As many small pictures as a document may hold, each its own, `perParagraph` to a paragraph (0: all in
// one).
QByteArray smallPictures(int perParagraph) {
  QByteArray rtf = "{\\rtf1\\ansi\\pard ";
  for (int i = 0; i < kMaxPictures; ++i) {
    QImage img(6, 6, QImage::Format_RGB32);
    img.fill(qRgb(i & 255, (i >> 8) & 255, 99));
    rtf += "{\\pict\\pngblip\\picw6\\pich6 " + test::pngOf(img).toHex() + "}";
    if (perParagraph > 0 && i % perParagraph == perParagraph - 1) rtf += "\\par ";
  }
  return rtf + "\\par}";
}

TEST(RtfBudget, TheWindowsWorkOnEachPictureIsLeftOutOfTheClock) {
  // The window's own work on each picture it counts (its count, asking a worker, taking the answers,
  // its place in the document) is bounded by the number of pictures a document may hold, and a busy
  // machine inflates it: on the clock it once refused 10,000 small pictures there that opened on an
  // idle one.  What the clock still counts of such a file (its control words, the short runs of hex
  // digits) is a small share of what reading it costs the thread, and far below the backstop, busy
  // or idle.
  for (const int perParagraph : {0, 1}) {
    const QByteArray rtf = smallPictures(perParagraph);
    for (const bool busy : {false, true}) {
      std::optional<test::BusyMachine> others;
      if (busy) others.emplace(4);
      QTextDocument doc;
      ProcessorBudget budget;
      const long long before = ProcessorBudget::now();
      const auto read = readRtf(rtf, doc, RtfPictures::Show, &budget);
      const long long thread = ProcessorBudget::now() - before;
      ASSERT_TRUE(read) << perParagraph;
      EXPECT_EQ(test::pictureCount(doc), kMaxPictures);
      EXPECT_TRUE(read->failedPictures.empty());
      std::printf("%d small pictures, %s, %s: the thread %lld ms, the clock %lld ms\n", kMaxPictures,
                  perParagraph ? "a picture a paragraph" : "in one paragraph", busy ? "busy" : "idle",
                  thread / 1000000, budget.spent() / 1000000);
      EXPECT_LT(budget.spent() * 2, thread) << perParagraph << busy;
      EXPECT_LT(budget.spent(), kMaxOpenMilliseconds * 1000000LL / 10) << perParagraph << busy;
    }
  }
}

TEST(RtfBudget, TheLongestUnbrokenRunIsFoundPieceByPiece) {
  // Oracle: the line breaker over each whole paragraph at once.
  const auto whole = [](const QTextDocument& doc) {
    int longest = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      QTextBoundaryFinder lines(QTextBoundaryFinder::Line, b.text());
      qsizetype last = 0;
      for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary()) {
        longest = std::max(longest, static_cast<int>(at - last));
        last = at;
      }
    }
    return longest;
  };
  // Letters, digits, Thai, Chinese, spaces (single and in rows), and the punctuation that holds a
  // line together across a space: opening and closing brackets, quotes, dashes, slashes.
  const std::vector<char16_t> alphabet{u'a', u'b', u'7', 0x0E01, 0x0E32, 0x0E23, 0x4E2D, u' ', u' ', u' ',
                                       u'(', u')', u'"', u'-', 0x2014, u'/', u'.', u',', u'!', 0x00A0};
  std::mt19937_64 rng(20261213);
  for (int round = 0; round < 300; ++round) {
    QString text;
    const int n = std::uniform_int_distribution<int>(1, 3000)(rng);
    // Runs without a space, of random length, so that pieces are cut in many places.
    const int spaceEvery = std::uniform_int_distribution<int>(1, 1200)(rng);
    for (int i = 0; i < n; ++i) {
      char16_t c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
      if (c == u' ' && i % spaceEvery != 0) c = u'a';
      text += QChar(c);
    }
    QTextDocument doc;
    doc.setPlainText(text);
    EXPECT_EQ(longestUnbrokenRun(doc, 1 << 30), whole(doc)) << text.toStdString();
  }
}

}  // namespace
}  // namespace kv
