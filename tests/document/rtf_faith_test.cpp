// What files from other programs hold comes back as they hold it, or is counted: text in the code
// pages of other systems (the 7-bit and EBCDIC ones read by their converters, a page or character
// set nothing here reads counted, never guessed at), line spacing, typeface names with the table's
// own signs, a file cut short.
#include "document/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>

namespace kv {
namespace {

// The whole text of an RTF file as read; `losses` what it could not keep.
QString textOf(const QByteArray& rtf, RtfLosses* losses = nullptr) {
  QTextDocument doc;
  const auto read = readRtf(rtf, doc);
  EXPECT_TRUE(read.has_value()) << rtf.toStdString();
  if (read && losses) *losses = *read;
  return doc.toPlainText();
}

TEST(RtfCodePages, TextOfOtherSystemsIsReadInItsOwnCodePage) {
  struct Case {
    const char* what;
    QByteArray rtf;
    QString text;
  };
  // The bytes are the code pages' own (as iconv and Windows write them); the texts are what they say.
  const Case cases[] = {
      {"Big5 under \\ansicpg950", "{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5\\'b1\\'d0\\'be\\'c7}",
       QStringLiteral("中文教學")},
      {"Big5 with trail bytes written as letters", "{\\rtf1\\ansi\\ansicpg950 \\'b7s\\'b2\\'d3}", QStringLiteral("新細")},
      {"Windows-1252 quotes, euro and dash", "{\\rtf1\\ansi\\ansicpg1252 \\'93quoted\\'94 \\'80 5\\'96 6}",
       QStringLiteral("“quoted” € 5– 6")},
      {"1252 when no page is named", "{\\rtf1\\ansi caf\\'e9 \\'85}", QStringLiteral("café …")},
      {"Shift-JIS under \\ansicpg932", "{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b\\'8c\\'ea}", QStringLiteral("日本語")},
      {"Korean under \\ansicpg949", "{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'b9\\'be\\'ee}", QStringLiteral("한국어")},
      {"Cyrillic under \\ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cc\\'e8\\'f0}", QStringLiteral("Мир")},
      {"GBK under \\ansicpg936", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", QStringLiteral("中文")},
      {"a font's character set chooses the page",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset136 PMingLiU;}{\\f2\\fcharset161 Greek;}}"
       "\\f1 \\'a4\\'a4\\'a4\\'e5\\f0 \\'e9\\f2 \\'d9}",
       QStringLiteral("中文éΩ")},
      {"a font's \\cpg before its character set",
       "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0\\cpg932 MS Mincho;}}\\f0 \\'93\\'fa}", QStringLiteral("日")},
      {"\\mac", "{\\rtf1\\mac \\'8e}", QStringLiteral("é")},
      // The 7-bit pages and EBCDIC, where ASCII-looking bytes are not ASCII, by their converters.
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
    EXPECT_EQ(textOf(c.rtf, &losses), c.text) << c.what;
    EXPECT_FALSE(losses.any()) << c.what;
  }
}

TEST(RtfCodePages, AFontNameIsReadInItsOwnCodePage) {
  QTextDocument doc;
  ASSERT_TRUE(readRtf("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset136 \\'b7s\\'b2\\'d3\\'a9\\'fa\\'c5\\'e9;}}\\f0 x}",
                      doc));
  EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
            QStringList{QStringLiteral("新細明體")});
}

