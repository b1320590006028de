/*
 * Builds the Qt windows of the login, password-setting, welcome and help dialogs over state
 * objects that hold their values and click handlers. Each view copies its boxes' text into the
 * state and runs the handler inside runViewCommand. It then copies the state's text and messages
 * back to its widgets. The login and welcome states are single static objects handed out by
 * loginForm and welcomeForm. The welcome view converts between pixels and the state's twips, and
 * moves its two captions on each timer tick.
 */
#include "frame/dialogviews.h"

#include "platform/commandguard.h"
#include "platform/commondialog.h"
#include "core/numbers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

// A fixed-size dialog whose title bar shows a title and a close button.
constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QLineEdit* passwordBox(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setEchoMode(QLineEdit::Password);
  // Every typed character shows as "*", whatever the style's own mask character is.
  e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  return e;
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

// Runs a click handler of the login or password dialog with the program's password store and ports.
template <class Click>
void runWithLoginPorts(QWidget* owner, Click click) {
  // The password store and dialog port are built afresh for each click and live only while the
  // handler runs.
  runViewCommand(owner, [&] {
    const PasswordStore store(databasePath());
    const auto dlg = makeDialogPort(owner);
    LoginPorts ports{store, *dlg, windows()};
    click(ports);
  });
}

}  // namespace

// Built on first call and kept for the program's life, so a new LoginView starts from what the
// last one left in it.
Form10& loginForm() {
  static Form10 f;
  return f;
}

欢迎界面& welcomeForm() {
  static 欢迎界面 w;
  return w;
}

// ---------------------------------------------------------------- Form10

