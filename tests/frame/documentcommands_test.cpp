// The 文件 commands of the four document windows: new windows and their captions, 保存文件 and
// 打开文件 by caption, 打印文件, 退出, and the 文件 and 编辑 menus.
#include "frame/documentcommandstest.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::DocumentCommandsTest;
using test::FakeBox;
using test::fileBytes;
using test::rtfText;

// Tests the 文件 commands of the document windows through the DocumentCommandsTest fixture. Each
// test builds a FakeBox of one class with one caption, then either runs a control name through
// run() or calls a handler such as wdyw_Click directly. It then checks the box, the scripted
// common dialog (common), the message dialog (dlg), the window log (windows) and the windows the
// maker made. Dialog answers are queued in common.saveAnswers or common.openAnswers before the
// command runs. When nothing is queued, the dialog is taken as cancelled. SetUp resets
// newDocCount, so new-window numbering starts at one in every test.
TEST_F(DocumentCommandsTest, NewWindowsShareOneCounterAcrossClasses) {
  FakeBox paper(cls::Paper, QStringLiteral("整数试卷出题自动化"));
  FakeBox quick(cls::QuickCalc, QStringLiteral("整数速算出题自动化"));
  paper.setText(QStringLiteral("试卷"));
  // Three 新建文件 runs from the paper box and one from the quick box give the numbers 1, 2, 3 and
  // then 4. The number comes from one shared counter, not one counter per class. The quick box's
  // window gets "中国Tallyvo4" whatever the source caption was.
  for (int i = 0; i < 3; ++i) run(paper, QStringLiteral("uvyw"));
  run(quick, QStringLiteral("uvyw"));
  QStringList captions;
  for (const auto& w : maker.made) {
    captions << w->caption();
    EXPECT_TRUE(w->shown);
    EXPECT_TRUE(w->text().isEmpty());
  }
  EXPECT_EQ(captions, (QStringList{QStringLiteral("试卷出题自动化1"), QStringLiteral("试卷出题自动化2"),
                                   QStringLiteral("试卷出题自动化3"), QStringLiteral("中国Tallyvo4")}));
  // Making new windows leaves the source box's caption and text unchanged.
  EXPECT_EQ(paper.caption(), QStringLiteral("整数试卷出题自动化"));
  EXPECT_EQ(paper.text(), QStringLiteral("试卷"));
  EXPECT_EQ(newDocCount(), 4);
}

TEST_F(DocumentCommandsTest, UnsavedTitleTestByClass) {
  struct Case {
    QString cls, mode, caption;
    bool holds;
  };
  // The Exercise cases depend on numberMode. In 小数 mode "整数出题自动化" fails and "小数出题自动化1" holds. With
  // an empty mode, "整数、小数出题自动化" fails. A trailing number, as in "整数出题自动化3", still counts as a
  // title, while a path such as "/home/a/分数.rtf" does not.
  const Case cases[] = {
      {cls::Exercise, QStringLiteral("整数"), QStringLiteral("整数出题自动化"), true},
      {cls::Exercise, QStringLiteral("整数"), QStringLiteral("整数出题自动化3"), true},
      {cls::Exercise, QStringLiteral("小数"), QStringLiteral("整数出题自动化"), false},
      {cls::Exercise, QStringLiteral("小数"), QStringLiteral("小数出题自动化1"), true},
      {cls::Exercise, QString(), QStringLiteral("整数、小数出题自动化"), false},
      {cls::QuickCalc, QString(), QStringLiteral("小数速算出题自动化"), true},
      {cls::QuickCalc, QString(), QStringLiteral("中国Tallyvo4"), false},
      {cls::Paper, QString(), QStringLiteral("试卷出题自动化2"), true},
      {cls::Paper, QString(), QStringLiteral("整数试卷出题自动化"), true},
      {cls::FractionPaper, QString(), QStringLiteral("分数试卷出题自动化"), true},
      {cls::FractionPaper, QString(), QStringLiteral("/home/a/分数.rtf"), false},
  };
  for (const Case& c : cases) {
    // numberMode is global state, so it is set again before every case.
    numberMode() = c.mode;
    EXPECT_EQ(unsavedTitleTest(c.cls, c.caption), c.holds) << c.cls.toStdString() << " " << c.caption.toStdString();
  }
}

