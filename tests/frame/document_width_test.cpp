// A document is judged once, at the narrowest width the box wraps to: whether a file opens or saves
// does not depend on the window's width, a save is refused in the words of a save, and a window
// narrowed after opening keeps its wrap width and scrolls sideways instead of freezing.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "document/rtf.h"
#include "support/cpuclock.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdio>

namespace kv {
namespace {

using test::FakeBox;
using test::fileBytes;
using test::writeFile;

class DocumentWidth : public test::DocumentFileTest {};

// `n` characters of `cps` in turn, as \uN, with `between` after every `every` characters.
QByteArray unicodeText(std::initializer_list<int> cps, int n, int every = 0, const QByteArray& between = {}) {
  const std::vector<int> v(cps);
  QByteArray out;
  out.reserve(n * 8);
  for (int i = 0; i < n; ++i) {
    out += "\\u" + QByteArray::number(v[static_cast<std::size_t>(i) % v.size()]) + '?';
    if (every > 0 && i % every == every - 1) out += between;
  }
  return out;
}

// The whole of the box's text laid out, as it would be once the box had finished.
double laidOutHeight(QTextEdit& box) { return box.document()->documentLayout()->documentSize().height(); }

TEST_F(DocumentWidth, ANarrowedWindowKeepsTheWidthItsDocumentWasJudgedAt) {
  // 200,000 Chinese characters at 24 points, judged at 600 pixels about 570,000 pixels tall.  Wrapped
  // to a window dragged 200 pixels wide (four characters a line) it would be six times as tall: a
  // document of 1.8 million such characters passed the 8.4 million pixels past which the box never
  // finishes.
  const QString path = file(QStringLiteral("tall.rtf"));
  ASSERT_TRUE(writeFile(path, "{\\rtf1\\fs48 " + unicodeText({0x4E2D, 0x6587, 0x6570}, 200000, 2000, "\\par ") + "}"));
  DocumentView view(cls::Paper, QStringLiteral("试卷出题自动化"));
  view.resize(900, 640);
  view.show();
  QApplication::processEvents();
  common.openAnswers.push_back(path);
  view.documentCommands().rgyw_Click(ports);
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  ASSERT_EQ(view.caption(), fileCaption(path));
  QTextEdit& box = *view.richTextBox();
  const double margins = 2 * box.document()->documentMargin();
  const double wide = laidOutHeight(box);

  kv::testing::CpuClock clock;
  view.resize(200, 640);
  QApplication::processEvents();
  ASSERT_LT(box.viewport()->width(), kLayoutWidth) << "the window could not be made narrower than the wrap width";
  EXPECT_GE(box.document()->textWidth(), kLayoutWidth + margins);
  EXPECT_GT(box.horizontalScrollBar()->maximum(), 0);  // what does not fit is scrolled to
  const double narrow = laidOutHeight(box);
  const long long ms = clock.elapsed();
  EXPECT_LT(narrow, kMaxLaidOutHeight);
  EXPECT_LT(narrow, 1.6 * wide);  // 600 against about 860 pixels, not 150
  EXPECT_LT(ms, 3000);
  std::printf("200,000 characters at 24 pt: %.0f px tall at 900 px, %.0f px at the narrowest, laid out in %lld ms\n",
              wide, narrow, ms);

  // Wide again, the text wraps to the window as before.
  view.resize(1000, 640);
  QApplication::processEvents();
  EXPECT_EQ(box.lineWrapMode(), QTextEdit::WidgetWidth);
  EXPECT_DOUBLE_EQ(box.document()->textWidth(), box.viewport()->width());
}

TEST_F(DocumentWidth, OpenAndSaveJudgeAlikeAndASaveIsRefusedAsASave) {
  struct Case {
    const char* what;
    QString over, within;  // text just past a bound, and just within it
    RtfFault fault;
  };
  const QString thai(QChar(0x0E01));
  const QString accent(QChar(0x0301));
  const Case cases[] = {
      {"Thai in a row", thai.repeated(kMaxThaiRun + 1), thai.repeated(kMaxThaiRun), RtfFault::LongThaiRun},
      {"accents on one letter", QStringLiteral("a") + accent.repeated(kMaxClusterChars),
       QStringLiteral("a") + accent.repeated(kMaxClusterChars - 1),
       RtfFault::LongCluster},
      {"one paragraph", QString(kMaxParagraphChars + 1, u'x'), QString(kMaxParagraphChars, u'x'),
       RtfFault::LongParagraph},
  };
  for (const Case& c : cases) {
    for (const bool past : {true, false}) {
      const QString text = past ? c.over : c.within;
      // Saved from a box…
      FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
      box.setText(text);
      DocumentCommands cmds(box);
      const QString saved = file(QStringLiteral("saved.rtf"));
      QFile::remove(saved);
      common.saveAnswers.push_back(saved);
      dlg.messages.clear();
      kv::testing::CpuClock clock;
      cmds.wdyw_Click(ports);
      EXPECT_LT(clock.elapsed(), 3000) << c.what;
      // …and opened from a file holding the same document, written past the check.
      const QString written = file(QStringLiteral("written.rtf"));
      ASSERT_TRUE(writeFile(written, writeRtf(box.document())));
      FakeBox reader(cls::Paper, QStringLiteral("试卷出题自动化"));
      DocumentCommands opener(reader);
      common.openAnswers.push_back(written);
      clock.restart();
      opener.rgyw_Click(ports);
      EXPECT_LT(clock.elapsed(), 3000) << c.what;
      if (!past) {
        EXPECT_TRUE(dlg.messages.isEmpty()) << c.what << ": " << dlg.messages.join(u'\n').toStdString();
        EXPECT_FALSE(fileBytes(saved).isEmpty()) << c.what;
        EXPECT_EQ(reader.text(), text) << c.what;
        continue;
      }
      ASSERT_EQ(dlg.messages.size(), 2) << c.what;
      EXPECT_TRUE(fileBytes(saved).isEmpty()) << c.what;
      EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + saved + QStringLiteral("\n") +
                                     rtfSaveFaultText(c.fault) +
                                     QStringLiteral("\n文件没有保存，原有的文件没有改动。"))
          << c.what;
      EXPECT_EQ(dlg.messages[1], QStringLiteral("无法打开文件：") + written + QStringLiteral("\n") + rtfFaultText(c.fault))
          << c.what;
      EXPECT_TRUE(reader.text().isEmpty()) << c.what;
    }
  }
  // A save says what it refuses in its own words, never that the file cannot be opened.
  EXPECT_EQ(rtfSaveFaultText(RtfFault::TooTall),
            QStringLiteral("文档排版后太长（超过约 5400 页），保存后将无法再打开。请删去一部分内容，或把内容分成几个文件保存。"));
  EXPECT_EQ(rtfSaveFaultText(RtfFault::LongThaiRun),
            QStringLiteral("文档中有一串连续的泰文太长（超过 2 万字），无法排版，因此不能保存。"));
  for (const RtfFault f : {RtfFault::TooLarge, RtfFault::TooMuchContent, RtfFault::TooManyPictures, RtfFault::TooManyPieces,
                           RtfFault::TooManyTypefaces, RtfFault::TooTall, RtfFault::LongParagraph, RtfFault::TooMuchText,
                           RtfFault::SlowLayout, RtfFault::LongThaiRun, RtfFault::LongCluster, RtfFault::OutOfTime}) {
    const QString said = rtfSaveFaultText(f);
    EXPECT_FALSE(said.contains(QStringLiteral("无法打开")) || said.contains(QStringLiteral("不能打开"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("保存"))) << said.toStdString();
  }
}

TEST_F(DocumentWidth, FilesThatHeldTheWindowAreRefusedOrOpenedWithinTheBound) {
  // Through 打开文件, in the window thread's processor time: each within the time a document may take
  // (reading and checking together) and a margin for a slower or sanitized build.
  const QByteArray thaiWord = unicodeText({0x0E01, 0x0E32, 0x0E23, 0x0E40, 0x0E23, 0x0E35, 0x0E22, 0x0E19}, 8);
  struct Case {
    const char* what;
    QByteArray rtf;
    std::optional<RtfFault> fault;  // none: opens
    bool mayRunOutOfTime = false;   // in a build several times slower, refused as out of time instead
  };
  QByteArray faces = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 200; ++i) faces += "{\\f" + QByteArray::number(i) + " Face" + QByteArray::number(i) + ";}";
  faces += "}";
  for (int i = 0; i < 250000; ++i)
    faces += "\\f" + QByteArray::number(i % 200) + "\\fs" + QByteArray::number(20 + 2 * (i % 1000 / 200)) + " x" +
             (i % 1000 == 999 ? "\\par " : "");
  const Case cases[] = {
      // 1.9 million in the file that held the window 34 seconds; the reader alone grew with the square.
      {"300,000 Thai characters in a row", "{\\rtf1 " + unicodeText({0x0E01, 0x0E32}, 300000) + "}",
       RtfFault::LongThaiRun},
      {"300,000 Thai characters, a space between phrases",
       "{\\rtf1 " + (thaiWord.repeated(12) + ' ').repeated(1500) + "\\par " + (thaiWord.repeated(12) + ' ').repeated(1500) +
           "}",
       std::nullopt},
      {"one letter under 300,000 accents", "{\\rtf1 a" + unicodeText({0x0301}, 300000) + "}", RtfFault::LongCluster},
      {"250,000 runs in 1,000 typefaces and sizes", faces + "}", RtfFault::TooManyPieces, true},
  };
  for (const Case& c : cases) {
    const QString path = file(QStringLiteral("hostile.rtf"));
    ASSERT_TRUE(writeFile(path, c.rtf));
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    common.openAnswers.push_back(path);
    dlg.messages.clear();
    kv::testing::CpuClock clock;
    cmds.rgyw_Click(ports);
    const long long ms = clock.elapsed();
    std::printf("%s (%lld bytes): %s in %lld ms\n", c.what, static_cast<long long>(c.rtf.size()),
                c.fault ? "refused" : "opened", ms);
    EXPECT_LT(ms, kMaxOpenMilliseconds + 3000) << c.what;
    if (c.fault) {
      ASSERT_EQ(dlg.messages.size(), 1) << c.what;
      const QString head = QStringLiteral("无法打开文件：") + path + QStringLiteral("\n");
      if (!(c.mayRunOutOfTime && dlg.messages[0] == head + rtfFaultText(RtfFault::OutOfTime))) {
        EXPECT_EQ(dlg.messages[0], head + rtfFaultText(*c.fault)) << c.what;
      }
    } else {
      EXPECT_TRUE(dlg.messages.isEmpty()) << c.what;
      EXPECT_EQ(box.caption(), fileCaption(path)) << c.what;
    }
  }
}

}  // namespace
}  // namespace kv
