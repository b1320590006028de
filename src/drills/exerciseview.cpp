/*
 * The Qt window of the exercise drills. Building it titles the window by number mode and routes
 * the state's box text into the view. It also builds a menu from the calculator item and the
 * exercise menu tree. Each menu item runs its control name through the shared command table and is
 * disabled when that table has no such command. Registration gives the window either the shared
 * default state or a freshly owned one.
 */
#include "drills/exerciseview.h"

#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/windows.h"

#include <QAction>
#include <QMenuBar>

namespace kv {

QString exerciseLoadCaption() {
  if (numberMode() == QStringLiteral("整数")) return QStringLiteral("整数出题自动化");
  if (numberMode() == QStringLiteral("小数")) return QStringLiteral("小数出题自动化");
  return {};
}

// Delegation binds state_ to the pointee before own_ takes it over; moving the unique_ptr leaves
// the pointee where it is.
ExerciseView::ExerciseView(std::unique_ptr<自动出题> own) : ExerciseView(*own) { own_ = std::move(own); }

ExerciseView::ExerciseView(自动出题& state)
    : DocumentView(cls::Exercise, kExerciseDesignCaption), state_(state) {
  const QString caption = exerciseLoadCaption();
  if (!caption.isEmpty()) setWindowTitle(caption);

  // The callback captures this, so the destructor clears it; a state that outlives the view, such
  // as the default one, then no longer calls into it.
  state_.onBoxText = [this](const QString& t) { setBoxText(t); };
  state_.clearBox();

  const MenuNode& calc = calculatorMenuItem();
  QAction* calcAction = menuBar()->addAction(calc.caption);
  calcAction->setObjectName(calc.control);
  calcAction->setEnabled(ExerciseCommands::instance().has(calc.control));
  connect(calcAction, &QAction::triggered, this, [this, c = calc.control] { runCommand(c); });

  const MenuNode& tree = exerciseMenuTree();
  QMenu* top = menuBar()->addMenu(tree.caption);
  top->setObjectName(tree.control);
  for (const MenuNode& child : tree.children) addMenuNode(top, child);
  finishMenus();
}

ExerciseView::~ExerciseView() { state_.onBoxText = nullptr; }

void ExerciseView::addMenuNode(QMenu* parent, const MenuNode& node) {
  if (node.children.empty()) {
    QAction* a = parent->addAction(node.caption);
    a->setObjectName(node.control);
    a->setEnabled(ExerciseCommands::instance().has(node.control));
    connect(a, &QAction::triggered, this, [this, c = node.control] { runCommand(c); });
    return;
  }
  // Children are added first, so nested submenus already carry their enabled state when it is
  // checked.
  QMenu* m = parent->addMenu(node.caption);
  m->setObjectName(node.control);
  for (const MenuNode& child : node.children) addMenuNode(m, child);
  // A submenu none of whose commands is in the program stands disabled, like its items.
  bool any = false;
  for (const QAction* a : m->actions()) any = any || a->isEnabled();
  m->menuAction()->setEnabled(any);
}

void ExerciseView::runCommand(const QString& control) {
  // The dialog port is made per command and lives until the command returns.
  const auto dialogs = makeDialogPort(this);
  Ports ports{programRandom(), *dialogs};
  ExerciseCommands::instance().run(control, state_, ports);
}

void registerExerciseWindow() {
  // The registry's window shares the default state; each document window owns a new one.
  WindowRegistry::instance().add(cls::Exercise, [] { return new ExerciseView(自动出题::defaultWindow()); });
  registerDocumentWindowMaker(cls::Exercise, [] { return new ExerciseView(std::make_unique<自动出题>()); });
}

}  // namespace kv