TEST_F(DocumentCommandsTest, FirstSaveAsksForANameLaterSavesDoNot) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("口算下面各题\n20×30＝"));
  DocumentCommands cmds(box);
  // The save dialog's answer is queued before the click, so the dialog returns a.txt.
  common.saveAnswers.push_back(file(QStringLiteral("a.txt")));
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(common.filters.front(), kDocumentFilter);
  EXPECT_EQ(box.caption(), QFileInfo(file(QStringLiteral("a.txt"))).fileName());
  // Rich text also under a .txt name.
  EXPECT_EQ(rtfText(file(QStringLiteral("a.txt"))), QStringLiteral("口算下面各题\n20×30＝"));

  box.setText(QStringLiteral("改过的"));
  // After the first save the caption is the file name, so this save writes in place: asked stays
  // at one entry.
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked.size(), 1);
  EXPECT_EQ(rtfText(file(QStringLiteral("a.txt"))), QStringLiteral("改过的"));
}

TEST_F(DocumentCommandsTest, CancelledSaveWritesNothing) {
  FakeBox box(cls::Paper, QStringLiteral("整数试卷出题自动化"));
  box.setText(QStringLiteral("x"));
  run(box, QStringLiteral("wdyw"));
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(box.caption(), QStringLiteral("整数试卷出题自动化"));
  // An empty temporary folder shows that the cancelled save wrote no file at all.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(DocumentCommandsTest, ATitleIsNeverTakenForAFileName) {
  // The title test fails for these captions, yet they are titles, not paths.
  const QString cwd = QDir::currentPath();
  // The working folder is switched to the temporary one. If a caption were taken as a relative
  // file name, the file would land there and the check at the end would catch it.
  QDir::setCurrent(dir.path());
  // In 小数 mode both captions fail the title test, as in the table above.
  numberMode() = QStringLiteral("小数");
  for (auto [cls, caption] : {std::pair{cls::QuickCalc, QStringLiteral("中国Tallyvo4")},
                              std::pair{cls::Exercise, QStringLiteral("整数出题自动化")}}) {
    FakeBox box(cls, caption);
    box.setText(QStringLiteral("x"));
    // asked is cleared for each case, so each run must ask exactly once.
    common.asked.clear();
    run(box, QStringLiteral("wdyw"));
    EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")}) << caption.toStdString();
    EXPECT_EQ(box.caption(), caption);
  }
  // The working folder is restored before the check so that later tests run where they started.
  QDir::setCurrent(cwd);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(DocumentCommandsTest, FailedSaveKeepsTheCaption) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("x"));
  // The folder does not exist, so the write fails. The test expects one 无法保存文件 message and an
  // unchanged caption.
  common.saveAnswers.push_back(file(QStringLiteral("no/such/folder/a.rtf")));
  run(box, QStringLiteral("wdyw"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("无法保存文件")));
  EXPECT_EQ(box.caption(), QStringLiteral("整数出题自动化"));
}

TEST_F(DocumentCommandsTest, OpenLoadsIntoThisBoxAndSaveThenWritesThere) {
  FakeBox source(cls::Exercise, QStringLiteral("整数出题自动化"));
  source.setText(QStringLiteral("参考答案\n600×20＝12000"));
  common.saveAnswers.push_back(file(QStringLiteral("k.rtf")));
  run(source, QStringLiteral("wdyw"));

  FakeBox other(cls::Paper, QStringLiteral("试卷出题自动化1"));
  DocumentCommands cmds(other);
  // The file is opened into a different box from the one that saved it. The source box's text must
  // stay as it was.
  open(cmds, file(QStringLiteral("k.rtf")));
  EXPECT_EQ(other.text(), QStringLiteral("参考答案\n600×20＝12000"));
  EXPECT_EQ(other.caption(), QFileInfo(file(QStringLiteral("k.rtf"))).fileName());
  EXPECT_EQ(source.text(), QStringLiteral("参考答案\n600×20＝12000"));

  other.setText(QStringLiteral("新"));
  common.asked.clear();
  // Opening made the caption the file name, so this save writes k.rtf without asking for a name.
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(rtfText(file(QStringLiteral("k.rtf"))), QStringLiteral("新"));
}

