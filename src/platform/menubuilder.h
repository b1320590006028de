#pragma once
// Turns a menu tree into Qt menus: the one place where the windows' menu bars are built.
#include "core/menus.h"

class QAction;
class QWidget;

namespace kv {

struct MenuBinding {
  // Whether a node stands enabled; asked for every command item and every submenu.  Without it
  // every node stands enabled.
  std::function<bool(const MenuNode&)> enabled;
  // Runs the command of an item's control.
  std::function<void(const QString& control)> run;
  // Where given, opening a submenu's drop-down runs this with the submenu's control.
  std::function<void(const QString& control)> opened;
};

// Adds `node` under `parent` (a menu bar or a menu): a command item as an action named by its
// control, a submenu as a menu of that name holding its children.  Returns the node's action.
QAction* addMenuNode(QWidget* parent, const MenuNode& node, const MenuBinding& binding);
// The nodes in order.
void addMenuNodes(QWidget* parent, const std::vector<MenuNode>& nodes, const MenuBinding& binding);

}  // namespace kv
