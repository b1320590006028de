// What the window lets her type, the save keeps: a key, an input method's text, Enter and a tab are
// held to the document's characters and a paragraph's length as a paste is, the bound said in the
// window until she has made room, and the count reckoned from each key's own edit, never by counting
// the book again.
#include "frame/boundnotice.h"
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "document/charactertally.h"
#include "document/rtf.h"
#include "support/scripted.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTextList>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace kv {
namespace {

const QString kTooMuchText = QStringLiteral(
    "无法输入：文档中的文字连同项目编号已达到 100 万字的上限，再输入的文字不会加进文档。可以删去一些内容，或者新建一个文件接着写。");
const QString kLongParagraph =
    QStringLiteral("无法输入：这一段已达到 20 万字的上限，再输入的文字不会加进这一段。可以按回车键另起一段接着写。");

// `n` characters of Chinese text in paragraphs of `per` (a book of 908 pages holds 990,000).
QString book(int n, int per = 50) {
  QString out;
  out.reserve(n + n / per);
  for (int i = 0; i < n; ++i) {
    out += QChar(0x4E00 + i % 500);
    if (i % per == per - 1 && i + 1 < n) out += u'\n';
  }
  return out;
}

// The save's own verdict on `doc` with `typed` put in place of `at`'s selection: the oracle, counted
// whole on a copy.
std::optional<RtfFault> savedVerdict(const QTextDocument& doc, const QTextCursor& at, const QString& typed) {
  std::unique_ptr<QTextDocument> copy(doc.clone());
  QTextCursor c(copy.get());
  c.setPosition(at.anchor());
  c.setPosition(at.position(), QTextCursor::KeepAnchor);
  // As the box puts a key's or an input method's text in: line feeds, carriage returns (alone or
  // before a line feed) and frame marks become paragraph marks.
  c.insertText(typed);
  return documentFault(*copy);
}

struct Key {
  const char* what;
  QString typed;
};
const std::vector<Key> kKeys = {{"a character", QStringLiteral("字")},
                                {"an input method's phrase", QStringLiteral("三角形")},
                                {"Enter", QString(QChar::ParagraphSeparator)},
                                {"Shift+Enter", QString(QChar::LineSeparator)},
                                {"a tab", QStringLiteral("\t")},
                                {"a text with CR LF", QStringLiteral("一\r\n二")},
                                {"a text with a frame's mark and a CR", QStringLiteral("一\xFDD0二\r三")}};

TEST(MayType, HoldsEachKeyToTheBoundsAsTheSaveCountsThem) {
  // Documents at and near the bounds, keys typed at places in them: a key goes in exactly when the
  // save would keep the document it makes.
  struct Doc {
    const char* what;
    QString text;
    bool list = false;     // its last paragraphs a numbered list
    bool picture = false;  // a picture at its start, which is no character
  };
  const std::vector<Doc> docs = {
      {"a book at the bound", book(kMaxDocumentChars)},
      {"a book two short of it", book(kMaxDocumentChars - 2)},
      {"a book at the bound, with a picture", book(kMaxDocumentChars), false, true},
      {"a book at the bound ending in a numbered list", book(kMaxDocumentChars - 100), true},
      {"a paragraph at its bound", book(kMaxParagraphChars, kMaxParagraphChars) + QStringLiteral("\n后")},
      {"a paragraph one short of it", book(kMaxParagraphChars - 1, kMaxParagraphChars) + QStringLiteral("\n后")},
  };
  std::mt19937_64 rng(20261214);
  for (const Doc& d : docs) {
    QTextDocument doc;
    doc.setPlainText(d.text);
    QTextCursor edit(&doc);
    if (d.picture) {
      QTextImageFormat f;
      f.setName(QStringLiteral("p"));
      edit.insertImage(f);
    }
    if (d.list) {
      edit.movePosition(QTextCursor::End);
      edit.movePosition(QTextCursor::PreviousBlock);
      edit.createList(QTextListFormat::ListDecimal);
      // The list's numbers count: take their characters out of its last paragraph.
      edit.movePosition(QTextCursor::End);
      const long long over = documentCharacters(doc) - kMaxDocumentChars;
      for (long long k = 0; k < over; ++k) edit.deletePreviousChar();
    }
    CharacterTally tally(doc);
    for (int round = 0; round < 10; ++round) {
      const Key& key = kKeys[static_cast<std::size_t>(round) % kKeys.size()];
      QTextCursor at(&doc);
      // At the end, in the first paragraph, or over a selection of a few characters.
      const int place = std::uniform_int_distribution<int>(0, 2)(rng);
      at.setPosition(place == 0 ? doc.characterCount() - 1 : std::min(3, doc.characterCount() - 1));
      if (place == 2) at.setPosition(std::max(0, at.position() - std::uniform_int_distribution<int>(1, 4)(rng)),
                                     QTextCursor::KeepAnchor);
      const std::optional<QString> refused = DocumentCommands::mayType(tally, at, key.typed);
      const std::optional<RtfFault> saved = savedVerdict(doc, at, key.typed);
      SCOPED_TRACE(std::string(d.what) + ", " + key.what + ", place " + std::to_string(place));
      EXPECT_EQ(refused.has_value(), saved.has_value());
      if (saved == RtfFault::TooMuchText) {
        EXPECT_EQ(refused, kTooMuchText);
      }
      if (saved == RtfFault::LongParagraph) {
        EXPECT_EQ(refused, kLongParagraph);
      }
      EXPECT_FALSE(saved && saved != RtfFault::TooMuchText && saved != RtfFault::LongParagraph);
    }
  }
}

class Typing : public test::DocumentFileTest {
protected:
  // The word the window shows at the foot of its box; none while it shows none.
  static QString notice(DocumentView& view) {
    const auto* bar = view.findChild<NoticeBar*>();
    if (!bar || !bar->isVisible()) return {};
    return bar->words();
  }
  void type(QTextEdit& box, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&box, &press);
    }
    QApplication::processEvents();
  }
  void key(QTextEdit& box, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
    QApplication::sendEvent(&box, &press);
    QApplication::processEvents();
  }
  void commit(QTextEdit& box, const QString& text) {
    QInputMethodEvent im;
    im.setCommitString(text);
    QApplication::sendEvent(&box, &im);
    QApplication::processEvents();
  }
};

