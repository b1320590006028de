#include "platform/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kv {

bool QtDialogPort::askOkCancel(const QString& prompt) {
  return QMessageBox::question(parent_, kProgramTitle, prompt, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

QString QtDialogPort::inputText(const QString& prompt, const QString& title, const QString& preset) {
  bool ok = false;
  QString t = QInputDialog::getText(parent_, title.isEmpty() ? kProgramTitle : title, prompt, QLineEdit::Normal,
                                    preset, &ok);
  return ok ? t : QString();
}

SaveAnswer QtDialogPort::askSaveChanges(const QString& prompt) {
  QMessageBox box(QMessageBox::Question, kProgramTitle, prompt, QMessageBox::NoButton, parent_);
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveAnswer::Save;
  if (box.clickedButton() == discard) return SaveAnswer::Discard;
  return SaveAnswer::Cancel;
}

OverwriteAnswer QtDialogPort::askOverwriteChanged(const QString& prompt) {
  QMessageBox box(QMessageBox::Warning, kProgramTitle, prompt, QMessageBox::NoButton, parent_);
  QPushButton* overwrite = box.addButton(QStringLiteral("覆盖"), QMessageBox::DestructiveRole);
  QPushButton* saveAs = box.addButton(QStringLiteral("另存为"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  // Enter keeps the other program's changes: they go only at a deliberate click.
  box.setDefaultButton(saveAs);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == overwrite) return OverwriteAnswer::Overwrite;
  if (box.clickedButton() == saveAs) return OverwriteAnswer::SaveAs;
  return OverwriteAnswer::Cancel;
}

void QtDialogPort::message(const QString& text, const QString& title) {
  QMessageBox::information(parent_, title.isEmpty() ? kProgramTitle : title, text);
}

}  // namespace kv
