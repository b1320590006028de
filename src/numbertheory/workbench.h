#pragma once
// State and commands of the number workbench 数学官能团 (window class oipcl): the menu chooses an
// operation and sets up the input rows, the button runs it on the typed texts.
#include "numbertheory/workinput.h"
#include "core/menus.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace kv {

class oipcl {
public:
  // Menu controls by index: 1 求官能团 (its drop-down opening), 11 to 14 its items, 2 官能团除法,
  // 3 大数运算 (drop-down opening), 31 to 36 its items, 4 分解连续加数, 5 寻找质数.
  void p_Click(std::int16_t index);
  // The same by the menu control's name, "p" followed by the index.
  void menuClick(const QString& control);
  // The window's menu: every item and drop-down named "p" and its index.
  static const std::vector<MenuNode>& menuTree();
  // Runs the chosen operation on the boxes and writes T2; nothing when none is chosen.
  void Command1_Click();
  // The chosen operation bound to the current box texts, to run anywhere (a worker thread);
  // empty when none is chosen.  finish() then writes its outcome into T2.
  std::function<Outcome(CancelFlag)> job() const;
  // A run stopped by its Cancel shows the cancelled text, whatever it returned.
  void finish(const Outcome& o, bool cancelled = false);
  // job(), with the output made ready for it: the consecutive addends start from an empty output.
  std::function<Outcome(CancelFlag)> start();
  // Whether the chosen operation may run long (prime list, power, root).
  bool mayRunLong() const;

  // The window's designed state, which each opening shows: labels empty, all rows visible, boxes
  // empty.  operationCode stays.
  void load();

  std::int16_t operationCode = 0;
  QString L1, L2, L3;             // label texts
  QString T1, T3, T4, T2;         // the three inputs and the output
  bool visL1 = true, visT1 = true, visL2 = true, visT3 = true, visL3 = true, visT4 = true;

  static oipcl& defaultWindow();
};

inline const QString kWorkbenchCaption = QStringLiteral("数学官能团");

}  // namespace kv
