#pragma once
// State and commands of the quick-calculation drill sheet Tallyvo: 出题 draws the order of the
// 100 items and runs their generators into a sheet of 82-character cells; 计算 replaces the sheet
// by its answer key.
#include "core/documenttext.h"
#include "platform/dialogs.h"
#include "core/itemslots.h"
#include "core/menus.h"
#include "core/numbermode.h"
#include "core/random.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// What a command of the window works through; `mode` is the number mode the window read when the
// command started.
struct QuickCalcPorts {
  RandomSource& rnd;
  DialogPort& dlg;
  NumberMode mode = NumberMode::Other;
};

// docText: the sheet after 出题, the key after 计算.
class Tallyvo : public DocumentText {
public:
  // The sheet's items; items.order[1..100] is the order in which they stand.
  ItemSlots items;
  // The number mode of the last sheet (none before the first 出题); the key is written in it, so
  // that reopening the window in the other mode does not change the answers of a drawn sheet.
  std::optional<NumberMode> sheetMode;

  static Tallyvo& defaultWindow();
};

inline const QString kSheetHeading = QStringLiteral("速算下面各题：");
inline const QString kAnswerHeading = QStringLiteral("参考答案：");
inline const QString kQuickCalcDesignCaption = QStringLiteral("中国Tallyvo");

// 出题: a new sheet of all 100 items in a random order.
void bmjg_Click(Tallyvo& w, QuickCalcPorts& p);
// 计算: the key of the last sheet: for every item with a text, in the sheet's order, its text,
// "=", its value and blanks up to 81 characters before the value.
void yfth_Click(Tallyvo& w, QuickCalcPorts& p);

// The window's own items of the menu bar (出题 bmjg and 计算 yfth), between 文件 and 编辑.
const std::vector<MenuNode>& quickCalcMenu();
// The command of each menu control (a second binding of a control is refused and kept in
// refused(), for the start-up check and the menu tests).
using QuickCalcCommand = void (*)(Tallyvo&, QuickCalcPorts&);
const CommandTable<QuickCalcCommand>& quickCalcCommands();
// Runs the command of a menu control; false when the control has none.
bool runQuickCalcCommand(const QString& control, Tallyvo& w, QuickCalcPorts& p);

}  // namespace kv
