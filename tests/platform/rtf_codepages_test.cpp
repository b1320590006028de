// Text in every code page a file may name: read by that page's converter, the 7-bit ones (ISO-2022,
// UTF-7) and EBCDIC too; a page or a character set that nothing here reads, and text no page can
// place, are counted, never read as Latin-1.
#include "platform/rtf.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>

namespace kv {
namespace {

QString textOf(const QByteArray& rtf, RtfLosses& losses) {
  QTextDocument doc;
  const auto read = readRtf(rtf, doc);
  EXPECT_TRUE(read.has_value()) << rtf.toStdString();
  if (read) losses = *read;
  return doc.toPlainText();
}

TEST(RtfSevenBitPages, ReadByTheirConverters) {
  struct Case {
    const char* what;
    QByteArray rtf;
    QString text;
  };
  // The bytes are each page's own, as its standard gives them; the texts are what they say.
  const Case cases[] = {
      {"ISO-2022-JP, the backslash of 本 escaped", "{\\rtf1\\ansi\\ansicpg50220 \\'1b$BF|K\\\\8l\\'1b(B}",
       QStringLiteral("日本語")},
      {"ISO-2022-JP, every byte as \\'hh", "{\\rtf1\\ansi\\ansicpg50220 \\'1b\\'24\\'42\\'46\\'7c\\'4b\\'5c\\'38\\'6c\\'1b\\'28\\'42}",
       QStringLiteral("日本語")},
      {"ISO-2022-JP between ASCII", "{\\rtf1\\ansi\\ansicpg50220 a \\'1b$BF|\\'1b(B b}", QStringLiteral("a 日 b")},
      {"UTF-7", "{\\rtf1\\ansi\\ansicpg65000 +Ti1lhw-}", QStringLiteral("中文")},
      {"UTF-7 with a plus of its own", "{\\rtf1\\ansi\\ansicpg65000 1+-1=2}", QStringLiteral("1+1=2")},
      {"ISO-2022-KR", "{\\rtf1\\ansi\\ansicpg50225 \\'1b$)C\\'0e0!\\'0f}", QStringLiteral("가")},
      {"EBCDIC", "{\\rtf1\\ansi\\ansicpg37 \\'c8\\'85\\'93\\'93\\'96}", QStringLiteral("Hello")},
      {"plain ASCII in a 7-bit page", "{\\rtf1\\ansi\\ansicpg50220 Hello, world}", QStringLiteral("Hello, world")},
      {"a font's \\cpg of a 7-bit page",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\cpg65000 X;}}\\f0 a+b \\f1 +Ti1lhw-}",
       QStringLiteral("a+b 中文")},
  };
  for (const Case& c : cases) {
    RtfLosses losses;
    EXPECT_EQ(textOf(c.rtf, losses), c.text) << c.what;
    EXPECT_FALSE(losses.any()) << c.what;
  }
}

TEST(RtfUnreadablePages, AreCountedNotGuessed) {
  struct Case {
    const char* what;
    QByteArray rtf;
    int undecoded, unknownPage;
  };
  const Case cases[] = {
      {"\\ansicpg0 with GBK bytes", "{\\rtf1\\ansi\\ansicpg0 \\'d6\\'d0\\'ce\\'c4}", 4, 0},
      {"\\ansicpg-936 with GBK bytes", "{\\rtf1\\ansi\\ansicpg-936 \\'d6\\'d0\\'ce\\'c4}", 4, 0},
      {"an unknown \\fcharset with GBK bytes",
       "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset99 SimSun;}}\\f0 \\'d6\\'d0\\'ce\\'c4}", 4, 0},
      {"HZ, a 7-bit page nothing reads", "{\\rtf1\\ansi\\ansicpg52936 ~\\{VP~\\}}", 6, 52936},
      {"an escape in a page nothing reads", "{\\rtf1\\ansi\\ansicpg12345 \\'1b$BF|\\'1b(B}", 2, 12345},
      {"half an ISO-2022-JP character", "{\\rtf1\\ansi\\ansicpg50220 \\'1b$BF}", 1, 0},
      {"a byte past 7 bits in UTF-7", "{\\rtf1\\ansi\\ansicpg65000 a\\'e9}", 1, 0},
  };
  for (const Case& c : cases) {
    RtfLosses losses;
    textOf(c.rtf, losses);
    EXPECT_EQ(losses.undecoded, c.undecoded) << c.what;
    EXPECT_EQ(losses.unknownCodePage, c.unknownPage) << c.what;
    EXPECT_TRUE(losses.any()) << c.what;
  }
  // ASCII text under a page nothing reads is the file's own RTF text, and costs nothing.
  RtfLosses losses;
  EXPECT_EQ(textOf("{\\rtf1\\ansi\\ansicpg0 plain {\\f0 text}\tx}", losses), QStringLiteral("plain text\tx"));
  EXPECT_FALSE(losses.any());
  // The default set (\fcharset1) reads in the document's page.
  EXPECT_EQ(textOf("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset1 SimSun;}}\\f0 \\'d6\\'d0}", losses),
            QStringLiteral("中"));
  EXPECT_FALSE(losses.any());
}

