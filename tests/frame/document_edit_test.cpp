// The 编辑 commands of the document windows: 拷贝, 剪切 and 粘贴 (the box's own paste too), 字体
// and 插入对象.
#include "frame/documentcommandstest.h"
#include "document/cellcolumns.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/fontdialog.h"
#include "support/scripted.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QMimeData>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::DocumentCommandsTest;
using test::FakeBox;
using test::fileBytes;
using test::rtfText;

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

// A copy of a paragraph that stands in rows, pasted as text (粘贴) or through the box's own paste, stands
// in rows like the paragraph it was copied from; other text pasted beside it flows.
TEST_F(DocumentCommandsTest, APastedCopyOfRowsStandsInRowsLikeItsOriginal) {
  const QString row = QStringLiteral("20×30＝    40×50＝    ");
  for (const bool menu : {true, false}) {
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    box.setText(QStringLiteral("口算\n") + row);
    setBlockRows(box.document().findBlockByNumber(1), 2);
    const QString pasted = QStringLiteral("\n") + row + QStringLiteral("\n另外一行");
    const int end = box.document().characterCount() - 1;
    box.select(end, end);
    if (menu) {
      clip.setText(pasted);
      run(box, QStringLiteral("ohmh"));
    } else {
      QMimeData source;
      source.setText(pasted);
      ASSERT_TRUE(DocumentCommands(box).insertMimeData(source, true, ports));
    }
    ASSERT_EQ(box.document().blockCount(), 4) << menu;
    EXPECT_EQ(box.document().findBlockByNumber(2).text(), row) << menu;
    EXPECT_EQ(blockRows(box.document().findBlockByNumber(2)), 2) << menu;
    EXPECT_EQ(blockRows(box.document().findBlockByNumber(3)), 0) << menu;
    EXPECT_EQ(blockRows(box.document().findBlockByNumber(0)), 0) << menu;
  }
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
    if (source.formats().isEmpty()) source.setData(QStringLiteral("application/octet-stream"), QByteArray("\x89PNG"));
    DocumentCommands cmds(box);
    EXPECT_EQ(cmds.insertMimeData(source, c.richText, ports), c.applied) << c.what;
    EXPECT_EQ(box.text(), c.after) << c.what;
    QTextCursor pasted(&box.document());
    pasted.setPosition(2);
    EXPECT_EQ(pasted.charFormat().fontWeight() >= QFont::Bold, c.bold) << c.what;
    // What offers no form the box takes is said, not passed over in silence.
    EXPECT_EQ(dlg.messages.size(), c.applied ? 0 : 1) << c.what;
    dlg.messages.clear();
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

}  // namespace
}  // namespace kv
