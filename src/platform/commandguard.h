#pragma once
// The one entry through which every view runs a command (a menu item, a button, a key, a timer
// tick): whatever a command lets out ends here, so no exception ever reaches Qt's event loop.
#include <QString>

#include <functional>

class QWidget;

namespace kv {

// Runs `command`.  An exception it lets out is told in one message over `view`, "内部错误：" and
// what went wrong ("内部错误。" when it names nothing), with `caption` (empty: the program's
// title); the window keeps what the command left.
void runViewCommand(QWidget* view, const std::function<void()>& command, const QString& caption = {});

}  // namespace kv
