// What she does while a command is underway comes back in her order once it is over: her keys, and her
// close of a window in its place among them (what she typed before the close is in the window when it
// asks about unsaved work; what she typed after a close she cancelled goes in after it).  A long
// backlog is given back while the window paints, and a backlog past the hold's bound is cut at one
// point and said.  Her keys here come to the window as the platform hands them over (to its QWindow),
// where the hold takes them.
#include "frame/documentview.h"
#include "platform/closerequests.h"
#include "platform/commondialog.h"
#include "platform/heldinput.h"
#include "platform/windows.h"
#include "support/childprocess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

namespace kv {
namespace {

class HeldWindow final : public DocumentView {
public:
  HeldWindow() : DocumentView(cls::Paper, QStringLiteral("试卷出题自动化")) { finishMenus(); }
};

// Answers the close's question with `answer`, noting what the window held when it was asked.
class AnswersTheClose final : public DialogPort {
public:
  AnswersTheClose(QTextEdit& box, SaveAnswer answer) : box_(box), answer_(answer) {}
  bool askOkCancel(const QString&) override { return false; }
  QString inputText(const QString&, const QString&, const QString&) override { return {}; }
  void message(const QString& text, const QString&) override { said << text; }
  SaveAnswer askSaveChanges(const QString&) override {
    heldWhenAsked << box_.toPlainText();
    return answer_;
  }
  QStringList heldWhenAsked, said;

private:
  QTextEdit& box_;
  SaveAnswer answer_;
};

class HeldOrder : public ::testing::Test {
protected:
  void SetUp() override {
    view_ = new HeldWindow;
    view_->setAttribute(Qt::WA_DeleteOnClose);
    view_->show();
    ASSERT_TRUE(test::awaitPolls([this] {
      QApplication::processEvents();
      view_->activateWindow();
      view_->richTextBox()->setFocus();
      return view_->richTextBox()->hasFocus();
    }, 500));
  }
  void TearDown() override {
    setDialogPortFactory({});
    if (view_) {
      view_->richTextBox()->document()->setModified(false);
      delete view_.data();
    }
  }
  // A key as the platform hands it to the window.
  void press(Qt::Key key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view_->windowHandle(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view_->windowHandle(), &up);
  }
  void type(const QString& letters) {
    for (const QChar c : letters) press(static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
  }
  // Runs the window's events until nothing is held (a guard of a million looks against a hang).
  static bool givenBack() {
    for (int look = 0; look < 1'000'000; ++look) {
      QApplication::processEvents();
      if (heldInputCount() == 0 && !commandUnderway()) return true;
    }
    return false;
  }
  QString text() const { return view_ ? view_->richTextBox()->toPlainText() : QString(); }
  QPointer<HeldWindow> view_;
};

struct CloseCase {
  const char* name;
  SaveAnswer answer;
  bool stays;
};

class HerCloseAmongHerKeys : public HeldOrder, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(HerCloseAmongHerKeys, TheKeysBeforeItAreInWhenItAsks) {
  AnswersTheClose dialogs(*view_->richTextBox(), GetParam().answer);
  setDialogPortFactory([&dialogs](QWidget*) { return std::make_unique<ForwardDialogPort>(dialogs); });
  {
    const CommandUnderway underway;
    type(QStringLiteral("ab"));
    closeAfterCommand(view_);
    type(QStringLiteral("cd"));
    // Nothing of it reached the window while the command was underway.
    EXPECT_EQ(text(), QString());
    EXPECT_GE(heldInputCount(), 9);
  }
  ASSERT_TRUE(givenBack());
  ASSERT_EQ(dialogs.heldWhenAsked, QStringList{QStringLiteral("ab")});
  EXPECT_EQ(view_ != nullptr && view_->isVisible(), GetParam().stays);
  if (GetParam().stays) {
    EXPECT_EQ(text(), QStringLiteral("abcd"));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, HerCloseAmongHerKeys,
                         ::testing::Values(CloseCase{"Cancelled", SaveAnswer::Cancel, true},
                                           CloseCase{"NotSaved", SaveAnswer::Discard, false}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// 3,000 keys held through a command come back in her order, the window painting before the last of
// them is in.
TEST_F(HeldOrder, ALongBacklogComesBackInOrderWhileTheWindowPaints) {
  struct Paints final : QObject {
    int whileGiving = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && heldInputCount() > 0 && !commandUnderway()) ++whileGiving;
      return false;
    }
  } paints;
  view_->richTextBox()->viewport()->installEventFilter(&paints);
  QString letters;
  for (int i = 0; i < 3000; ++i) letters += QChar(u'a' + (i * 7) % 26);
  {
    const CommandUnderway underway;
    type(letters);
  }
  ASSERT_TRUE(givenBack());
  view_->richTextBox()->viewport()->removeEventFilter(&paints);
  EXPECT_EQ(text(), letters);
  EXPECT_GT(paints.whileGiving, 0) << "the backlog was given in one run, the window frozen through it";
}

// Past the hold's bound nothing more is kept until what was kept has been given: she gets what she did
// up to that point, never with a gap inside it, and is told in her window how much did not come.
TEST_F(HeldOrder, ABacklogPastTheBoundIsCutAtOnePointAndSaid) {
  view_->richTextBox()->setReadOnly(true);
  {
    const CommandUnderway underway;
    // Each press and its release are two held events: a modifier, which types nothing.
    for (int i = 0; i < kMostHeldEvents / 2; ++i) press(Qt::Key_Shift, {});
    EXPECT_EQ(heldInputCount(), kMostHeldEvents);
    press(Qt::Key_Shift, {});
    view_->richTextBox()->setReadOnly(false);
    type(QStringLiteral("x"));
    EXPECT_EQ(heldInputCount(), kMostHeldEvents);
  }
  ASSERT_TRUE(givenBack());
  QApplication::processEvents();
  EXPECT_EQ(text(), QString());
  EXPECT_EQ(view_->notice(), droppedInputText(4));
}

}  // namespace
}  // namespace kv
