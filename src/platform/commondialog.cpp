#include "platform/commondialog.h"

#include "document/cellcolumns.h"
#include "pictures/pictureworkers.h"
#include "platform/fontdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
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

QString fileSizeText(qint64 bytes) {
  if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
  // Whole kilobytes, rounded up as the system's explorer shows them, with group separators.
  const qint64 kb = (bytes + 1023) / 1024;
  QString digits = QString::number(kb);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
  return digits + QStringLiteral(" KB");
}

namespace {

// The file dialog's columns in Chinese: Qt's file model writes the folder type, the dates and the
// sizes by the system's (English) locale and heads the size column "体积".
class ChineseFileColumns final : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      switch (section) {
        case 0: return QStringLiteral("名称");
        case 1: return QStringLiteral("大小");
        case 2: return QStringLiteral("类型");
        case 3: return QStringLiteral("修改日期");
        default: break;
      }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || index.column() == 0) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
      case 1: return info.isDir() ? QString() : fileSizeText(info.size());
      case 2: {
        if (info.isDir()) return QStringLiteral("文件夹");
        const QString type = QIdentityProxyModel::data(index, role).toString();
        // A type the system describes without a Chinese word ("rtf File") is named by its suffix.
        static const QRegularExpression chinese(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
        if (!type.contains(chinese))
          return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
        return type;
      }
      case 3: return info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
      default: return QIdentityProxyModel::data(index, role);
    }
  }
};

}  // namespace

void speakChineseInColumns(QFileDialog& dialog) {
  // Qt's own dialog, on every desktop: its columns are the ones rewritten here.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new ChineseFileColumns(&dialog));
  // The dialog names its columns in the header's menu ("显示 …") once, from the file model it
  // had before the columns above; a language change makes it name them again from these.
  QEvent retranslate(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&dialog, &retranslate);
}

namespace {
QString& lastFolder() {
  static QString folder;
  return folder;
}
}  // namespace

QString dialogStartFolder() {
  const QString last = lastFolder();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void rememberDialogFolder(const QString& chosenFile) {
  if (!chosenFile.isEmpty()) lastFolder() = QFileInfo(chosenFile).absolutePath();
}

void forgetDialogFolder() { lastFolder().clear(); }

QString QtCommonDialog::openFileName(const QString& filter) {
  // What is chosen here is a document or a picture to insert: a picture worker starts while the
  // teacher chooses, so that the first picture does not wait for its start.
  pictures::pictureWorkers().prepare();
  QFileDialog dialog(parent_, QStringLiteral("打开"), dialogStartFolder(), qtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  speakChineseInColumns(dialog);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  rememberDialogFolder(files.first());
  return files.first();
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
  QFileDialog dialog(parent_, QStringLiteral("另存为"), dialogStartFolder(), qtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  speakChineseInColumns(dialog);
  // A name typed without a suffix gets the chosen filter's, before the dialog asks whether an
  // existing file may be replaced; otherwise 打开文件 (filter *.rtf) would not list the file.
  dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& f) { dialog.setDefaultSuffix(filterSuffix(f)); });
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  rememberDialogFolder(files.first());
  return withFilterSuffix(files.first(), dialog.selectedNameFilter());
}

std::optional<QFont> QtCommonDialog::chooseFont(const QFont& preset) {
  FontDialog dialog(preset, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFont();
}

void setUpPage(QPagedPaintDevice& printer) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                         QPageLayout::Millimeter);
}

bool QtCommonDialog::print(const QTextDocument& doc, bool selectionOffered) {
  // Without any printer Qt's dialog still offers printing to a PDF file.
  QPrinter printer(QPrinter::HighResolution);
  setUpPage(printer);
  QPrintDialog dialog(&printer, parent_);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
  if (selectionOffered) dialog.setPrintRange(QAbstractPrintDialog::Selection);
  if (dialog.exec() != QDialog::Accepted) return false;
  printDocument(doc, printer);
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
