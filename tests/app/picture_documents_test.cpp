// In each of the four document windows: a picture inserted before a generator runs must not
// lend its format to the generator's text (what is saved is what is shown); the exercise window
// keeps the picture above its new section, the sheets and papers ask before a new sheet takes
// its place; 打开文件 over a changed document asks first; and a photo is shown no wider than the
// page's text.
#include "app/programtest.h"
#include "app/registry.h"
#include "frame/docdoubles.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/hostilefiles.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::trigger;

using test::pictures;

class PictureDocuments : public test::ProgramTest {
protected:
  PictureDocuments() : ProgramTest({cls::Exercise, cls::QuickCalc, cls::Paper, cls::FractionPaper}) {}
  void SetUp() override {
    ProgramTest::SetUp();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));
  }

  QString png = dir.filePath(QStringLiteral("图.png"));
};

TEST_F(PictureDocuments, AGeneratorAfterAPictureIsSavedAsTextAndOpensAgain) {
  struct Case {
    const char* tool;  // the main menu's item
    QString cls;
    const char* generator;
  };
  const Case cases[] = {{"整数出题自动化", cls::Exercise, "tikt"},
                        {"整数速算出题自动化", cls::QuickCalc, "bmjg"},
                        {"整数试卷出题自动化", cls::Paper, "bmjg"},
                        {"分数试卷出题自动化", cls::FractionPaper, "bmjg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    reg.show(cls::MainWindow);
    trigger(reg.view(cls::MainWindow), QString::fromUtf8(c.tool));
    QWidget* w = reg.view(c.cls);
    ASSERT_NE(w, nullptr);
    auto* box = w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    ASSERT_NE(box, nullptr);

    common.openAnswers = {png};
    trigger(w, QStringLiteral("rtcq"));
    ASSERT_EQ(pictures(*box->document()), 1);
    const bool adds = c.cls == cls::Exercise;
    dlg.okAnswers = {true};
    dlg.prompts.clear();
    dlg.saveAnswers = {SaveAnswer::Discard};
    trigger(w, QString::fromUtf8(c.generator));
    const QString shown = box->toPlainText();
    ASSERT_GT(shown.size(), 100);
    // The exercise window adds its section after the picture; a new sheet asks first.
    EXPECT_EQ(pictures(*box->document()), adds ? 1 : 0);
    EXPECT_EQ(dlg.prompts.contains(QStringLiteral("是否保存对") + w->windowTitle() + QStringLiteral("的修改？")), !adds);
    if (adds) {
      EXPECT_TRUE(shown.startsWith(QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("\n口算下面各题")));
    }

    const QString file = dir.filePath(QString::fromUtf8(c.tool) + QStringLiteral(".rtf"));
    common.saveAnswers = {file};
    trigger(w, QStringLiteral("wdyw"));
    ASSERT_EQ(w->windowTitle(), QFileInfo(file).fileName());
    EXPECT_LT(QFileInfo(file).size(), 200 * 1024);
    QTextDocument saved;
    ASSERT_TRUE(readRtf(test::fileBytes(file), saved));
    EXPECT_EQ(saved.toPlainText(), shown);
    EXPECT_EQ(pictures(saved), adds ? 1 : 0);

    // Reopened (an unchanged document: no question), the text comes back.
    dlg.prompts.clear();
    common.openAnswers = {file};
    trigger(w, QStringLiteral("rgyw"));
    EXPECT_TRUE(dlg.prompts.isEmpty());
    EXPECT_EQ(box->toPlainText(), shown);

    // New problems are a change: 打开文件 asks, and 取消 keeps them.
    dlg.okAnswers = {false};
    dlg.saveAnswers.clear();
    trigger(w, QString::fromUtf8(c.generator));
    const QString fresh = box->toPlainText();
    common.asked.clear();
    dlg.prompts.clear();
    dlg.saveAnswers = {SaveAnswer::Cancel};
    common.openAnswers = {file};
    trigger(w, QStringLiteral("rgyw"));
    EXPECT_EQ(dlg.prompts.size(), 1);
    EXPECT_TRUE(dlg.prompts.value(0).startsWith(QStringLiteral("是否保存对")));
    EXPECT_TRUE(common.asked.isEmpty());
    EXPECT_EQ(box->toPlainText(), fresh);
    common.openAnswers.clear();
  }
}

// In each document window, a photo inserted through the real menu is listed by the dialog's first
// filter, shown no wider than the page's text (no scroll bar in a window 900 pixels wide), and saved
// and opened again as its own bytes.
TEST_F(PictureDocuments, APhotoIsShownNoWiderThanThePagesTextInEveryWindow) {
  const QByteArray jpeg = test::photoJpeg(QSize(3000, 2000), 21);
  const QString photo = dir.filePath(QStringLiteral("相片.jpg"));
  {
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(jpeg), jpeg.size());
  }
  const std::pair<const char*, QString> windows[] = {{"整数出题自动化", cls::Exercise},
                                                     {"整数速算出题自动化", cls::QuickCalc},
                                                     {"整数试卷出题自动化", cls::Paper},
                                                     {"分数试卷出题自动化", cls::FractionPaper}};
  for (const auto& [tool, cls] : windows) {
    SCOPED_TRACE(tool);
    reg.show(cls::MainWindow);
    trigger(reg.view(cls::MainWindow), QString::fromUtf8(tool));
    QWidget* w = reg.view(cls);
    ASSERT_NE(w, nullptr);
    auto* box = w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    ASSERT_NE(box, nullptr);
    w->resize(900, 640);
    common.filters.clear();
    common.openAnswers = {photo};
    trigger(w, QStringLiteral("rtcq"));
    ASSERT_EQ(common.filters.size(), 1);
    EXPECT_TRUE(common.filters[0].startsWith(QStringLiteral("图片文件|"))) << common.filters[0].toStdString();
    ASSERT_EQ(pictures(*box->document()), 1);
    QApplication::processEvents();
    box->document()->documentLayout()->documentSize();
    EXPECT_LE(box->document()->idealWidth(), box->viewport()->width());
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(box->document()->idealWidth(), 680.4 + 2 * box->document()->documentMargin());

    const QString file = dir.filePath(QString::fromUtf8(tool) + QStringLiteral("-相片.rtf"));
    common.saveAnswers = {file};
    trigger(w, QStringLiteral("wdyw"));
    ASSERT_EQ(w->windowTitle(), QFileInfo(file).fileName());
    QTextDocument saved;
    ASSERT_TRUE(readRtf(test::fileBytes(file), saved));
    ASSERT_EQ(pictures(saved), 1);
    QTextCursor c(&saved);
    c.setPosition(saved.toPlainText().indexOf(QChar::ObjectReplacementCharacter) + 1);
    EXPECT_EQ(pictureBytes(saved, c.charFormat().toImageFormat().name()), jpeg);
    // Closed without a question: what is in the box was saved.
    w->close();
  }
}

