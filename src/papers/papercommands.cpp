#include "papers/papercommands.h"

#include "quickcalc/paperitems.h"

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

}  // namespace kv
