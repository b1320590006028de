// Every door of the paste in a real document window on an X11 display, another program holding the
// clipboard and the primary selection: the box's context menu (opened by a right click, its 粘贴
// clicked), Ctrl+V, 编辑 > 粘贴, the middle click, and a drop dragged from another program's window;
// into a new window, one emptied by Ctrl+X or by Ctrl+A and Delete, and one holding a line.  Every door
// brings the same document and says the same words of the same offer, as the offer holds it (rich text
// with text beside it, text, a PNG or a JPEG alone, a page with text beside it, text handed over
// empty, a page too complex to keep with text beside it, a letter with a photo as LibreOffice offers
// it), and the window goes on working (it paints, takes keys, closes).  The other program is the
// test program run again.
#include "platform/heldinput.h"
#include "frame/docdoubles.h"
#include "frame/typingbound.h"
#include "frame/x11paste.h"
#include "platform/clipboardoffer.h"
#include "support/hostilefiles.h"
#include "support/testdata.h"
#include "support/x11owner.h"

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>
#include <QClipboard>
#include <QImage>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::Door;

// What the other program offers: rich text with text beside it, text alone, a picture alone (a PNG, a
// JPEG), a page with its text beside it, text handed over with nothing in it, a page too complex to
// keep with its text beside it, LibreOffice's RTF of a letter with a photo.
enum class Offered { RichTextAndText, TextAlone, PictureAlone, JpegAlone, PageAndText, Empty, ComplexPageAndText, LibreOfficeLetter };
// The window she pastes into.
enum class Window { New, EmptiedByCut, EmptiedBySelectAllDelete, HoldingALine };

struct DoorCase {
  Door door;
  Offered offered;
  Window window;
};

std::string caseName(const DoorCase& c) {
  static const char* offers[] = {"RichTextAndText", "TextAlone", "PictureAlone", "JpegAlone",
                                 "PageAndText",     "Empty",     "ComplexPageAndText", "LibreOfficeLetter"};
  static const char* windows[] = {"New", "EmptiedByCut", "EmptiedBySelectAllDelete", "HoldingALine"};
  return std::string(test::doorName(c.door)) + offers[static_cast<int>(c.offered)] + "Into" +
         windows[static_cast<int>(c.window)];
}

std::vector<DoorCase> doorCases() {
  std::vector<DoorCase> out;
  for (const Door door : {Door::ContextMenu, Door::CtrlV, Door::EditMenu, Door::MiddleClick, Door::Drop})
    for (const Offered offered : {Offered::RichTextAndText, Offered::TextAlone, Offered::PictureAlone, Offered::JpegAlone,
                                  Offered::PageAndText, Offered::Empty, Offered::ComplexPageAndText, Offered::LibreOfficeLetter})
      for (const Window window : {Window::New, Window::EmptiedByCut, Window::EmptiedBySelectAllDelete, Window::HoldingALine})
        out.push_back({door, offered, window});
  return out;
}

// The words the other program offers beside its form, as plain text.
constexpr const char* kBeside = "plain";

// A page too complex to keep, found so by its first reading: ten thousand elements left open, and
// closes of elements never opened, each looked for through all of them.
QByteArray complexPage() {
  return "<p>\xE7\xBD\x91\xE9\xA1\xB5</p>" + QByteArray("<span>").repeated(10000) + QByteArray("</x>").repeated(3000);
}

test::X11Owner ownerOf(Offered o) {
  // It holds the clipboard and the primary selection alike, with the same offer: every door reads one.
  switch (o) {
    case Offered::RichTextAndText:
      return {.form = "text/rtf", .firstAnswerMs = 600, .textBeside = true, .alsoSelection = "PRIMARY", .besideText = kBeside};
    case Offered::TextAlone: return {.form = "UTF8_STRING", .firstAnswerMs = 600, .alsoSelection = "PRIMARY"};
    case Offered::PictureAlone: return {.form = "image/png", .firstAnswerMs = 600, .alsoSelection = "PRIMARY"};
    case Offered::JpegAlone: return {.form = "image/jpeg", .firstAnswerMs = 600, .alsoSelection = "PRIMARY"};
    case Offered::PageAndText:
      return {.form = "text/html", .firstAnswerMs = 600, .textBeside = true, .alsoSelection = "PRIMARY", .besideText = kBeside};
    case Offered::Empty: return {.form = "UTF8_STRING", .firstAnswerMs = 600, .alsoSelection = "PRIMARY"};
    case Offered::ComplexPageAndText:
      return {.form = "text/html", .firstAnswerMs = 600, .textBeside = true, .alsoSelection = "PRIMARY", .besideText = kBeside};
    case Offered::LibreOfficeLetter: return {.form = "text/rtf", .firstAnswerMs = 600, .alsoSelection = "PRIMARY"};
  }
  return {.form = ""};
}

