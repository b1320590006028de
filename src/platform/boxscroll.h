#pragma once
// After a command a text box shows what the command added: when the new text continues the old
// one, the box scrolls so that the added part's start is in view, together with as much of it as
// fits; a text that replaces the old one is shown from its start.
#include <QScrollBar>
#include <QString>
#include <QTextCursor>

namespace kv {

// Where the added part starts: the old text's length when the new text continues it, else 0.
inline qsizetype addedFrom(const QString& oldText, const QString& newText) {
  return !oldText.isEmpty() && newText.size() > oldText.size() && newText.startsWith(oldText) ? oldText.size() : 0;
}

// Box: QTextEdit or QPlainTextEdit whose text has just been replaced; `from` as addedFrom gives.
template <class Box>
void scrollToAdded(Box& box, qsizetype from) {
  QTextCursor c = box.textCursor();
  if (from <= 0) {
    c.movePosition(QTextCursor::Start);
    box.setTextCursor(c);
    box.ensureCursorVisible();
    return;
  }
  // The end first, so that a short addition stands at the bottom with the text above it; then
  // its start, which scrolls back only when the addition is taller than the box.
  c.movePosition(QTextCursor::End);
  box.setTextCursor(c);
  box.ensureCursorVisible();
  c.setPosition(static_cast<int>(std::min<qsizetype>(from, box.document()->characterCount() - 1)));
  box.setTextCursor(c);
  box.ensureCursorVisible();
}

}  // namespace kv
