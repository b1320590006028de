/*
 * Builds the Qt window over a Tallyvo state. The view follows the state, wraps its box at whole
 * cells, and sends the menu's controls through runCommand. Each command gets a fresh dialog port,
 * the program's random source, and the number mode read at that moment.
 */
#include "quickcalc/tallyvoview.h"

#include "platform/appstate.h"
#include "quickcalc/cellwrap.h"
#include "platform/commandguard.h"
#include "platform/commondialog.h"
#include "platform/menubuilder.h"
#include "platform/windows.h"

#include <QMenuBar>

namespace kv {

// The delegated constructor binds state_ to *own, and the body then hands ownership to own_.
TallyvoView::TallyvoView(std::unique_ptr<Tallyvo> own) : TallyvoView(*own) { own_ = std::move(own); }

TallyvoView::TallyvoView(Tallyvo& state) : DocumentView(cls::QuickCalc, kQuickCalcDesignCaption), state_(state) {
  follow(state_);
  wrapAtWholeCells(*richTextBox());
  const MenuBinding binding{{}, [this](const QString& c) { runCommand(c); }, {}};
  addMenuNodes(menuBar(), quickCalcMenu(), binding);
  finishMenus();
}

// Pairs with the follow made in the constructor.
TallyvoView::~TallyvoView() { unfollow(); }

void TallyvoView::runCommand(const QString& control) {
  runViewCommand(this, [&] {
    const auto dialogs = makeDialogPort(this);
    QuickCalcPorts ports{programRandom(), *dialogs, numberModeFromText(numberMode())};
    runQuickCalcCommand(control, state_, ports);
  });
}

}  // namespace kv
