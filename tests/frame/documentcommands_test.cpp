#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/fontdialog.h"
#include "document/rtf.h"
#include "support/scripted.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::FakeBox;
using test::fileBytes;

QString rtfText(const QString& path) {
  QTextDocument doc;
  if (!readRtf(fileBytes(path), doc)) return QStringLiteral("<not rtf>");
  return doc.toPlainText();
}

class DocumentCommandsTest : public test::DocumentFileTest {
protected:
  void SetUp() override {
    DocumentFileTest::SetUp();
    newDocCount() = 0;
  }
  bool run(FakeBox& box, const QString& control) {
    DocumentCommands cmds(box);
    return cmds.run(control, ports);
  }
  // Writes `text` to the file `path` through 保存文件 of a window of `cls` captioned `caption`.
  void saveFile(const QString& path, const QString& cls, const QString& caption, const QString& text) {
    FakeBox source(cls, caption);
    source.setText(text);
    common.saveAnswers.push_back(path);
    run(source, QStringLiteral("wdyw"));
  }
};

TEST_F(DocumentCommandsTest, NewWindowsShareOneCounterAcrossClasses) {
  FakeBox paper(cls::Paper, QStringLiteral("整数试卷出题自动化"));
  FakeBox quick(cls::QuickCalc, QStringLiteral("整数速算出题自动化"));
  paper.setText(QStringLiteral("试卷"));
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
  EXPECT_EQ(paper.caption(), QStringLiteral("整数试卷出题自动化"));
  EXPECT_EQ(paper.text(), QStringLiteral("试卷"));
  EXPECT_EQ(newDocCount(), 4);
}

TEST_F(DocumentCommandsTest, UnsavedTitleTestByClass) {
  struct Case {
    QString cls, mode, caption;
    bool holds;
  };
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
    numberMode() = c.mode;
    EXPECT_EQ(unsavedTitleTest(c.cls, c.caption), c.holds) << c.cls.toStdString() << " " << c.caption.toStdString();
  }
}

TEST_F(DocumentCommandsTest, FirstSaveAsksForANameLaterSavesDoNot) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("口算下面各题\n20×30＝"));
  DocumentCommands cmds(box);
  common.saveAnswers.push_back(file(QStringLiteral("a.txt")));
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(common.filters.front(), kDocumentFilter);
  EXPECT_EQ(box.caption(), QFileInfo(file(QStringLiteral("a.txt"))).fileName());
  // Rich text also under a .txt name.
  EXPECT_EQ(rtfText(file(QStringLiteral("a.txt"))), QStringLiteral("口算下面各题\n20×30＝"));

  box.setText(QStringLiteral("改过的"));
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
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(DocumentCommandsTest, ATitleIsNeverTakenForAFileName) {
  // The title test fails for these captions, yet they are titles, not paths.
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(dir.path());
  numberMode() = QStringLiteral("小数");
  for (auto [cls, caption] : {std::pair{cls::QuickCalc, QStringLiteral("中国Tallyvo4")},
                              std::pair{cls::Exercise, QStringLiteral("整数出题自动化")}}) {
    FakeBox box(cls, caption);
    box.setText(QStringLiteral("x"));
    common.asked.clear();
    run(box, QStringLiteral("wdyw"));
    EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")}) << caption.toStdString();
    EXPECT_EQ(box.caption(), caption);
  }
  QDir::setCurrent(cwd);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(DocumentCommandsTest, FailedSaveKeepsTheCaption) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("x"));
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
  common.openAnswers.push_back(file(QStringLiteral("k.rtf")));
  cmds.rgyw_Click(ports);
  EXPECT_EQ(other.text(), QStringLiteral("参考答案\n600×20＝12000"));
  EXPECT_EQ(other.caption(), QFileInfo(file(QStringLiteral("k.rtf"))).fileName());
  EXPECT_EQ(source.text(), QStringLiteral("参考答案\n600×20＝12000"));

  other.setText(QStringLiteral("新"));
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(rtfText(file(QStringLiteral("k.rtf"))), QStringLiteral("新"));
}

