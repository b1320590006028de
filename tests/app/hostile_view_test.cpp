// A file with a word as long as a paragraph may be opened in a real document window: laid out breaking
// anywhere within seconds, and a drill that joins it below is laid out in seconds too.
#include "app/registry.h"
#include "frame/docdoubles.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/windows.h"
#include "support/scripted.h"
#include "support/cpuclock.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(HostileView, AWordAParagraphLongIsShownInSeconds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("word.rtf"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 " + QByteArray(kMaxParagraphChars, '8') + "}");
  }
  test::ScriptedDialogs dlg;
  test::ScriptedCommonDialog common;
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  setCommonDialogFactory([&common](QWidget*) { return std::make_unique<ForwardCommonDialog>(common); });
  numberMode() = QStringLiteral("整数");
  registerAll();
  WindowRegistry& reg = WindowRegistry::instance();
  reg.show(cls::Exercise);
  QWidget* w = reg.view(cls::Exercise);
  ASSERT_NE(w, nullptr);
  auto* box = w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
  ASSERT_NE(box, nullptr);
  auto trigger = [w](const QString& control) {
    auto* a = w->findChild<QAction*>(control);
    ASSERT_NE(a, nullptr);
    a->trigger();
  };

  common.openAnswers = {path};
  kv::testing::CpuClock clock;
  trigger(QStringLiteral("rgyw"));
  box->repaint();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  const QSizeF size = box->document()->documentLayout()->documentSize();
  const qint64 ms = clock.elapsed();
  std::printf("%lld-character word opened and shown in %lld ms\n", kMaxParagraphChars, static_cast<long long>(ms));
  EXPECT_LT(ms, 10000);
  EXPECT_GT(size.height(), 1000);
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(box->wordWrapMode(), QTextOption::WrapAnywhere);

  // A drill joins the document below the word: the word is still there, so the box still breaks
  // anywhere, and the addition is shown in seconds too.
  dlg.okAnswers = {false};
  kv::testing::CpuClock added;
  trigger(QStringLiteral("tikt"));
  box->repaint();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  box->document()->documentLayout()->documentSize();
  EXPECT_LT(added.elapsed(), 10000);
  EXPECT_EQ(box->wordWrapMode(), QTextOption::WrapAnywhere);
  EXPECT_EQ(box->document()->begin().length(), kMaxParagraphChars + 1);
  EXPECT_TRUE(box->document()->begin().next().text().startsWith(QStringLiteral("口算下面各题")));

  dlg.saveAnswers = {SaveAnswer::Discard};
  w->close();
  setDialogPortFactory({});
  setCommonDialogFactory({});
}

}  // namespace
}  // namespace kv
