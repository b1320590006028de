#pragma once
// The whole program under test: its windows registered, its database in a temporary folder and
// every question and file dialog scripted.  The document windows a test may leave open are closed
// without their question when it ends.
#include "app/registry.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "platform/windows.h"
#include "frame/docdoubles.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace kv::test {

// The characters of `doc` that stand for a picture.
inline int pictures(const QTextDocument& doc) {
  int n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) n += it.fragment().length();
  return n;
}

// Triggers the menu item or button `control` of the window `w`.
inline void trigger(QWidget* w, const QString& control) {
  ASSERT_NE(w, nullptr);
  auto* a = w->findChild<QAction*>(control);
  ASSERT_NE(a, nullptr) << control.toStdString();
  a->trigger();
}

class ProgramTest : public ::testing::Test {
protected:
  // `documents`: the classes of the windows closed, without their question, when the test ends.
  explicit ProgramTest(std::initializer_list<QString> documents) : documents_(documents) {}

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    setDatabasePathOverride(dir.filePath(QStringLiteral("data/ex06.db")));
    setDialogPortFactory([this](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
    setCommonDialogFactory([this](QWidget*) { return std::make_unique<ForwardCommonDialog>(common); });
    registerAll();
  }
  void TearDown() override {
    for (const QString& c : documents_) {
      if (QWidget* w = reg.view(c)) {
        dlg.saveAnswers = {SaveAnswer::Discard};
        w->close();
      }
    }
    reg.unload(cls::MainWindow);
    QApplication::processEvents();
    setDialogPortFactory({});
    setCommonDialogFactory({});
    setDatabasePathOverride(QString());
  }

  WindowRegistry& reg = WindowRegistry::instance();
  QTemporaryDir dir;
  ScriptedDialogs dlg;
  ScriptedCommonDialog common;

private:
  QStringList documents_;
};

}  // namespace kv::test
