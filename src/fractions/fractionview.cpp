#include "fractions/fractionview.h"

#include "fractions/calculator.h"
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

// Layout in twips.  Row bases of the label rows and tops of the text boxes.
constexpr int kRowBase[] = {1800, 4800, 7920};
constexpr int kBoxTop[] = {240, 2640, 5760};
constexpr int kBoxHeight[] = {1455, 2055, 2055};
constexpr int kLabelWidth = 195, kLabelHeight = 315, kPrefixWidth = 165;

// Left of each label per cell, in the order of Lbl.
constexpr int kLabelLeft[kLabelCount][kCellCount] = {
    {0, 5760, 120, 5760, 0, 5760},            // o
    {510, 6510, 630, 6390, 630, 6390},        // a
    {510, 6480, 630, 6390, 630, 6390},        // b
    {1155, 7155, 1275, 7035, 1275, 7035},     // c
    {1860, 7860, 1980, 7740, 1980, 7740},     // d
    {1890, 7800, 2010, 7770, 2010, 7770},     // e
    {2475, 8355, 2595, 8355, 2595, 8355},     // f
    {3060, 8820, 3180, 8820, 3180, 8820},     // g
    {3090, 8880, 3195, 8850, 3210, 8850},     // h
    {3675, 9315, 3675, 9315, 3675, 9450},     // i
    {4290, 9930, 4290, 9930, 4290, 9930},     // j
    {4275, 9960, 4275, 9915, 4320, 9915},     // k
    {4650, 10410, 4770, 10410, 4755, 10410},  // L
    {5250, 10890, 5250, 10890, 5250, 10890},  // m
    {5250, 10920, 5250, 10890, 5250, 10890},  // n
};
// x range of Line1 .. Line5 per cell.
constexpr int kBarX[5][kCellCount][2] = {
    {{360, 840}, {6360, 6840}, {480, 960}, {6240, 6720}, {480, 960}, {6240, 6720}},
    {{1680, 2160}, {7680, 8160}, {1800, 2400}, {7560, 8040}, {1800, 2280}, {7560, 8040}},
    {{2880, 3360}, {8640, 9120}, {3000, 3480}, {8640, 9120}, {3000, 3480}, {8640, 9120}},
    {{4080, 4680}, {9720, 10320}, {4080, 4680}, {9720, 10320}, {4080, 4680}, {9720, 10320}},
    {{5040, 5640}, {10680, 11280}, {5040, 5640}, {10680, 11280}, {5040, 5640}, {10680, 11280}},
};
constexpr int kGridRight = 11415, kGridBottom = 8715;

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

  const QFont labelFont = songFont(15.75);
  const QFontMetricsF metrics(labelFont, this);

  // The divider between the columns, broken where a long number of the left column's last
  // fraction reaches across it, so that no digit is struck through.
  QRegion numbers;
  for (int i = 0; i < kCellCount; i += 2) {
    const GridCell& cell = state_.cells[static_cast<size_t>(i)];
    for (Lbl l : {numeratorOf(5), denominatorOf(5)}) {
      if (!cell[l].visible || cell[l].caption.isEmpty()) continue;
      const double centre = px((kBarX[4][i][0] + kBarX[4][i][1]) / 2.0);
      const double half = metrics.horizontalAdvance(cell[l].caption) / 2 + 1;
      const int top = kRowBase[i / 2] + (isNumerator(l) ? 0 : 480);
      numbers += QRectF(centre - half, px(top), 2 * half, px(kLabelHeight)).toAlignedRect();
    }
  }
  painter.save();
  painter.setClipRegion(QRegion(rect()).subtracted(numbers));
  painter.drawLine(QPointF(px(5640), 0), QPointF(px(5640), px(10680)));
  painter.restore();

  painter.setFont(labelFont);
  for (int i = 0; i < kCellCount; ++i) {
    const GridCell& cell = state_.cells[static_cast<size_t>(i)];
    const int base = kRowBase[i / 2];
    for (int s = 1; s <= 5; ++s) {
      if (!cell.bars[static_cast<size_t>(s)]) continue;
      const double y = px(base + 360);
      // A bar is at least as long as the wider of its visible numbers.
      double from = px(kBarX[s - 1][i][0]), to = px(kBarX[s - 1][i][1]);
      double widest = 0;
      for (Lbl l : {numeratorOf(s), denominatorOf(s)})
        if (cell[l].visible) widest = std::max(widest, metrics.horizontalAdvance(cell[l].caption) + px(60));
      if (widest > to - from) {
        const double mid = (from + to) / 2;
        from = mid - widest / 2;
        to = mid + widest / 2;
      }
      painter.drawLine(QPointF(from, y), QPointF(to, y));
    }
    for (int l = 0; l < kLabelCount; ++l) {
      const Lbl lbl = static_cast<Lbl>(l);
      const GridLabel& label = cell.labels[static_cast<size_t>(l)];
      if (!label.visible || label.caption.isEmpty()) continue;
      const int slot = slotOf(lbl);
      const int top = slot == 0 ? base + 240 : (isNumerator(lbl) ? base : base + 480);
      const int left = kLabelLeft[l][i];
      if (lbl == Lbl::o) {
        painter.drawText(QRectF(px(left), px(top), px(kPrefixWidth) * 40, px(kLabelHeight)),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, label.caption);
        continue;
      }
      // A label sizes itself to its caption; numbers stay centred over their bar.
      const double centre = slot > 0 ? (kBarX[slot - 1][i][0] + kBarX[slot - 1][i][1]) / 2.0 : left + kLabelWidth / 2.0;
      const double halfWidth = px(2000);
      painter.drawText(QRectF(px(centre) - halfWidth, px(top), 2 * halfWidth, px(kLabelHeight)),
                       Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, label.caption);
    }
  }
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