QByteArray bytesOf(Offered o) {
  switch (o) {
    case Offered::RichTextAndText: return "{\\rtf1\\ansi rich}";
    case Offered::TextAlone: return QStringLiteral("文字").toUtf8();
    case Offered::PictureAlone: return test::pngOf(23, 17, Qt::red);
    case Offered::JpegAlone: return test::jpegOf(23, 17, Qt::blue);
    case Offered::PageAndText: return QStringLiteral("<html><body><p>网页</p></body></html>").toUtf8();
    case Offered::Empty: return {};
    case Offered::ComplexPageAndText: return complexPage();
    case Offered::LibreOfficeLetter: return test::dataFile("libreoffice-letter-with-photo.rtf");
  }
  return {};
}

// The same offer as another program's drag carries it.
QMimeData* dragged(Offered o) {
  auto* mime = new QMimeData;
  switch (o) {
    case Offered::RichTextAndText:
      mime->setData(QStringLiteral("text/rtf"), bytesOf(o));
      mime->setText(QString::fromLatin1(kBeside));
      break;
    case Offered::TextAlone: mime->setText(QString::fromUtf8(bytesOf(o))); break;
    case Offered::PictureAlone: mime->setData(QStringLiteral("image/png"), bytesOf(o)); break;
    case Offered::JpegAlone: mime->setData(QStringLiteral("image/jpeg"), bytesOf(o)); break;
    case Offered::PageAndText:
      mime->setData(QStringLiteral("text/html"), bytesOf(o));
      mime->setText(QString::fromLatin1(kBeside));
      break;
    case Offered::Empty: mime->setData(QStringLiteral("text/plain"), QByteArray()); break;
    case Offered::ComplexPageAndText:
      mime->setData(QStringLiteral("text/html"), bytesOf(o));
      mime->setText(QString::fromLatin1(kBeside));
      break;
    case Offered::LibreOfficeLetter: mime->setData(QStringLiteral("text/rtf"), bytesOf(o)); break;
  }
  return mime;
}

// What every door brings of the offer and says of it.  Of the offers made here, what the offer holds:
// the rich text, the text, the picture, the page; nothing of an offer handed over empty, with words
// where it came empty or the page was too complex to keep and its text came.  Of LibreOffice's letter,
// what its RTF pasted straight into a window of this program makes (its text, its photo, the words of
// what a document cannot keep), which the clipboard's own tests hold to what 打开文件 makes of the file.
struct Expected {
  QString text;
  QStringList said;
  std::vector<QSize> pictures;
};

std::vector<QSize> pictureSizes(QTextDocument& doc) {
  std::vector<QSize> out;
  for (const QTextImageFormat& f : test::picturesIn(doc))
    out.push_back(doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size());
  return out;
}

