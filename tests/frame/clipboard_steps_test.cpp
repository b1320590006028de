// A paste's steps in the real window, through her keys and 编辑 > 粘贴: whichever way she pastes, the
// same offer gives the same document and the same words; a paste is one step for Ctrl+Z and what she
// types after it another, whatever stood in the window before and whether she saved between; Ctrl+Y
// and Ctrl+Shift+Z both give back what Ctrl+Z took.  A page refused for its size or its complexity
// brings the text offered beside it, and says so.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "frame/typingbound.h"
#include "support/hostilefiles.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

// What is offered: RTF with text beside it, text alone, a PNG alone, a JPEG alone, a page with text
// beside it, text handed over with nothing in it.
enum class Offer { RtfAndText, Text, Png, Jpeg, PageAndText, Empty };
const char* offerName(Offer o) {
  switch (o) {
    case Offer::RtfAndText: return "RTF with text";
    case Offer::Text: return "text";
    case Offer::Png: return "a PNG";
    case Offer::Jpeg: return "a JPEG";
    case Offer::PageAndText: return "a page with text";
    case Offer::Empty: return "text handed over empty";
  }
  return "";
}

// The offer on the clipboard.
void putOnTheClipboard(Offer o) {
  auto* mime = new QMimeData;
  switch (o) {
    case Offer::RtfAndText:
      mime->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi \\b rich\\b0}");
      mime->setText(QStringLiteral("plain"));
      break;
    case Offer::Text: mime->setText(QStringLiteral("文字\n第二行")); break;
    case Offer::Png: mime->setData(QStringLiteral("image/png"), test::pngOf(9, 5, Qt::red)); break;
    case Offer::Jpeg: mime->setData(QStringLiteral("image/jpeg"), test::jpegOf(9, 5, Qt::blue)); break;
    case Offer::PageAndText:
      mime->setHtml(QStringLiteral("<p>网<b>页</b></p>"));
      mime->setText(QStringLiteral("plain"));
      break;
    case Offer::Empty: mime->setData(QStringLiteral("text/plain"), QByteArray()); break;
  }
  QGuiApplication::clipboard()->setMimeData(mime);
}

// What the box shows of the offer once pasted, as the offer holds it.
QString shownOf(Offer o) {
  switch (o) {
    case Offer::RtfAndText: return QStringLiteral("rich");
    case Offer::Text: return QStringLiteral("文字\n第二行");
    case Offer::Png:
    case Offer::Jpeg: return QStringLiteral("\uFFFC");
    case Offer::PageAndText: return QStringLiteral("网页");
    case Offer::Empty: return {};
  }
  return {};
}

QStringList saidOf(Offer o) {
  if (o != Offer::Empty) return {};
  return {QStringLiteral("无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n"
                         "可以在那个程序中把内容保存为文件，再用“打开文件”打开。")};
}

enum class Door { CtrlV, EditMenu };

class PasteSteps : public test::WindowFileTest {
protected:
  test::ViewDialogs viewDialogs_{dlg};
};

struct Window {
  Window() { view.show(); }
  QTextEdit& box() { return *view.richTextBox(); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(&box(), &e);
    QApplication::processEvents();
  }
  void type(const QString& text) {
    for (const QChar c : text) key(Qt::Key_unknown, Qt::NoModifier, QString(c));
  }
  void paste(Door d) {
    if (d == Door::CtrlV)
      key(Qt::Key_V, Qt::ControlModifier);
    else
      view.runDocumentCommand(QStringLiteral("ohmh"));
  }
  QString text() { return box().toPlainText(); }
  DocumentView view{cls::Paper, QStringLiteral("试卷出题自动化")};
};

