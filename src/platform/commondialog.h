#pragma once
// The ports a window's commands use for what the original did through its common dialog (open,
// save, print, font) and the clipboard, and the program-wide factories through which every view
// gets its ports: the Qt dialogs by default, scripted ones when a test installs its own factory.
#include "platform/dialogs.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace kv {

class CommonDialogPort {
public:
  virtual ~CommonDialogPort() = default;
  // `filter` in the form "描述|*.ext|描述|*.a;*.b".  Cancel gives the empty text.
  virtual QString openFileName(const QString& filter) = 0;
  virtual QString saveFileName(const QString& filter) = 0;
  // The font chosen, or nothing when the dialog was cancelled.
  virtual std::optional<QFont> chooseFont(const QFont& preset) = 0;
  // Shows the print dialog (offering "selection" when `selectionOffered`) and prints `doc` on
  // the printer chosen; false when the dialog was cancelled.
  virtual bool print(const QTextDocument& doc, bool selectionOffered) = 0;
};

class ClipboardPort {
public:
  virtual ~ClipboardPort() = default;
  virtual QString text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual void clear() = 0;
};

// Converts "描述|*.ext|..." into a Qt file-dialog filter.
QString qtFileFilter(const QString& filter);
// The suffix of a Qt filter's first pattern ("RTF文件 (*.rtf)" → "rtf"); empty for "*" or none.
QString filterSuffix(const QString& qtFilter);
// `path` with the filter's suffix added when the typed file name has none.
QString withFilterSuffix(const QString& path, const QString& qtFilter);

// A file's size as the file dialog shows it: "512 字节", "3 KB", "1,024 KB".
QString fileSizeText(qint64 bytes);
// Makes `dialog` Qt's own file dialog with its columns in Chinese (headings, folder type, sizes,
// dates); the open and save dialogs of the windows go through it.
void speakChineseInColumns(QFileDialog& dialog);

// The folder the open and save dialogs start in: the folder of the file last chosen in one of
// them during this run, else the user's documents folder, else the home folder.
QString dialogStartFolder();
// A file was chosen in a dialog: the next dialog starts in its folder.
void rememberDialogFolder(const QString& chosenFile);
// The next dialog starts as the first of the run does.
void forgetDialogFolder();

// The page a document is printed on unless the user picks another: A4 upright, 15 mm margins.
inline constexpr double kPrintMarginMm = 15;
void setUpPage(QPagedPaintDevice& printer);

class QtCommonDialog final : public CommonDialogPort {
public:
  explicit QtCommonDialog(QWidget* parent = nullptr) : parent_(parent) {}
  QString openFileName(const QString& filter) override;
  QString saveFileName(const QString& filter) override;
  std::optional<QFont> chooseFont(const QFont& preset) override;
  bool print(const QTextDocument& doc, bool selectionOffered) override;

private:
  QWidget* parent_;
};

class QtClipboard final : public ClipboardPort {
public:
  QString text() const override;
  void setText(const QString& text) override;
  void clear() override;
};

// Program-wide factories: the views ask these for their ports.  A test replaces them to script
// every answer; an empty function restores the Qt dialogs.
using DialogPortFactory = std::function<std::unique_ptr<DialogPort>(QWidget* parent)>;
using CommonDialogFactory = std::function<std::unique_ptr<CommonDialogPort>(QWidget* parent)>;
void setDialogPortFactory(DialogPortFactory f);
void setCommonDialogFactory(CommonDialogFactory f);
std::unique_ptr<DialogPort> makeDialogPort(QWidget* parent);
std::unique_ptr<CommonDialogPort> makeCommonDialog(QWidget* parent);
// The clipboard the views use (the Qt clipboard unless replaced).
ClipboardPort& clipboard();
void setClipboard(ClipboardPort* replacement);  // nullptr restores the Qt clipboard

// A port that forwards to another, so that a test can hand out its one scripted object.
class ForwardDialogPort final : public DialogPort {
public:
  explicit ForwardDialogPort(DialogPort& to) : to_(to) {}
  bool askOkCancel(const QString& prompt) override { return to_.askOkCancel(prompt); }
  QString inputText(const QString& prompt, const QString& title, const QString& preset = {}) override {
    return to_.inputText(prompt, title, preset);
  }
  void message(const QString& text, const QString& title = {}) override { to_.message(text, title); }
  void notice(const QString& text, NoticeKind kind = NoticeKind::Note) override { to_.notice(text, kind); }
  SaveAnswer askSaveChanges(const QString& prompt) override { return to_.askSaveChanges(prompt); }
  OverwriteAnswer askOverwriteChanged(const QString& prompt) override { return to_.askOverwriteChanged(prompt); }

private:
  DialogPort& to_;
};

class ForwardCommonDialog final : public CommonDialogPort {
public:
  explicit ForwardCommonDialog(CommonDialogPort& to) : to_(to) {}
  QString openFileName(const QString& f) override { return to_.openFileName(f); }
  QString saveFileName(const QString& f) override { return to_.saveFileName(f); }
  std::optional<QFont> chooseFont(const QFont& preset) override { return to_.chooseFont(preset); }
  bool print(const QTextDocument& doc, bool sel) override { return to_.print(doc, sel); }

private:
  CommonDialogPort& to_;
};

}  // namespace kv
