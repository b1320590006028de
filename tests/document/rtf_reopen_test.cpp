// Whatever the program saves it opens again, and the bounds that guard the window are measured on
// what a document keeps: long Chinese text, paragraph formatting, a second copy of a picture that is
// skipped; small files that once froze a window are refused or opened in seconds.
#include "document/rtf.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>

namespace kv {
namespace {

QString faultOf(const QByteArray& rtf) {
  QTextDocument doc;
  const auto read = readRtf(rtf, doc);
  return read ? QString() : rtfFaultText(read.error());
}

// Milliseconds spent in `f`.
template <class F>
long long timed(F&& f) {
  kv::testing::CpuClock clock;
  f();
  return clock.elapsed();
}

// A text of `n` common Chinese characters, drawn by `rng`.
QString chinese(std::mt19937_64& rng, int n) {
  std::uniform_int_distribution<int> pick(0x4E00, 0x9FA5);
  QString s;
  s.reserve(n);
  for (int i = 0; i < n; ++i) s += QChar(static_cast<char16_t>(pick(rng)));
  return s;
}

TEST(RtfReopen, AMillionChineseCharactersAreCharactersNotPieces) {
  // 950,000 characters in 1,900 paragraphs: every one a \uN in the file.
  std::mt19937_64 rng(7);
  QTextDocument doc;
  QTextCursor c(&doc);
  for (int i = 0; i < 1900; ++i) {
    if (i > 0) c.insertBlock();
    c.insertText(chinese(rng, 500));
  }
  const QByteArray rtf = writeRtf(doc);
  QTextDocument again;
  std::expected<RtfLosses, RtfFault> read;
  const long long ms = timed([&] { read = readRtf(rtf, again); });
  ASSERT_TRUE(read) << rtfFaultText(read.error()).toStdString();
  EXPECT_FALSE(read->any());
  EXPECT_EQ(again.toPlainText(), doc.toPlainText());
  std::printf("950,000 Chinese characters (%lld bytes): read in %lld ms\n", static_cast<long long>(rtf.size()), ms);
  EXPECT_LT(ms, 20000);
  // Past the characters a document holds, the refusal says so, not that there are too many pieces.
  QTextCursor more(&doc);
  more.movePosition(QTextCursor::End);
  for (int i = 0; i < 200; ++i) {
    more.insertBlock();
    more.insertText(chinese(rng, 500));
  }
  EXPECT_EQ(faultOf(writeRtf(doc)), QStringLiteral("文件中的文字太多（连同项目编号超过 100 万字），无法打开。"));
}

TEST(RtfReopen, ASkippedSecondCopyOfAPictureDoesNotCountAgainstTheSize) {
  // As an office suite writes a photo: the picture, then for older readers an uncompressed copy that
  // this reader skips; here 75 MB of it.
  const QByteArray shown = test::pngOf(300, 200, Qt::blue).toHex();
  QByteArray rtf = "{\\rtf1\\ansi{\\*\\shppict{\\pict\\pngblip\\picw300\\pich200 " + shown + "}}";
  rtf += "{\\nonshppict{\\pict\\wmetafile8\\picw300\\pich200 ";
  const QByteArray line = QByteArray(126, 'f') + "\r\n";
  rtf += line.repeated(75 * 1024 * 1024 / line.size());
  rtf += "}}\\par photo\\par}";
  QTextDocument doc;
  std::expected<RtfLosses, RtfFault> read;
  const long long ms = timed([&] { read = readRtf(rtf, doc); });
  ASSERT_TRUE(read) << rtfFaultText(read.error()).toStdString();
  EXPECT_FALSE(read->any());
  EXPECT_EQ(doc.toPlainText(), QString(QChar::ObjectReplacementCharacter) + QStringLiteral("\nphoto"));
  std::printf("%lld-byte file with a skipped copy of its picture: read in %lld ms\n",
              static_cast<long long>(rtf.size()), ms);
  EXPECT_LT(ms, 5000);
}

TEST(RtfReopen, AByteOrderMarkIsNoTextAndBinaryDataPastTheEndIsDamage) {
  QTextDocument doc;
  ASSERT_TRUE(readRtf("\xEF\xBB\xBF{\\rtf1 \\u20320?\\u22909?}", doc));
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("你好"));

