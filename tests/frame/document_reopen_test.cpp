// 打开文件 and 保存文件 keep to one rule: whatever is saved opens again.  A document that could not be
// opened again is not written (least of all over its original); paragraph formatting survives a
// save; what cannot be kept makes the next save ask for a name; a small file that once froze the
// window is refused or shown in seconds.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "platform/appstate.h"
#include "document/rtf.h"
#include "support/scripted.h"
#include "support/cpuclock.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cstdio>

namespace kv {
namespace {

using test::FakeBox;
using test::fileBytes;
using test::writeFile;

// Paragraphs of Chinese text, `paragraphs` × 500 characters, none the same as its neighbour.
QString chineseText(int paragraphs) {
  QString s;
  s.reserve(paragraphs * 502);
  for (int p = 0; p < paragraphs; ++p) {
    for (int i = 0; i < 500; ++i) s += QChar(static_cast<char16_t>(0x4E00 + (p * 7 + i * 13) % 20000));
    s += u'\n';
  }
  return s;
}

class DocumentReopen : public test::DocumentFileTest {};

TEST_F(DocumentReopen, ALongChineseDocumentOpensSavesAndOpensAgain) {
  // 950,000 characters, every one a \uN in the file.
  FakeBox source(cls::Paper, QStringLiteral("试卷出题自动化"));
  source.setText(chineseText(1900));
  const QString path = file(QStringLiteral("long.rtf"));
  common.saveAnswers.push_back(path);
  ASSERT_TRUE(DocumentCommands(source).save(ports));
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();

  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  common.openAnswers.push_back(path);
  kv::testing::CpuClock clock;
  cmds.rgyw_Click(ports);
  const long long opened = clock.elapsed();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  EXPECT_EQ(box.text(), source.text());
  // Saved over its original without a dialog (nothing was lost), and opened once more.
  common.asked.clear();
  clock.restart();
  cmds.wdyw_Click(ports);
  const long long saved = clock.elapsed();
  EXPECT_TRUE(common.asked.isEmpty());
  open(cmds, path);
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(box.text(), source.text());
  std::printf("950,000 Chinese characters: opened in %lld ms, saved (with its check) in %lld ms\n", opened, saved);
}

TEST_F(DocumentReopen, ADocumentThatCouldNotBeOpenedAgainIsNotWritten) {
  const QString original = file(QStringLiteral("original.rtf"));
  ASSERT_TRUE(writeFile(original, "{\\rtf1 \\u20320?\\par}"));
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, original);
  ASSERT_EQ(box.caption(), QFileInfo(original).fileName());
  // Typed or pasted past what a document may hold: 1.025 million characters.
  QTextCursor end(&box.document());
  end.movePosition(QTextCursor::End);
  end.insertText(chineseText(2050));
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty());  // the file's own name: no dialog, and no write either
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + original +
                                 QStringLiteral("\n文档中的文字太多（连同项目编号超过 100 万字），保存后将无法再打开。"
                                                "请删去一部分内容，或把内容分成几个文件保存。\n"
                                                "文件没有保存，原有的文件没有改动。"));
  EXPECT_EQ(fileBytes(original), QByteArray("{\\rtf1 \\u20320?\\par}"));
  EXPECT_TRUE(box.document().isModified());
}

TEST_F(DocumentReopen, ADocumentTooTallToLayOutIsNotWritten) {
  // 打开文件 judges a read document by its height at the narrowest width the box wraps to; a save
  // checks the same, whatever the window's width.  Indented 200 pixels on either side, in 72-point
  // type, 100 paragraphs of 1,000 characters stand far taller than the box can lay out.
  const QString original = file(QStringLiteral("narrow.rtf"));
  const QByteArray before = "{\\rtf1 \\u20320?\\par}";
  ASSERT_TRUE(writeFile(original, before));
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, original);
  ASSERT_EQ(box.caption(), QFileInfo(original).fileName());
  QTextBlockFormat indented;
  indented.setLeftMargin(200);
  indented.setRightMargin(200);
  QTextCharFormat large;
  large.setFontPointSize(72);
  QTextCursor end(&box.document());
  end.movePosition(QTextCursor::End);
  for (int i = 0; i < 100; ++i) {
    end.insertBlock(indented);
    end.insertText(QString(1000, QChar(u'x')), large);
  }
  cmds.wdyw_Click(ports);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + original + QStringLiteral("\n") +
                                 rtfSaveFaultText(RtfFault::TooTall) +
                                 QStringLiteral("\n文件没有保存，原有的文件没有改动。"));
  EXPECT_EQ(fileBytes(original), before);
  EXPECT_TRUE(box.document().isModified());
  // The same document in a file is refused by 打开文件 for the same reason.
  const QString other = file(QStringLiteral("other.rtf"));
  ASSERT_TRUE(writeFile(other, writeRtf(box.document())));
  FakeBox second(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands opener(second);
  common.openAnswers.push_back(other);
  opener.rgyw_Click(ports);
  ASSERT_EQ(dlg.messages.size(), 2);
  EXPECT_EQ(dlg.messages[1], QStringLiteral("无法打开文件：") + other + QStringLiteral("\n") + rtfFaultText(RtfFault::TooTall));
}

