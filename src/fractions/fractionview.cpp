#include "fractions/fractionview.h"

#include "fractions/calculator.h"
#include "fractions/gridlayout.h"
#include "platform/commandguard.h"
#include "platform/commondialog.h"
#include "platform/fonts.h"
#include "platform/menubuilder.h"
#include "core/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>

#include <algorithm>

namespace kv {
namespace {

const QString kCjkFont = QStringLiteral("Noto Sans CJK SC");

}  // namespace

double twipsToPixels(const QWidget* w, double twips) { return twipsToPixels(twips, w->logicalDpiX()); }

FractionSurface::FractionSurface(分数& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto px = [this](double t) { return static_cast<int>(twipsToPixels(this, t) + 0.5); };
  // The grid's text boxes and labels are set in 宋体.
  const QFont boxFont = songFont(10.5);
  for (int i = 0; i < kCellCount; ++i) {
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(QStringLiteral("T%1").arg(i));
    box->setFont(boxFont);
    box->setFrameShape(QFrame::NoFrame);
    // The boxes show the ground they stand on: the window's on screen, the paper's in print.
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    box->setPalette(pal);
    const int col = i % 2, row = i / 2;
    const int width = (i == 3 || i == 5) ? 5295 : 5415;
    box->setGeometry(px(col == 0 ? 120 : 6000), px(kBoxTop[row]), px(width), px(kBoxHeight[row]));
    connect(box, &QPlainTextEdit::textChanged, this, [this, i, box] {
      if (!syncing_) state_.cells[static_cast<size_t>(i)].T = box->toPlainText();
    });
    boxes_[static_cast<size_t>(i)] = box;
  }
  setMinimumSize(px(kGridRight + 120), px(kGridBottom + 120));
  refresh();
}

void FractionSurface::refresh() {
  syncing_ = true;
  for (int i = 0; i < kCellCount; ++i) {
    const QString& t = state_.cells[static_cast<size_t>(i)].T;
    if (boxes_[static_cast<size_t>(i)]->toPlainText() != t) boxes_[static_cast<size_t>(i)]->setPlainText(t);
  }
  syncing_ = false;
  update();
}

void FractionSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  auto px = [this](double t) { return twipsToPixels(this, t); };
  painter.setPen(palette().color(QPalette::WindowText));

  // The heading printed on the surface, at the top-left corner.
  QFont headingFont(kCjkFont);
  painter.setFont(headingFont);
  painter.drawText(QPointF(0, painter.fontMetrics().ascent()), state_.surfaceText);

  painter.drawLine(QPointF(px(kDividerX), 0), QPointF(px(kDividerX), px(10680)));

  QFont labelFont = songFont(kLabelPoints);
  for (int i = 0; i < kCellCount; ++i) {
    const CellPlacement placed = placeCell(state_.cells[static_cast<size_t>(i)], i, px(1), labelWidth(this));
    for (const PlacedBar& bar : placed.bars) painter.drawLine(QPointF(bar.from, bar.y), QPointF(bar.to, bar.y));
    for (const PlacedLabel& label : placed.labels) {
      labelFont.setPointSizeF(label.points);
      painter.setFont(labelFont);
      painter.drawText(label.rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, label.caption);
    }
  }
}

TextWidth labelWidth(const QPaintDevice* device) {
  return [device](const QString& text, double points) {
    return QFontMetricsF(songFont(points), device).horizontalAdvance(text);
  };
}

