// The bound counts what the box puts in, key by key: every key a keyboard sends (any modifiers, Meta
// and Super among them; any text, a character outside the basic plane, a joiner, a private character,
// a control, none) is tried on a plain box, which says what the key puts in, and on a document window
// at the bound and just below it, where exactly the keys that would take it past the bound go nowhere.
#include "frame/boundnotice.h"
#include "frame/docdoubles.h"
#include "frame/documentview.h"
#include "document/rtf.h"
#include "support/scripted.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

const QString kTooMuchText = QStringLiteral(
    "无法输入：文档中的文字连同项目编号已达到 100 万字的上限，再输入的文字不会加进文档。可以删去一些内容，或者新建一个文件接着写。");

// Characters of a document without lists or pictures, counted on their own: every paragraph's length
// without its mark.
long long plainCharacters(const QTextDocument& doc) { return doc.characterCount() - doc.blockCount(); }

// `n` characters of Chinese text in paragraphs of 1,000 but the last, of 20 (a key's edit lays out
// its paragraph again).
QString book(int n) {
  QString out;
  out.reserve(n + n / 1000 + 1);
  for (int i = 0; i < n - 20; ++i) {
    out += QChar(0x4E00 + i % 500);
    if (i % 1000 == 999) out += u'\n';
  }
  if (!out.endsWith(u'\n')) out += u'\n';
  return out + QString(20, u'末');
}

struct Modifiers {
  const char* what;
  Qt::KeyboardModifiers m;
};
const std::vector<Modifiers> kModifiers = {
    {"none", Qt::NoModifier},
    {"Shift", Qt::ShiftModifier},
    {"Ctrl", Qt::ControlModifier},
    {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier},
    {"Alt", Qt::AltModifier},
    {"AltGr (Ctrl+Alt)", Qt::ControlModifier | Qt::AltModifier},
    {"AltGr+Shift", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier},
    {"Meta (Super)", Qt::MetaModifier},
    {"Meta+Shift", Qt::MetaModifier | Qt::ShiftModifier},
    {"Ctrl+Meta", Qt::ControlModifier | Qt::MetaModifier},
    {"keypad", Qt::KeypadModifier},
    {"Ctrl+keypad", Qt::ControlModifier | Qt::KeypadModifier},
    {"group switch", Qt::GroupSwitchModifier},
};

struct Text {
  const char* what;
  QString text;
};
const std::vector<Text> kTexts = {
    {"ASCII", QStringLiteral("a")},
    {"capital", QStringLiteral("A")},
    {"space", QStringLiteral(" ")},
    {"CJK", QStringLiteral("字")},
    {"emoji", QStringLiteral("😀")},
    {"math italic x", QString::fromUcs4(U"\U0001D465")},
    {"ZWJ", QString(QChar(0x200D))},
    {"private use", QString(QChar(0xE000))},
    {"BOM", QString(QChar(0xFEFF))},
    {"soft hyphen", QString(QChar(0x00AD))},
    {"RLO", QString(QChar(0x202E))},
    {"control", QString(QChar(0x01))},
    {"DEL", QString(QChar(0x7F))},
    {"escape", QString(QChar(0x1B))},
    {"CR", QStringLiteral("\r")},
    {"LF", QStringLiteral("\n")},
    {"tab", QStringLiteral("\t")},
    {"empty", QString()},
    {"lone high surrogate", QString(QChar(0xD83D))},
    {"lone low surrogate", QString(QChar(0xDE00))},
    {"unassigned", QString(QChar(0x0378))},
    {"noncharacter", QString(QChar(0xFDD0))},
    {"two letters", QStringLiteral("ab")},
    {"letter, LF, letter", QStringLiteral("a\nb")},
    {"letter, CR LF, letter", QStringLiteral("a\r\nb")},
    {"tab and control", QStringLiteral("\t\x01")},
    {"paragraph separator", QString(QChar::ParagraphSeparator)},
    {"line separator", QString(QChar::LineSeparator)},
};

