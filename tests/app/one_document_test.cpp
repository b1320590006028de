// One document per window, through the real menus: what the teacher typed, inserted or opened
// stays when the exercise window adds a section (and is in the saved file); a document let go
// with 不保存, and a new one, start from nothing; the 整数 and 小数 windows never share sections;
// and a new sheet or paper asks before it takes the place of a changed box, 取消 keeping it.
#include "app/programtest.h"
#include "frame/docdoubles.h"
#include "platform/appstate.h"
#include "document/rtf.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::trigger;

const QString kOral = QStringLiteral("口算下面各题");
const QString kWritten = QStringLiteral("笔算下面各题");

QTextEdit* boxOf(QWidget* w) { return w ? w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1")) : nullptr; }

// The teacher clicks at the end of the document and types `text` key by key.
void typeAtEnd(QTextEdit* box, const QString& text) {
  QTextCursor c = box->textCursor();
  c.movePosition(QTextCursor::End);
  box->setTextCursor(c);
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, ch == u'\n' ? Qt::Key_Return : 0, Qt::NoModifier,
                    ch == u'\n' ? QStringLiteral("\r") : QString(ch));
    QApplication::sendEvent(box, &press);
  }
}

using test::pictures;

class OneDocument : public test::ProgramTest {
protected:
  OneDocument() : ProgramTest({cls::Exercise, cls::QuickCalc, cls::Paper, cls::FractionPaper}) {}

  // Opens a tool from the main menu.
  QWidget* open(const char* tool, const QString& cls) {
    reg.show(cls::MainWindow);
    QWidget* main = reg.view(cls::MainWindow);
    EXPECT_NE(main, nullptr);
    if (!main) return nullptr;
    trigger(main, QString::fromUtf8(tool));
    return reg.view(cls);
  }
  // Runs a generator of the exercise window, the key declined.
  void generate(QWidget* w, const char* control) {
    dlg.okAnswers = {false};
    trigger(w, QString::fromUtf8(control));
  }
  QString writeSheet(const QString& name, const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(test::writeFile(path, writeRtf(doc)));
    return path;
  }
  // The saved file read back into `doc`.
  void readSaved(const QString& path, QTextDocument& doc) {
    EXPECT_TRUE(readRtf(test::fileBytes(path), doc).has_value()) << path.toStdString();
  }
  QString savedText(const QString& path) {
    QTextDocument doc;
    readSaved(path, doc);
    return doc.toPlainText();
  }
};

// In each mode's window: a typed note and an inserted picture stay where she put them, in the box
// and in the saved file, and the first section stays above them.
TEST_F(OneDocument, TypedTextAndAPictureSurviveTheNextSectionAndAreSaved) {
  const QString png = dir.filePath(QStringLiteral("照片.png"));
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(png));
  for (const char* tool : {"整数出题自动化", "小数出题自动化"}) {
    SCOPED_TRACE(tool);
    QWidget* w = open(tool, cls::Exercise);
    QTextEdit* box = boxOf(w);
    ASSERT_NE(box, nullptr);
    generate(w, "tikt");
    const QString first = box->toPlainText();
    ASSERT_TRUE(first.startsWith(kOral));
    typeAtEnd(box, QStringLiteral("明天交"));
    common.openAnswers = {png};
    trigger(w, QStringLiteral("rtcq"));
    ASSERT_EQ(pictures(*box->document()), 1);

    generate(w, "titt");
    const QString all = box->toPlainText();
    EXPECT_TRUE(all.startsWith(first)) << all.left(200).toStdString();
    const qsizetype note = all.indexOf(QStringLiteral("明天交"));
    const qsizetype next = all.indexOf(kWritten);
    ASSERT_GE(note, first.size() - 1);
    EXPECT_GT(next, note);
    EXPECT_EQ(all.mid(note, next - note), QStringLiteral("明天交") + QChar(QChar::ObjectReplacementCharacter) + u'\n');
    EXPECT_EQ(pictures(*box->document()), 1);
    EXPECT_EQ(all.count(kOral), 1);

    const QString file = dir.filePath(QString::fromUtf8(tool) + QStringLiteral(".rtf"));
    common.saveAnswers = {file};
    trigger(w, QStringLiteral("wdyw"));
    QTextDocument kept;
    readSaved(file, kept);
    EXPECT_EQ(kept.toPlainText(), all);
    EXPECT_EQ(pictures(kept), 1);
    dlg.saveAnswers = {SaveAnswer::Discard};
    w->close();
    QApplication::processEvents();
  }
}

