/*
 * QtDialogPort answers DialogPort's questions with modal Qt boxes over parent_, titled
 * kProgramTitle unless a title is given. Both three-button questions go through askOfThree, which
 * returns the index of the clicked button; each caller maps that index to its own answer enum, so
 * the order of the buttons it passes fixes the meaning of 0, 1 and 2. A notice goes to the
 * parent's top-level window when that window is a NoticeHost, and otherwise becomes an ordinary
 * message box.
 */
#include "platform/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <utility>

namespace kv {

bool QtDialogPort::askOkCancel(const QString& prompt) {
  return QMessageBox::question(parent_, kProgramTitle, prompt, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

QString QtDialogPort::inputText(const QString& prompt, const QString& title, const QString& preset) {
  bool ok = false;
  QString t = QInputDialog::getText(parent_, title.isEmpty() ? kProgramTitle : title, prompt, QLineEdit::Normal,
                                    preset, &ok);
  // A cancelled box gives the empty text, whatever was typed in it.
  return ok ? t : QString();
}

namespace {
// A question of three buttons, the last of them the escape; which one was clicked (the escape when
// the box was closed otherwise).
int askOfThree(QWidget* parent, QMessageBox::Icon icon, const QString& prompt,
               const std::array<std::pair<QString, QMessageBox::ButtonRole>, 3>& buttons, int defaultButton) {
  QMessageBox box(icon, kProgramTitle, prompt, QMessageBox::NoButton, parent);
  std::array<QPushButton*, 3> added{};
  // The buttons are added in the given order, so added[i] is the button for buttons[i] and i is
  // the index returned.
  for (std::size_t i = 0; i < buttons.size(); ++i) added[i] = box.addButton(buttons[i].first, buttons[i].second);
  // defaultButton must be 0, 1 or 2; it picks the button Enter presses.
  box.setDefaultButton(added[static_cast<std::size_t>(defaultButton)]);
  box.setEscapeButton(added[2]);
  box.exec();
  for (std::size_t i = 0; i < added.size(); ++i)
    if (box.clickedButton() == added[i]) return static_cast<int>(i);
  // If no added button matches the clicked one, the box is taken as escaped and reports index 2.
  return 2;
}
}  // namespace

SaveAnswer QtDialogPort::askSaveChanges(const QString& prompt) {
  switch (askOfThree(parent_, QMessageBox::Question, prompt,
                     {{{QStringLiteral("保存"), QMessageBox::AcceptRole},
                       {QStringLiteral("不保存"), QMessageBox::DestructiveRole},
                       {QStringLiteral("取消"), QMessageBox::RejectRole}}},
                     0)) {
    case 0: return SaveAnswer::Save;
    case 1: return SaveAnswer::Discard;
    // Index 2, or any other value, means Cancel.
    default: return SaveAnswer::Cancel;
  }
}

OverwriteAnswer QtDialogPort::askOverwriteChanged(const QString& prompt) {
  // Enter keeps the other program's changes: they go only at a deliberate click.
  switch (askOfThree(parent_, QMessageBox::Warning, prompt,
                     {{{QStringLiteral("覆盖"), QMessageBox::DestructiveRole},
                       {QStringLiteral("另存为"), QMessageBox::AcceptRole},
                       {QStringLiteral("取消"), QMessageBox::RejectRole}}},
                     1)) {
    case 0: return OverwriteAnswer::Overwrite;
    case 1: return OverwriteAnswer::SaveAs;
    default: return OverwriteAnswer::Cancel;
  }
}

void QtDialogPort::message(const QString& text, const QString& title) {
  QMessageBox::information(parent_, title.isEmpty() ? kProgramTitle : title, text);
}

void QtDialogPort::notice(const QString& text, NoticeKind kind) {
  // A null parent, or a top-level window that does not derive from NoticeHost, falls through to a
  // plain message box.
  if (auto* host = parent_ ? dynamic_cast<NoticeHost*>(parent_->window()) : nullptr) {
    host->showNotice(text, kind);
    return;
  }
  // In this fallback the box carries the program title and shows no difference between a Note and
  // a Failure.
  message(text);
}

}  // namespace kv
