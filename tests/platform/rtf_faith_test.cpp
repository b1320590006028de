// What files from other programs hold comes back as they hold it, or is counted: text in the code
// pages of other systems, line spacing, typeface names with the table's own signs, a file cut short.
#include "platform/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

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