// Every offer through the paste key and through 编辑 > 粘贴, into an empty window and one holding a
// line she typed, with and without a save between the paste and her typing: the same document and the
// same words by either door, as the offer holds it; then what she types after the paste is a step of
// its own, the paste another, and both come back with Ctrl+Y; the paste taken back leaves the window
// as changed as it was before it.
TEST_F(PasteSteps, APasteIsOneStepAndWhatSheTypesAfterItAnother) {
  int n = 0;
  for (const Offer o : {Offer::RtfAndText, Offer::Text, Offer::Png, Offer::Jpeg, Offer::PageAndText, Offer::Empty})
    for (const Door door : {Door::CtrlV, Door::EditMenu})
      for (const bool holding : {false, true})
        for (const bool saved : {false, true}) {
          SCOPED_TRACE(std::string(offerName(o)) + (door == Door::CtrlV ? " by Ctrl+V" : " by 编辑 > 粘贴") +
                       (holding ? " into a window holding a line" : " into an empty window") +
                       (saved ? ", saved before typing" : ""));
          Window w;
          const QString before = holding ? QStringLiteral("已有的文字。") : QString();
          w.type(before);
          putOnTheClipboard(o);
          dlg.messages.clear();
          w.paste(door);
          const QString pasted = before + shownOf(o);
          ASSERT_EQ(w.text(), pasted);
          EXPECT_EQ(dlg.messages, saidOf(o));
          EXPECT_EQ(test::picturesIn(*w.box().document()).size(), o == Offer::Png || o == Offer::Jpeg ? 1u : 0u);
          if (o == Offer::Empty) continue;
          if (saved) {
            common.saveAnswers.push_back(file(QStringLiteral("steps%1.rtf").arg(n++)));
            w.view.runDocumentCommand(QStringLiteral("wdyw"));
            ASSERT_FALSE(w.view.documentCommands().changed());
          }
          const QString typed = pasted + QStringLiteral("补充一句");
          w.type(QStringLiteral("补充一句"));
          ASSERT_EQ(w.text(), typed);
          w.key(Qt::Key_Z, Qt::ControlModifier);
          EXPECT_EQ(w.text(), pasted);
          w.key(Qt::Key_Z, Qt::ControlModifier);
          EXPECT_EQ(w.text(), before);
          // Back where it stood: an empty window never saved holds nothing to save, and closes unasked.
          EXPECT_EQ(w.view.documentCommands().changed(), holding || saved);
          w.key(Qt::Key_Y, Qt::ControlModifier);
          EXPECT_EQ(w.text(), pasted);
          w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
          EXPECT_EQ(w.text(), typed);
          EXPECT_TRUE(w.view.documentCommands().changed());
        }
}

// Two pastes in a row are two steps, and a refused paste is none.
TEST_F(PasteSteps, TwoPastesAreTwoStepsAndARefusedOneIsNone) {
  Window w;
  putOnTheClipboard(Offer::Text);
  w.paste(Door::CtrlV);
  w.paste(Door::EditMenu);
  const QString one = shownOf(Offer::Text);
  ASSERT_EQ(w.text(), one + one);
  putOnTheClipboard(Offer::Empty);
  w.paste(Door::CtrlV);
  EXPECT_EQ(dlg.messages, saidOf(Offer::Empty));
  w.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.text(), one);
  w.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.text(), QString());
  w.key(Qt::Key_Y, Qt::ControlModifier);
  w.key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(w.text(), one + one);
}

// A paste past a bound into a window that holds text is refused whole, whatever stood there: the
// text, the selection, the changed mark and the steps for Ctrl+Z and Ctrl+Y are as they were, and
// Ctrl+Z then takes back what it would have taken.  The lines she typed, the steps she took back and
// the selection are drawn at random; the paste is one paragraph longer than a paragraph may be.
TEST_F(PasteSteps, APasteRefusedIntoTextLeavesTheWindowAndItsStepsAsTheyWere) {
  std::mt19937 random(106);
  const QString tooLong(static_cast<qsizetype>(kMaxParagraphChars) + 1, u'字');
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Window w;
    const int lines = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < lines; ++i) {
      w.type(QStringLiteral("第%1行").arg(random() % 1000));
      if (i + 1 < lines) w.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    for (int k = static_cast<int>(random() % 3); k > 0; --k) w.key(Qt::Key_Z, Qt::ControlModifier);
    if (random() % 2) w.box().document()->setModified(false);
    QTextCursor c = w.box().textCursor();
    const int end = w.box().document()->characterCount() - 1;
    c.setPosition(static_cast<int>(random() % (end + 1)));
    c.setPosition(static_cast<int>(random() % (end + 1)), QTextCursor::KeepAnchor);
    w.box().setTextCursor(c);
    const QString before = w.text();
    const bool modified = w.box().document()->isModified();
    const int undo = w.box().document()->availableUndoSteps(), redo = w.box().document()->availableRedoSteps();
    auto* mime = new QMimeData;
    mime->setText(tooLong);
    QGuiApplication::clipboard()->setMimeData(mime);
    dlg.messages.clear();
    w.paste(round % 2 ? Door::CtrlV : Door::EditMenu);
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages.front().startsWith(QStringLiteral("无法粘贴："))) << dlg.messages.front().toStdString();
    EXPECT_EQ(w.text(), before);
    EXPECT_EQ(w.box().textCursor().anchor(), c.anchor());
    EXPECT_EQ(w.box().textCursor().position(), c.position());
    EXPECT_EQ(w.box().document()->isModified(), modified);
    EXPECT_EQ(w.box().document()->availableUndoSteps(), undo);
    EXPECT_EQ(w.box().document()->availableRedoSteps(), redo);
  }
}