// Random text in each page, encoded by the system's converter and written as another program may
// write it: each byte plainly where RTF allows, as \'hh, or escaped (\\ \{ \}).
TEST(RtfCodePages, RandomTextInEveryPageReadsBackWhole) {
  struct Page {
    int number;
    const char* iconvName;
    QString alphabet;
  };
  const QString ascii = QStringLiteral("aZ09 +-=~{}\\;.,!?()$");
  const Page pages[] = {
      {936, "GBK", ascii + QStringLiteral("中文数学口算题")},
      {950, "BIG5", ascii + QStringLiteral("中文數學許功蓋")},
      {932, "CP932", ascii + QStringLiteral("日本語表ソ能ｱ")},
      {949, "CP949", ascii + QStringLiteral("한국어가")},
      {1251, "CP1251", ascii + QStringLiteral("Мирдом")},
      {1252, "CP1252", ascii + QStringLiteral("café€“”")},
      {50220, "ISO-2022-JP", ascii + QStringLiteral("日本語表ソ能")},
      {50225, "ISO-2022-KR", ascii + QStringLiteral("한국어가")},
      {65000, "UTF-7", ascii + QStringLiteral("中文数学€")},
      {37, "IBM037", QStringLiteral("aZ09 +-=;.,!?()$")},
  };
  std::mt19937 rng(20261213);
  for (const Page& page : pages) {
    const iconv_t cd = iconv_open(page.iconvName, "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << page.iconvName;
    for (int round = 0; round < 40; ++round) {
      QString text;
      const int length = 1 + static_cast<int>(rng() % 30);
      for (int i = 0; i < length; ++i) text += page.alphabet[static_cast<qsizetype>(rng() % page.alphabet.size())];
      QByteArray in = text.toUtf8();
      QByteArray out(in.size() * 8 + 16, '\0');
      char* ip = in.data();
      char* op = out.data();
      std::size_t il = static_cast<std::size_t>(in.size()), ol = static_cast<std::size_t>(out.size());
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << page.iconvName;
      ASSERT_NE(iconv(cd, nullptr, nullptr, &op, &ol), static_cast<std::size_t>(-1));
      out.truncate(op - out.data());
      QByteArray rtf = "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(page.number) + ' ';
      // A byte that looks like a letter after the page word's blank is written as \'hh, so the word
      // ends where it should.
      for (char c : out) {
        const auto b = static_cast<unsigned char>(c);
        const int how = static_cast<int>(rng() % 3);
        static constexpr char kHex[] = "0123456789abcdef";
        if (b == '\\' || b == '{' || b == '}') {
          if (how == 0) rtf += QByteArray("\\'") + kHex[b >> 4] + kHex[b & 15];
          else rtf += QByteArray("\\") + c;
        } else if (b >= 0x20 && b < 0x7F && how != 0 && !rtf.endsWith(' ')) {
          rtf += c;
        } else {
          rtf += QByteArray("\\'") + kHex[b >> 4] + kHex[b & 15];
        }
      }
      rtf += '}';
      RtfLosses losses;
      EXPECT_EQ(textOf(rtf, losses), text) << page.iconvName << ' ' << rtf.toStdString();
      EXPECT_FALSE(losses.any()) << page.iconvName << ' ' << rtf.toStdString();
    }
    iconv_close(cd);
  }
}

}  // namespace
}  // namespace kv
