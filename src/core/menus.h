#pragma once
// Menu trees of the windows, kept apart from any widget: a window's logic says which items it has,
// in order, and which of them stand enabled; the Qt views only turn the tree into menus.
#include <QString>

#include <functional>
#include <vector>

namespace kv {

// One node of a menu: a command item, or a submenu holding further nodes.
struct MenuNode {
  QString caption;
  QString control;                 // the control name, and the command an item runs
  std::vector<MenuNode> children;  // empty for a command item
};

// Whether any command at or below `node` satisfies `has`: for a command item, whether it does
// itself.  A submenu none of whose commands is in the program stands disabled, like its items.
bool anyCommand(const MenuNode& node, const std::function<bool(const QString&)>& has);

}  // namespace kv