TEST_F(DocumentCommandsTest, FailedOpenKeepsBoxAndCaption) {
  {
    // plain.txt is not rich text, and missing.rtf does not exist. Both opens must fail with
    // 无法打开文件.
    QFile f(file(QStringLiteral("plain.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("20×30＝600\r\n");
  }
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("原来的"));
  box.document().setModified(false);  // nothing to ask about before opening
  for (const QString& name : {file(QStringLiteral("plain.txt")), file(QStringLiteral("missing.rtf"))}) {
    common.openAnswers.push_back(name);
    run(box, QStringLiteral("rgyw"));
  }
  ASSERT_EQ(dlg.messages.size(), 2);
  for (const QString& m : dlg.messages) EXPECT_TRUE(m.startsWith(QStringLiteral("无法打开文件")));
  EXPECT_EQ(box.text(), QStringLiteral("原来的"));
  EXPECT_EQ(box.caption(), QStringLiteral("整数出题自动化"));
  // No open answer is queued, so the dialog is cancelled and no message is added.
  run(box, QStringLiteral("rgyw"));  // cancelled
  EXPECT_EQ(dlg.messages.size(), 2);
}

TEST_F(DocumentCommandsTest, PrintsTheSelectionOrTheWholeDocument) {
  FakeBox box(cls::QuickCalc, QStringLiteral("中国Tallyvo"));
  box.setText(QStringLiteral("第一行\n第二行"));
  run(box, QStringLiteral("rqyw"));
  // select(1, 5) covers positions 1 to 4 of 第0 一1 行2 \n3 第4, so the printed text is "一行\n第".
  box.select(1, 5);
  run(box, QStringLiteral("rqyw"));
  // The print dialog is refused, so the third run prints nothing but is still offered the
  // selection.
  common.printAccepted = false;
  run(box, QStringLiteral("rqyw"));
  EXPECT_EQ(common.printed, (QStringList{QStringLiteral("第一行\n第二行"), QStringLiteral("一行\n第")}));
  EXPECT_EQ(common.selectionOfferedLog, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(box.text(), QStringLiteral("第一行\n第二行"));
}

TEST_F(DocumentCommandsTest, ExitEndsTheProgramExceptInTallyvo) {
  for (auto [cls, quits] : {std::pair{cls::Exercise, true}, std::pair{cls::Paper, true},
                            std::pair{cls::FractionPaper, true}, std::pair{cls::QuickCalc, false}}) {
    // The log is cleared for each class so that each run is judged alone.
    windows.log.clear();
    FakeBox box(cls, QStringLiteral("t"));
    run(box, QStringLiteral("vebm"));
    // Only the QuickCalc window shows MDIForm1 instead of quitting.
    EXPECT_EQ(windows.log, quits ? QStringList{QStringLiteral("quit")} : QStringList{QStringLiteral("show MDIForm1")})
        << cls.toStdString();
  }
}

TEST(DocumentMenus, FileAndEditMenusInOrderAndNewFileFollowsTheMaker) {
  QStringList file, edit;
  for (const MenuNode& n : documentFileMenu().children) file << n.caption + ":" + n.control;
  for (const MenuNode& n : documentEditMenu().children) edit << n.caption + ":" + n.control;
  EXPECT_EQ(documentFileMenu().control, "yywr");
  EXPECT_EQ(documentEditMenu().control, "xylk");
  EXPECT_EQ(file, (QStringList{"新建文件:uvyw", "打开文件:rgyw", "保存文件:wdyw", "打印文件:rqyw", "退出:vebm"}));
  EXPECT_EQ(edit, (QStringList{"拷贝:rfmh", "剪切:ueav", "粘贴:ohmh", "插入对象:rtcq", "字体:pbws"}));
  // Every menu control must name a command that DocumentCommands knows.
  for (const MenuNode& n : documentFileMenu().children) EXPECT_TRUE(DocumentCommands::has(n.control)) << n.control.toStdString();
  for (const MenuNode& n : documentEditMenu().children) EXPECT_TRUE(DocumentCommands::has(n.control)) << n.control.toStdString();

  // OnlyPapers can make only 试卷出题 windows, so 新建文件 is enabled only for that class.
  struct OnlyPapers final : NewWindowPort {
    bool canMake(const QString& cls) const override { return cls == "试卷出题"; }
    DocumentBox* makeWindow(const QString&) override { return nullptr; }
  } maker;
  const MenuNode& newFile = documentFileMenu().children.front();
  EXPECT_TRUE(DocumentCommands::enabled(newFile, "试卷出题", maker));
  EXPECT_FALSE(DocumentCommands::enabled(newFile, "Tallyvo", maker));
  // 打开文件 stays enabled in Tallyvo, where no new window can be made, and so does the 文件 menu
  // itself.
  EXPECT_TRUE(DocumentCommands::enabled(documentFileMenu().children[1], "Tallyvo", maker));
  EXPECT_TRUE(DocumentCommands::enabled(documentFileMenu(), "Tallyvo", maker));
}

}  // namespace
}  // namespace kv