Expected expectedOf(Offered o) {
  switch (o) {
    case Offered::RichTextAndText: return {QStringLiteral("rich"), {}, {}};
    case Offered::TextAlone: return {QStringLiteral("文字"), {}, {}};
    case Offered::PictureAlone:
    case Offered::JpegAlone: return {QStringLiteral("\uFFFC"), {}, {QSize(23, 17)}};
    case Offered::PageAndText: return {QStringLiteral("网页"), {}, {}};
    case Offered::Empty:
      return {{},
              {QStringLiteral("无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n"
                              "可以在那个程序中把内容保存为文件，再用“打开文件”打开。")},
              {}};
    case Offered::ComplexPageAndText:
      return {QString::fromLatin1(kBeside),
              {QStringLiteral("粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的时间太长，无法保留它的格式，只粘贴了其中的文字。")},
              {}};
    case Offered::LibreOfficeLetter: break;
  }
  test::DocumentTestPorts t;
  test::ViewDialogs dialogs(t.dlg);
  test::PastingWindow direct;
  QMimeData mime;
  mime.setData(QStringLiteral("text/rtf"), bytesOf(o));
  EXPECT_TRUE(direct.documentCommands().insertMimeData(mime, true, t.ports));
  Expected e{direct.richTextBox()->toPlainText(), t.dlg.messages, pictureSizes(*direct.richTextBox()->document())};
  // A letter with its photo, and words of what it cannot keep.
  EXPECT_GT(e.text.size(), 100);
  EXPECT_EQ(e.pictures.size(), 1u);
  direct.richTextBox()->document()->setModified(false);
  return e;
}

// The other program a drop comes from: a window at kDraggedFrom whose press starts a drag of the offer.
class Dragger final : public QWidget {
public:
  explicit Dragger(Offered o) : offered_(o) {}

protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    drag->setMimeData(dragged(offered_));
    drag->exec(Qt::CopyAction);
  }

private:
  Offered offered_;
};

