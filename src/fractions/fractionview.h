#pragma once
// The Qt view of 分数: menus bound to the window's commands and a surface that paints the grid of
// stacked fractions from the window's state at its twip positions, scaled to the screen.
#include "fractions/fractionwindow.h"
#include "fractions/gridlayout.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

#include <QPoint>
#include <QRectF>
#include <optional>

#include <QMainWindow>
#include <QWidget>
#include <array>

class QPainter;
class QPlainTextEdit;

namespace kv {

// Twips to device pixels of `w`.
double twipsToPixels(const QWidget* w, double twips);
// Widths of the labels' texts as `device` measures them.
TextWidth labelWidth(const QPaintDevice* device);

class FractionSurface : public QWidget {
  Q_OBJECT
public:
  explicit FractionSurface(分数& state, QWidget* parent = nullptr);
  // Copies the state's texts into the text boxes and repaints.
  void refresh();
  QPlainTextEdit* textBox(int cell) const { return boxes_[static_cast<size_t>(cell)]; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  分数& state_;
  std::array<QPlainTextEdit*, kCellCount> boxes_{};
  bool syncing_ = false;
};

class FractionDrillView : public QMainWindow {
  Q_OBJECT
public:
  FractionDrillView(分数& state, WindowPort& windows);
  // Runs the command of a menu control with the program's ports and repaints.
  void runCommand(const QString& control);
  FractionSurface* surface() const { return surface_; }

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  分数& state_;
  WindowPort& windows_;
  FractionSurface* surface_;
};

// The program's dialogs for the window 分数: its two input boxes (the calculator's expression and
// the number of copies to print) open at their own places on the screen, given in twips from the
// screen's top-left corner.
class FractionDialogPort final : public DialogPort {
public:
  explicit FractionDialogPort(QWidget* parent) : parent_(parent), plain_(parent) {}
  bool askOkCancel(const QString& prompt) override { return plain_.askOkCancel(prompt); }
  QString inputText(const QString& prompt, const QString& title, const QString& preset = {}) override;
  void message(const QString& text, const QString& title = {}) override { plain_.message(text, title); }
  SaveAnswer askSaveChanges(const QString& prompt) override { return plain_.askSaveChanges(prompt); }
  OverwriteAnswer askOverwriteChanged(const QString& prompt) override { return plain_.askOverwriteChanged(prompt); }
  // Where the input box with this prompt opens, in pixels; none for another prompt.
  static std::optional<QPoint> placeOf(const QString& prompt);

private:
  QWidget* parent_;
  QtDialogPort plain_;
};

// Prints an image of a widget, one page per copy: on the default printer, or into a PDF file
// where no printer exists (or where a file is named).
// Where content of size `content` goes on `page`: as wide as the page, aspect ratio kept (as tall
// as the page instead when the full width would not fit).
QRectF fillPageWidth(const QSizeF& content, const QRectF& page);
// Paints the window's drill (its grid and heading) on `page`, scaled by fillPageWidth, on the
// page's own white ground.
void paintWindowPage(QPainter& painter, QWidget& target, const QRectF& page);

class QtWindowPrinter final : public WindowPrinter {
public:
  explicit QtWindowPrinter(QWidget* target, QString pdfPath = {});
  bool printPages(int copies) override;
  QString destination() const override { return destination_; }

private:
  QWidget* target_;
  QString pdfPath_;
  QString destination_;
};

}  // namespace kv
