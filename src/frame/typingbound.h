#pragma once
// What is typed into a document window's box is held to the document's bounds, as a paste is: the
// box's event filter, asking DocumentCommands::mayType of each key before the box takes it.
#include <QObject>
#include <QPointer>

#include <memory>

class QTextDocument;
class QTextEdit;

namespace kv {

class CharacterTally;

// Installed on the box (its child): a key's text, an input method's text, Enter, Shift+Enter and a
// tab that would take the document past a bound go nowhere, and she is told once; every other key
// passes as it came.
class TypingBound final : public QObject {
public:
  explicit TypingBound(QTextEdit* box);
  ~TypingBound() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The tally of the box's document now (a new one when another document took its place).
  CharacterTally& tally();
  // Says `refusal` once a row: see the definition.
  void say(const QString& refusal);
  QTextEdit* box_;
  QPointer<QTextDocument> counted_;
  std::unique_ptr<CharacterTally> tally_;
  QPointer<QTextDocument> saidOf_;
  QString said_;
  long long saidAt_ = 0;  // the document's characters when it was said
  long long lowest_ = 0;  // the fewest it has had at a key since

};

}  // namespace kv