TEST_F(Typing, TypingAtTheEndOfABookStopsAtTheBoundAndTheSaveKeepsIt) {
  test::ViewDialogs dialogs(dlg);
  DocumentView view(cls::Paper, QStringLiteral("试卷出题自动化"));
  view.show();
  QTextEdit& box = *view.richTextBox();
  box.setPlainText(book(kMaxDocumentChars - 1000));
  QTextCursor end(box.document());
  end.movePosition(QTextCursor::End);
  box.setTextCursor(end);
  QApplication::processEvents();

  // 3,000 characters typed: the first 1,000 go in, the rest go nowhere, and the window says why.
  EXPECT_EQ(notice(view), QString());
  type(box, QString(3000, u'字'));
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars);
  EXPECT_EQ(notice(view), kTooMuchText);
  EXPECT_TRUE(dlg.messages.isEmpty());
  // Enter makes a paragraph, which is no character; a tab and an input method's text are.
  key(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  key(box, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  commit(box, QStringLiteral("三角形"));
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars);
  EXPECT_TRUE(box.toPlainText().endsWith(QString(1000, u'字') + u'\n'));
  EXPECT_EQ(notice(view), kTooMuchText);
  // The word goes once she has made room, and shows again when she meets the bound again: the
  // paragraph mark and two characters taken away, three typed, two go in.
  key(box, Qt::Key_Backspace);
  EXPECT_EQ(notice(view), kTooMuchText);
  key(box, Qt::Key_Backspace);
  EXPECT_EQ(notice(view), QString());
  key(box, Qt::Key_Backspace);
  type(box, QStringLiteral("一二"));
  EXPECT_EQ(notice(view), QString());
  type(box, QStringLiteral("三"));
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars);
  EXPECT_TRUE(box.toPlainText().endsWith(QString(998, u'字') + QStringLiteral("一二")));
  EXPECT_EQ(notice(view), kTooMuchText);
  EXPECT_TRUE(dlg.messages.isEmpty());

  // 保存文件 keeps what she typed, and it opens again.
  const QString path = file(QStringLiteral("书.rtf"));
  common.saveAnswers.push_back(path);
  dlg.messages.clear();
  ASSERT_TRUE(view.documentCommands().save(ports));
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  QTextDocument back;
  ASSERT_TRUE(readRtf(test::fileBytes(path), back));
  EXPECT_EQ(back.toPlainText(), box.toPlainText());
}