  const QString damaged = QStringLiteral("文件不完整或已损坏（数据超出了文件末尾），无法打开。");
  for (const QByteArray& rtf : {QByteArray("{\\rtf1 text{\\pict\\pngblip\\bin2147483647 abc}} more}"),
                               QByteArray("{\\rtf1 a\\bin4 xyz"), QByteArray("{\\rtf1 {\\*\\skip\\bin10 ab}}")})
    EXPECT_EQ(faultOf(rtf), damaged) << rtf.constData();
  // Binary data that ends where the file does is no damage.
  EXPECT_EQ(faultOf("{\\rtf1 a\\bin3 xyz"), QString());
}

TEST(RtfReopen, ParagraphFormattingIsKeptAndWrittenBack) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\pard\\qc Title\\par"
      "\\pard\\qr\\sb240\\sa120 Right\\par"
      "\\pard\\qj\\li720\\ri360\\fi-360 Hanging\\par"
      "\\pard\\fi480 Indented\\par"
      "\\pard plain\\par}";
  QTextDocument doc;
  const auto read = readRtf(rtf, doc);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->any());
  struct Expected {
    Qt::Alignment align;
    double left, right, indent, top, bottom;  // pixels: 15 twips each
  };
  const Expected want[] = {{Qt::AlignHCenter, 0, 0, 0, 0, 0},
                           {Qt::AlignRight, 0, 0, 0, 16, 8},
                           {Qt::AlignJustify, 48, 24, -24, 0, 0},
                           {Qt::AlignLeft, 0, 0, 32, 0, 0},
                           {Qt::AlignLeft, 0, 0, 0, 0, 0}};
  auto check = [&](const QTextDocument& d, const char* which) {
    ASSERT_EQ(d.blockCount(), 5) << which;
    int i = 0;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next(), ++i) {
      const QTextBlockFormat f = b.blockFormat();
      EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, want[i].align) << which << " block " << i;
      EXPECT_DOUBLE_EQ(f.leftMargin(), want[i].left) << which << " block " << i;
      EXPECT_DOUBLE_EQ(f.rightMargin(), want[i].right) << which << " block " << i;
      EXPECT_DOUBLE_EQ(f.textIndent(), want[i].indent) << which << " block " << i;
      EXPECT_DOUBLE_EQ(f.topMargin(), want[i].top) << which << " block " << i;
      EXPECT_DOUBLE_EQ(f.bottomMargin(), want[i].bottom) << which << " block " << i;
    }
  };
  check(doc, "read");
  QTextDocument again;
  ASSERT_TRUE(readRtf(writeRtf(doc), again));
  check(again, "written and read again");
}

TEST(RtfReopen, ListsAreCountedAsLostAndThePageIsKept) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1134\\margr1134"
      "\\pard\\ls1\\li720\\fi-360{\\listtext 1.\\tab}one\\par"
      "{\\listtext 2.\\tab}two\\par\\pard after\\par"
      "\\pard{\\*\\pn\\pnlvlbody\\pncard{\\pntxta .}}{\\pntext Three.\\tab}older\\par}";
  QTextDocument doc;
  const auto read = readRtf(rtf, doc);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lists, 3);
  EXPECT_FALSE(read->page);
  EXPECT_EQ(documentPage(doc), (RtfPage{11906, 16838, 1134, 1134, 1440, 1440, false}));
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("1.\tone\n2.\ttwo\nafter\nThree.\tolder"));
  EXPECT_EQ(rtfLossMessage(*read), QStringLiteral("3 段项目编号只保留了文字，保存时编号格式将丢失。\n"
                                                  "保存文件时将请您另选文件名，以免覆盖原文件。"));
  // Hostile indents and spacing are held to what leaves a line room for its text.
  QTextDocument wide;
  ASSERT_TRUE(readRtf("{\\rtf1\\pard\\li99999999\\ri-5\\fi-99999999\\sa2147483647 x\\par}", wide));
  const QTextBlockFormat f = wide.begin().blockFormat();
  EXPECT_DOUBLE_EQ(f.leftMargin(), kMaxIndentTwips / 15.0);
  EXPECT_DOUBLE_EQ(f.rightMargin(), 0);
  EXPECT_DOUBLE_EQ(f.textIndent(), -kMaxIndentTwips / 15.0);
  EXPECT_DOUBLE_EQ(f.bottomMargin(), kMaxSpacingTwips / 15.0);
}

