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

QString filterSuffix(const QString& qtFilter) {
  const qsizetype star = qtFilter.indexOf(QStringLiteral("*."));
  if (star < 0) return {};
  qsizetype end = star + 2;
  while (end < qtFilter.size() && (qtFilter[end].isLetterOrNumber() || qtFilter[end] == u'_')) ++end;
  return qtFilter.mid(star + 2, end - star - 2);
}

QString withFilterSuffix(const QString& path, const QString& qtFilter) {
  if (path.isEmpty()) return path;
  const QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const QString suffix = filterSuffix(qtFilter);
  if (suffix.isEmpty() || name.contains(u'.')) return path;
  return path + u'.' + suffix;
}

QString QtCommonDialog::saveFileName(const QString& filter) {
  QFileDialog dialog(parent_, QStringLiteral("另存为"), QString(), qtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without a suffix gets the chosen filter's, before the dialog asks whether an
  // existing file may be replaced; otherwise 打开文件 (filter *.rtf) would not list the file.
  dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& f) { dialog.setDefaultSuffix(filterSuffix(f)); });
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  return withFilterSuffix(files.first(), dialog.selectedNameFilter());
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
