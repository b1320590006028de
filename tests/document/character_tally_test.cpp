// The tally of a document's characters is the bound's one count (documentCharacters) after any edit,
// moved on by the keys' own plain edits and counted whole again, once, only after another edit.
#include "document/charactertally.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kv {
namespace {

// A random edit of every kind the box and the commands make: text with marks, line breaks, tabs and
// replacement characters typed as such; pictures; ranges removed; lists made, joined, left and
// restyled; a part copied elsewhere; undo and redo; a table; the whole text replaced.
class Editor {
public:
  explicit Editor(QTextDocument& doc, unsigned seed) : doc_(doc), rng_(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int position() { return pick(doc_.characterCount()); }  // 0 .. characterCount - 1

  QString text() {
    static const std::vector<QString> pieces{QStringLiteral("中文"), QStringLiteral("ab"), QStringLiteral("\n"),
                                             QString(QChar::LineSeparator), QStringLiteral("\t"),
                                             QString(QChar::ObjectReplacementCharacter), QStringLiteral("12＋3＝"),
                                             QStringLiteral("\u0301"), QStringLiteral("  ")};
    QString out;
    for (int k = pick(6); k >= 0; --k) out += pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
    return out;
  }

  QTextListFormat listFormat() {
    static const QTextListFormat::Style styles[] = {QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha,
                                                    QTextListFormat::ListUpperRoman, QTextListFormat::ListDisc,
                                                    QTextListFormat::ListLowerRoman};
    QTextListFormat f;
    f.setStyle(styles[pick(5)]);
    if (pick(2)) f.setNumberPrefix(QStringLiteral("("));
    if (pick(2)) f.setNumberSuffix(QStringLiteral("、"));
    return f;
  }

  std::vector<QTextList*> lists() {
    std::vector<QTextList*> out;
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next())
      if (QTextList* l = b.textList(); l && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    return out;
  }
  // One of the document's lists, drawn; none when it has none.
  QTextList* someList() {
    const auto ls = lists();
    return ls.empty() ? nullptr : ls[static_cast<std::size_t>(pick(static_cast<int>(ls.size())))];
  }

  // One edit; what it was.
  const char* edit() {
    QTextCursor c(&doc_);
    c.setPosition(position());
    switch (pick(18)) {
      case 16:
        return picturesTakenOut();
      case 17:
        return placesFromTheEnd(c);
      case 0:
      case 1:
      case 2: {
        c.insertText(text());
        return "text";
      }
      case 3: {
        QTextImageFormat f;
        f.setName(QStringLiteral("p%1").arg(pick(1000)));
        for (int k = pick(3); k >= 0; --k) c.insertImage(f);
        return "pictures";
      }
      case 4:
      case 5: {
        c.setPosition(position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        return "removed";
      }
      case 6: {
        c.deletePreviousChar();
        return "backspace";
      }
      case 7: {
        c.createList(listFormat());
        return "list made";
      }
      case 8: {
        QTextList* l = someList();
        if (!l) return "nothing";
        l->add(c.block());
        return "joined a list";
      }
      case 9: {
        if (QTextList* l = c.block().textList()) l->remove(c.block());
        return "left a list";
      }
      case 10: {
        c.setBlockFormat(QTextBlockFormat());
        return "paragraph's format";
      }
      case 11: {
        QTextList* l = someList();
        if (!l) return "nothing";
        l->setFormat(listFormat());
        return "list restyled";
      }
      case 12: {
        QTextCursor from(&doc_);
        from.setPosition(position());
        from.setPosition(position(), QTextCursor::KeepAnchor);
        c.insertFragment(QTextDocumentFragment(from));
        return "copied";
      }
      case 13: {
        if (pick(2)) doc_.undo();
        else doc_.redo();
        return "undo or redo";
      }
      case 14: {
        c.insertBlock();
        if (pick(2)) c.insertText(text());
        return "paragraph";
      }
      default:
        return wholeParagraphs(c);
    }
  }

  // The program's own edits of many places at once, from the end backwards in one edit: every other
  // picture taken out.
  const char* picturesTakenOut() {
    int k = 0;
    removePictures(doc_, [&k](const QString&) { return k++ % 2 == 0; });
    return "pictures taken out";
  }

  // Places edited from the end backwards in one edit: text put in, and paragraphs made or left.
  const char* placesFromTheEnd(QTextCursor& c) {
    std::vector<int> places;
    for (int k = pick(5); k >= 0; --k) places.push_back(position());
    std::sort(places.begin(), places.end());
    c.beginEditBlock();
    for (auto at = places.rbegin(); at != places.rend(); ++at) {
      QTextCursor e(&doc_);
      e.setPosition(*at);
      if (pick(3) == 0) e.insertBlock();
      else if (pick(2) == 0) e.deleteChar();
      else e.insertText(text());
    }
    c.endEditBlock();
    return "places from the end";
  }

  // A table, the whole text replaced, or two paragraphs joined.
  const char* wholeParagraphs(QTextCursor& c) {
    if (pick(8) == 0) {
      c.insertTable(1 + pick(2), 1 + pick(2));
      return "table";
    }
    if (pick(8) == 0) {
      doc_.setPlainText(text() + text());
      return "whole text";
    }
    c.movePosition(QTextCursor::EndOfBlock);
    c.deleteChar();
    return "paragraphs joined";
  }

private:
  QTextDocument& doc_;
  std::mt19937_64 rng_;
};

// A key as the box makes its edit: text put in at the cursor in place of its selection (with the
// cursor's own format, as typing does), a paragraph mark, a line break, a tab, Backspace and Delete,
// a word taken away; after a picture, at a paragraph's start, in a list.
const char* keyEdit(Editor& editor, QTextDocument& doc, CharacterTally& tally) {
  QTextCursor c(&doc);
  c.setPosition(editor.position());
  if (editor.pick(6) == 0) c.setPosition(editor.position(), QTextCursor::KeepAnchor);
  tally.watchKey(c);
  switch (editor.pick(7)) {
    case 0: c.insertText(QStringLiteral("字")); return "a character typed";
    case 1: c.insertText(editor.text()); return "an input method's text";
    case 2: c.insertBlock(); return "Enter";
    case 3: c.insertText(QString(QChar::LineSeparator)); return "Shift+Enter";
    case 4: c.deletePreviousChar(); return "Backspace";
    case 5: c.deleteChar(); return "Delete";
    default:
      c.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
      c.removeSelectedText();
      return "a word taken away";
  }
}

TEST(CharacterTally, IsTheDocumentsCountAfterEveryEdit) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    QTextDocument doc;
    Editor editor(doc, seed);
    for (int k = 0; k < 10; ++k) editor.edit();
    CharacterTally tally(doc);
    for (int step = 0; step < 150; ++step) {
      // Keys mostly, as she types, between the commands' and the box's other edits.
      const char* what = editor.pick(3) == 0 ? editor.edit() : keyEdit(editor, doc, tally);
      ASSERT_EQ(tally.characters(), documentCharacters(doc)) << "seed " << seed << ", step " << step << ": " << what;
    }
  }
}

TEST(CharacterTally, KeysCountNothingAgain) {
  // A book of 20,000 paragraphs with a picture and a list: characters typed, paragraph marks,
  // Backspace and Delete in its middle are reckoned without counting the book again.
  QTextDocument doc;
  QString book;
  for (int i = 0; i < 20000; ++i) book += QStringLiteral("第%1行：小明有 3 本书。\n").arg(i);
  doc.setPlainText(book);
  QTextCursor c(&doc);
  QTextImageFormat picture;
  picture.setName(QStringLiteral("p"));
  c.insertImage(picture);
  c.createList(QTextListFormat::ListDecimal);
  CharacterTally tally(doc);
  EXPECT_EQ(tally.characters(), documentCharacters(doc));
  c.setPosition(doc.characterCount() / 2);
  for (int k = 0; k < 400; ++k) {
    tally.watchKey(c);
    switch (k % 4) {
      case 0: c.insertText(QStringLiteral("字")); break;
      case 1: c.insertBlock(); break;
      case 2: c.insertText(QStringLiteral("ab")); break;
      default: c.deletePreviousChar(); break;
    }
  }
  EXPECT_EQ(tally.characters(), documentCharacters(doc));
  EXPECT_EQ(tally.wholeCounts(), 1);
  // An edit no key made is counted again, once.
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral("生成的题目"));
  EXPECT_EQ(tally.characters(), documentCharacters(doc));
  EXPECT_EQ(tally.characters(), documentCharacters(doc));
  EXPECT_EQ(tally.wholeCounts(), 2);
}

}  // namespace
}  // namespace kv