TEST(RtfCodePages, TextThatCannotBeDecodedIsCounted) {
  struct Case {
    const char* what;
    QByteArray rtf;
    QString text;
    int undecoded, unknownPage;
  };
  const QChar bad(QChar::ReplacementCharacter);
  const Case cases[] = {
      {"a code page nothing reads", "{\\rtf1\\ansi\\ansicpg12345 caf\\'e9 \\'e8}",
       QStringLiteral("caf") + bad + u' ' + bad, 2, 12345},
      {"a byte the page has no letter for", "{\\rtf1\\ansi\\ansicpg1252 a\\'81b}", QStringLiteral("a") + bad + u'b', 1, 0},
      {"half a Big5 character at the end", "{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4}", QStringLiteral("中") + bad, 1, 0},
      // Never Windows-1252 nor the document's page in their place.
      {"\\ansicpg0 with GBK bytes", "{\\rtf1\\ansi\\ansicpg0 \\'d6\\'d0\\'ce\\'c4}", QString(4, bad), 4, 0},
      {"\\ansicpg-936 with GBK bytes", "{\\rtf1\\ansi\\ansicpg-936 \\'d6\\'d0\\'ce\\'c4}", QString(4, bad), 4, 0},
      {"an unknown \\fcharset with GBK bytes",
       "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset99 SimSun;}}\\f0 \\'d6\\'d0\\'ce\\'c4}", QString(4, bad), 4, 0},
      {"HZ, a 7-bit page nothing reads", "{\\rtf1\\ansi\\ansicpg52936 ~\\{VP~\\}}", QString(6, bad), 6, 52936},
      {"an escape in a page nothing reads", "{\\rtf1\\ansi\\ansicpg12345 \\'1b$BF|\\'1b(B}",
       bad + QStringLiteral("$BF|") + bad + QStringLiteral("(B"), 2, 12345},
      {"half an ISO-2022-JP character", "{\\rtf1\\ansi\\ansicpg50220 \\'1b$BF}", QString(bad), 1, 0},
      {"a byte past 7 bits in UTF-7", "{\\rtf1\\ansi\\ansicpg65000 a\\'e9}", QStringLiteral("a") + bad, 1, 0},
  };
  for (const Case& c : cases) {
    RtfLosses losses;
    EXPECT_EQ(textOf(c.rtf, &losses), c.text) << c.what;
    EXPECT_EQ(losses.undecoded, c.undecoded) << c.what;
    EXPECT_EQ(losses.unknownCodePage, c.unknownPage) << c.what;
    EXPECT_TRUE(losses.any()) << c.what;
  }
  RtfLosses losses;
  textOf("{\\rtf1\\ansi\\ansicpg12345 caf\\'e9}", &losses);
  EXPECT_EQ(rtfLossMessage(losses), QStringLiteral("文件的字符编码（代码页 12345）无法识别，1 个字符无法显示，保存时将丢失。\n"
                                                   "保存文件时将请您另选文件名，以免覆盖原文件。"));
  // A page nothing reads costs nothing where the file gives every letter as Unicode.
  EXPECT_EQ(textOf("{\\rtf1\\ansi\\ansicpg12345\\uc1 caf\\u233\\'e9}", &losses), QStringLiteral("café"));
  EXPECT_FALSE(losses.any());
  // ASCII text under a page nothing reads is the file's own RTF text, and costs nothing.
  EXPECT_EQ(textOf("{\\rtf1\\ansi\\ansicpg0 plain {\\f0 text}\tx}", &losses), QStringLiteral("plain text\tx"));
  EXPECT_FALSE(losses.any());
  // The default set (\fcharset1) reads in the document's page.
  EXPECT_EQ(textOf("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset1 SimSun;}}\\f0 \\'d6\\'d0}", &losses),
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
      EXPECT_EQ(textOf(rtf, &losses), text) << page.iconvName << ' ' << rtf.toStdString();
      EXPECT_FALSE(losses.any()) << page.iconvName << ' ' << rtf.toStdString();
    }
    iconv_close(cd);
  }
}

