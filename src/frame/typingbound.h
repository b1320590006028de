#pragma once
// What is typed into a document window's box is held to the document's bounds, as a paste is: the
// box's event filter, asking DocumentCommands::mayType of each key before the box takes it.
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QKeyEvent;
class QTextDocument;
class QTextEdit;

namespace kv {

class BoundNotice;
class CharacterTally;
class NoticePort;

// What the key `key` puts in an editable QTextEdit at its cursor, as the box itself decides: Enter a
// paragraph mark (QChar::ParagraphSeparator), Shift+Enter a line break (QChar::LineSeparator), the
// key's whole text where the box takes it as typed; nothing for a key the box takes as a command or
// leaves alone.
QString typedByKey(const QKeyEvent& key);
// Whether `key` is one of the box's redo keys, Ctrl+Y and Ctrl+Shift+Z, on every platform (the toolkit
// knows only one of them on some): it types nothing.
bool isRedoKey(const QKeyEvent& key);

// Installed on the box (its child): a key's text, an input method's text, Enter, Shift+Enter and a
// tab that would take the document past a bound go nowhere, and the word why shows at the foot of the
// box's window (BoundNotice) until she has made room or closed it; every other key passes as it came.
class TypingBound final : public QObject {
public:
  explicit TypingBound(QTextEdit* box);
  ~TypingBound() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The tally of the box's document now (a new one when another document took its place).
  CharacterTally& tally();
  // After any change of the box's text: the word goes once she has made room or typed.
  void textChanged();
  QTextEdit* box_;
  QPointer<QTextDocument> counted_;
  std::unique_ptr<CharacterTally> tally_;
  std::unique_ptr<NoticePort> quiet_;  // where the box stands in no document window: nowhere
  std::unique_ptr<BoundNotice> notice_;
};

}  // namespace kv
