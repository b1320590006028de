/*
 * Builds the Qt views of the two paper windows and forwards their menu commands to the window's
 * state. Each constructor follows its state, wraps the rich-text box at whole cells, adds the two
 * paper menus bound to runCommand, and then finishes the menus. The destructor unfollows.
 * runCommand runs inside runViewCommand with a dialog port made for this view and the program's
 * random source.
 */
#include "papers/paperviews.h"

#include "papers/papercommands.h"
#include "platform/appstate.h"
#include "platform/commandguard.h"
#include "platform/commondialog.h"
#include "platform/menubuilder.h"
#include "platform/windows.h"
#include "quickcalc/cellwrap.h"

#include <QMenuBar>

namespace kv {
namespace {

template <class View>
void addPaperMenus(View* view) {
  const MenuBinding binding{{}, [view](const QString& c) { view->runCommand(c); }, {}};
  addMenuNodes(view->menuBar(), paperMenuItems(), binding);
}

}  // namespace

// Delegates first, so state_ refers to the owned object; moving the pointer into own_ afterwards
// leaves that object where it is, and it lives as long as the view.
PaperView::PaperView(std::unique_ptr<试卷出题> own) : PaperView(*own) { own_ = std::move(own); }

PaperView::PaperView(试卷出题& state) : DocumentView(cls::Paper, QStringLiteral("试卷出题自动化")), state_(state) {
  follow(state_);
  wrapAtWholeCells(*richTextBox());
  addPaperMenus(this);
  finishMenus();
}

PaperView::~PaperView() { unfollow(); }

void PaperView::runCommand(const QString& control) {
  runViewCommand(this, [&] {
    const auto dialogs = makeDialogPort(this);
    // The number mode is read once, when the command starts.
    runPaperCommand(control, state_, programRandom(), *dialogs, numberModeFromText(numberMode()));
  });
}

FractionPaperView::FractionPaperView(std::unique_ptr<分数试卷> own) : FractionPaperView(*own) { own_ = std::move(own); }

FractionPaperView::FractionPaperView(分数试卷& state)
    : DocumentView(cls::FractionPaper, QStringLiteral("分数试卷出题自动化")), state_(state) {
  follow(state_);
  wrapAtWholeCells(*richTextBox());
  addPaperMenus(this);
  finishMenus();
}

FractionPaperView::~FractionPaperView() { unfollow(); }

void FractionPaperView::runCommand(const QString& control) {
  runViewCommand(this, [&] {
    const auto dialogs = makeDialogPort(this);
    runFractionPaperCommand(control, state_, programRandom(), *dialogs);
  });
}

}  // namespace kv