struct KeyCode {
  const char* what;
  int key;
};
// Ctrl+V and Shift+Insert are the paste's door, tried elsewhere.
const std::vector<KeyCode> kKeyCodes = {
    {"A", Qt::Key_A},       {"Z", Qt::Key_Z},     {"unknown", Qt::Key_unknown}, {"Space", Qt::Key_Space},
    {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Tab", Qt::Key_Tab}, {"Backtab", Qt::Key_Backtab},
    {"Super", Qt::Key_Super_L}, {"Backspace", Qt::Key_Backspace}, {"Left", Qt::Key_Left},
};

void press(QTextEdit& box, int key, Qt::KeyboardModifiers m, const QString& text) {
  QKeyEvent e(QEvent::KeyPress, key, m, text);
  QApplication::sendEvent(&box, &e);
}

// The cursor at the document's end, nothing selected.
void toEnd(QTextEdit& box) {
  QTextCursor end(box.document());
  end.movePosition(QTextCursor::End);
  box.setTextCursor(end);
}

TEST(TypedKeys, EachKeyIsHeldToTheBoundAsTheBoxWouldTypeIt) {
  test::ScriptedDialogs dlg;
  test::ViewDialogs dialogs(dlg);
  DocumentView view(cls::Paper, QStringLiteral("试卷出题自动化"));
  view.show();
  QTextEdit& box = *view.richTextBox();
  box.setPlainText(book(kMaxDocumentChars));
  QTextDocument& doc = *box.document();
  QTextEdit plain;
  plain.show();

  int taken = 0, refused = 0;
  // Just below the bound first: the window's tally has the book counted once by then.
  for (const int room : {2, 1, 0}) {
    {
      QTextCursor c(&doc);
      c.movePosition(QTextCursor::End);
      while (plainCharacters(doc) > kMaxDocumentChars - room) c.deletePreviousChar();
      while (plainCharacters(doc) < kMaxDocumentChars - room) c.insertText(QStringLiteral("满"));
      doc.clearUndoRedoStacks();
    }
    ASSERT_EQ(plainCharacters(doc), kMaxDocumentChars - room);
    const int blocks = doc.blockCount();
    // The plain box holds the window's last paragraph, so that a key taking a word away takes as much
    // from both.
    const QString lastParagraph = doc.lastBlock().text();
    for (const KeyCode& k : kKeyCodes) {
      for (const Modifiers& m : kModifiers) {
        for (const Text& t : kTexts) {
          SCOPED_TRACE(std::string(k.what) + ", " + m.what + ", text " + t.what + ", room " + std::to_string(room));
          // What the key puts in the plain box.
          plain.setPlainText(lastParagraph);
          toEnd(plain);
          const long long plainBefore = plainCharacters(*plain.document());
          const int plainBlocks = plain.document()->blockCount();
          press(plain, k.key, m.m, t.text);
          const long long gained = plainCharacters(*plain.document()) - plainBefore;
          const int blocksGained = plain.document()->blockCount() - plainBlocks;

          toEnd(box);
          const int revision = doc.revision();
          press(box, k.key, m.m, t.text);
          const long long after = plainCharacters(doc);
          EXPECT_LE(after, kMaxDocumentChars);
          if (gained > room) {
            // Past the bound: nothing goes in, and the window says why.
            EXPECT_EQ(doc.revision(), revision);
            EXPECT_EQ(view.findChild<NoticeBar*>()->words(), kTooMuchText);
            ++refused;
          } else {
            // Within it: the key does what it does in the plain box.
            EXPECT_EQ(after - (kMaxDocumentChars - room), gained);
            EXPECT_EQ(doc.blockCount() - blocks, blocksGained);
            if (gained > 0) ++taken;
          }
          if (doc.revision() != revision) {
            doc.undo();
            doc.clearUndoRedoStacks();
            ASSERT_EQ(plainCharacters(doc), kMaxDocumentChars - room);
          }
        }
      }
    }
  }
  // The table holds keys of every kind: some taken where there is room, some refused.
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace kv