LoginView::LoginView(Form10& form) : QWidget(nullptr, kFixedDialog), form_(form) {
  setObjectName(cls::Login);
  setWindowTitle(QStringLiteral("欢迎使用KalvimoPedagrix"));
  auto* label1 = new QLabel(QStringLiteral("请输入密码，以便登录本系统！"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* l1 = new QLabel(QStringLiteral("输入密码:"), this);
  l1->setObjectName(QStringLiteral("L1"));
  text1_ = passwordBox(this, QStringLiteral("Text1"));
  // The box and the message start from the form's saved values.
  text1_->setText(form_.Text1);
  label2_ = new QLabel(form_.Label2, this);
  label2_->setObjectName(QStringLiteral("Label2"));
  label2_->setStyleSheet(QStringLiteral("color: #c00000"));
  auto* ok = button(this, QStringLiteral("确定"), QStringLiteral("Command1"));
  auto* cancel = button(this, QStringLiteral("取消"), QStringLiteral("Command2"));
  ok->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(label1, 0, 0, 1, 2);
  grid->addWidget(l1, 1, 0);
  grid->addWidget(text1_, 1, 1);
  grid->addWidget(label2_, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 3, 0, 1, 2);
  // At least 360 by 170 pixels, larger if the layout needs it.
  setFixedSize(sizeHint().expandedTo(QSize(360, 170)));

  connect(ok, &QPushButton::clicked, this, [this] {
    // The box's text goes into the form before the click and comes back after it, since the
    // handler may change both the password text and the message.
    form_.Text1 = text1_->text();
    runWithLoginPorts(this, [this](LoginPorts& ports) { form_.Command1_Click(ports); });
    // The window may be gone (a correct password unloads it); it is deleted only later.
    text1_->setText(form_.Text1);
    label2_->setText(form_.Label2);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { runViewCommand(this, [this] { form_.Command2_Click(windows()); }); });
  // Enter in the box clicks the default button.
  connect(text1_, &QLineEdit::returnPressed, ok, &QPushButton::click);
}

// ---------------------------------------------------------------- Form11

PasswordView::PasswordView(Form11& form) : QWidget(nullptr, kFixedDialog), form_(form) {
  setObjectName(cls::Password);
  setWindowTitle(QStringLiteral("设置密码"));
  // Form_Load runs before any box is built; the purpose label below is hidden when purpose() is
  // empty.
  form_.Form_Load();
  auto* l1 = new QLabel(QStringLiteral("输入口令:"), this);
  l1->setObjectName(QStringLiteral("L1"));
  auto* l2 = new QLabel(QStringLiteral("再输一次:"), this);
  l2->setObjectName(QStringLiteral("L2"));
  text1_ = passwordBox(this, QStringLiteral("Text1"));
  text2_ = passwordBox(this, QStringLiteral("Text2"));
  auto* ok = button(this, QStringLiteral("确定"), QStringLiteral("Command1"));
  ok->setDefault(true);
  purpose_ = new QLabel(form_.purpose(), this);
  purpose_->setObjectName(QStringLiteral("Purpose"));
  purpose_->setVisible(!form_.purpose().isEmpty());
  surface_ = new QLabel(this);
  surface_->setObjectName(QStringLiteral("surface"));
  surface_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* grid = new QGridLayout(this);
  grid->addWidget(purpose_, 0, 0, 1, 3);
  grid->addWidget(surface_, 1, 0, 1, 3);
  grid->addWidget(l1, 2, 0);
  grid->addWidget(text1_, 2, 1);
  grid->addWidget(l2, 3, 0);
  grid->addWidget(text2_, 3, 1);
  grid->addWidget(ok, 2, 2, 2, 1);
  grid->setRowStretch(1, 1);
  setFixedSize(380, 220);
  text1_->setFocus();

  connect(ok, &QPushButton::clicked, this, [this] {
    form_.Text1 = text1_->text();
    form_.Text2 = text2_->text();
    runWithLoginPorts(this, [this](LoginPorts& ports) { form_.Command1_Click(ports); });
    text1_->setText(form_.Text1);
    text2_->setText(form_.Text2);
    // Focus goes back to the first box only when the form asks for it.
    if (form_.backToText1) text1_->setFocus();
    // The surface label is refreshed from the form after every click.
    showPrinted();
  });
  connect(text2_, &QLineEdit::returnPressed, ok, &QPushButton::click);
}

void PasswordView::showPrinted() { surface_->setText(form_.surfaceText()); }

// ---------------------------------------------------------------- 欢迎界面

WelcomeView::WelcomeView(欢迎界面& state)
    : QWidget(nullptr, kFixedDialog), state_(state) {
  setObjectName(cls::Welcome);
  // An empty caption, yet a title bar: its close button ends the program.
  setWindowTitle(QString());
  setFixedSize(600, 428);
  // Centred on its screen's available area, where it has a screen.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

  // Clicks on the captions themselves are not clicks on the screen.
  auto caption = [this](const QString& text, const QString& name, const char* colour, double points) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSizeF(points);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent").arg(QString::fromLatin1(colour)));
    // adjustSize gives the label its text's size now, before the height and width read below are
    // turned into twips.
    l->adjustSize();
    l->setAttribute(Qt::WA_NoMousePropagation);
    return l;
  };
  label1_ = caption(QStringLiteral("混合运算解方程"), QStringLiteral("Label1"), "#0000ff", 26.25);
  label2_ = caption(QStringLiteral("欢迎使用KalvimoPedagrix！！！"), QStringLiteral("Label2"), "#ff0000", 21.75);

  // The state works in twips: it gets the window and caption sizes before Form_Load, and place()
  // turns its positions back into pixels.
  state_.height = static_cast<float>(height() * kTwipsPerPixel);
  state_.width = static_cast<float>(width() * kTwipsPerPixel);
  state_.label1Height = static_cast<float>(label1_->height() * kTwipsPerPixel);
  state_.label2Width = static_cast<float>(label2_->width() * kTwipsPerPixel);
  state_.Form_Load();
  place();
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(kWelcomeTickMs);
  // Each tick the state advances, and then the captions are moved to its new positions.
  connect(timer_, &QTimer::timeout, this, [this] {
    runViewCommand(this, [this] { state_.Timer1_Timer(); });
    place();
  });
  timer_->start();
}

// Label1 runs up at a sixth of the width, Label2 across at two thirds of the height.
void WelcomeView::place() {
  label1_->move(width() / 6, static_cast<int>(state_.label1Top / kTwipsPerPixel));
  label2_->move(static_cast<int>(state_.label2Left / kTwipsPerPixel), height() * 2 / 3);
}

void WelcomeView::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // The timer stops before Form_Click runs, so no tick moves the captions afterwards.
  timer_->stop();
  runViewCommand(this, [this] { state_.Form_Click(windows()); });
}

void WelcomeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The gradient runs diagonally from the top left corner to the bottom right.
  QLinearGradient g(0, 0, width(), height());
  g.setColorAt(0, QColor(0xFF, 0xF8, 0xDC));
  g.setColorAt(1, QColor(0xB0, 0xE0, 0xE6));
  p.fillRect(rect(), g);
}

// ---------------------------------------------------------------- Form13

HelpView::HelpView() : QWidget(nullptr, kFixedDialog) {
  setObjectName(cls::Help);
  setWindowTitle(QStringLiteral("系统帮助"));
  auto* text = new QPlainTextEdit(this);
  text->setObjectName(QStringLiteral("Text1"));
  text->setReadOnly(true);
  text->setPlainText(withLineFeeds(kHelpNote));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  setFixedSize(420, 260);
}

}  // namespace kv