// A document as the program builds one: Chinese and Latin text, tabs, signs, type of many sizes
// and faces, colours, aligned and indented paragraphs, empty ones, pictures.
void buildDocument(std::mt19937_64& rng, QTextDocument& doc, int& pictures) {
  QTextCursor c(&doc);
  auto draw = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const int blocks = 1 + draw(30);
  for (int b = 0; b < blocks; ++b) {
    QTextBlockFormat bf;
    bf.setAlignment(std::array{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify}[draw(4)]);
    if (draw(3) == 0) bf.setLeftMargin(draw(100));
    if (draw(3) == 0) bf.setRightMargin(draw(100));
    if (draw(3) == 0) bf.setTextIndent(draw(60) - std::min(30.0, bf.leftMargin()));
    if (draw(3) == 0) bf.setTopMargin(draw(40));
    if (draw(3) == 0) bf.setBottomMargin(draw(40));
    if (b == 0) c.setBlockFormat(bf);
    else c.insertBlock(bf);
    const int runs = draw(6);
    for (int r = 0; r < runs; ++r) {
      if (draw(8) == 0) {
        const QString name = QStringLiteral("pic%1").arg(++pictures);
        QImage img(1 + draw(40), 1 + draw(40), QImage::Format_RGB32);
        img.fill(QColor::fromRgb(static_cast<QRgb>(rng())));
        doc.addResource(QTextDocument::ImageResource, QUrl(name), img);
        QTextImageFormat f;
        f.setName(name);
        f.setWidth(img.width());
        f.setHeight(img.height());
        c.insertImage(f);
        continue;
      }
      QTextCharFormat cf;
      cf.setFontFamilies({draw(2) ? QStringLiteral("宋体") : QStringLiteral("Arial")});
      cf.setFontPointSize(std::array<double, 8>{9, 10.5, 12, 14, 16, 22, 36, 72}[draw(8)]);
      cf.setFontWeight(draw(2) ? QFont::Bold : QFont::Normal);
      cf.setFontItalic(draw(2));
      cf.setFontUnderline(draw(4) == 0);
      cf.setFontStrikeOut(draw(6) == 0);
      if (draw(3) == 0) cf.setForeground(QColor::fromRgb(static_cast<QRgb>(rng()) | 0xFF000000u));
      QString text;
      const int pieces = 1 + draw(5);
      for (int k = 0; k < pieces; ++k) {
        switch (draw(5)) {
          case 0: text += chinese(rng, 1 + draw(40)); break;
          case 1: text += QStringLiteral("12.5+(3/4)×2="); break;
          case 2: text += QStringLiteral("\t"); break;
          case 3: text += QStringLiteral("{a\\b}"); break;
          default: text += QStringLiteral("（　）①→■"); break;
        }
      }
      c.insertText(text, cf);
    }
  }
}

TEST(RtfReopen, WhatIsWrittenReadsBackWithItsTextAndFormatting) {
  int checked = 0;
  for (std::uint64_t seed = 1; seed <= 150; ++seed) {
    std::mt19937_64 rng(seed);
    QTextDocument doc;
    int pictures = 0;
    buildDocument(rng, doc, pictures);
    QTextDocument again;
    const auto read = readRtf(writeRtf(doc), again);
    ASSERT_TRUE(read) << "seed " << seed << ": " << rtfFaultText(read.error()).toStdString();
    EXPECT_FALSE(read->any()) << "seed " << seed;
    ASSERT_EQ(again.toPlainText(), doc.toPlainText()) << "seed " << seed;
    ASSERT_EQ(again.blockCount(), doc.blockCount()) << "seed " << seed;
    for (QTextBlock a = doc.begin(), b = again.begin(); a.isValid(); a = a.next(), b = b.next()) {
      const QTextBlockFormat fa = a.blockFormat(), fb = b.blockFormat();
      EXPECT_EQ(fa.alignment() & Qt::AlignHorizontal_Mask, fb.alignment() & Qt::AlignHorizontal_Mask) << seed;
      for (auto [x, y] : {std::pair{fa.leftMargin(), fb.leftMargin()}, {fa.rightMargin(), fb.rightMargin()},
                          {fa.textIndent(), fb.textIndent()}, {fa.topMargin(), fb.topMargin()},
                          {fa.bottomMargin(), fb.bottomMargin()}})
        EXPECT_DOUBLE_EQ(x, y) << "seed " << seed;
      // Every character keeps its face, size and style; every picture its shown size.
      for (int i = 0; i < a.length() - 1; ++i) {
        QTextCursor ca(&doc), cb(&again);
        ca.setPosition(a.position() + i + 1);
        cb.setPosition(b.position() + i + 1);
        const QTextCharFormat x = ca.charFormat(), y = cb.charFormat();
        if (x.isImageFormat()) {
          ASSERT_TRUE(y.isImageFormat()) << seed;
          EXPECT_DOUBLE_EQ(x.toImageFormat().width(), y.toImageFormat().width()) << seed;
          EXPECT_DOUBLE_EQ(x.toImageFormat().height(), y.toImageFormat().height()) << seed;
          continue;
        }
        EXPECT_EQ(x.fontFamilies(), y.fontFamilies()) << "seed " << seed << " at " << i;
        EXPECT_DOUBLE_EQ(x.fontPointSize(), y.fontPointSize()) << "seed " << seed << " at " << i;
        EXPECT_EQ(x.fontWeight(), y.fontWeight()) << "seed " << seed;
        EXPECT_EQ(x.fontItalic(), y.fontItalic()) << "seed " << seed;
        EXPECT_EQ(x.fontUnderline(), y.fontUnderline()) << "seed " << seed;
        EXPECT_EQ(x.fontStrikeOut(), y.fontStrikeOut()) << "seed " << seed;
        EXPECT_EQ(x.foreground().color().rgb(), y.foreground().color().rgb()) << "seed " << seed;
        ++checked;
      }
    }
  }
  std::printf("round trip: %d characters of 150 documents compared\n", checked);
}

