#pragma once
// Her close of any of the program's windows while a command is underway: one path, whichever window she
// closes (a document window, another, the main window), however the close comes (the desktop's
// title-bar button, a taskbar's close through the window manager, the toolkit's own close event), and
// whatever the command is doing when it comes (waiting on another program, on a worker, showing how far
// it has come, between two waits).
//
// The close is remembered and ends every wait of the command as 取消 does; once the outermost command is
// over, each window she closed closes as a close does (asking about its unsaved work), and then what
// she typed and clicked meanwhile is given to the windows still standing (platform/heldinput.h).  The
// desktop's close is taken before the toolkit sees it: the toolkit drops the close of a window a modal
// dialog blocks.
class QWidget;

namespace kv {

// While one lives a command is underway (one may run within another).
class CommandUnderway {
public:
  CommandUnderway();
  ~CommandUnderway();
  CommandUnderway(const CommandUnderway&) = delete;
  CommandUnderway& operator=(const CommandUnderway&) = delete;
};

// Whether a command is underway.
bool commandUnderway();
// Whether she asked to close some window since the outermost command began.
bool closeAskedMeanwhile();
// A close of `window` that reached it while a command is underway (one the program asked of it): it
// ends the command's waits, and the window closes once the command is over, as her own close does.
void closeAfterCommand(QWidget* window);

}  // namespace kv