FractionDrillView::FractionDrillView(分数& state, WindowPort& windows)
    : QMainWindow(nullptr), state_(state), windows_(windows) {
  setWindowTitle(kFractionCaption);
  // Loading the window brings the grid back to its initial state; the arrays keep their values.
  state_.resetGrid();
  surface_ = new FractionSurface(state_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(surface_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  setCentralWidget(scroll);
  const FractionCommands& commands = FractionCommands::instance();
  addMenuNodes(menuBar(), fractionMenuTree(),
               {[&commands](const MenuNode& n) { return commands.enabled(n); },
                [this](const QString& c) { runCommand(c); }, {}});
  resize(static_cast<int>(twipsToPixels(this, 4680)), static_cast<int>(twipsToPixels(this, 3195)));
  setWindowState(Qt::WindowMaximized);
}

void FractionDrillView::runCommand(const QString& control) {
  // The grid shows what the command left, a failed one included.
  runViewCommand(
      this,
      [&] {
        FractionDialogPort dialogs(this);
        QtWindowPrinter printer(surface_);  // the client area: the whole grid, scrolled or not
        FractionPorts ports{programRandom(), dialogs, &printer};
        FractionCommands::instance().run(control, state_, ports);
      },
      kFractionCaption);
  surface_->refresh();
}

void FractionDrillView::closeEvent(QCloseEvent* e) {
  e->accept();
  windows_.show(cls::MainWindow);
}

std::optional<QPoint> FractionDialogPort::placeOf(const QString& prompt) {
  struct Place {
    const QString& prompt;
    int x, y;  // twips
  };
  static const Place places[] = {{kCalculatorPrompt, 1000, 5000}, {kPrintPrompt, 10000, 5000}};
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double perTwip = twipsToPixels(1, screen ? screen->logicalDotsPerInchX() : 96.0);
  for (const Place& p : places)
    if (p.prompt == prompt) {
      const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
      return origin + QPoint(static_cast<int>(p.x * perTwip + 0.5), static_cast<int>(p.y * perTwip + 0.5));
    }
  return std::nullopt;
}

QString FractionDialogPort::inputText(const QString& prompt, const QString& title, const QString& preset) {
  const std::optional<QPoint> place = placeOf(prompt);
  if (!place) return plain_.inputText(prompt, title, preset);
  QInputDialog box(parent_);
  box.setWindowTitle(title.isEmpty() ? kProgramTitle : title);
  box.setLabelText(prompt);
  box.setTextValue(preset);
  box.adjustSize();
  box.move(*place);
  return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QtWindowPrinter::QtWindowPrinter(QWidget* target, QString pdfPath) : target_(target), pdfPath_(std::move(pdfPath)) {}

bool QtWindowPrinter::printPages(int copies) {
  if (copies < 1) return true;
  QPrinter printer(QPrinter::HighResolution);
  destination_.clear();
  if (!pdfPath_.isEmpty() || QPrinterInfo::availablePrinters().isEmpty()) {
    QString path = pdfPath_;
    if (path.isEmpty()) {
      const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      QDir().mkpath(dir);
      path = dir + QStringLiteral("/分数出题自动化-") +
             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".pdf");
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    destination_ = path;
  }
  // The page every window prints on: A4 with the same margins, not the device's edge.
  setUpPage(printer);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  for (int k = 0; k < copies; ++k) {
    if (k > 0 && !printer.newPage()) return false;
    // The painter's origin is the printable area's top-left corner.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    paintWindowPage(painter, *target_, page);
  }
  return painter.end();
}

QRectF fillPageWidth(const QSizeF& content, const QRectF& page) {
  if (content.isEmpty() || page.isEmpty()) return {};
  double scale = page.width() / content.width();
  if (content.height() * scale > page.height()) scale = page.height() / content.height();
  return QRectF(page.topLeft(), content * scale);
}

void paintWindowPage(QPainter& painter, QWidget& target, const QRectF& page) {
  // What the window shows is the drill: the grid and its heading, up to the grid's extent (the
  // surface's minimum size); the rest of a maximized window is empty ground.
  const QSize content = target.minimumSize().isEmpty() ? target.size() : target.minimumSize();
  const QRectF place = fillPageWidth(QSizeF(content), page);
  if (place.isEmpty()) return;
  painter.save();
  painter.translate(place.topLeft());
  painter.scale(place.width() / content.width(), place.height() / content.height());
  // No window ground: the paper stays white (the scroll area makes the surface fill its ground,
  // so that is switched off for the print); text stays text, sharp at any size.
  const bool filled = target.autoFillBackground();
  target.setAutoFillBackground(false);
  target.render(&painter, QPoint(), QRegion(QRect(QPoint(0, 0), content)), QWidget::DrawChildren);
  target.setAutoFillBackground(filled);
  painter.restore();
}

}  // namespace kv