// Reads as 打开文件 does, the layout backstop included, and lays an accepted document out in full
// as the box would: refused or shown, within seconds.
void refusedOrShownInSeconds(const char* what, const QByteArray& rtf) {
  QTextDocument doc;
  QString outcome;
  const long long ms = timed([&] {
    auto read = readRtf(rtf, doc);
    if (read) {
      if (const auto fault = layoutFault(doc, kLayoutWidth)) read = std::unexpected(*fault);
    }
    if (!read) {
      outcome = rtfFaultText(read.error());
      return;
    }
    doc.setTextWidth(kLayoutWidth);
    const double height = doc.documentLayout()->documentSize().height();
    outcome = QStringLiteral("opened, %1 px tall").arg(height, 0, 'f', 0);
    EXPECT_LT(height, kMaxLaidOutHeight) << what;
  });
  std::printf("%s (%lld bytes): %s in %lld ms\n", what, static_cast<long long>(rtf.size()),
              outcome.toUtf8().constData(), ms);
  EXPECT_LT(ms, 10000) << what;
}

TEST(RtfReopen, SmallFilesThatFrozeTheWindowAreRefusedOrShownInSeconds) {
  refusedOrShownInSeconds("large type then 11,000 empty paragraphs",
                          "{\\rtf1 {\\fs800 x}" + QByteArray("\\par").repeated(11000) + "}");
  refusedOrShownInSeconds("11,000 empty paragraphs in large type",
                          "{\\rtf1 \\fs800 x" + QByteArray("\\par").repeated(11000) + "}");
  refusedOrShownInSeconds("2 million tabs at 25 pt", "{\\rtf1\\fs50 " + QByteArray(2000000, '\t') + "}");
  refusedOrShownInSeconds("2 million tab words at 25 pt",
                          "{\\rtf1\\fs50 " + QByteArray("\\tab").repeated(2000000) + "}");
  // Large type in one paragraph: the estimate refuses it; the same height in short paragraphs too.
  EXPECT_EQ(faultOf("{\\rtf1 \\fs800 x" + QByteArray("\\par").repeated(11000) + "}"),
            QStringLiteral("文件排版后太长（超过约 5400 页），无法打开。"));
  EXPECT_EQ(faultOf("{\\rtf1\\fs50 " + (QByteArray(100000, '\t') + "\\par ").repeated(20) + "}"),
            QStringLiteral("文件排版后太长（超过约 5400 页），无法打开。"));
}

TEST(RtfReopen, TheLayoutBackstopRefusesWhatTheBoxCouldNotLayOut) {
  // Built directly, past the reader: 11,000 empty paragraphs in 400-point type.
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat big;
  big.setFontPointSize(400);
  c.setBlockCharFormat(big);
  for (int i = 0; i < 11000; ++i) c.insertBlock(QTextBlockFormat(), big);
  std::optional<RtfFault> fault;
  long long ms = timed([&] { fault = layoutFault(doc, kLayoutWidth); });
  ASSERT_TRUE(fault);
  EXPECT_EQ(*fault, RtfFault::TooTall);
  EXPECT_LT(ms, kMaxOpenMilliseconds + 2000);
  std::printf("11,000 empty 400-pt paragraphs laid out and refused in %lld ms\n", ms);
  // One paragraph of 2 million tabs in 25-point type: laid out a line at a time, so the clock is
  // read between lines.
  QTextDocument tabs;
  QTextCharFormat type;
  type.setFontPointSize(25);
  QTextCursor(&tabs).insertText(QString(2000000, u'\t'), type);
  ms = timed([&] { fault = layoutFault(tabs, kLayoutWidth); });
  EXPECT_TRUE(fault);
  // The paragraph's text is taken apart once before its first line: a few seconds more on a busy
  // machine.
  EXPECT_LT(ms, kMaxOpenMilliseconds + 7000);
  std::printf("2 million tabs in one paragraph: %s in %lld ms\n", rtfFaultText(*fault).toUtf8().constData(), ms);
  // An ordinary document passes, and its layout is left for the box to make at its own width.
  QTextDocument fine;
  fine.setPlainText(QStringLiteral("一二三四五\n").repeated(2000));
  EXPECT_FALSE(layoutFault(fine, kLayoutWidth));
  EXPECT_FALSE(layoutFault(fine, 100));
}

}  // namespace
}  // namespace kv
