#pragma once
// Walks a window's whole menu tree as it is written and requires a command behind every leaf, so
// that a menu item added without its command is found by the tests, not by a teacher.
#include "core/menus.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kv::test {

// Every leaf (an item without children) of `nodes`, in menu order.
inline void forEachLeaf(const std::vector<MenuNode>& nodes, const std::function<void(const MenuNode&)>& f) {
  for (const MenuNode& n : nodes) {
    if (n.children.empty())
      f(n);
    else
      forEachLeaf(n.children, f);
  }
}

// Each leaf of `nodes` has an action of its control name in the built `view` and a command
// (`hasCommand`); with `enabledToo` its action also stands enabled.
inline void expectCommandBehindEveryLeaf(const std::vector<MenuNode>& nodes, const QWidget& view,
                                         const std::function<bool(const QString&)>& hasCommand,
                                         bool enabledToo = true) {
  forEachLeaf(nodes, [&](const MenuNode& leaf) {
    const std::string name = leaf.control.toStdString();
    EXPECT_TRUE(hasCommand(leaf.control)) << name;
    const QAction* action = view.findChild<QAction*>(leaf.control);
    ASSERT_NE(action, nullptr) << name;
    if (enabledToo) {
      EXPECT_TRUE(action->isEnabled()) << name;
    }
  });
}

}  // namespace kv::test
