#include "frame/typingbound.h"

#include "document/charactertally.h"
#include "frame/documentcommands.h"
#include "platform/commondialog.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace kv {

namespace {

// What a key puts in the box as the box itself would take it (QTextEdit's own keys): Enter a paragraph
// mark, Shift+Enter a line break, a printable text or a tab as it is; nothing for every other key.
QString typedBy(const QKeyEvent& key) {
  if (key.matches(QKeySequence::InsertParagraphSeparator)) return QString(QChar::ParagraphSeparator);
  if (key.matches(QKeySequence::InsertLineSeparator)) return QString(QChar::LineSeparator);
  const QString text = key.text();
  if (text.isEmpty() || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return {};
  if (!text.front().isPrint() && text.front() != u'\t') return {};
  return text;
}

}  // namespace

TypingBound::TypingBound(QTextEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

TypingBound::~TypingBound() = default;

CharacterTally& TypingBound::tally() {
  QTextDocument* doc = box_->document();
  if (!tally_ || counted_ != doc) {
    tally_ = std::make_unique<CharacterTally>(*doc);
    counted_ = doc;
  }
  return *tally_;
}

bool TypingBound::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_ || box_->isReadOnly()) return false;
  QString typed;
  if (event->type() == QEvent::KeyPress) {
    typed = typedBy(*static_cast<QKeyEvent*>(event));
  } else if (event->type() == QEvent::InputMethod) {
    typed = static_cast<QInputMethodEvent*>(event)->commitString();
  } else {
    return false;
  }
  CharacterTally& count = tally();
  lowest_ = std::min(lowest_, count.characters());
  const QTextCursor at = box_->textCursor();
  if (const auto refusal = typed.isEmpty() ? std::nullopt : DocumentCommands::mayType(count, at, typed)) {
    say(*refusal);
    if (event->type() == QEvent::KeyPress) return true;
    // An input method's text goes nowhere, but what it is still composing is shown as it tells.
    auto* im = static_cast<QInputMethodEvent*>(event);
    im->setCommitString(QString());
    return false;
  }
  // Whatever the key does (Backspace and Delete too), its edit moves the count on.
  count.watchKey(at);
  return false;
}

void TypingBound::say(const QString& refusal) {
  // Said once, in a message over the window, the first time a key meets the bound; the keys she goes
  // on typing at it go nowhere without a word (a message at every key would take her keys as fast as
  // she typed them, and tell her nothing new), whatever else she does meanwhile (Enter, moving the
  // cursor).  Once she has made room (taken something away) and meets the bound again, it is said
  // again.  After the key, not in the middle of it: an input method may be composing.
  QTextDocument* doc = box_->document();
  const long long now = tally().characters();
  if (saidOf_ == doc && said_ == refusal && lowest_ >= saidAt_) return;
  saidOf_ = doc;
  said_ = refusal;
  saidAt_ = lowest_ = now;
  QTimer::singleShot(0, this, [this, refusal] { makeDialogPort(box_->window())->message(refusal); });
}

}  // namespace kv