[[noreturn]] void runDragger(Offered o) {
  Dragger from(o);
  from.setWindowFlags(Qt::FramelessWindowHint);
  from.setGeometry(test::kDraggedFrom);
  from.show();
  test::awaitPolls([&] {
    QApplication::processEvents();
    return from.windowHandle() && from.windowHandle()->isExposed();
  }, 500);
  std::printf("dragger ready\n");
  std::fflush(stdout);
  // Until the test ends it.
  for (;;) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The window made as the case says, then handed over once the other program holds the clipboard.
void pasteThroughTheDoor(const DoorCase& c) {
  const Expected expected = expectedOf(c.offered);
  test::DocumentTestPorts t;
  test::ViewDialogs dialogs(t.dlg);
  t.dlg.saveAnswers.push_back(SaveAnswer::Discard);
  auto* into = new test::PastingWindow;
  into->setAttribute(Qt::WA_DeleteOnClose);
  into->setGeometry(test::kPastingWindow);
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
  // The other program takes the clipboard and the primary selection now (from this window's cut and
  // selection, where it cut), or stands ready to be dragged from.
  if (c.door != Door::Drop) {
    ASSERT_TRUE(test::awaitPolls([] {
      QApplication::processEvents();
      return readsClipboardOffersItself(OfferedSelection::Clipboard) && readsClipboardOffersItself(OfferedSelection::Primary);
    }, 500)) << "the other program never took the clipboard";
  }

  // While the wait's dialog stands she moves the mouse, over the dialog and over the window.
  int moves = 0;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    QWidget* dialog = standingWaitDialog();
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
  // The same document and the same words as every other door, and as what was offered.
  EXPECT_EQ(t.dlg.messages, expected.said);
  const QString before = c.window == Window::HoldingALine ? QStringLiteral("甲") : QString();
  EXPECT_EQ(box->toPlainText(), before + expected.text);
  EXPECT_EQ(pictureSizes(*box->document()), expected.pictures);

  // The window goes on: it paints, takes a key where the paste left the caret, and closes as ever,
  // asking about its unsaved work.
  into->repaint();
  box->repaint();
  QApplication::processEvents();
  key(Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
  EXPECT_EQ(box->toPlainText().size(), (before + expected.text).size() + 1);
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
    if (std::strcmp(as, "dragger") == 0) runDragger(c.offered);
    pasteThroughTheDoor(c);
    return;
  }
  std::unique_ptr<test::Child> owner;
  if (c.door == Door::Drop) {
    owner = start("dragger");
    test::awaitPolls([&] { return output("dragger").contains("dragger ready") || !owner->running(); }, 1500);
    ASSERT_TRUE(output("dragger").contains("dragger ready")) << output("dragger").toStdString();
  }
  const auto paster = start("paster");
  test::awaitPolls([&] { return output("paster").contains("window made") || !paster->running(); }, 1500);
  ASSERT_TRUE(output("paster").contains("window made")) << output("paster").toStdString();
  if (c.door != Door::Drop) owner = start("owner", {{"QT_QPA_PLATFORM", "offscreen"}});
  // Where the window never saw the other program take the clipboard, what that program said of itself
  // tells why: it could not reach the display, another took the clipboard from it, or it had not yet
  // started.
  EXPECT_EQ(paster->wait(6000), std::optional<int>(0))
      << output("paster").toStdString() << "\nthe other program: " << (owner && !owner->running() ? "ended" : "running")
      << "\n" << (c.door == Door::Drop ? output("dragger") : output("owner")).toStdString();
  for (const QByteArray& line : output("paster").split('\n'))
    if (line.startsWith("she ")) std::printf("%s\n", line.constData());
}

INSTANTIATE_TEST_SUITE_P(Doors, PasteDoorsOnX11, ::testing::ValuesIn(doorCases()),
                         [](const ::testing::TestParamInfo<DoorCase>& info) { return caseName(info.param); });

// On the display, with the keys as her keyboard gives them: what she typed and took back with Ctrl+Z
// comes back with Ctrl+Y, and with Ctrl+Shift+Z; neither redo key types anything.
void typeUndoAndRedo() {
  test::DocumentTestPorts t;
  test::ViewDialogs dialogs(t.dlg);
  t.dlg.saveAnswers.push_back(SaveAnswer::Discard);
  test::PastingWindow w;
  w.setGeometry(test::kPastingWindow);
  w.show();
  QTextEdit* box = w.richTextBox();
  ASSERT_TRUE(test::awaitPolls([&] {
    QApplication::processEvents();
    w.activateWindow();
    box->setFocus();
    return w.isActiveWindow() && box->hasFocus();
  }, 500)) << "the window never took the keyboard";
  // What the box's key filter makes of each key she presses with Ctrl.
  struct Typed final : QObject {
    QStringList byCtrl;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress)
        if (const auto* k = static_cast<QKeyEvent*>(e); k->modifiers() & Qt::ControlModifier) byCtrl << typedByKey(*k);
      return false;
    }
  } typed;
  box->installEventFilter(&typed);
  const auto shows = [box](const std::function<bool(const QString&)>& what) {
    return test::awaitPolls([&] {
      QApplication::processEvents();
      return what(box->toPlainText());
    }, 500);
  };
  const auto is = [](const char* text) { return [want = QString::fromUtf8(text)](const QString& t) { return t == want; }; };
  test::pressWithTheKeys({'a'});
  test::pressWithTheKeys({'b'});
  ASSERT_TRUE(shows(is("ab"))) << box->toPlainText().toStdString();
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Ctrl+Shift+Z" : "Ctrl+Y");
    test::pressWithTheKeys({test::kControlKey, 'z'});
    ASSERT_TRUE(shows([](const QString& t) { return t != QStringLiteral("ab"); })) << "Ctrl+Z took nothing back";
    if (shift)
      test::pressWithTheKeys({test::kControlKey, test::kShiftKey, 'z'});
    else
      test::pressWithTheKeys({test::kControlKey, 'y'});
    EXPECT_TRUE(shows(is("ab"))) << box->toPlainText().toStdString();
  }
  box->removeEventFilter(&typed);
  // Ctrl+Z, Ctrl+Y, Ctrl+Z, Ctrl+Shift+Z (and the modifier keys pressed under Ctrl): none types.
  EXPECT_GE(typed.byCtrl.size(), 4);
  EXPECT_EQ(typed.byCtrl.join(QString()), QString());
  std::printf("typed, undone and redone\n");
  std::fflush(stdout);
}

class RedoOnX11 : public test::OnX11Display {};

TEST_F(RedoOnX11, CtrlYAndCtrlShiftZGiveBackWhatCtrlZTook) {
  if (role()) {
    typeUndoAndRedo();
    return;
  }
  const auto typer = start("typer");
  EXPECT_EQ(typer->wait(6000), std::optional<int>(0)) << output("typer").toStdString();
  EXPECT_TRUE(output("typer").contains("typed, undone and redone")) << output("typer").toStdString();
}

}  // namespace
}  // namespace kv
