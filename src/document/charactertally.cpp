#include "document/charactertally.h"

#include "document/rtf.h"
#include "document/rtfinternal.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <utility>

namespace kv {

namespace {

// Characters around a watched key's cursor whose plainness is noted: a key takes away at most a word
// at once, and a longer one is counted again.
constexpr int kWatched = 32;

// A character whose taking away changes the count by one: neither a paragraph's or a frame's mark nor
// an object (a picture) in the text.
bool plainCharacter(QChar c) {
  const char16_t u = c.unicode();
  return u != QChar::ParagraphSeparator && u != QChar::ObjectReplacementCharacter && u != 0xFDD0 && u != 0xFDD1;
}

// A character the box's insertion turns into a paragraph mark (a carriage return and a line feed
// together are one).
bool isParagraphMark(QChar c) {
  return c == QChar::ParagraphSeparator || c == u'\n' || c == u'\r' || c == u'\xFDD0' || c == u'\xFDD1';
}

// A list item's number as it stands written, with the tab after it.
long long itemCharacters(const QTextListFormat& format, int number) {
  return rtfdetail::listItemText(format, number).size() + 1;
}

}  // namespace

CharacterTally::CharacterTally(QTextDocument& doc, QObject* parent) : QObject(parent), doc_(doc) {
  (void)doc.documentLayout();
  connect(&doc, &QTextDocument::contentsChange, this, &CharacterTally::changed);
}

long long CharacterTally::characters() {
  if (!count_) {
    count_ = documentCharacters(doc_);
    ++wholeCounts_;
  }
  return *count_;
}

void CharacterTally::watchKey(const QTextCursor& at) {
  Watched w;
  w.cursor = at.position();
  w.length = doc_.characterCount();
  // Only a key without a selection is reckoned; one with a selection is counted again after.
  if (at.hasSelection()) w.cursor = -1;
  w.from = std::max(0, w.cursor - kWatched);
  const int to = std::min(w.length - 1, w.cursor + kWatched);
  for (int i = w.from; i < to; ++i) w.plain.push_back(plainCharacter(doc_.characterAt(i)));
  watched_ = std::move(w);
}

void CharacterTally::changed(int position, int removed, int added) {
  const std::optional<Watched> w = std::exchange(watched_, std::nullopt);
  if (!count_) return;
  // Only the one edit a watched key made, as plain as it looked, is reckoned.
  const bool keys = w && w->cursor >= 0 && doc_.characterCount() == w->length - removed + added;
  if (keys && removed == 0 && added > 0 && position == w->cursor) {
    long long put = 0;
    bool plain = true;
    for (int i = position; i < position + added && plain; ++i) {
      const QChar c = doc_.characterAt(i);
      if (c == QChar::ParagraphSeparator) {
        // A paragraph mark adds nothing, unless the paragraph it makes is a list's item more.
        plain = !doc_.findBlock(i).textList() && !doc_.findBlock(i + 1).textList();
      } else if (!plainCharacter(c)) {
        plain = false;
      } else {
        QTextCursor after(&doc_);
        after.setPosition(i + 1);
        plain = !after.charFormat().isImageFormat();
        ++put;
      }
    }
    if (plain) {
      *count_ += put;
      return;
    }
  } else if (keys && added == 0 && removed > 0 && position >= w->from &&
             position + removed <= w->from + static_cast<int>(w->plain.size())) {
    const auto first = w->plain.begin() + (position - w->from);
    if (std::all_of(first, first + removed, [](bool p) { return p; })) {
      *count_ -= removed;
      return;
    }
  }
  count_.reset();
}

long long CharacterTally::charactersAfterTyping(const QTextCursor& at, const QString& typed) {
  long long after = characters();
  if (at.hasSelection()) {
    // What the selection takes away at least: its text, not its marks, pictures or frames.
    for (const QChar c : at.selectedText())
      if (plainCharacter(c)) --after;
  }
  // A paragraph mark typed in a list's item adds the list's next item: of the list the selection
  // starts in or the one it ends in, whichever adds more.
  long long most = 0;
  for (const int position : {at.selectionStart(), at.selectionEnd()}) {
    const QTextList* list = doc_.findBlock(position).textList();
    const QTextListFormat format = list ? list->format() : QTextListFormat();
    int items = list ? list->count() : 0;
    long long added = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
      const QChar c = typed.at(i);
      if (c == u'\r' && i + 1 < typed.size() && typed.at(i + 1) == u'\n') continue;
      if (!isParagraphMark(c)) ++added;
      else if (list) added += itemCharacters(format, ++items);
    }
    most = std::max(most, added);
  }
  return after + most;
}

}  // namespace kv
