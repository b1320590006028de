#pragma once
// Her close of any of the program's windows while a command is underway: one path, whichever window she
// closes (a document window, another, the main window), however the close comes (the desktop's
// title-bar button, a taskbar's close through the window manager, the toolkit's own close event), and
// whatever the command is doing when it comes (waiting on another program, on a worker, showing how far
// it has come, between two waits).
//
// The close is remembered and ends every wait of the command as 取消 does; once the outermost command is
// over, each window she closed closes as a close does (asking about its unsaved work).  The desktop's
// close is taken before the toolkit sees it: the toolkit drops the close of a window a modal dialog
// blocks, and holds it back, unseen, while it takes no input.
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

// While one lives, a wait of a command is looking (from its first look on, before its dialog shows and
// under it): every window of the program but the command's own dialogs is blocked, so that her input
// reaches none of them and no command starts under the wait, while each of the wait's looks takes every
// event, her closes among them, as it comes.  Nothing while no command is underway.
class WaitBlock {
public:
  WaitBlock();
  ~WaitBlock();
  WaitBlock(const WaitBlock&) = delete;
  WaitBlock& operator=(const WaitBlock&) = delete;

private:
  bool blocking_ = false;
};

}  // namespace kv
