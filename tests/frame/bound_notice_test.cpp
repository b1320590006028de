// The bound's word stays until she has read it: shown in the window, not in a message her next keys
// could close, it stays while she goes on typing at the bound (a space and Enter among her keys), and
// goes once she has made room, the box holds another document, or she closes it.
#include "frame/boundnotice.h"
#include "frame/docdoubles.h"
#include "frame/documentview.h"
#include "document/rtf.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

const QString kTooMuchText = QStringLiteral(
    "无法输入：文档中的文字连同项目编号已达到 100 万字的上限，再输入的文字不会加进文档。可以删去一些内容，或者新建一个文件接着写。");

class RecordedNotice final : public NoticePort {
public:
  void showWords(const QString& words) override { log.push_back("show " + words.toStdString()); }
  void hideWords() override { log.push_back("hide"); }
  std::vector<std::string> log;
};

TEST(BoundNotice, ShowsUntilRoomIsMadeOrItIsClosed) {
  RecordedNotice port;
  BoundNotice notice(port);
  notice.refused(QStringLiteral("满了"), 1000);
  // Her further keys at the bound, and edits that leave the count (Enter), change nothing.
  notice.refused(QStringLiteral("满了"), 1000);
  notice.counted(1000);
  EXPECT_TRUE(notice.shown());
  EXPECT_EQ(notice.words(), QStringLiteral("满了"));
  // Made room: it goes; at the bound again: it shows again.
  notice.counted(999);
  EXPECT_FALSE(notice.shown());
  notice.counted(998);
  notice.refused(QStringLiteral("满了"), 1000);
  // Another bound's words take the place of the first.
  notice.refused(QStringLiteral("这一段满了"), 1000);
  // Typing where there is room moves the count on: it goes.
  notice.counted(1001);
  notice.refused(QStringLiteral("满了"), 1001);
  notice.dismissed();
  notice.refused(QStringLiteral("满了"), 1001);
  notice.documentReplaced();
  notice.dismissed();
  EXPECT_EQ(port.log, (std::vector<std::string>{"show 满了", "hide", "show 满了", "show 这一段满了", "hide",
                                                "show 满了", "hide", "show 满了", "hide"}));
}

class BoundWord : public test::DocumentFileTest {
protected:
  static NoticeBar& bar(DocumentView& view) { return *view.findChild<NoticeBar*>(); }
  // A key as the keyboard sends it.
  static void press(QTextEdit& box, int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(&box, &e);
  }
};

TEST_F(BoundWord, AFastBurstAtTheBoundLeavesTheWordShownAndTheDocumentAsItWas) {
  test::ViewDialogs dialogs(dlg);
  DocumentView view(cls::Paper, QStringLiteral("试卷出题自动化"));
  view.show();
  QTextEdit& box = *view.richTextBox();
  QString book;
  for (int i = 0; i < kMaxDocumentChars; ++i) {
    book += QChar(0x4E00 + i % 500);
    if (i % 50 == 49 && i + 1 < kMaxDocumentChars) book += u'\n';
  }
  box.setPlainText(book);
  box.moveCursor(QTextCursor::End);
  QApplication::processEvents();
  EXPECT_TRUE(bar(view).isHidden());

  // She types on as fast as she can, no event handled between her keys: letters, spaces, Enter,
  // Chinese, another run of letters and spaces.
  const QString before = box.toPlainText();
  const QString burst = QStringLiteral("又打了 一些 字\r然后 \r 回车 和 空格 ok \r ");
  for (const QChar c : burst) {
    if (c == u'\r') press(box, Qt::Key_Return, QStringLiteral("\r"));
    else if (c == u' ') press(box, Qt::Key_Space, QStringLiteral(" "));
    else press(box, Qt::Key_unknown, QString(c));
  }
  QApplication::processEvents();
  // No message was opened for her keys to close; the word stands in the window, and what she typed
  // went nowhere (only Enter's paragraphs, which are no characters, went in).
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  EXPECT_TRUE(bar(view).isVisible());
  EXPECT_EQ(bar(view).words(), kTooMuchText);
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars);
  EXPECT_EQ(box.toPlainText(), before + QStringLiteral("\n\n\n"));
  // The word takes no keys: hers stay in the box.
  EXPECT_EQ(bar(view).focusPolicy(), Qt::NoFocus);

  // Closing it (its button) hides it; the next key at the bound shows it again.
  QToolButton* close = nullptr;
  for (QAction* a : bar(view).actions())
    if (a->text() == QStringLiteral("关闭")) close = qobject_cast<QToolButton*>(bar(view).widgetForAction(a));
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->isVisible());
  close->click();
  EXPECT_TRUE(bar(view).isHidden());
  press(box, Qt::Key_unknown, QStringLiteral("再"));
  EXPECT_TRUE(bar(view).isVisible());
  // Making room (Backspace through the paragraphs Enter made, then a character) hides it.
  for (int i = 0; i < 3; ++i) press(box, Qt::Key_Backspace, QString());
  EXPECT_TRUE(bar(view).isVisible());
  press(box, Qt::Key_Backspace, QString());
  EXPECT_TRUE(bar(view).isHidden());
  // Another document in the box: the word, said of the one before, goes.
  press(box, Qt::Key_unknown, QStringLiteral("满"));
  press(box, Qt::Key_unknown, QStringLiteral("满"));
  EXPECT_TRUE(bar(view).isVisible());
  box.setPlainText(QStringLiteral("新的"));
  EXPECT_TRUE(bar(view).isHidden());
}

}  // namespace
}  // namespace kv
