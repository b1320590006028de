#include "platform/commondialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace kv {

QString qtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i];
    const QString patterns = parts[i + 1];
    // Qt reads the patterns from the parentheses of the description.
    const qsizetype open = desc.indexOf(u'(');
    if (open >= 0) desc.truncate(open);
    out << desc.trimmed() + QStringLiteral(" (") + QString(patterns).replace(u';', u' ') + QStringLiteral(")");
  }
  return out.join(QStringLiteral(";;"));
}

QString QtCommonDialog::openFileName(const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, QStringLiteral("打开"), QString(), qtFileFilter(filter));
}

QString QtCommonDialog::saveFileName(const QString& filter) {
  return QFileDialog::getSaveFileName(parent_, QStringLiteral("另存为"), QString(), qtFileFilter(filter));
}

std::optional<QFont> QtCommonDialog::chooseFont(const QFont& preset) {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, preset, parent_, QStringLiteral("字体"));
  if (!ok) return std::nullopt;
  return f;
}

bool QtCommonDialog::print(const QTextDocument& doc, bool selectionOffered) {
  // Without any printer Qt's dialog still offers printing to a PDF file.
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent_);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
  if (selectionOffered) dialog.setPrintRange(QAbstractPrintDialog::Selection);
  if (dialog.exec() != QDialog::Accepted) return false;
  doc.print(&printer);
  return true;
}

QString QtClipboard::text() const { return QApplication::clipboard()->text(); }
void QtClipboard::setText(const QString& text) { QApplication::clipboard()->setText(text); }
void QtClipboard::clear() { QApplication::clipboard()->clear(); }

namespace {
DialogPortFactory& dialogFactory() {
  static DialogPortFactory f;
  return f;
}
CommonDialogFactory& commonFactory() {
  static CommonDialogFactory f;
  return f;
}
ClipboardPort*& clipboardReplacement() {
  static ClipboardPort* c = nullptr;
  return c;
}
}  // namespace

void setDialogPortFactory(DialogPortFactory f) { dialogFactory() = std::move(f); }
void setCommonDialogFactory(CommonDialogFactory f) { commonFactory() = std::move(f); }

std::unique_ptr<DialogPort> makeDialogPort(QWidget* parent) {
  if (dialogFactory()) return dialogFactory()(parent);
  return std::make_unique<QtDialogPort>(parent);
}

std::unique_ptr<CommonDialogPort> makeCommonDialog(QWidget* parent) {
  if (commonFactory()) return commonFactory()(parent);
  return std::make_unique<QtCommonDialog>(parent);
}

ClipboardPort& clipboard() {
  static QtClipboard qt;
  return clipboardReplacement() ? *clipboardReplacement() : qt;
}

void setClipboard(ClipboardPort* replacement) { clipboardReplacement() = replacement; }

}  // namespace kv
