// A document's unsaved work and its file: what the generators put in the box never goes over an
// opened or saved file unasked, a section joins the document as she left it, and closing, ending
// or opening over changed work asks first.
#include "frame/documentcommandstest.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "support/scripted.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextCharFormat>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::DocumentCommandsTest;
using test::FakeBox;
using test::fileBytes;
using test::rtfText;

// A teacher opens last week's sheet, then makes new problems: the box now shows the generators'
// document, and saving must not silently replace the sheet she opened.
TEST_F(DocumentCommandsTest, AGeneratorDocumentNeverGoesOverAnOpenedFileWithoutTheDialog) {
  saveFile(file(QStringLiteral("old.rtf")), cls::Exercise, QStringLiteral("整数出题自动化"), QStringLiteral("上周的练习"));

  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, file(QStringLiteral("old.rtf")));
  ASSERT_EQ(box.caption(), QFileInfo(file(QStringLiteral("old.rtf"))).fileName());

  // Editing the opened sheet and saving it writes it back without a dialog.
  box.setText(QStringLiteral("上周的练习（改）"));
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(rtfText(file(QStringLiteral("old.rtf"))), QStringLiteral("上周的练习（改）"));

  // A generator replaces the box: cancelling the dialog now leaves the opened file as it was.
  cmds.replaceGenerated(QStringLiteral("口算下面各题"));
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(rtfText(file(QStringLiteral("old.rtf"))), QStringLiteral("上周的练习（改）"));
  EXPECT_EQ(box.caption(), QFileInfo(file(QStringLiteral("old.rtf"))).fileName());

  // Saved under a new name, the generators' document is then saved there without asking again
  // until a generator replaces it once more.
  common.asked.clear();
  common.saveAnswers.push_back(file(QStringLiteral("new.rtf")));
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(box.caption(), QFileInfo(file(QStringLiteral("new.rtf"))).fileName());
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(rtfText(file(QStringLiteral("new.rtf"))), QStringLiteral("口算下面各题"));
  EXPECT_EQ(rtfText(file(QStringLiteral("old.rtf"))), QStringLiteral("上周的练习（改）"));
}

// A section added where the opened sheet ends keeps the window on that file: the sheet is all
// still there, so 保存文件 writes it back, addition included; the addition is a change not yet saved.
TEST_F(DocumentCommandsTest, ASectionAddedToAnOpenedFileIsSavedBackWithIt) {
  saveFile(file(QStringLiteral("week1.rtf")), cls::Exercise, QStringLiteral("整数出题自动化"), QStringLiteral("第一周"));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, file(QStringLiteral("week1.rtf")));
  ASSERT_FALSE(cmds.changed());
  cmds.appendGenerated(QStringLiteral("\n口算下面各题"));
  EXPECT_TRUE(cmds.changed());
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(rtfText(file(QStringLiteral("week1.rtf"))), QStringLiteral("第一周\n口算下面各题"));
  EXPECT_FALSE(cmds.changed());
}

// A section joins the box's end: it runs on from what the generators left, but her note at the end,
// or a picture, keeps a line of its own, and the section takes none of the end's format.
TEST_F(DocumentCommandsTest, ASectionJoinsTheEndOfTheDocumentAsSheLeftIt) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  EXPECT_EQ(cmds.appendGenerated(QStringLiteral("口算")), 0);
  cmds.appendGenerated(QStringLiteral("：1+1＝\n"));
  cmds.appendGenerated(QStringLiteral("笔算"));
  EXPECT_EQ(box.text(), QStringLiteral("口算：1+1＝\n笔算"));

  QTextCursor end(&box.document());
  end.movePosition(QTextCursor::End);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  end.insertText(QStringLiteral(" 她的批注"), bold);
  const int from = cmds.appendGenerated(QStringLiteral("解方程"));
  EXPECT_EQ(box.text(), QStringLiteral("口算：1+1＝\n笔算 她的批注\n解方程"));
  EXPECT_EQ(from, box.text().indexOf(QStringLiteral("解方程")));
  QTextCursor added(&box.document());
  added.movePosition(QTextCursor::End);
  EXPECT_NE(added.charFormat().fontWeight(), QFont::Bold);
}

