#pragma once
// The characters of a document as its bound counts them (documentCharacters), known at each key
// without counting a book of a million characters again: counted once, then moved on by each edit
// of a key that was watched and turned out to be as plain as it looked.
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace kv {

// The count stays documentCharacters exactly: it is moved on only by an edit it can reckon without
// counting (characters put in or taken away around the cursor of a key it was told of, no paragraph
// mark in a list, no picture), seen as the one edit that came of that key; after any other edit (a
// paste, a generator's text, an undo, typing over a selection) the next count counts the whole
// document again, once.  A document tells what an edit changed only once it has a layout: the
// tally gives it one (a box's document has one already).
class CharacterTally final : public QObject {
  Q_OBJECT
public:
  // Watches `doc`; not to be asked once the document has gone (a window's box may take another).
  explicit CharacterTally(QTextDocument& doc, QObject* parent = nullptr);

  const QTextDocument& document() const { return doc_; }
  // The document's characters now, as documentCharacters counts them.
  long long characters();
  // The characters the document would have once `typed` (text as a key or an input method puts it in;
  // a paragraph mark as QChar::ParagraphSeparator, a line feed, a carriage return alone or before a
  // line feed, or a frame's mark, as the box's insertion makes one of each) took the place of `at`'s
  // selection, at most: a paragraph mark in a list adds the list's next item (the box may end the
  // list instead), and the selection takes away at least its text.
  long long charactersAfterTyping(const QTextCursor& at, const QString& typed);
  // A key (or an input method's text) is about to reach the box with its cursor at `at`: the edit it
  // makes, if it makes one and it is plain, moves the count on.
  void watchKey(const QTextCursor& at);
  // How often the whole document has been counted (for tests: a key counts nothing again).
  int wholeCounts() const { return wholeCounts_; }

private:
  void changed(int position, int removed, int added);
  QTextDocument& doc_;
  std::optional<long long> count_;
  int wholeCounts_ = 0;
  // The key watched: where its cursor stood, the document's length then, and whether each character
  // around it (kWatched on either side) is plain text, which taking it away takes from the count.
  struct Watched {
    int cursor = 0;
    int length = 0;
    int from = 0;
    std::vector<bool> plain;
  };
  std::optional<Watched> watched_;
};

}  // namespace kv
