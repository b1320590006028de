#pragma once
// The desktop's request to close a window (its title-bar button, the window manager's close), taken
// before the toolkit sees it.  The toolkit drops such a request to a window that a modal dialog
// blocks, and a document window whose command waits behind its wait dialog must still hear that she
// closed it.
#include <QtGui/qwindowdefs.h>

#include <functional>

namespace kv {

// From now on every such request goes to `take` first, with the native id of the window asked to
// close; when `take` answers true it has taken the request, and the toolkit never sees it.  Only on an
// X11 display (elsewhere the toolkit's own close event is all there is); a later call replaces `take`.
void takeCloseRequests(std::function<bool(WId)> take);

}  // namespace kv