TEST_F(Typing, AParagraphAtItsBoundTakesNoMoreButIsSplit) {
  test::ViewDialogs dialogs(dlg);
  DocumentView view(cls::Exercise, QStringLiteral("整数出题自动化"));
  view.show();
  QTextEdit& box = *view.richTextBox();
  box.setPlainText(book(kMaxParagraphChars - 2, kMaxParagraphChars));
  QTextCursor middle(box.document());
  middle.setPosition(1000);
  box.setTextCursor(middle);
  type(box, QStringLiteral("一二三四"));
  EXPECT_EQ(box.document()->firstBlock().length() - 1, kMaxParagraphChars);
  EXPECT_EQ(notice(view), kLongParagraph);
  // Enter splits it, the word still shown; then both halves take more, and the word goes.
  key(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(notice(view), kLongParagraph);
  type(box, QStringLiteral("五"));
  EXPECT_EQ(box.document()->blockCount(), 2);
  EXPECT_EQ(notice(view), QString());
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_FALSE(documentFault(*box.document()));
}

TEST_F(Typing, AnInputMethodsTextInPlaceOfWhatItReplacesIsCountedSo) {
  test::ViewDialogs dialogs(dlg);
  DocumentView view(cls::Exercise, QStringLiteral("整数出题自动化"));
  view.show();
  QTextEdit& box = *view.richTextBox();
  box.setPlainText(book(kMaxDocumentChars));
  box.moveCursor(QTextCursor::End);
  // At the bound, an input method's three characters in place of the three before the cursor go in;
  // in place of two they do not.
  QInputMethodEvent im;
  im.setCommitString(QStringLiteral("三角形"), -3, 3);
  QApplication::sendEvent(&box, &im);
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars);
  EXPECT_TRUE(box.toPlainText().endsWith(QStringLiteral("三角形")));
  EXPECT_EQ(notice(view), QString());
  QInputMethodEvent more;
  more.setCommitString(QStringLiteral("四边形"), -2, 2);
  QApplication::sendEvent(&box, &more);
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars);
  EXPECT_TRUE(box.toPlainText().endsWith(QStringLiteral("三角形")));
  EXPECT_EQ(notice(view), kTooMuchText);
}

TEST_F(Typing, TheBoxsOtherKeysAndAReadOnlyBoxAreLeftAlone) {
  test::ViewDialogs dialogs(dlg);
  DocumentView view(cls::Exercise, QStringLiteral("整数出题自动化"));
  view.show();
  QTextEdit& box = *view.richTextBox();
  box.setPlainText(book(kMaxDocumentChars));
  QTextCursor end(box.document());
  end.movePosition(QTextCursor::End);
  box.setTextCursor(end);
  // Moving, selecting and taking away pass at the bound.
  key(box, Qt::Key_Left);
  key(box, Qt::Key_Left, Qt::ShiftModifier);
  key(box, Qt::Key_Delete);
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars - 1);
  type(box, QStringLiteral("一"));
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars);
  EXPECT_EQ(notice(view), QString());
  // A box she may not type in takes nothing, and says nothing.
  box.setReadOnly(true);
  type(box, QStringLiteral("二"));
  EXPECT_EQ(documentCharacters(*box.document()), kMaxDocumentChars);
  box.setReadOnly(false);
  // Another document in the box is counted as its own.
  box.setPlainText(QStringLiteral("短"));
  box.moveCursor(QTextCursor::End);
  type(box, QStringLiteral("文"));
  EXPECT_EQ(box.toPlainText(), QStringLiteral("短文"));
  EXPECT_EQ(notice(view), QString());
  EXPECT_TRUE(dlg.messages.isEmpty());
}

}  // namespace
}  // namespace kv