TEST_F(DocumentCommandsTest, FailedOpenKeepsBoxAndCaption) {
  {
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
  run(box, QStringLiteral("rgyw"));  // cancelled
  EXPECT_EQ(dlg.messages.size(), 2);
}

TEST_F(DocumentCommandsTest, PrintsTheSelectionOrTheWholeDocument) {
  FakeBox box(cls::QuickCalc, QStringLiteral("中国Tallyvo"));
  box.setText(QStringLiteral("第一行\n第二行"));
  run(box, QStringLiteral("rqyw"));
  box.select(1, 5);
  run(box, QStringLiteral("rqyw"));
  common.printAccepted = false;
  run(box, QStringLiteral("rqyw"));
  EXPECT_EQ(common.printed, (QStringList{QStringLiteral("第一行\n第二行"), QStringLiteral("一行\n第")}));
  EXPECT_EQ(common.selectionOfferedLog, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(box.text(), QStringLiteral("第一行\n第二行"));
}

TEST_F(DocumentCommandsTest, CopyCutAndPaste) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("20×30＝600"));
  box.select(0, 5);
  run(box, QStringLiteral("rfmh"));
  EXPECT_EQ(clip.text(), QStringLiteral("20×30"));
  EXPECT_EQ(box.text(), QStringLiteral("20×30＝600"));

  box.select(6, 9);
  run(box, QStringLiteral("ueav"));
  EXPECT_EQ(clip.text(), QStringLiteral("600"));
  EXPECT_EQ(box.text(), QStringLiteral("20×30＝"));

  box.select(0, 2);
  run(box, QStringLiteral("ohmh"));
  EXPECT_EQ(box.text(), QStringLiteral("600×30＝"));

  // Nothing selected: the clipboard ends empty and cutting changes nothing.
  box.select(3, 3);
  run(box, QStringLiteral("rfmh"));
  EXPECT_EQ(clip.text(), QString());
  run(box, QStringLiteral("ueav"));
  EXPECT_EQ(box.text(), QStringLiteral("600×30＝"));
  // An empty clipboard pastes nothing and leaves the selection in place.
  box.select(0, 3);
  run(box, QStringLiteral("ohmh"));
  EXPECT_EQ(box.text(), QStringLiteral("600×30＝"));
}

TEST_F(DocumentCommandsTest, TheBoxsOwnPasteTakesWhatTheBoxWouldAndIsCheckedAsPasteIs) {
  struct Case {
    const char* what;
    QString html;         // set as HTML when not empty
    QString qrichtext;    // set as the box's own rich text when not empty
    QString text;         // set as plain text when not null
    bool richText;        // whether the box takes rich text
    bool applied;
    QString after;        // the box's text afterwards
    bool bold;            // whether what was pasted (at 1) is bold
  };
  const QString bold = QStringLiteral("<b>四</b>");
  const Case cases[] = {
      {"HTML", bold, {}, {}, true, true, QStringLiteral("一四二三"), true},
      {"the box's own rich text", {}, bold, {}, true, true, QStringLiteral("一四二三"), true},
      {"HTML with its text, rich text refused", bold, {}, QStringLiteral("五"), false, true,
       QStringLiteral("一五二三"), false},
      {"plain text", {}, {}, QStringLiteral("六七"), true, true, QStringLiteral("一六七二三"), false},
      {"nothing the box takes", {}, {}, {}, true, false, QStringLiteral("一二三"), false},
  };
  for (const Case& c : cases) {
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    box.setText(QStringLiteral("一二三"));
    box.select(1, 1);
    QMimeData source;
    if (!c.html.isEmpty()) source.setHtml(c.html);
    if (!c.qrichtext.isEmpty()) source.setData(QStringLiteral("application/x-qrichtext"), c.qrichtext.toUtf8());
    if (!c.text.isNull()) source.setText(c.text);
    if (source.formats().isEmpty()) source.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    DocumentCommands cmds(box);
    EXPECT_EQ(cmds.insertMimeData(source, c.richText, ports), c.applied) << c.what;
    EXPECT_EQ(box.text(), c.after) << c.what;
    QTextCursor pasted(&box.document());
    pasted.setPosition(2);
    EXPECT_EQ(pasted.charFormat().fontWeight() >= QFont::Bold, c.bold) << c.what;
    EXPECT_TRUE(dlg.messages.isEmpty()) << c.what;
  }

  // A long text after a character in a very large type is refused, the document unchanged.
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  box.setText(QStringLiteral("一二三"));
  box.select(2, 3);
  QTextCursor last = box.textCursor();
  QTextCharFormat large;
  large.setFontPointSize(400);
  last.mergeCharFormat(large);
  box.select(3, 3);
  QString longText;
  for (int i = 0; i < 20000; ++i) longText += QChar(u'一' + i % 500);
  QMimeData source;
  source.setText(longText);
  DocumentCommands cmds(box);
  EXPECT_FALSE(cmds.insertMimeData(source, true, ports));
  EXPECT_EQ(dlg.messages,
            QStringList{QStringLiteral("无法粘贴：这样改动后，文档排版会超过约 5400 页，窗口无法显示。文档没有改动。")});
  EXPECT_EQ(box.text(), QStringLiteral("一二三"));
}

