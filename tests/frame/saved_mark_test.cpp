// A window's changed mark after every edit, undo, redo and save, through the real window's keys and its
// 保存文件: it says whether the file holds what she sees, read back from the file itself, so that the
// close asks exactly when something would be lost.  Ctrl+Z leaves the caret where the undone edit was.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "document/rtf.h"
#include "support/hostilefiles.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::FakeBox;

// What a file holds as text (a picture as U+FFFC), read back by the document reader alone.
QString fileText(const QString& path) {
  QTextDocument doc;
  const auto read = readRtf(test::fileBytes(path), doc, RtfPictures::Check);
  EXPECT_TRUE(read.has_value()) << path.toStdString();
  return doc.toPlainText();
}

// The offers a paste takes, each holding words of its own (`n`): the program's own copy of a window
// holding a picture, another program's RTF with a picture, a picture alone, text alone.
enum class Offer { Own, OthersRtf, Png, Text };
const char* offerName(Offer o) {
  switch (o) {
    case Offer::Own: return "own copy";
    case Offer::OthersRtf: return "another program's RTF";
    case Offer::Png: return "a PNG";
    case Offer::Text: return "text";
  }
  return "";
}

QByteArray rtfWithPicture(const QString& words, int n) {
  QByteArray rtf = "{\\rtf1\\ansi\\deff0 ";
  for (const QChar c : words) rtf += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : "\\u" + QByteArray::number(c.unicode()) + "?";
  rtf += "{\\pict\\pngblip\\picw8\\pich8 " + test::pngOf(8, 8, QColor::fromRgb(n * 37 % 256, n * 11 % 256, 90)).toHex() + "}";
  return rtf + "\\par second line\\par}";
}

class SavedMark : public test::WindowFileTest {
protected:
  // Puts offer `o`, numbered `n`, on the clipboard; what the box shows of it once pasted.
  QString offer(Offer o, int n) {
    auto mime = std::make_unique<QMimeData>();
    QString shown;
    switch (o) {
      case Offer::Own: {
        FakeBox source(cls::Exercise, QStringLiteral("整数出题自动化"));
        const QString path = file(QStringLiteral("own%1.rtf").arg(n));
        test::writeFile(path, rtfWithPicture(QStringLiteral("源%1").arg(n), n));
        DocumentCommands cmds(source);
        open(cmds, path);
        source.select(0, source.document().characterCount() - 1);
        mime = cmds.selectionMimeData();
        // Kept as a copy is once on the clipboard, before the window it was made in goes.
        keepCopy(mime.get());
        shown = source.text();
        break;
      }
      case Offer::OthersRtf: {
        const QByteArray rtf = rtfWithPicture(QStringLiteral("外%1").arg(n), n);
        mime->setData(QStringLiteral("text/rtf"), rtf);
        const QString path = file(QStringLiteral("others%1.rtf").arg(n));
        test::writeFile(path, rtf);
        shown = fileText(path);
        break;
      }
      case Offer::Png:
        mime->setData(QStringLiteral("image/png"), test::pngOf(6 + n % 50, 7, QColor::fromRgb(n % 256, 40, 200)));
        shown = QStringLiteral("\uFFFC");
        break;
      case Offer::Text:
        mime->setText(QStringLiteral("文%1\n下一行").arg(n));
        shown = QStringLiteral("文%1\n下一行").arg(n);
        break;
    }
    QGuiApplication::clipboard()->setMimeData(mime.release());
    return shown;
  }

  test::ViewDialogs viewDialogs_{dlg};
};

