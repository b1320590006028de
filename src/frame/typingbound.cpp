#include "frame/typingbound.h"

#include "document/charactertally.h"
#include "frame/boundnotice.h"
#include "frame/documentcommands.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <initializer_list>

namespace kv {

namespace {

bool matchesAny(const QKeyEvent& key, std::initializer_list<QKeySequence::StandardKey> keys) {
  return std::any_of(keys.begin(), keys.end(), [&key](QKeySequence::StandardKey k) { return key.matches(k); });
}

// Shows nothing.
class QuietNotice final : public NoticePort {
public:
  void showWords(const QString&) override {}
  void hideWords() override {}
};

}  // namespace

bool isRedoKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  return (key.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
         (key.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

QString typedByKey(const QKeyEvent& key) {
  if (isRedoKey(key)) return {};
  using K = QKeySequence;
  // The box's commands come first, in its order: selecting everything, copying, moving the cursor or
  // selecting (a page too), the writing direction, Backspace.
  if (matchesAny(key, {K::SelectAll, K::Copy, K::MoveToNextChar, K::MoveToPreviousChar, K::SelectNextChar,
                       K::SelectPreviousChar, K::SelectNextWord, K::SelectPreviousWord, K::SelectStartOfLine,
                       K::SelectEndOfLine, K::SelectStartOfBlock, K::SelectEndOfBlock, K::SelectStartOfDocument,
                       K::SelectEndOfDocument, K::SelectPreviousLine, K::SelectNextLine, K::MoveToNextWord,
                       K::MoveToPreviousWord, K::MoveToEndOfBlock, K::MoveToStartOfBlock, K::MoveToNextLine,
                       K::MoveToPreviousLine, K::MoveToStartOfLine, K::MoveToEndOfLine, K::MoveToStartOfDocument,
                       K::MoveToEndOfDocument, K::MoveToPreviousPage, K::MoveToNextPage, K::SelectPreviousPage,
                       K::SelectNextPage}))
    return {};
  if (key.key() == Qt::Key_Direction_L || key.key() == Qt::Key_Direction_R) return {};
  if (key.key() == Qt::Key_Backspace && !(key.modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier))) return {};
  if (key.matches(K::InsertParagraphSeparator)) return QString(QChar::ParagraphSeparator);
  if (key.matches(K::InsertLineSeparator)) return QString(QChar::LineSeparator);
  if (matchesAny(key, {K::Undo, K::Redo, K::Cut, K::Paste, K::Delete, K::Backspace, K::DeleteEndOfWord,
                       K::DeleteStartOfWord, K::DeleteEndOfLine, K::DeleteCompleteLine}))
    return {};
  // Then the key's text, the whole of it, as its first character decides: a format character (a
  // joiner, a direction mark) whatever the modifiers, since Ctrl+Shift types some; else nothing under
  // Ctrl or Ctrl+Shift alone (Ctrl with Alt is AltGr, which types); a printable character, a private
  // one, a character outside the basic plane (its two halves together) or a tab; never a control.
  // Meta and Super change nothing.  What the text holds after its first character goes in as it is
  // (a line feed as a paragraph mark).
  const QString text = key.text();
  if (text.isEmpty()) return {};
  const QChar first = text.front();
  if (first.category() == QChar::Other_Format) return text;
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) return {};
  if (first.isPrint() || first.category() == QChar::Other_PrivateUse || first == u'\t') return text;
  if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) return text;
  return {};
}

TypingBound::TypingBound(QTextEdit* box) : QObject(box), box_(box) {
  auto* window = qobject_cast<QMainWindow*>(box->window());
  NoticePort* port = nullptr;
  if (window) {
    auto* bar = new NoticeBar(*window);
    connect(bar, &NoticeBar::closeClicked, this, [this] { notice_->dismissed(); });
    port = bar;
  } else {
    quiet_ = std::make_unique<QuietNotice>();
    port = quiet_.get();
  }
  notice_ = std::make_unique<BoundNotice>(*port);
  connect(box, &QTextEdit::textChanged, this, &TypingBound::textChanged);
  box->installEventFilter(this);
}

TypingBound::~TypingBound() = default;

CharacterTally& TypingBound::tally() {
  QTextDocument* doc = box_->document();
  if (!tally_ || counted_ != doc) {
    tally_ = std::make_unique<CharacterTally>(*doc);
    counted_ = doc;
  }
  return *tally_;
}

void TypingBound::textChanged() {
  if (!notice_->shown()) return;
  if (counted_ != box_->document()) {
    notice_->documentReplaced();
    return;
  }
  notice_->counted(tally().characters());
}

bool TypingBound::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_ || box_->isReadOnly()) return false;
  QString typed;
  QTextCursor at = box_->textCursor();
  if (event->type() == QEvent::KeyPress) {
    typed = typedByKey(*static_cast<QKeyEvent*>(event));
  } else if (event->type() == QEvent::InputMethod) {
    const auto* im = static_cast<QInputMethodEvent*>(event);
    typed = im->commitString();
    // The box takes away the selection, then what the input method replaces around the cursor (where
    // there is a selection as well, only the selection is reckoned: at most what goes in).
    if (!at.hasSelection() && im->replacementLength() > 0) {
      const int from = std::clamp(at.position() + im->replacementStart(), 0, box_->document()->characterCount() - 1);
      at.setPosition(from);
      at.setPosition(std::min(from + im->replacementLength(), box_->document()->characterCount() - 1),
                     QTextCursor::KeepAnchor);
    }
  } else {
    return false;
  }
  if (counted_ && counted_ != box_->document()) notice_->documentReplaced();
  CharacterTally& count = tally();
  if (const auto refusal = typed.isEmpty() ? std::nullopt : DocumentCommands::mayType(count, at, typed)) {
    notice_->refused(*refusal, count.characters());
    if (event->type() == QEvent::KeyPress) return true;
    // An input method's text goes nowhere, but what it is still composing is shown as it tells.
    auto* im = static_cast<QInputMethodEvent*>(event);
    im->setCommitString(QString());
    return false;
  }
  // Whatever the key does (Backspace and Delete too), its edit moves the count on.
  count.watchKey(box_->textCursor());
  return false;
}

}  // namespace kv