// Before a generator replaces the box: a new sheet asks whenever the box holds what no file holds;
// the key of the sheet asks only once the sheet was changed after it was made.
TEST_F(DocumentCommandsTest, AReplacingGeneratorAsksOnlyWhereUnsavedWorkWouldGo) {
  struct Case {
    const char* what;
    BoxReplacement replacement;
    bool editedAfter;  // the user typed into the generated sheet
    bool asks;
  };
  const Case cases[] = {
      {"new sheet over a generated sheet", BoxReplacement::NewSheet, false, true},
      {"new sheet over an edited sheet", BoxReplacement::NewSheet, true, true},
      {"key of the untouched sheet", BoxReplacement::Key, false, false},
      {"key of an edited sheet", BoxReplacement::Key, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBox box(cls::QuickCalc, QStringLiteral("整数速算出题自动化"));
    DocumentCommands cmds(box);
    cmds.replaceGenerated(QStringLiteral("速算下面各题："));
    if (c.editedAfter) {
      QTextCursor end(&box.document());
      end.movePosition(QTextCursor::End);
      end.insertText(QStringLiteral("答"));
    }
    dlg.prompts.clear();
    dlg.saveAnswers = {SaveAnswer::Cancel};
    EXPECT_EQ(cmds.mayReplace(c.replacement, ports), !c.asks);
    EXPECT_EQ(dlg.prompts.size(), c.asks ? 1 : 0);
    dlg.saveAnswers = {SaveAnswer::Discard};
    EXPECT_TRUE(cmds.mayReplace(c.replacement, ports));
  }
  // Nothing changed (an empty new window, or a sheet just saved): no question.
  FakeBox box(cls::QuickCalc, QStringLiteral("整数速算出题自动化"));
  DocumentCommands cmds(box);
  dlg.prompts.clear();
  EXPECT_TRUE(cmds.mayReplace(BoxReplacement::NewSheet, ports));
  cmds.replaceGenerated(QStringLiteral("速算下面各题："));
  common.saveAnswers = {file(QStringLiteral("速算.rtf"))};
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(cmds.mayReplace(BoxReplacement::NewSheet, ports));
  EXPECT_TRUE(dlg.prompts.isEmpty());
}

// A sheet saved from the window, then 计算: the key replaces the sheet in the box, and 保存文件
// must not put it over the sheet's file without asking, in each of the four windows.
TEST_F(DocumentCommandsTest, TheKeyNeverGoesOverASavedSheetWithoutTheDialog) {
  for (const auto& [cls, title] : {std::pair{cls::Exercise, QStringLiteral("整数出题自动化")},
                                   std::pair{cls::QuickCalc, QStringLiteral("整数速算出题自动化")},
                                   std::pair{cls::Paper, QStringLiteral("整数试卷出题自动化")},
                                   std::pair{cls::FractionPaper, QStringLiteral("分数试卷出题自动化")}}) {
    SCOPED_TRACE(cls.toStdString());
    const QString sheet = file(cls + QStringLiteral("速算一.rtf"));
    const QString key = file(cls + QStringLiteral("答案.rtf"));
    FakeBox box(cls, title);
    DocumentCommands cmds(box);
    cmds.replaceGenerated(QStringLiteral("1＋2＝"));
    common.asked.clear();
    common.saveAnswers = {sheet};
    cmds.wdyw_Click(ports);
    ASSERT_EQ(box.caption(), QFileInfo(sheet).fileName());

    cmds.replaceGenerated(QStringLiteral("参考答案\n1＋2＝3"));
    common.asked.clear();
    cmds.wdyw_Click(ports);  // cancelled
    EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
    EXPECT_EQ(rtfText(sheet), QStringLiteral("1＋2＝"));
    EXPECT_EQ(box.caption(), QFileInfo(sheet).fileName());

    common.saveAnswers = {key};
    cmds.wdyw_Click(ports);
    EXPECT_EQ(rtfText(key), QStringLiteral("参考答案\n1＋2＝3"));
    EXPECT_EQ(rtfText(sheet), QStringLiteral("1＋2＝"));
    EXPECT_EQ(box.caption(), QFileInfo(key).fileName());
  }
}

// Closing or ending with unsaved work: a question for a changed document only; 取消 keeps it,
// 不保存 lets it go, 保存 lets it go only once it is in a file.
TEST_F(DocumentCommandsTest, UnsavedWorkIsAskedAboutBeforeItGoes) {
  struct Case {
    const char* what;
    bool generated;            // a generator's document stands in the box
    std::optional<SaveAnswer> answer;  // nothing: no question expected
    QString saveAs;            // answer to the save dialog ("" cancels it)
    bool mayGo;
  };
  const QString target = file(QStringLiteral("保存.rtf"));
  const Case cases[] = {
      {"empty new window", false, std::nullopt, {}, true},
      {"cancel", true, SaveAnswer::Cancel, {}, false},
      {"discard", true, SaveAnswer::Discard, {}, true},
      {"save", true, SaveAnswer::Save, target, true},
      {"save, dialog cancelled", true, SaveAnswer::Save, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(target);
    FakeBox box(cls::QuickCalc, QStringLiteral("整数速算出题自动化"));
    DocumentCommands cmds(box);
    if (c.generated) {
      cmds.replaceGenerated(QStringLiteral("口算下面各题"));
    }
    dlg.prompts.clear();
    dlg.saveAnswers.clear();
    if (c.answer) dlg.saveAnswers.push_back(*c.answer);
    common.asked.clear();
    common.saveAnswers = {c.saveAs};
    EXPECT_EQ(cmds.mayClose(ports), c.mayGo);
    EXPECT_EQ(dlg.prompts, c.answer ? QStringList{QStringLiteral("是否保存对整数速算出题自动化的修改？")} : QStringList());
    EXPECT_EQ(common.asked, c.answer == SaveAnswer::Save ? QStringList{QStringLiteral("save")} : QStringList());
    EXPECT_EQ(QFile::exists(target), c.answer == SaveAnswer::Save && !c.saveAs.isEmpty());
    EXPECT_EQ(box.text(), c.generated ? QStringLiteral("口算下面各题") : QString());
    // A saved document counts as unchanged; one kept by 取消 is still changed.
    if (c.answer == SaveAnswer::Save && c.mayGo) {
      EXPECT_EQ(rtfText(target), QStringLiteral("口算下面各题"));
      EXPECT_FALSE(cmds.changed());
    }
    if (c.answer == SaveAnswer::Cancel) {
      EXPECT_TRUE(cmds.changed());
    }
  }
}

// A document opened from a file is unchanged until it is edited; an edit, or a font change, is a
// change, and saving it makes the document unchanged again.  The question names the file.
TEST_F(DocumentCommandsTest, OpenedDocumentIsChangedByEditsUntilSaved) {
  const QString path = file(QStringLiteral("周一.rtf"));
  saveFile(path, cls::Paper, QStringLiteral("整数试卷出题自动化"), QStringLiteral("一、口算"));
  FakeBox box(cls::Paper, QStringLiteral("整数试卷出题自动化"));
  DocumentCommands cmds(box);
  common.openAnswers = {path};
  cmds.rgyw_Click(ports);
  ASSERT_EQ(box.caption(), QFileInfo(path).fileName());
  dlg.prompts.clear();
  EXPECT_TRUE(cmds.mayClose(ports));
  EXPECT_TRUE(dlg.prompts.isEmpty());

  QTextCursor c = box.textCursor();
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral("题"));
  EXPECT_TRUE(cmds.changed());
  EXPECT_FALSE(cmds.mayClose(ports));  // no answer scripted: 取消
  EXPECT_EQ(dlg.prompts, QStringList{QStringLiteral("是否保存对周一.rtf的修改？")});

  cmds.wdyw_Click(ports);
  EXPECT_FALSE(cmds.changed());
  EXPECT_EQ(rtfText(path), QStringLiteral("一、口算题"));

  box.select(0, 2);
  common.fontAnswer = QFont(QStringLiteral("Noto Serif CJK SC"), 20);
  cmds.pbws_Click(ports);
  EXPECT_TRUE(cmds.changed());
}

// 打开文件 puts the file in place of the document: a changed one is asked about first, as at
// closing.  取消 keeps it (no file dialog), 保存 saves it first, 不保存 lets it go.
void appendTyped(FakeBox& box, const QString& text) {
  QTextCursor c = box.textCursor();
  c.movePosition(QTextCursor::End);
  c.insertText(text);
}

TEST_F(DocumentCommandsTest, OpeningOverAChangedDocumentAsksFirst) {
  const QString other = file(QStringLiteral("上周.rtf"));
  saveFile(other, cls::QuickCalc, QStringLiteral("整数速算出题自动化"), QStringLiteral("上周的练习"));
  FakeBox box(cls::QuickCalc, QStringLiteral("整数速算出题自动化"));
  DocumentCommands cmds(box);
  cmds.replaceGenerated(QStringLiteral("今天的练习"));

  common.asked.clear();
  dlg.saveAnswers = {SaveAnswer::Cancel};
  common.openAnswers = {other};
  cmds.rgyw_Click(ports);
  EXPECT_EQ(dlg.prompts, QStringList{QStringLiteral("是否保存对整数速算出题自动化的修改？")});
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(box.text(), QStringLiteral("今天的练习"));
  EXPECT_EQ(box.caption(), QStringLiteral("整数速算出题自动化"));
  EXPECT_TRUE(cmds.changed());

  // 保存: the save dialog, the file written, then the open dialog.
  const QString today = file(QStringLiteral("今天.rtf"));
  dlg.saveAnswers = {SaveAnswer::Save};
  common.saveAnswers = {today};
  cmds.rgyw_Click(ports);
  EXPECT_EQ(common.asked, (QStringList{QStringLiteral("save"), QStringLiteral("open")}));
  EXPECT_EQ(rtfText(today), QStringLiteral("今天的练习"));
  EXPECT_EQ(box.text(), QStringLiteral("上周的练习"));
  EXPECT_EQ(box.caption(), QFileInfo(other).fileName());

  // 不保存: the edit is let go.
  appendTyped(box, QStringLiteral("！"));
  dlg.prompts.clear();
  dlg.saveAnswers = {SaveAnswer::Discard};
  common.openAnswers = {today};
  cmds.rgyw_Click(ports);
  EXPECT_EQ(dlg.prompts, QStringList{QStringLiteral("是否保存对上周.rtf的修改？")});
  EXPECT_EQ(box.text(), QStringLiteral("今天的练习"));
  EXPECT_EQ(rtfText(other), QStringLiteral("上周的练习"));

  // An unchanged document is not asked about.
  dlg.prompts.clear();
  common.openAnswers = {other};
  cmds.rgyw_Click(ports);
  EXPECT_TRUE(dlg.prompts.isEmpty());
  EXPECT_EQ(box.text(), QStringLiteral("上周的练习"));
}

}  // namespace
}  // namespace kv
