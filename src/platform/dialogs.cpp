#include "platform/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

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

void QtDialogPort::message(const QString& text, const QString& title) {
  QMessageBox::information(parent_, title.isEmpty() ? kProgramTitle : title, text);
}

}  // namespace kv