// Ctrl+Y and Ctrl+Shift+Z give back what Ctrl+Z took, and neither types anything or is held to the
// document's bounds.
TEST_F(PasteSteps, BothRedoKeysGiveBackWhatCtrlZTook) {
  for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
    const Qt::Key k = m == Qt::ControlModifier ? Qt::Key_Y : Qt::Key_Z;
    SCOPED_TRACE(k == Qt::Key_Y ? "Ctrl+Y" : "Ctrl+Shift+Z");
    // As the keyboard gives it: with its control character, or with the letter.
    for (const QString& text : {QString(QChar(k == Qt::Key_Y ? 0x19 : 0x1a)), QString(QChar(k == Qt::Key_Y ? u'y' : u'Z'))}) {
      EXPECT_TRUE(isRedoKey(QKeyEvent(QEvent::KeyPress, k, m, text)));
      EXPECT_EQ(typedByKey(QKeyEvent(QEvent::KeyPress, k, m, text)), QString());
    }
    Window w;
    w.type(QStringLiteral("ab"));
    w.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(w.text(), QStringLiteral("ab"));
    w.key(k, m);
    EXPECT_EQ(w.text(), QStringLiteral("ab"));
    // Nothing more to give back: nothing changes.
    w.key(k, m);
    EXPECT_EQ(w.text(), QStringLiteral("ab"));
  }
  // Keys like them but not them are no redo.
  EXPECT_FALSE(isRedoKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"))));
  EXPECT_FALSE(isRedoKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier)));
  EXPECT_FALSE(isRedoKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier)));
}

// A page too complex to keep brings the text offered beside it, and she is told so in one message: a
// list of 30,000 items (past the worker's bounds as it is parsed) and ten thousand elements left open
// with closes of elements never opened (found so by the first reading); with no text beside it the
// page is refused as before.
TEST_F(PasteSteps, APageTooComplexToKeepBringsTheTextBesideIt) {
  QString list = QStringLiteral("<ul>");
  QString items;
  for (int i = 1; i <= 30000; ++i) {
    list += QStringLiteral("<li>第%1项</li>").arg(i);
    items += QStringLiteral("第%1项\n").arg(i);
  }
  list += QStringLiteral("</ul>");
  const QString nested =
      QStringLiteral("<p>网页</p>") + QStringLiteral("<span>").repeated(10000) + QStringLiteral("</x>").repeated(3000);
  struct Case {
    const char* what;
    QString page, text;
  };
  const std::vector<Case> cases = {{"a list of 30,000 items", list, items},
                                   {"ten thousand elements left open", nested, QStringLiteral("网页")}};
  const QString why = QStringLiteral("粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的时间太长");
  for (const Case& c : cases)
    for (const bool beside : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (beside ? " with its text beside it" : " alone"));
      test::FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
      box.setText(QStringLiteral("已有的文字。"));
      box.select(6, 6);
      QMimeData mime;
      mime.setHtml(c.page);
      if (beside) mime.setText(c.text);
      dlg.messages.clear();
      EXPECT_EQ(DocumentCommands(box).insertMimeData(mime, true, ports), beside);
      if (beside) {
        EXPECT_EQ(box.text(), QStringLiteral("已有的文字。") + c.text);
        EXPECT_EQ(dlg.messages, QStringList{why + QStringLiteral("，无法保留它的格式，只粘贴了其中的文字。")});
      } else {
        EXPECT_EQ(box.text(), QStringLiteral("已有的文字。"));
        EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法粘贴：") + why + QStringLiteral("，文档没有改动。")});
      }
    }
}

}  // namespace
}  // namespace kv
