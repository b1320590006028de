/*
 * Builds Qt menus from a menu tree: a node without children becomes an action that runs its
 * control, a node with children becomes a named submenu filled by recursing through addMenuNodes,
 * and each node is then added to its parent and enabled as the binding says.
 */
#include "platform/menubuilder.h"

#include <QAction>
#include <QMenu>

namespace kv {

QAction* addMenuNode(QWidget* parent, const MenuNode& node, const MenuBinding& binding) {
  QAction* action = nullptr;
  if (node.children.empty()) {
    action = new QAction(node.caption, parent);
    action->setObjectName(node.control);
    if (binding.run)
      QObject::connect(action, &QAction::triggered, action, [run = binding.run, c = node.control] { run(c); });
  } else {
    auto* menu = new QMenu(node.caption, parent);
    menu->setObjectName(node.control);
    addMenuNodes(menu, node.children, binding);
    if (binding.opened)
      QObject::connect(menu, &QMenu::aboutToShow, menu, [opened = binding.opened, c = node.control] { opened(c); });
    // The submenu joins its parent through its own action, so the enabled check below covers
    // submenus too.
    action = menu->menuAction();
  }
  parent->addAction(action);
  if (binding.enabled) action->setEnabled(binding.enabled(node));
  return action;
}

void addMenuNodes(QWidget* parent, const std::vector<MenuNode>& nodes, const MenuBinding& binding) {
  for (const MenuNode& node : nodes) addMenuNode(parent, node, binding);
}

}  // namespace kv