TEST_F(DocumentCommandsTest, FontPresetFromSelectionAndAppliedToIt) {
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  box.setText(QStringLiteral("一二三四"));
  run(box, QStringLiteral("pbws"));
  EXPECT_TRUE(common.asked.isEmpty());  // nothing selected: no dialog

  box.select(1, 3);
  QFont chosen(QStringLiteral("Noto Serif CJK SC"), 20);
  chosen.setBold(true);
  chosen.setStrikeOut(true);
  common.fontAnswer = chosen;
  run(box, QStringLiteral("pbws"));
  ASSERT_EQ(common.fontPresets.size(), 1u);
  EXPECT_EQ(common.fontPresets[0].family(), QStringLiteral("Noto Sans Mono CJK SC"));
  EXPECT_DOUBLE_EQ(common.fontPresets[0].pointSizeF(), 12.0);

  auto formatAt = [&box](int pos) {
    QTextCursor c(&box.document());
    c.setPosition(pos + 1);
    return c.charFormat();
  };
  EXPECT_EQ(formatAt(1).fontWeight(), QFont::Bold);
  EXPECT_TRUE(formatAt(2).fontStrikeOut());
  EXPECT_DOUBLE_EQ(formatAt(2).fontPointSize(), 20.0);
  EXPECT_EQ(formatAt(2).font().family(), QStringLiteral("Noto Serif CJK SC"));
  EXPECT_NE(formatAt(0).fontWeight(), QFont::Bold);
  EXPECT_NE(formatAt(3).fontWeight(), QFont::Bold);

  common.fontAnswer.reset();  // cancelled
  box.select(0, 1);
  run(box, QStringLiteral("pbws"));
  EXPECT_NE(formatAt(0).fontWeight(), QFont::Bold);
}

// 字体 on the program's own font dialog, 确定 pressed without a change: a regular selection
// stays regular and a bold one bold, in the same face and size.
TEST_F(DocumentCommandsTest, FontDialogOkAloneChangesNothing) {
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  box.setText(QStringLiteral("一二三四"));
  {
    QTextCursor bold(&box.document());
    bold.setPosition(2);
    bold.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(f);
  }
  auto formatAt = [&box](int pos) {
    QTextCursor c(&box.document());
    c.setPosition(pos + 1);
    return c.charFormat().font().resolve(box.document().defaultFont());
  };
  QtCommonDialog qtDialog;
  DocumentPorts real{dlg, qtDialog, clip, windows, maker};
  for (const int from : {0, 2}) {
    const QFont before = formatAt(from);
    box.select(from, 2);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<FontDialog*>(QApplication::activeModalWidget())) d->accept();
    });
    answer.start(10);
    DocumentCommands(box).run(QStringLiteral("pbws"), real);
    for (const int pos : {from, from + 1}) {
      const QFont after = formatAt(pos);
      EXPECT_EQ(after.bold(), from == 2) << pos;
      EXPECT_EQ(after.weight(), before.weight()) << pos;
      EXPECT_EQ(after.italic(), before.italic()) << pos;
      EXPECT_EQ(after.family(), before.family()) << pos;
      EXPECT_EQ(after.pointSizeF(), before.pointSizeF()) << pos;
    }
  }
}