// A file that opens with a heading in large bold type: the heading stays as it is, and new
// problems after it are in the plain type, not the heading's at the cursor.
TEST_F(PictureDocuments, NewProblemsAfterAnOpenedHeadingAreInThePlainType) {
  const QString file = dir.filePath(QStringLiteral("标题.rtf"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs56\\b Heading\\par}");
  }
  reg.show(cls::MainWindow);
  trigger(reg.view(cls::MainWindow), QStringLiteral("整数出题自动化"));
  QWidget* w = reg.view(cls::Exercise);
  ASSERT_NE(w, nullptr);
  auto* box = w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
  common.openAnswers = {file};
  trigger(w, QStringLiteral("rgyw"));
  // The teacher clicks at the heading's end.
  QTextCursor c = box->textCursor();
  c.movePosition(QTextCursor::EndOfBlock);
  box->setTextCursor(c);
  ASSERT_TRUE(box->textCursor().charFormat().font().bold());
  dlg.okAnswers = {false};
  trigger(w, QStringLiteral("tikt"));
  const QFont plain = box->document()->defaultFont();
  const QTextBlock heading = box->document()->begin();
  ASSERT_EQ(heading.text(), QStringLiteral("Heading"));
  EXPECT_TRUE(heading.begin().fragment().charFormat().font().bold());
  ASSERT_TRUE(heading.next().text().startsWith(QStringLiteral("口算下面各题")));
  for (QTextBlock b = heading.next(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QFont f = it.fragment().charFormat().font().resolve(plain);
      EXPECT_FALSE(f.bold()) << it.fragment().text().toStdString();
      EXPECT_EQ(f.pointSizeF(), plain.pointSizeF()) << it.fragment().text().toStdString();
    }
}

}  // namespace
}  // namespace kv
