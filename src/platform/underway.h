#pragma once
// Whether a command is underway: the one record of it.  A command is one thing she asked for (a paste,
// a save, an opening, the workbench's long work), from her asking to its end, its waits and dialogs
// included; one may run within another.  What holds her input meanwhile and what takes her closes
// meanwhile (platform/heldinput.h, platform/closerequests.h) ask here, and are told here when the
// outermost command is over.
#include <functional>

class QWidget;

namespace kv {

// While one lives a command is underway, run for `window` (none: for no window the command knows).
class CommandUnderway {
public:
  explicit CommandUnderway(QWidget* window = nullptr);
  ~CommandUnderway();
  CommandUnderway(const CommandUnderway&) = delete;
  CommandUnderway& operator=(const CommandUnderway&) = delete;

private:
  bool named_;
};

// Whether a command is underway.
bool commandUnderway();
// Whether a command underway runs for `window`'s window, or might (a command that named no window).
bool commandRunsFor(const QWidget* window);

// What runs each time a command is underway again after none was (once a command starts: the hold and
// the close's filters install themselves there), and each time the outermost command is over (its own
// events have not unwound yet: whoever is told schedules what it does).
void setCommandHooks(std::function<void()> started, std::function<void()> over);

}  // namespace kv
