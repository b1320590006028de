#pragma once
// Menu trees of the windows, kept apart from any widget: a window's logic says which items it has,
// in order, and which of them stand enabled; the Qt views only turn the tree into menus.
#include <QString>

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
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

// A window's commands by menu control name.  A control runs one command: binding it a second time
// is a programming fault, so the second binding is refused (the first stays), add() returns false
// and the control is kept in refused() for the program's start-up check and the menu tests.
template <class Command>
class CommandTable {
public:
  CommandTable() = default;
  // A window's table written as rows, bound in order: a row whose control an earlier row binds is
  // refused like any second binding.
  CommandTable(std::initializer_list<std::pair<QString, Command>> rows) {
    for (const auto& [control, command] : rows) add(control, command);
  }
  bool add(const QString& control, Command command) {
    if (commands_.try_emplace(control, std::move(command)).second) return true;
    refused_ << control;
    return false;
  }
  const Command* find(const QString& control) const {
    const auto it = commands_.find(control);
    return it == commands_.end() ? nullptr : &it->second;
  }
  bool has(const QString& control) const { return commands_.contains(control); }
  // The controls bound, in name order.
  QStringList controls() const {
    QStringList out;
    for (const auto& entry : commands_) out << entry.first;
    return out;
  }
  // The controls someone tried to bind again, in the order of the attempts.
  const QStringList& refused() const { return refused_; }

private:
  std::map<QString, Command> commands_;
  QStringList refused_;
};

}  // namespace kv
