#pragma once
// Commands of the main window MDIForm1: each tool command sets the number mode where it applies,
// unloads the main window, shows the tool's default window and captions it where it is given.
#include "core/menus.h"
#include "platform/windows.h"

#include <QString>
#include <optional>
#include <vector>

namespace kv {

struct ToolCommand {
  QString control;                   // menu control and caption, e.g. "整数出题自动化"
  QString menu;                      // menu bar entry it stands under (itself for a top-level command)
  std::optional<QString> numberMode; // set before the window is shown
  QString windowClass;               // default window shown
  std::optional<QString> caption;    // set after showing
};

// The tool commands in menu order.
const std::vector<ToolCommand>& toolCommands();
// The menu bar entries in order.
const QStringList& mainMenuBar();
// The main menu as a tree, bar entry by bar entry: an entry that is a tool command of its own
// name is that command, one with several tools a submenu of them; then 系统管理 (密码设置 and
// 系统帮助) and 退出系统.
std::vector<MenuNode> mainMenuTree();
inline const QString kSystemMenu = QStringLiteral("系统管理");

class MDIForm1 {
public:
  explicit MDIForm1(WindowPort& windows) : windows_(windows) {}

  // Runs the tool command of `control`; false when there is none.  A command whose window class
  // is not in the program does nothing (its menu item stands disabled).
  bool runTool(const QString& control);
  bool toolAvailable(const QString& control) const;
  void 密码设置_Click();
  void 系统帮助_Click();
  void 退出系统_Click();

  // Runs the command of any item of the main menu.
  void run(const QString& control);
  // Whether a node of the main menu stands enabled: a tool whose window is in the program, 密码设置
  // and 系统帮助 when their windows are, 退出系统 always; a submenu of tools when any of its tools
  // is, 系统管理 always.
  bool enabled(const MenuNode& node) const;

private:
  WindowPort& windows_;
};

inline const QString kMainCaption = QStringLiteral("Kalvimo");

}  // namespace kv
