// Menu trees: which nodes stand enabled, and how the one builder turns a tree into Qt menus.
#include "platform/menubuilder.h"
#include "support/scripted.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace kv;

namespace {
// Leaves a, b, c and d; s1 holds b and the nested submenu s2 with c, while s3 holds only d.
MenuNode tree() {
  return MenuNode{"根", "root",
                  {MenuNode{"甲", "a", {}},
                   MenuNode{"一", "s1", {MenuNode{"乙", "b", {}}, MenuNode{"二", "s2", {MenuNode{"丙", "c", {}}}}}},
                   MenuNode{"三", "s3", {MenuNode{"丁", "d", {}}}}}};
}
// Only a and c count as built, so s1 is enabled through s2 alone and s3 has nothing.
bool built(const QString& control) { return control == "a" || control == "c"; }
}  // namespace

TEST(MenuTree, AnySubmenuWithABuiltCommandCounts) {
  const MenuNode t = tree();
  EXPECT_TRUE(anyCommand(t, built));
  EXPECT_TRUE(anyCommand(t.children[0], built));
  EXPECT_TRUE(anyCommand(t.children[1], built));  // through its nested submenu
  EXPECT_FALSE(anyCommand(t.children[1].children[0], built));
  EXPECT_FALSE(anyCommand(t.children[2], built));
  EXPECT_FALSE(anyCommand(MenuNode{"空", "e", {}}, built));
}

TEST(MenuBuilder, BuildsNamesOrderEnablingAndBindsCommands) {
  QMenuBar bar;
  QStringList ran, opened;
  // The three callbacks are the enabling rule, the one run when an action triggers, and the one
  // run when a submenu is about to show.
  addMenuNodes(&bar, tree().children,
               {[](const MenuNode& n) { return anyCommand(n, built); },
                [&ran](const QString& c) { ran << c; }, [&opened](const QString& c) { opened << c; }});
  QStringList top;
  for (QAction* a : bar.actions()) top << a->text() + (a->isEnabled() ? "+" : "-");
  // Actions and submenus are found later through their object names, which are the nodes' control
  // strings.
  EXPECT_EQ(top, (QStringList{"甲+", "一+", "三-"}));

  auto* s1 = bar.findChild<QMenu*>("s1");
  ASSERT_NE(s1, nullptr);
  QStringList inner;
  for (QAction* a : s1->actions()) inner << a->text() + (a->isEnabled() ? "+" : "-");
  // Inside s1, b is disabled while s2 is enabled because it holds c.
  EXPECT_EQ(inner, (QStringList{"乙-", "二+"}));

  bar.findChild<QAction*>("a")->trigger();
  bar.findChild<QAction*>("c")->trigger();
  EXPECT_EQ(ran, (QStringList{"a", "c"}));
  // Emitting aboutToShow by hand passes s1's control name to the opening callback.
  emit s1->aboutToShow();
  EXPECT_EQ(opened, QStringList{"s1"});
}

TEST(MenuBuilder, WithoutAnEnablingRuleEveryNodeStandsEnabled) {
  QMenuBar bar;
  // With an empty set of callbacks, every action and submenu stays enabled.
  addMenuNodes(&bar, tree().children, {});
  for (const char* name : {"a", "b", "c", "d"}) EXPECT_TRUE(bar.findChild<QAction*>(name)->isEnabled()) << name;
  EXPECT_TRUE(bar.findChild<QMenu*>("s3")->menuAction()->isEnabled());
}
