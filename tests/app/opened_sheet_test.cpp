// Work that is not lost, in the real windows: a sheet opened from a file keeps its text when new
// problems join it, and is saved back whole; the key never goes over a saved sheet without asking;
// closing a window or ending the program asks about a document that is in no file yet.
#include "app/programtest.h"
#include "app/registry.h"
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "document/rtf.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

QString rtfFileText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  QTextDocument doc;
  if (!readRtf(f.readAll(), doc)) return QStringLiteral("<not rtf>");
  return doc.toPlainText();
}

using test::trigger;

TEST(OpenedSheet, NewProblemsJoinTheOpenedSheetAndAreSavedBackWithIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  setDatabasePathOverride(dir.filePath(QStringLiteral("data/ex06.db")));
  test::ScriptedDialogs dlg;
  test::ScriptedCommonDialog common;
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  setCommonDialogFactory([&common](QWidget*) { return std::make_unique<ForwardCommonDialog>(common); });
  registerAll();
  WindowRegistry& reg = WindowRegistry::instance();
  reg.show(cls::MainWindow);
  trigger(reg.view(cls::MainWindow), "整数出题自动化");
  QWidget* ex = reg.view(cls::Exercise);
  ASSERT_NE(ex, nullptr);
  auto* box = ex->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));

  // Last week's sheet, kept in a file of its own.
  const QString sheet = dir.filePath(QStringLiteral("上周.rtf"));
  {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("上周的练习"));
    QFile f(sheet);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(writeRtf(doc));
  }
  common.openAnswers = {sheet};
  trigger(ex, "rgyw");
  ASSERT_EQ(ex->windowTitle(), QFileInfo(sheet).fileName());
  ASSERT_EQ(box->toPlainText(), QStringLiteral("上周的练习"));

  // New problems join the opened sheet below its text: the window still holds that sheet, so
  // 保存文件 writes it back there, with nothing of it gone.
  dlg.okAnswers = {false};
  trigger(ex, "tikt");
  ASSERT_TRUE(box->toPlainText().startsWith(QStringLiteral("上周的练习\n口算下面各题")));
  common.asked.clear();
  trigger(ex, "wdyw");
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(rtfFileText(sheet), box->toPlainText());
  EXPECT_EQ(ex->windowTitle(), QFileInfo(sheet).fileName());

  ex->close();
  setDialogPortFactory({});
  setCommonDialogFactory({});
  setDatabasePathOverride(QString());
}

QString boxText(QWidget* w) { return w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))->toPlainText(); }

// Runs `action` inside the event loop and tells whether it ended the program.
bool endsProgram(const std::function<void()>& action) {
  // Not ended by then: the loop is left with a code of its own.
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  QTimer::singleShot(0, action);
  fallback.start(300);
  return QCoreApplication::exec() == 0;
}

class UnsavedWork : public test::ProgramTest {
protected:
  UnsavedWork() : ProgramTest({cls::QuickCalc, cls::Exercise}) {}
  // Opens Tallyvo from the main menu and draws a sheet in it.
  QWidget* sheet() {
    reg.show(cls::MainWindow);
    QWidget* main = reg.view(cls::MainWindow);
    EXPECT_NE(main, nullptr);
    if (!main) return nullptr;
    trigger(main, "整数速算出题自动化");
    QWidget* w = reg.view(cls::QuickCalc);
    trigger(w, "bmjg");
    return w;
  }
};

TEST_F(UnsavedWork, TheKeyDoesNotGoOverTheSavedSheet) {
  QWidget* w = sheet();
  ASSERT_NE(w, nullptr);
  const QString items = boxText(w);
  ASSERT_FALSE(items.isEmpty());
  const QString file = dir.filePath(QStringLiteral("速算一.rtf"));
  common.saveAnswers = {file};
  trigger(w, "wdyw");
  ASSERT_EQ(w->windowTitle(), QFileInfo(file).fileName());
  ASSERT_EQ(rtfFileText(file), items);

  trigger(w, "yfth");
  ASSERT_NE(boxText(w), items);
  common.asked.clear();
  trigger(w, "wdyw");  // the dialog is cancelled
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(rtfFileText(file), items);
  EXPECT_EQ(w->windowTitle(), QFileInfo(file).fileName());
}

TEST_F(UnsavedWork, ClosingAWindowAsksOnlyAboutAChangedDocument) {
  QWidget* w = sheet();
  ASSERT_NE(w, nullptr);
  const QString items = boxText(w);

  // 取消: the window and its document stay as they were.
  dlg.prompts.clear();
  EXPECT_FALSE(w->close());
  EXPECT_EQ(dlg.prompts, QStringList{QStringLiteral("是否保存对整数速算出题自动化的修改？")});
  EXPECT_EQ(reg.view(cls::QuickCalc), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(boxText(w), items);

  // 保存 through the save dialog; once saved, the window closes without a further question.
  const QString file = dir.filePath(QStringLiteral("速算二.rtf"));
  dlg.saveAnswers = {SaveAnswer::Save};
  common.saveAnswers = {file};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(rtfFileText(file), items);
  QApplication::processEvents();
  EXPECT_FALSE(reg.isLoaded(cls::QuickCalc));
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));

  // An unchanged document (reopened window, empty box) closes at once.
  reg.show(cls::QuickCalc);
  dlg.prompts.clear();
  EXPECT_TRUE(reg.view(cls::QuickCalc)->close());
  EXPECT_TRUE(dlg.prompts.isEmpty());
}

TEST_F(UnsavedWork, EndingTheProgramAsksAboutAChangedDocumentAndCancelKeepsEverything) {
  QWidget* w = sheet();
  ASSERT_NE(w, nullptr);
  const QString items = boxText(w);
  reg.show(cls::MainWindow);
  QWidget* main = reg.view(cls::MainWindow);

  dlg.prompts.clear();
  EXPECT_FALSE(endsProgram([main] { trigger(main, "退出系统"); }));
  EXPECT_EQ(dlg.prompts, QStringList{QStringLiteral("是否保存对整数速算出题自动化的修改？")});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(boxText(w), items);
  EXPECT_TRUE(main->isVisible());

  // Saved, the document is asked about no more.
  common.saveAnswers = {dir.filePath(QStringLiteral("速算三.rtf"))};
  trigger(w, "wdyw");
  dlg.prompts.clear();
  EXPECT_TRUE(endsProgram([main] { trigger(main, "退出系统"); }));
  EXPECT_TRUE(dlg.prompts.isEmpty());

  // 退出 of the exercise window ends the program too, so it asks about every changed document:
  // 取消 at the second keeps both; 不保存 for both lets the program end.
  trigger(w, "bmjg");
  trigger(main, "整数出题自动化");
  QWidget* ex = reg.view(cls::Exercise);
  dlg.okAnswers = {false};
  trigger(ex, "tikt");
  dlg.prompts.clear();
  dlg.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Cancel};
  EXPECT_FALSE(endsProgram([ex] { trigger(ex, "vebm"); }));
  // The sheet window is named by its file's name now.
  EXPECT_EQ(dlg.prompts, (QStringList{QStringLiteral("是否保存对速算三.rtf的修改？"),
                                      QStringLiteral("是否保存对整数出题自动化的修改？")}));
  EXPECT_TRUE(ex->isVisible() && w->isVisible());
  dlg.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard};
  EXPECT_TRUE(endsProgram([ex] { trigger(ex, "vebm"); }));
}

}  // namespace
}  // namespace kv
