// Every door of the paste in a real document window on an X11 display, another program holding the
// clipboard: the box's context menu (opened by a right click, its 粘贴 clicked), Ctrl+V and 编辑 >
// 粘贴, into a new window, one emptied by Ctrl+X or by Ctrl+A and Delete, and one holding a line.  Each
// paste brings what the other program offers, as every other door brings it, and the window goes on
// working (it paints, takes keys, closes).  The other program is the test program run again.
#include "frame/docdoubles.h"
#include "frame/x11paste.h"
#include "platform/clipboardoffer.h"
#include "support/hostilefiles.h"
#include "support/testdata.h"
#include "support/x11owner.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::Door;

// What the other program offers.
enum class Offered { RichTextAndText, TextAlone, PictureAlone };
// The window she pastes into.
enum class Window { New, EmptiedByCut, EmptiedBySelectAllDelete, HoldingALine };

struct DoorCase {
  Door door;
  Offered offered;
  Window window;
};

std::string caseName(const DoorCase& c) {
  static const char* offers[] = {"RichTextAndText", "TextAlone", "PictureAlone"};
  static const char* windows[] = {"New", "EmptiedByCut", "EmptiedBySelectAllDelete", "HoldingALine"};
  return std::string(test::doorName(c.door)) + offers[static_cast<int>(c.offered)] + "Into" +
         windows[static_cast<int>(c.window)];
}

std::vector<DoorCase> doorCases() {
  std::vector<DoorCase> out;
  for (const Door door : {Door::ContextMenu, Door::CtrlV, Door::EditMenu})
    for (const Offered offered : {Offered::RichTextAndText, Offered::TextAlone, Offered::PictureAlone})
      for (const Window window : {Window::New, Window::EmptiedByCut, Window::EmptiedBySelectAllDelete, Window::HoldingALine})
        // 编辑 > 粘贴 pastes text alone: a picture offered alone is no paste of it.
        if (door != Door::EditMenu || offered != Offered::PictureAlone) out.push_back({door, offered, window});
  return out;
}

test::X11Owner ownerOf(Offered o) {
  switch (o) {
    case Offered::RichTextAndText: return {.form = "text/rtf", .firstAnswerMs = 600, .textBeside = true};
    case Offered::TextAlone: return {.form = "UTF8_STRING", .firstAnswerMs = 600};
    case Offered::PictureAlone: return {.form = "image/png", .firstAnswerMs = 600};
  }
  return {.form = ""};
}

QByteArray bytesOf(Offered o) {
  switch (o) {
    case Offered::RichTextAndText: return "{\\rtf1\\ansi rich}";
    case Offered::TextAlone: return QStringLiteral("文字").toUtf8();
    case Offered::PictureAlone: return test::pngOf(23, 17, Qt::red);
  }
  return {};
}

// What the door brings of the offer: the rich text where the door takes rich text (编辑 > 粘贴 takes
// text alone, the words the owner offers beside it), the text, the picture.
QString pastedOf(const DoorCase& c) {
  switch (c.offered) {
    case Offered::RichTextAndText: return c.door == Door::EditMenu ? QStringLiteral("plain") : QStringLiteral("rich");
    case Offered::TextAlone: return QStringLiteral("文字");
    case Offered::PictureAlone: return QStringLiteral("\uFFFC");
  }
  return {};
}

// The window made as the case says, then handed over once the other program holds the clipboard.
void pasteThroughTheDoor(const DoorCase& c) {
  test::DocumentTestPorts t;
  test::ViewDialogs dialogs(t.dlg);
  t.dlg.saveAnswers.push_back(SaveAnswer::Discard);
  auto* into = new test::PastingWindow;
  into->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<DocumentView> window = into;
  into->show();
  QApplication::processEvents();
  QTextEdit* box = into->richTextBox();
  box->setFocus();
  const auto key = [box](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(box, &press);
  };
  if (c.window != Window::New) box->insertPlainText(QStringLiteral("甲"));
  if (c.window == Window::EmptiedByCut || c.window == Window::EmptiedBySelectAllDelete) {
    key(Qt::Key_A, Qt::ControlModifier);
    if (c.window == Window::EmptiedByCut)
      key(Qt::Key_X, Qt::ControlModifier);
    else
      key(Qt::Key_Delete);
    ASSERT_EQ(box->toPlainText(), QString());
  }
  std::printf("window made\n");
  std::fflush(stdout);
  // The other program takes the clipboard now (from this window's cut, where it cut).
  ASSERT_TRUE(test::awaitPolls([] {
    QApplication::processEvents();
    return readsClipboardOffersItself();
  }, 500)) << "the other program never took the clipboard";

  // While the wait's dialog stands she moves the mouse, over the dialog and over the window.
  int moves = 0;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->windowHandle() || moves >= 20) return;
    ++moves;
    const QPoint at = (moves % 2 ? dialog : static_cast<QWidget*>(into))->mapToGlobal(QPoint(10 + moves, 10 + moves));
    test::fromTheMouse(test::kMove, 0, at.x(), at.y());
  });
  look.start(20);
  const QString held = box->toPlainText();
  test::pasteThrough(c.door, *into, [&] { return !window || !t.dlg.messages.isEmpty() || box->toPlainText() != held; });
  look.stop();
  std::printf("she moved the mouse %d times during the wait\n", moves);
  ASSERT_TRUE(window);
  EXPECT_TRUE(t.dlg.messages.isEmpty()) << t.dlg.messages.join(u'\n').toStdString();
  const QString before = c.window == Window::HoldingALine ? QStringLiteral("甲") : QString();
  EXPECT_EQ(box->toPlainText(), before + pastedOf(c));
  const auto pictures = test::picturesIn(*box->document());
  ASSERT_EQ(pictures.size(), c.offered == Offered::PictureAlone ? 1u : 0u);
  if (!pictures.empty()) {
    const QImage shown =
        box->document()->resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(23, 17));
  }

  // The window goes on: it paints, takes a key where the paste left the caret, and closes as ever,
  // asking about its unsaved work.
  into->repaint();
  box->repaint();
  QApplication::processEvents();
  key(Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
  EXPECT_EQ(box->toPlainText().size(), (before + pastedOf(c)).size() + 1);
  EXPECT_TRUE(box->toPlainText().contains(u'z'));
  into->close();
  test::awaitPolls([&] {
    QApplication::processEvents();
    return !window;
  }, 500);
  EXPECT_FALSE(window);
  EXPECT_EQ(t.dlg.prompts.size(), 1);
  delete window.data();
}

class PasteDoorsOnX11 : public test::OnX11Display, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(PasteDoorsOnX11, EveryDoorBringsTheOfferAndTheWindowGoesOn) {
  const DoorCase& c = GetParam();
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) test::runX11Owner(ownerOf(c.offered), bytesOf(c.offered));
    pasteThroughTheDoor(c);
    return;
  }
  const auto paster = start("paster");
  test::awaitPolls([&] { return output("paster").contains("window made") || !paster->running(); }, 1500);
  ASSERT_TRUE(output("paster").contains("window made")) << output("paster").toStdString();
  const auto owner = start("owner", {{"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(paster->wait(6000), std::optional<int>(0)) << output("paster").toStdString();
  for (const QByteArray& line : output("paster").split('\n'))
    if (line.startsWith("she ")) std::printf("%s\n", line.constData());
}

INSTANTIATE_TEST_SUITE_P(Doors, PasteDoorsOnX11, ::testing::ValuesIn(doorCases()),
                         [](const ::testing::TestParamInfo<DoorCase>& info) { return caseName(info.param); });

}  // namespace
}  // namespace kv
