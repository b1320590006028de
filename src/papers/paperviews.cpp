#include "papers/paperviews.h"

#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/menubuilder.h"
#include "platform/windows.h"
#include "quickcalc/cellwrap.h"
#include "quickcalc/paperitems.h"

#include <QMenuBar>

#include <map>

namespace kv {

const std::vector<MenuNode>& paperMenuItems() {
  static const std::vector<MenuNode> items{{QStringLiteral("试卷"), QStringLiteral("bmjg"), {}},
                                           {QStringLiteral("计算"), QStringLiteral("yfth"), {}}};
  return items;
}

namespace {

template <class State, class Ports>
using PaperCommand = void (*)(State&, Ports&);

template <class State, class Ports>
const std::map<QString, PaperCommand<State, Ports>>& commandTable() {
  static const std::map<QString, PaperCommand<State, Ports>> table{
      {QStringLiteral("bmjg"), static_cast<PaperCommand<State, Ports>>(&bmjg_Click)},
      {QStringLiteral("yfth"), static_cast<PaperCommand<State, Ports>>(&yfth_Click)},
  };
  return table;
}

template <class View>
void addPaperMenus(View* view) {
  const MenuBinding binding{{}, [view](const QString& c) { view->runCommand(c); }, {}};
  addMenuNodes(view->menuBar(), paperMenuItems(), binding);
}

}  // namespace

bool runPaperCommand(const QString& control, 试卷出题& w, RandomSource& rnd, DialogPort& dlg, NumberMode mode) {
  const auto& table = commandTable<试卷出题, PaperPorts>();
  const auto it = table.find(control);
  if (it == table.end()) return false;
  PaperPorts ports{rnd, dlg, mode, paperItem};
  it->second(w, ports);
  return true;
}

bool runFractionPaperCommand(const QString& control, 分数试卷& w, RandomSource& rnd, DialogPort& dlg) {
  const auto& table = commandTable<分数试卷, FractionPaperPorts>();
  const auto it = table.find(control);
  if (it == table.end()) return false;
  FractionPaperPorts ports{rnd, dlg, [](int k, FractionItemState& st, RandomSource& r) {
                             return fractionItem(k, st, r, FractionItemWindow::Paper);
                           }};
  it->second(w, ports);
  return true;
}

PaperView::PaperView(std::unique_ptr<试卷出题> own) : PaperView(*own) { own_ = std::move(own); }

PaperView::PaperView(试卷出题& state) : DocumentView(cls::Paper, QStringLiteral("试卷出题自动化")), state_(state) {
  state_.onBoxText = [this](const QString& t) { setBoxText(t); };
  state_.clearBox();
  wrapAtWholeCells(*richTextBox());
  addPaperMenus(this);
  finishMenus();
}

PaperView::~PaperView() { state_.onBoxText = nullptr; }

void PaperView::runCommand(const QString& control) {
  const auto dialogs = makeDialogPort(this);
  // The number mode is read once, when the command starts.
  runPaperCommand(control, state_, programRandom(), *dialogs, numberModeFromText(numberMode()));
}

FractionPaperView::FractionPaperView(std::unique_ptr<分数试卷> own) : FractionPaperView(*own) { own_ = std::move(own); }

FractionPaperView::FractionPaperView(分数试卷& state)
    : DocumentView(cls::FractionPaper, QStringLiteral("分数试卷出题自动化")), state_(state) {
  state_.onBoxText = [this](const QString& t) { setBoxText(t); };
  state_.clearBox();
  wrapAtWholeCells(*richTextBox());
  addPaperMenus(this);
  finishMenus();
}

FractionPaperView::~FractionPaperView() { state_.onBoxText = nullptr; }

void FractionPaperView::runCommand(const QString& control) {
  const auto dialogs = makeDialogPort(this);
  runFractionPaperCommand(control, state_, programRandom(), *dialogs);
}

}  // namespace kv
