#include "exercise/exerciseview.h"

#include "platform/appstate.h"
#include "document/cellcolumns.h"
#include "platform/commandguard.h"
#include "platform/commondialog.h"
#include "platform/menubuilder.h"
#include "platform/windows.h"

#include <QAction>
#include <QMenuBar>

namespace kv {

ExerciseView::ExerciseView(std::unique_ptr<自动出题> own) : ExerciseView(*own) { own_ = std::move(own); }

ExerciseView::ExerciseView(自动出题& state)
    : DocumentView(cls::Exercise, kExerciseDesignCaption), state_(state) {
  const QString caption = exerciseLoadCaption(numberModeFromText(numberMode()));
  if (!caption.isEmpty()) setWindowTitle(caption);

  follow(state_);
  // The drills' cells stand in columns on screen and on paper, so that no item or answer is
  // ever cut at a line's end; rows of related items stay whole.
  wrapInColumns(*richTextBox(), CellKind::Drill);

  const ExerciseCommands& commands = ExerciseCommands::instance();
  const MenuBinding binding{[&commands](const MenuNode& n) { return commands.enabled(n); },
                            [this](const QString& c) { runCommand(c); }, {}};
  addMenuNode(menuBar(), commands.calculatorItem(), binding);
  // The 出题 menu itself always stands enabled; its submenus follow their commands.
  const MenuNode& tree = commands.menuTree();
  QMenu* top = menuBar()->addMenu(tree.caption);
  top->setObjectName(tree.control);
  addMenuNodes(top, tree.children, binding);
  finishMenus();
}

ExerciseView::~ExerciseView() { unfollow(); }

void ExerciseView::runCommand(const QString& control) {
  runViewCommand(this, [&] {
    const auto dialogs = makeDialogPort(this);
    Ports ports{programRandom(), *dialogs, numberModeFromText(numberMode())};
    ExerciseCommands::instance().run(control, state_, ports);
  });
}

}  // namespace kv