TEST_F(DocumentCommandsTest, InsertPictureOrSayWhyNot) {
  QImage img(5, 4, QImage::Format_RGB32);
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(file(QStringLiteral("p.bmp")), "BMP"));
  {
    QFile f(file(QStringLiteral("bad.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("图"));
  box.select(1, 1);
  common.openAnswers = {file(QStringLiteral("gone.bmp")), file(QStringLiteral("bad.bmp")), file(QStringLiteral("p.bmp"))};
  // A file that is not there is said to be missing, not to hold no picture.
  run(box, QStringLiteral("rtcq"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法插入图片：") + file(QStringLiteral("gone.bmp")) +
                                 QStringLiteral("\n文件或它所在的文件夹不存在。"));
  dlg.messages.clear();
  run(box, QStringLiteral("rtcq"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法插入图片：") + file(QStringLiteral("bad.bmp")) +
                                 QStringLiteral("\n这个文件不是可以读取的图片。"));
  EXPECT_EQ(box.text(), QStringLiteral("图"));
  // Every picture kind first, so that a photo is listed; the bitmap and metafile kinds after it.
  EXPECT_TRUE(common.filters[0].startsWith(QStringLiteral("图片文件|")));
  EXPECT_TRUE(common.filters[0].endsWith(QStringLiteral("|BMP文件(*.bmp)|*.bmp|WMF文件(*.wmf)|*.wmf")));

  run(box, QStringLiteral("rtcq"));
  EXPECT_EQ(box.text(), QStringLiteral("图") + QChar(QChar::ObjectReplacementCharacter));
  // The picture goes into the saved file.
  common.saveAnswers.push_back(file(QStringLiteral("pic.rtf")));
  run(box, QStringLiteral("wdyw"));
  EXPECT_TRUE(fileBytes(file(QStringLiteral("pic.rtf"))).contains("\\pngblip"));
}

TEST_F(DocumentCommandsTest, ExitEndsTheProgramExceptInTallyvo) {
  for (auto [cls, quits] : {std::pair{cls::Exercise, true}, std::pair{cls::Paper, true},
                            std::pair{cls::FractionPaper, true}, std::pair{cls::QuickCalc, false}}) {
    windows.log.clear();
    FakeBox box(cls, QStringLiteral("t"));
    run(box, QStringLiteral("vebm"));
    EXPECT_EQ(windows.log, quits ? QStringList{QStringLiteral("quit")} : QStringList{QStringLiteral("show MDIForm1")})
        << cls.toStdString();
  }
}

}  // namespace
}  // namespace kv

namespace kv {
TEST(DocumentMenus, FileAndEditMenusInOrderAndNewFileFollowsTheMaker) {
  QStringList file, edit;
  for (const MenuNode& n : documentFileMenu().children) file << n.caption + ":" + n.control;
  for (const MenuNode& n : documentEditMenu().children) edit << n.caption + ":" + n.control;
  EXPECT_EQ(documentFileMenu().control, "yywr");
  EXPECT_EQ(documentEditMenu().control, "xylk");
  EXPECT_EQ(file, (QStringList{"新建文件:uvyw", "打开文件:rgyw", "保存文件:wdyw", "打印文件:rqyw", "退出:vebm"}));
  EXPECT_EQ(edit, (QStringList{"拷贝:rfmh", "剪切:ueav", "粘贴:ohmh", "插入对象:rtcq", "字体:pbws"}));
  for (const MenuNode& n : documentFileMenu().children) EXPECT_TRUE(DocumentCommands::has(n.control)) << n.control.toStdString();
  for (const MenuNode& n : documentEditMenu().children) EXPECT_TRUE(DocumentCommands::has(n.control)) << n.control.toStdString();

  struct OnlyPapers final : NewWindowPort {
    bool canMake(const QString& cls) const override { return cls == "试卷出题"; }
    DocumentBox* makeWindow(const QString&) override { return nullptr; }
  } maker;
  const MenuNode& newFile = documentFileMenu().children.front();
  EXPECT_TRUE(DocumentCommands::enabled(newFile, "试卷出题", maker));
  EXPECT_FALSE(DocumentCommands::enabled(newFile, "Tallyvo", maker));
  EXPECT_TRUE(DocumentCommands::enabled(documentFileMenu().children[1], "Tallyvo", maker));
  EXPECT_TRUE(DocumentCommands::enabled(documentFileMenu(), "Tallyvo", maker));
}

}  // namespace kv

namespace kv {
namespace {

// A teacher opens last week's sheet, then makes new problems: the box now shows the generators'
// document, and saving must not silently replace the sheet she opened.
TEST_F(DocumentCommandsTest, AGeneratorDocumentNeverGoesOverAnOpenedFileWithoutTheDialog) {
  saveFile(file(QStringLiteral("old.rtf")), cls::Exercise, QStringLiteral("整数出题自动化"), QStringLiteral("上周的练习"));

  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  common.openAnswers.push_back(file(QStringLiteral("old.rtf")));
  cmds.rgyw_Click(ports);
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
  common.openAnswers.push_back(file(QStringLiteral("week1.rtf")));
  cmds.rgyw_Click(ports);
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
