#pragma once
// Her close of any of the program's windows while her input is held (a command underway, or what she
// did meanwhile still being given back): one path, whichever window she closes (a document window,
// another, the main window), however the close comes (the desktop's title-bar button, a taskbar's close
// through the window manager, the toolkit's own close event), and whatever the command is doing when
// it comes (waiting on another program, on a worker, showing how far it has come, between two waits).
//
// The close is held in its place among her keys and clicks (platform/heldinput.h): a wait for the
// window she closed ends as 取消 ends it, a wait for another window goes on; once the outermost command
// is over, what she did is given back in her order, each close closing its window as a close does
// (asking about its unsaved work, what she typed before it already in).  The desktop's close is taken
// before the toolkit sees it: the toolkit drops the close of a window a modal dialog blocks.
#include "platform/heldinput.h"
#include "platform/underway.h"

class QWidget;

namespace kv {

// Installs the filters that take her closes (once; they act only while her input is held).  A window
// that runs commands calls it as it is made.
void installCloseRequests();

// A close of `window` that reached it while a command is underway (one the program asked of it): it is
// held as her own close is.
void closeAfterCommand(QWidget* window);

}  // namespace kv