// One document window, driven by her keys and 保存文件, beside its file as read back after each save.
class Window {
public:
  Window(test::ScriptedCommonDialog& common, test::ScriptedDialogs& dlg, QString path)
      : common_(common), dlg_(dlg), path_(std::move(path)) {
    view.show();
  }
  QTextEdit& box() { return *view.richTextBox(); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(&box(), &e);
    QApplication::processEvents();
  }
  void type(const QString& text) {
    for (const QChar c : text) {
      if (c == u'\n')
        key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      else
        key(Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
  }
  // 打开文件 of `path`, which the window then saves to.
  void open(const QString& path) {
    common_.openAnswers.push_back(path);
    view.runDocumentCommand(QStringLiteral("rgyw"));
    path_ = path;
    named_ = true;
    held_ = fileText(path);
    ASSERT_EQ(box().toPlainText(), *held_);
  }
  // 保存文件 through the command: the first save of a new window names the file.
  void save() {
    if (!named_) common_.saveAnswers.push_back(path_);
    view.runDocumentCommand(QStringLiteral("wdyw"));
    named_ = true;
    held_ = fileText(path_);
    // What was just saved is what the box shows, read back from the file.
    ASSERT_EQ(*held_, box().toPlainText());
  }
  // Whether what she sees is not what the file holds (before the first save there is no file: an empty
  // box loses nothing).
  bool differs() { return box().toPlainText() != held_.value_or(QString()); }
  bool marked() { return view.documentCommands().changed(); }
  // Whether closing the window asks first (answered 取消, so the window stays).
  bool closeAsks() {
    const qsizetype before = dlg_.prompts.size();
    const bool mayGo = view.mayClose();
    const bool asked = dlg_.prompts.size() > before;
    EXPECT_EQ(asked, !mayGo);
    return asked;
  }
  // The mark and the close against the file.
  void check(const std::string& after) {
    SCOPED_TRACE("after " + after + ", the box holding \"" + box().toPlainText().toStdString() + "\"");
    const bool differ = differs();
    EXPECT_EQ(marked(), differ);
    EXPECT_EQ(closeAsks(), differ);
  }

  DocumentView view{cls::Paper, QStringLiteral("试卷出题自动化")};

private:
  test::ScriptedCommonDialog& common_;
  test::ScriptedDialogs& dlg_;
  QString path_;
  bool named_ = false;
  std::optional<QString> held_;
};

// How a walk's window starts: new, holding an opened sheet, or holding two exercises she typed and saved.
enum class Start { New, Sheet, TypedAndSaved };
const char* startName(Start s) {
  switch (s) {
    case Start::New: return "a new window";
    case Start::Sheet: return "an opened sheet";
    case Start::TypedAndSaved: return "two exercises typed and saved";
  }
  return "";
}

const QByteArray kSheetRtf = "{\\rtf1\\ansi\\deff0 12+7=\\par 30-8=\\par 6\\u215?4=\\par}";

void startWindow(Window& w, Start s, const QString& dir) {
  switch (s) {
    case Start::New: break;
    case Start::Sheet: {
      const QString sheet = dir + QStringLiteral("/sheet.rtf");
      test::writeFile(sheet, kSheetRtf);
      w.open(sheet);
      break;
    }
    case Start::TypedAndSaved:
      w.type(QStringLiteral("3＋4＝\n8－5＝"));
      w.save();
      break;
  }
}

enum class Step { SelectAll, Delete, Paste, Undo, Redo, RedoShift };
const char* stepName(Step s) {
  switch (s) {
    case Step::SelectAll: return "Ctrl+A";
    case Step::Delete: return "Delete";
    case Step::Paste: return "Ctrl+V";
    case Step::Undo: return "Ctrl+Z";
    case Step::Redo: return "Ctrl+Y";
    case Step::RedoShift: return "Ctrl+Shift+Z";
  }
  return "";
}

void press(Window& w, Step s) {
  switch (s) {
    case Step::SelectAll: w.key(Qt::Key_A, Qt::ControlModifier); break;
    case Step::Delete: w.key(Qt::Key_Delete); break;
    case Step::Paste: w.key(Qt::Key_V, Qt::ControlModifier); break;
    case Step::Undo: w.key(Qt::Key_Z, Qt::ControlModifier); break;
    case Step::Redo: w.key(Qt::Key_Y, Qt::ControlModifier); break;
    case Step::RedoShift: w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); break;
  }
}

// She empties the window, pastes, and takes the paste back and gives it again, with 保存文件 at every
// point of the walk in turn (and once after every step): after each step the mark and the close say
// whether the file, read back, holds what she sees; the redo gives the paste back.
TEST_F(SavedMark, EmptiedPastedUndoneAndRedoneWithASaveAnywhere) {
  const std::vector<Step> walk{Step::SelectAll, Step::Delete, Step::Paste, Step::Undo,
                               Step::Undo,      Step::Redo,   Step::RedoShift};
  // -1: no save; walk.size(): a save after every step.
  const int everyStep = static_cast<int>(walk.size());
  int n = 0;
  for (const Start start : {Start::New, Start::Sheet, Start::TypedAndSaved})
    for (const Offer o : {Offer::Own, Offer::OthersRtf, Offer::Png, Offer::Text})
      for (int saveAfter = -1; saveAfter <= everyStep; ++saveAfter) {
        SCOPED_TRACE(std::string(startName(start)) + ", " + offerName(o) + ", saved after step " + std::to_string(saveAfter));
        ++n;
        Window w(common, dlg, file(QStringLiteral("walk%1.rtf").arg(n)));
        startWindow(w, start, dir.path());
        w.check("the start");
        const QString pasted = offer(o, n);
        QString afterPaste;
        for (int i = 0; i < everyStep; ++i) {
          press(w, walk[static_cast<std::size_t>(i)]);
          if (walk[static_cast<std::size_t>(i)] == Step::Paste) {
            afterPaste = w.box().toPlainText();
            EXPECT_EQ(afterPaste, pasted);
          }
          w.check(stepName(walk[static_cast<std::size_t>(i)]));
          if (saveAfter == i || saveAfter == everyStep) {
            w.save();
            w.check("保存文件");
          }
        }
        // Two Ctrl+Z and two redos: the paste is back.
        EXPECT_EQ(w.box().toPlainText(), afterPaste);
      }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// The walks that lost her sheet, step by step: the sheet back on screen after the file took the paste
// is marked changed and the close asks; a new window's paste undone after its save likewise; and the
// undone paste into a new window comes back with Ctrl+Y.
TEST_F(SavedMark, UndoBackPastASaveKeepsTheMarkAndRedoGivesThePasteBack) {
  {
    SCOPED_TRACE("an opened sheet");
    Window w(common, dlg, {});
    startWindow(w, Start::Sheet, dir.path());
    const QString sheet = w.box().toPlainText();
    const QString pasted = offer(Offer::OthersRtf, 1);
    for (const Step s : {Step::SelectAll, Step::Delete, Step::Paste}) press(w, s);
    w.save();
    press(w, Step::Undo);
    press(w, Step::Undo);
    EXPECT_EQ(w.box().toPlainText(), sheet);
    EXPECT_TRUE(w.marked());
    EXPECT_TRUE(w.closeAsks());
    press(w, Step::Redo);
    press(w, Step::Redo);
    EXPECT_EQ(w.box().toPlainText(), pasted);
    EXPECT_FALSE(w.marked());
  }
  {
    SCOPED_TRACE("a new window");
    Window w(common, dlg, file(QStringLiteral("new.rtf")));
    const QString pasted = offer(Offer::Png, 2);
    press(w, Step::Paste);
    w.save();
    press(w, Step::Undo);
    EXPECT_EQ(w.box().toPlainText(), QString());
    EXPECT_TRUE(w.marked());
    EXPECT_TRUE(w.closeAsks());
    press(w, Step::Redo);
    EXPECT_EQ(w.box().toPlainText(), pasted);
    EXPECT_FALSE(w.marked());
  }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// Another program's RTF written for its own page, pasted into a new window: the page comes with it,
// as with 打开文件 of the same file, and goes and comes back with Ctrl+Z and Ctrl+Y.
TEST_F(SavedMark, APastesPageGoesAndComesBackWithIt) {
  Window w(common, dlg, {});
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi\\paperw11000\\paperh15000\\margl900\\margr900 page\\par}");
  QGuiApplication::clipboard()->setMimeData(mime.release());
  const std::optional<RtfPage> before = documentPage(*w.box().document());
  press(w, Step::Paste);
  ASSERT_EQ(w.box().toPlainText(), QStringLiteral("page"));
  const std::optional<RtfPage> pasted = documentPage(*w.box().document());
  ASSERT_TRUE(pasted.has_value());
  EXPECT_EQ(pasted->width, 11000);
  EXPECT_EQ(pasted->left, 900);
  press(w, Step::Undo);
  EXPECT_EQ(documentPage(*w.box().document()), before);
  press(w, Step::Redo);
  EXPECT_EQ(documentPage(*w.box().document()), pasted);
}

// A random walk of her steps (typing, emptying, pasting every kind of offer, saving, undoing, redoing)
// from each start, the mark and the close checked against the file after every step.  Every typing
// and every paste brings words of its own, so two moments of the walk show the same only where an
// undo or a redo brought one back, or the box is empty.
TEST_F(SavedMark, ARandomWalkKeepsTheMarkTrueToTheFile) {
  std::mt19937 random(89);
  int n = 0;
  for (int round = 0; round < 6; ++round) {
    const Start start = static_cast<Start>(round % 3);
    SCOPED_TRACE(std::string("round ") + std::to_string(round) + ", " + startName(start));
    Window w(common, dlg, file(QStringLiteral("random%1.rtf").arg(round)));
    startWindow(w, start, dir.path());
    std::string steps;
    for (int i = 0; i < 40; ++i) {
      ++n;
      switch (std::uniform_int_distribution<int>(0, 7)(random)) {
        case 0:
          steps += " type";
          w.type(QStringLiteral("记%1").arg(n));
          break;
        case 1:
          steps += " empty";
          press(w, Step::SelectAll);
          press(w, Step::Delete);
          break;
        case 2:
        case 3: {
          const Offer o = static_cast<Offer>(std::uniform_int_distribution<int>(0, 3)(random));
          steps += std::string(" paste ") + offerName(o);
          offer(o, n);
          press(w, Step::Paste);
          break;
        }
        case 4:
          steps += " save";
          w.save();
          break;
        case 5:
        case 6:
          steps += " undo";
          press(w, Step::Undo);
          break;
        case 7:
          steps += " redo";
          press(w, n % 2 ? Step::Redo : Step::RedoShift);
          break;
      }
      SCOPED_TRACE("steps:" + steps);
      // An empty box may have been reached along another path than the one saved empty: asking then
      // loses nothing.  Anything else is marked exactly when the file does not hold it.
      if (w.differs() || !w.box().toPlainText().isEmpty()) w.check("the last step");
    }
  }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// Ctrl+Z of a paste into a window holding text leaves the caret where the paste was: what she types
// next lands there, whatever was pasted, as after every other undo.  A generator's section taken back
// leaves it at the end, where the section went.
TEST_F(SavedMark, CtrlZOfAPasteLeavesTheCaretWhereThePasteWas) {
  struct Case {
    QString text;
    int caret;
  };
  const std::vector<Case> cases{{QStringLiteral("3＋4＝7"), 5}, {QStringLiteral("甲乙"), 1}, {QStringLiteral("第一行\n第二行"), 6}};
  int n = 0;
  for (const Case& c : cases)
    for (const Offer o : {Offer::Own, Offer::OthersRtf, Offer::Png, Offer::Text}) {
      SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.caret) + ", " + offerName(o));
      Window w(common, dlg, {});
      w.type(c.text);
      QTextCursor at = w.box().textCursor();
      at.setPosition(c.caret);
      w.box().setTextCursor(at);
      offer(o, ++n);
      press(w, Step::Paste);
      press(w, Step::Undo);
      EXPECT_EQ(w.box().toPlainText(), c.text);
      w.type(QStringLiteral("再打"));
      QString expected = c.text;
      expected.insert(c.caret, QStringLiteral("再打"));
      EXPECT_EQ(w.box().toPlainText(), expected);
    }
  {
    SCOPED_TRACE("a generator's section");
    Window w(common, dlg, {});
    w.type(QStringLiteral("甲"));
    QTextCursor start = w.box().textCursor();
    start.setPosition(0);
    w.box().setTextCursor(start);
    w.view.addBoxText(QStringLiteral("1+1="));
    press(w, Step::Undo);
    EXPECT_EQ(w.box().toPlainText(), QStringLiteral("甲"));
    w.type(QStringLiteral("再打"));
    EXPECT_EQ(w.box().toPlainText(), QStringLiteral("甲再打"));
  }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

}  // namespace
}  // namespace kv