TEST_F(DocumentReopen, ParagraphFormattingAndThePageSurviveAndTheFileSavesInPlace) {
  // A worksheet from another editor: a centred title, indented and spaced items, an A4 page.
  const QString sheet = file(QStringLiteral("sheet.rtf"));
  ASSERT_TRUE(writeFile(sheet,
                        "{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1134\\margr1134"
                        "\\pard\\qc\\sa240 \\u31639?\\u26415?\\par"
                        "\\pard\\li480\\fi-240\\sb120 1. 12+30=\\par"
                        "\\pard\\qr (\\u12288?)\\par}"));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, sheet);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'|').toStdString();
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty()) << common.asked.join(u'|').toStdString();

  FakeBox again(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands reopen(again);
  common.openAnswers.push_back(sheet);
  reopen.rgyw_Click(ports);
  EXPECT_TRUE(dlg.messages.isEmpty());  // nothing lost this time either
  EXPECT_EQ(documentPage(again.document()), (RtfPage{11906, 16838, 1134, 1134, 1440, 1440, false}));
  ASSERT_EQ(again.document().blockCount(), 3);
  const QTextBlock title = again.document().begin();
  const QTextBlock item = title.next();
  EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_DOUBLE_EQ(title.blockFormat().bottomMargin(), 16);
  EXPECT_DOUBLE_EQ(item.blockFormat().leftMargin(), 32);
  EXPECT_DOUBLE_EQ(item.blockFormat().textIndent(), -16);
  EXPECT_DOUBLE_EQ(item.blockFormat().topMargin(), 8);
  EXPECT_EQ(item.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(DocumentReopen, SmallFilesThatFrozeTheWindowAreRefusedOrOpenedInSeconds) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"large type then 11,000 empty paragraphs", "{\\rtf1 {\\fs800 x}" + QByteArray("\\par").repeated(11000) + "}"},
      {"11,000 empty paragraphs in large type", "{\\rtf1 \\fs800 x" + QByteArray("\\par").repeated(11000) + "}"},
      {"2 million tabs at 25 pt", "{\\rtf1\\fs50 " + (QByteArray(100000, '\t') + "\\par ").repeated(20) + "}"},
  };
  for (const auto& [what, bytes] : cases) {
    const QString path = file(QStringLiteral("hostile.rtf"));
    ASSERT_TRUE(writeFile(path, bytes));
    FakeBox box(cls::QuickCalc, QStringLiteral("中国Tallyvo"));
    box.setText(QStringLiteral("原来的"));
    box.document().setModified(false);  // nothing to ask about before opening
    dlg.messages.clear();
    common.openAnswers.push_back(path);
    kv::testing::CpuClock clock;
    DocumentCommands(box).rgyw_Click(ports);
    const long long ms = clock.elapsed();
    EXPECT_LT(ms, 8000) << what;
    if (dlg.messages.isEmpty()) {
      EXPECT_EQ(box.caption(), QFileInfo(path).fileName()) << what;
    } else {
      EXPECT_EQ(dlg.messages[0],
                QStringLiteral("无法打开文件：") + path + QStringLiteral("\n文件排版后太长（超过约 5400 页），无法打开。"))
          << what;
      EXPECT_EQ(box.text(), QStringLiteral("原来的")) << what;
    }
    std::printf("%s: %s in %lld ms\n", what, dlg.messages.isEmpty() ? "opened" : "refused", ms);
  }
}

}  // namespace
}  // namespace kv
