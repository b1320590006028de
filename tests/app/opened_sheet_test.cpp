// The real exercise window: a sheet opened from a file, then new problems made in the same window.
// Saving must not write the new problems over the opened sheet without asking.
#include "app/registry.h"
#include "frame/docdoubles.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "platform/rtf.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace kv {
namespace {

QString rtfFileText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  QTextDocument doc;
  if (!readRtf(f.readAll(), doc)) return QStringLiteral("<not rtf>");
  return doc.toPlainText();
}

void trigger(QWidget* w, const char* control) {
  auto* a = w->findChild<QAction*>(QString::fromUtf8(control));
  ASSERT_NE(a, nullptr) << control;
  a->trigger();
}

TEST(OpenedSheet, NewProblemsAreNotSavedOverTheOpenedSheetWithoutTheDialog) {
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
  ASSERT_EQ(ex->windowTitle(), sheet);
  ASSERT_EQ(box->toPlainText(), QStringLiteral("上周的练习"));

  dlg.okAnswers = {false};
  trigger(ex, "tikt");
  ASSERT_TRUE(box->toPlainText().contains(QStringLiteral("口算下面各题")));

  // 保存文件 asks for a name; cancelling it leaves last week's sheet untouched.
  common.asked.clear();
  trigger(ex, "wdyw");
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(rtfFileText(sheet), QStringLiteral("上周的练习"));
  EXPECT_EQ(ex->windowTitle(), sheet);

  // Saved under a new name, the next problems go to that file without asking.
  const QString today = dir.filePath(QStringLiteral("今天.rtf"));
  common.saveAnswers = {today};
  trigger(ex, "wdyw");
  EXPECT_EQ(ex->windowTitle(), today);
  dlg.okAnswers = {false};
  trigger(ex, "likt");
  common.asked.clear();
  trigger(ex, "wdyw");
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(rtfFileText(today), box->toPlainText());
  EXPECT_EQ(rtfFileText(sheet), QStringLiteral("上周的练习"));

  ex->close();
  setDialogPortFactory({});
  setCommonDialogFactory({});
  setDatabasePathOverride(QString());
}

}  // namespace
}  // namespace kv
