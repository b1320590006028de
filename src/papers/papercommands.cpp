/*
 * Binds the two menu controls of each paper window to that window's click handlers and runs them.
 * The menu list and both command tables are function-local statics, built on first use and shared
 * afterwards. The two run functions look up the control, bundle the caller's random source and
 * dialogs with the window's item generator into ports, and call the command. A control that is not
 * in the table returns false and leaves the window untouched.
 */
#include "papers/papercommands.h"

#include "quickcalc/paperitems.h"

namespace kv {

const std::vector<MenuNode>& paperMenuItems() {
  static const std::vector<MenuNode> items{{QStringLiteral("试卷"), QStringLiteral("bmjg"), {}},
                                           {QStringLiteral("计算"), QStringLiteral("yfth"), {}}};
  return items;
}

namespace {

// The two windows share their controls; each binds them to its own commands.
template <class State, class Ports>
CommandTable<PaperCommand<State, Ports>> paperTable() {
  // The casts pick, from each overloaded handler, the one whose parameters match State and Ports.
  return {{QStringLiteral("bmjg"), static_cast<PaperCommand<State, Ports>>(&bmjg_Click)},
          {QStringLiteral("yfth"), static_cast<PaperCommand<State, Ports>>(&yfth_Click)}};
}

}  // namespace

const CommandTable<PaperCommand<试卷出题, PaperPorts>>& paperCommands() {
  static const auto table = paperTable<试卷出题, PaperPorts>();
  return table;
}

const CommandTable<PaperCommand<分数试卷, FractionPaperPorts>>& fractionPaperCommands() {
  static const auto table = paperTable<分数试卷, FractionPaperPorts>();
  return table;
}

bool runPaperCommand(const QString& control, 试卷出题& w, RandomSource& rnd, DialogPort& dlg, NumberMode mode) {
  const auto* command = paperCommands().find(control);
  if (!command) return false;
  PaperPorts ports{rnd, dlg, mode, paperItem};
  (*command)(w, ports);
  return true;
}

bool runFractionPaperCommand(const QString& control, 分数试卷& w, RandomSource& rnd, DialogPort& dlg) {
  const auto* command = fractionPaperCommands().find(control);
  if (!command) return false;
  FractionPaperPorts ports{rnd, dlg, [](int k, FractionItemState& st, RandomSource& r) {
                             return fractionItem(k, st, r, FractionItemWindow::Paper);
                           }};
  (*command)(w, ports);
  return true;
}

}  // namespace kv