TEST(RtfLineSpacing, LineSpacingIsKeptAndWrittenBack) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\pard\\sl480\\slmult1 double\\par\\pard\\sl-560\\slmult0 exactly 28pt\\par"
      "\\pard\\slmult0\\sl360 at least 18pt\\par\\pard\\sl240\\slmult1 single\\par\\pard\\sl-99999\\slmult0 held\\par"
      "\\pard plain\\par}";
  struct Expected {
    QTextBlockFormat::LineHeightTypes type;
    double height;
  };
  const Expected expected[] = {
      {QTextBlockFormat::ProportionalHeight, 200},      {QTextBlockFormat::FixedHeight, 560 / 15.0},
      {QTextBlockFormat::MinimumHeight, 360 / 15.0},    {QTextBlockFormat::SingleHeight, 0},
      {QTextBlockFormat::FixedHeight, kMaxLineTwips / 15.0}, {QTextBlockFormat::SingleHeight, 0},
  };
  QTextDocument first;
  ASSERT_TRUE(readRtf(rtf, first));
  // What is read is written back: the second reading is the first.
  QTextDocument second;
  const auto again = readRtf(writeRtf(first), second);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->any());
  for (const QTextDocument* doc : {&first, &second}) {
    ASSERT_EQ(doc->blockCount(), 6);
    int i = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++i) {
      const QTextBlockFormat f = b.blockFormat();
      EXPECT_EQ(f.lineHeightType(), expected[i].type) << b.text().toStdString();
      if (expected[i].type != QTextBlockFormat::SingleHeight) {
        EXPECT_NEAR(f.lineHeight(), expected[i].height, 0.01) << b.text().toStdString();
      }
    }
  }
}

TEST(RtfLineSpacing, TheHeightBoundCountsTheSpacing) {
  // 35,000 short lines two inches apart are 6.7 million pixels tall; single spaced, a tenth of that.
  QByteArray spaced = "{\\rtf1\\ansi", single = spaced;
  for (int i = 0; i < 35000; ++i) {
    spaced += "\\pard\\sl-2880\\slmult0 x\\par\n";
    single += "\\pard x\\par\n";
  }
  spaced += "}";
  single += "}";
  QTextDocument a, b;
  const auto tall = readRtf(spaced, a);
  ASSERT_FALSE(tall.has_value());
  EXPECT_EQ(tall.error(), RtfFault::TooTall);
  EXPECT_TRUE(readRtf(single, b).has_value());
}

TEST(RtfFontTable, TypefaceNamesWithTheTablesOwnSignsComeBack) {
  // Read as another program writes it.
  QTextDocument read;
  ASSERT_TRUE(readRtf("{\\rtf1\\ansi{\\fonttbl{\\f2 Odd\\'3bName;}}\\f2 x}", read));
  EXPECT_EQ(read.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
            QStringList{QStringLiteral("Odd;Name")});
  // And every name through a save and an open.
  const QStringList names{QStringLiteral("Odd;Name"), QStringLiteral(";"), QStringLiteral("A{b}\\c;d"),
                          QStringLiteral("楷体;GB2312")};
  QTextDocument doc;
  QTextCursor c(&doc);
  for (const QString& name : names) {
    QTextCharFormat f;
    f.setFontFamilies({name});
    c.insertText(name, f);
    c.insertBlock();
  }
  QTextDocument back;
  ASSERT_TRUE(readRtf(writeRtf(doc), back));
  QTextBlock b = back.begin();
  for (const QString& name : names) {
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.text(), name);
    EXPECT_EQ(b.begin().fragment().charFormat().fontFamilies().toStringList(), QStringList{name});
    b = b.next();
  }
}

TEST(RtfCutFile, AFileEndingInsideOpenGroupsIsCounted) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("第一段 first"), bold);
  c.insertBlock();
  c.insertText(QStringLiteral("第二段 second"));
  const QByteArray rtf = writeRtf(doc);
  RtfLosses whole;
  textOf(rtf, &whole);
  EXPECT_FALSE(whole.any());
  // Cut anywhere before the last group closes, the file says so; a cut that leaves it closed is
  // the whole file.
  const qsizetype closing = rtf.lastIndexOf('}');
  for (qsizetype n = 5; n < rtf.size(); ++n) {
    QTextDocument part;
    const auto read = readRtf(rtf.left(n), part);
    ASSERT_TRUE(read.has_value()) << n;
    EXPECT_EQ(read->cut, n <= closing) << n;
  }
  RtfLosses losses;
  textOf(rtf.left(closing - 3), &losses);
  EXPECT_EQ(rtfLossMessage(losses), QStringLiteral("文件不完整（在中途结束），后面的内容可能已经丢失。\n"
                                                   "保存文件时将请您另选文件名，以免覆盖原文件。"));
}

}  // namespace
}  // namespace kv
