#pragma once
// What she does while a command is underway is hers, as it is in a program that is merely busy: every
// key, input-method text and click she makes for the program's windows meanwhile is held, and given to
// them once the command is over, in the order she made it.  Nothing of it is dropped, and nothing of it
// starts a command under the one underway (no shortcut fires, no menu opens).
//
// The exceptions are the command's own dialogs: a question or a message it shows takes her input as
// it comes, and so does the dialog of a wait for the mouse (its 取消 button); every other key she
// presses while a wait's dialog stands is the box's, after the command, but Escape, pressed in any of
// her windows while a wait's dialog stands, which is that dialog's 取消.
//
// Held input goes to the window it came to (a key that came to a wait's dialog, to the window the wait
// is for); a window closed meanwhile takes what was held for it with it.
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

// Gives what was held to her windows, once no command is underway and no wait looks.
void giveHeldInput();

// How many events are held now (for the tests of the hold).
int heldInputCount();

}  // namespace kv
