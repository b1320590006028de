// A teacher's own files from a word processor save in place, their page kept; a file changed on disk
// names who changed it as far as the program knows: another of its windows, or another program.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "document/rtf.h"
#include "support/testdata.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace kv {
namespace {

using test::dataFile;
using test::FakeBox;
using test::fileBytes;
using test::touchLater;
using test::writeFile;

class DocumentOrigin : public test::DocumentFileTest {
protected:
  // Types `text` at the end of the box's document, as the teacher would.
  static void type(FakeBox& box, const QString& text) {
    QTextCursor c(&box.document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
  }
};

// Files LibreOffice made: a title and a numbered list, on an A4 page upright and turned.
TEST_F(DocumentOrigin, ALibreOfficeFileOpensEditsAndSavesInPlaceKeepingItsPage) {
  const std::pair<const char*, RtfPage> cases[] = {
      {"libreoffice_sheet.rtf", RtfPage{11906, 16838, 1417, 1417, 1134, 1134, false}},
      {"libreoffice_landscape.rtf", RtfPage{16838, 11906, 1417, 1417, 1134, 1134, true}},
  };
  for (const auto& [name, page] : cases) {
    const QString path = file(QString::fromLatin1(name));
    ASSERT_TRUE(writeFile(path, dataFile(name)));
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    dlg.messages.clear();
    common.asked.clear();
    open(cmds, path);
    EXPECT_TRUE(dlg.messages.isEmpty()) << name << ' ' << dlg.messages.join(u'|').toStdString();
    EXPECT_TRUE(box.text().startsWith(QStringLiteral("三年级口算练习\n请在下面写出得数。\n1．12+30=")))
        << box.text().toStdString();
    type(box, QStringLiteral("\n4．9×8="));
    cmds.wdyw_Click(ports);
    EXPECT_TRUE(common.asked.filter(QStringLiteral("save")).isEmpty()) << name;  // in place: no name asked
    QTextDocument saved;
    const auto read = readRtf(fileBytes(path), saved);
    ASSERT_TRUE(read) << name;
    EXPECT_FALSE(read->any()) << name;
    EXPECT_TRUE(saved.toPlainText().endsWith(QStringLiteral("3．6×7=\n4．9×8="))) << name;
    EXPECT_EQ(documentPage(saved), page) << name;
  }
}

// LibreOffice's file of a title in a heading style and a bulleted list: it opens as it shows, takes
// another item and saves in place, its list kept.
TEST_F(DocumentOrigin, ALibreOfficeTitleAndListSaveInPlaceKeepingTheList) {
  const QString path = file(QStringLiteral("list.rtf"));
  ASSERT_TRUE(writeFile(path, dataFile("libreoffice_list.rtf")));
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, path);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'|').toStdString();
  EXPECT_EQ(box.text(), QStringLiteral("三年级口算练习\n请在下面写出得数。\n12+30=\n45−18=\n6×7="));
  type(box, QStringLiteral("\n9×8="));
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.filter(QStringLiteral("save")).isEmpty());  // in place: no name asked
  QTextDocument saved;
  const auto read = readRtf(fileBytes(path), saved);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->any()) << rtfLossMessage(*read).toStdString();
  EXPECT_EQ(saved.toPlainText(), QStringLiteral("三年级口算练习\n请在下面写出得数。\n12+30=\n45−18=\n6×7=\n9×8="));
  const QTextList* list = saved.findBlockByNumber(2).textList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
  EXPECT_EQ(list->count(), 4);  // the new item joined the list as the teacher typed it there
  EXPECT_EQ(saved.begin().textList(), nullptr);
  EXPECT_EQ(documentPage(saved), (RtfPage{11906, 16838, 1417, 1417, 1134, 1134, false}));
}

TEST_F(DocumentOrigin, AFileChangedByAnotherWindowSaysSoAndOneChangedByAnotherProgramToo) {
  const QString path = file(QStringLiteral("sheet.rtf"));
  ASSERT_TRUE(writeFile(path, "{\\rtf1 original\\par}"));
  FakeBox first(cls::Exercise, QStringLiteral("整数出题自动化"));
  FakeBox second(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands one(first), two(second);
  open(one, path);
  open(two, path);
  // The second window saves first: the first window's save asks, naming the other window by its
  // title bar, which shows the file's name since its save.
  type(second, QStringLiteral(" second"));
  ASSERT_TRUE(two.save(ports));
  EXPECT_TRUE(dlg.prompts.isEmpty());
  type(first, QStringLiteral(" first"));
  dlg.overwriteAnswers = {OverwriteAnswer::Overwrite};
  ASSERT_TRUE(one.save(ports));
  ASSERT_EQ(dlg.prompts.size(), 1);
  EXPECT_EQ(dlg.prompts[0],
            QStringLiteral("文件sheet.rtf在本窗口打开或保存之后已被本程序的另一个窗口（sheet.rtf）修改过。\n"
                           "覆盖：用本窗口的内容替换它，另一个窗口所做的修改将丢失。\n"
                           "另存为：把本窗口的内容保存为另一个文件，原文件不变。\n"
                           "取消：不保存。"));
  // Another program then writes over what the first window saved: the second window's save names it.
  ASSERT_TRUE(writeFile(path, "{\\rtf1 colleague\\par}"));
  touchLater(path);
  dlg.prompts.clear();
  dlg.overwriteAnswers = {OverwriteAnswer::Cancel};
  EXPECT_FALSE(two.save(ports));
  ASSERT_EQ(dlg.prompts.size(), 1);
  EXPECT_EQ(dlg.prompts[0], changedOnDiskPrompt(QStringLiteral("sheet.rtf")));
  EXPECT_TRUE(dlg.prompts[0].contains(QStringLiteral("已被其他程序修改过")));
  // A window's own saves ask nothing.
  dlg.prompts.clear();
  type(first, QStringLiteral(" again"));
  dlg.overwriteAnswers = {OverwriteAnswer::Overwrite};
  ASSERT_TRUE(one.save(ports));  // asks: the colleague's change
  ASSERT_EQ(dlg.prompts.size(), 1);
  type(first, QStringLiteral(" and again"));
  ASSERT_TRUE(one.save(ports));
  EXPECT_EQ(dlg.prompts.size(), 1);
}

}  // namespace
}  // namespace kv
