#pragma once
// What she does while a command is underway is hers, as it is in a program that is merely busy: every
// key, input-method text and click she makes for the program's windows meanwhile, and every close of
// one of them, is held, and given to them once the command is over, in the order she made it.  Nothing
// of it is dropped, nothing of it starts a command under the one underway (no shortcut fires, no menu
// opens), and a close comes in its place among her keys: what she typed before it is in the window
// when it asks about unsaved work, and what she typed after a close she then cancels goes in after.
//
// The exceptions are the command's own dialogs: a question it asks (modal, not a wait's) takes her
// input as it comes, and so does the dialog of a wait for the mouse (its 取消 button); every other key
// she presses while a wait's dialog stands is the box's, after the command, but Escape, pressed in any
// of her windows while a wait's dialog stands, which is that dialog's 取消.  What a command merely says
// at its end is a notice in her window, which takes no key (DialogPort::notice).
//
// Held input goes to the window it came to (a key that came to a wait's dialog, to the window the wait
// is for); a window closed meanwhile takes what was held for it with it.  It is given back as a fast
// typist's keys come, the windows painting between short runs of it, not in one frozen run.
#include "platform/underway.h"

#include <QString>

class QDialog;
class QWidget;

namespace kv {

// Marks `dialog` as the dialog of a wait (or of the program's own work): it takes her clicks and
// Escape, her other keys are held for the window it stands over, and its own close is its 取消, not a
// close of her window's.
void markWaitDialog(QWidget* dialog);
bool isWaitDialog(const QWidget* widget);
// The dialog of a wait standing now, if one does.
QDialog* standingWaitDialog();

// Starts the hold (once; it holds only while a command is underway, a wait looks, or something is
// still held).
void installInputHold();

// Whether her input is held now: a command is underway, a wait looks, or what was held is still being
// given back (what comes meanwhile waits behind it).
bool holdingInput();

// Holds her close of `window` in its place among her input: given once what she did before it has
// been given.  Where `window` is one a command runs for, its waits end as 取消 ends them; another window
// she did nothing else to meanwhile closes at once, the command going on (a wait on another program
// may last as long as that program takes).
void holdClose(QWidget* window);
// Whether her close of `window` is being given now, while a command is underway: the window closes
// as a close does, not held again.
bool closeGivenNow(const QWidget* window);
// Whether she closed `window` since the outermost command began (its waits end as 取消 ends them).
bool closeHeldOf(const QWidget* window);

// Gives what was held to her windows, once no command is underway and no wait looks: a short run of
// it now, the rest after the windows have painted.
void giveHeldInput();

// How many events are held now (for the tests of the hold).
int heldInputCount();

// At most this many events are held: a backlog as long would take her keyboard many minutes to make
// at a typist's pace (10,000 events came in 18 s only from a program pressing a key every millisecond),
// and each held event keeps a copy of itself.  What comes past it is dropped, and she is told.
inline constexpr int kMostHeldEvents = 100'000;

// What she is told in her window once the held input has been given, where some of it was dropped.
QString droppedInputText(int dropped);

}  // namespace kv
