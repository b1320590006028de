#pragma once
// The commands of the two paper windows by menu control, as the program runs them: 试卷 (bmjg)
// and 计算 (yfth), with the real item generators.
#include "core/menus.h"
#include "core/numbermode.h"
#include "core/random.h"
#include "papers/fractionpaper.h"
#include "papers/wholepaper.h"
#include "platform/dialogs.h"

#include <vector>

namespace kv {

// The two commands of a paper window, in menu order.
const std::vector<MenuNode>& paperMenuItems();

// The command of each control of the two windows (a second binding of a control is refused and
// kept in refused(), for the start-up check and the menu tests).
template <class State, class Ports>
using PaperCommand = void (*)(State&, Ports&);
const CommandTable<PaperCommand<试卷出题, PaperPorts>>& paperCommands();
const CommandTable<PaperCommand<分数试卷, FractionPaperPorts>>& fractionPaperCommands();

// False when the control names no command of the window.
bool runPaperCommand(const QString& control, 试卷出题& w, RandomSource& rnd, DialogPort& dlg, NumberMode mode);
bool runFractionPaperCommand(const QString& control, 分数试卷& w, RandomSource& rnd, DialogPort& dlg);

}  // namespace kv