// An opened file and the answer typed into it stay above the new section; the window is still the
// file's (titled by its name), and 保存文件 writes all of it back there.
TEST_F(OneDocument, AnOpenedFileSurvivesTheNextSectionAndIsSavedWhole) {
  const QString week1 = writeSheet(QStringLiteral("week1.rtf"), QStringLiteral("第一周\n1+1＝"));
  QWidget* w = open("整数出题自动化", cls::Exercise);
  QTextEdit* box = boxOf(w);
  ASSERT_NE(box, nullptr);
  generate(w, "likt");  // an earlier document, let go below
  dlg.saveAnswers = {SaveAnswer::Discard};
  common.openAnswers = {week1};
  trigger(w, QStringLiteral("rgyw"));
  ASSERT_EQ(box->toPlainText(), QStringLiteral("第一周\n1+1＝"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("week1.rtf"));
  typeAtEnd(box, QStringLiteral("2"));

  generate(w, "tikt");
  const QString all = box->toPlainText();
  EXPECT_TRUE(all.startsWith(QStringLiteral("第一周\n1+1＝2\n") + kOral)) << all.left(80).toStdString();
  EXPECT_EQ(all.count(QStringLiteral("下面各题")), 1) << "the discarded document's section came back";
  EXPECT_EQ(w->windowTitle(), QStringLiteral("week1.rtf"));

  common.asked.clear();
  trigger(w, QStringLiteral("wdyw"));
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(savedText(week1), all);
}

// 不保存 (through 打开文件 or closing), and 新建文件: the next section stands alone, and the
// other mode's window never shows this one's sections.
TEST_F(OneDocument, ADiscardedDocumentNeverComesBackAndTheModesShareNothing) {
  const QString empty = writeSheet(QStringLiteral("空白.rtf"), QString());
  QWidget* whole = open("整数出题自动化", cls::Exercise);
  for (const char* c : {"tikt", "likt", "titt"}) generate(whole, c);
  ASSERT_EQ(boxOf(whole)->toPlainText().count(QStringLiteral("下面各题")), 3);

  // 打开文件 > 不保存 of an empty file, then a section: only that section.
  dlg.saveAnswers = {SaveAnswer::Discard};
  common.openAnswers = {empty};
  trigger(whole, QStringLiteral("rgyw"));
  generate(whole, "tikt");
  QString shown = boxOf(whole)->toPlainText();
  EXPECT_TRUE(shown.startsWith(kOral)) << shown.left(40).toStdString();
  EXPECT_EQ(shown.count(QStringLiteral("下面各题")), 1);

  // Closed with 不保存, then the decimal window: its own section only, in decimals.
  generate(whole, "likt");
  dlg.saveAnswers = {SaveAnswer::Discard};
  ASSERT_TRUE(whole->close());
  QApplication::processEvents();
  QWidget* decimal = open("小数出题自动化", cls::Exercise);
  ASSERT_NE(decimal, nullptr);
  EXPECT_TRUE(boxOf(decimal)->toPlainText().isEmpty());
  generate(decimal, "tikt");
  shown = boxOf(decimal)->toPlainText();
  EXPECT_TRUE(shown.startsWith(kOral));
  EXPECT_EQ(shown.count(QStringLiteral("下面各题")), 1);
  EXPECT_TRUE(shown.contains(u'.')) << "decimal items";

  // 新建文件: the new window's first section stands alone, and the old window keeps its own.
  trigger(decimal, QStringLiteral("uvyw"));
  QWidget* fresh = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowTitle() == QStringLiteral("小数出题自动化1")) fresh = t;
  ASSERT_NE(fresh, nullptr);
  generate(fresh, "bikt");
  EXPECT_EQ(boxOf(fresh)->toPlainText().count(QStringLiteral("下面各题")), 1);
  EXPECT_EQ(boxOf(decimal)->toPlainText(), shown);
  dlg.saveAnswers = {SaveAnswer::Discard};
  fresh->close();
}

// 速算, 试卷 and 分数试卷: a new sheet over a changed box asks first; 取消 keeps the box as it was,
// 不保存 lets the new sheet in.  The key asks only about what she changed in the sheet.
TEST_F(OneDocument, ANewSheetAsksBeforeItReplacesAChangedBox) {
  struct Case {
    const char* tool;
    QString cls;
  };
  const Case cases[] = {{"整数速算出题自动化", cls::QuickCalc},
                        {"整数试卷出题自动化", cls::Paper},
                        {"分数试卷出题自动化", cls::FractionPaper}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    QWidget* w = open(c.tool, c.cls);
    QTextEdit* box = boxOf(w);
    ASSERT_NE(box, nullptr);
    const QString title = w->windowTitle();
    const QString question = QStringLiteral("是否保存对") + title + QStringLiteral("的修改？");

    // A box she has only typed into: asked about, 取消 keeps it and makes no sheet.
    typeAtEnd(box, QStringLiteral("班级：三年级"));
    dlg.prompts.clear();
    trigger(w, QStringLiteral("bmjg"));
    EXPECT_EQ(dlg.prompts, QStringList{question});
    EXPECT_EQ(box->toPlainText(), QStringLiteral("班级：三年级"));

    dlg.saveAnswers = {SaveAnswer::Discard};
    trigger(w, QStringLiteral("bmjg"));
    const QString sheet = box->toPlainText();
    ASSERT_GT(sheet.size(), 100);
    EXPECT_FALSE(sheet.contains(QStringLiteral("班级")));

    // The key over the untouched sheet: no question.
    dlg.prompts.clear();
    trigger(w, QStringLiteral("yfth"));
    EXPECT_TRUE(dlg.prompts.isEmpty());
    const QString key = box->toPlainText();
    EXPECT_NE(key, sheet);

    // A new sheet over the generated key (in no file yet) asks; 取消 keeps the key.
    trigger(w, QStringLiteral("bmjg"));
    EXPECT_EQ(dlg.prompts, QStringList{question});
    EXPECT_EQ(box->toPlainText(), key);

    // 保存 first: the file holds the key, then the new sheet comes.
    const QString file = dir.filePath(QString::fromUtf8(c.tool) + QStringLiteral(".rtf"));
    dlg.saveAnswers = {SaveAnswer::Save};
    common.saveAnswers = {file};
    trigger(w, QStringLiteral("bmjg"));
    EXPECT_EQ(savedText(file), key);
    const QString second = box->toPlainText();
    EXPECT_NE(second, key);

    // Answers typed into the sheet: the key asks, and 取消 keeps them.
    typeAtEnd(box, QStringLiteral("答"));
    dlg.prompts.clear();
    trigger(w, QStringLiteral("yfth"));
    EXPECT_EQ(dlg.prompts.size(), 1);
    EXPECT_EQ(box->toPlainText(), second + QStringLiteral("答"));

    dlg.saveAnswers = {SaveAnswer::Discard};
    w->close();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace kv
