#pragma once
// What another program offers on the clipboard, read by this program itself where the platform's own
// reading gives up at a fixed time: on an X11 display a large offer (a letter with photos that a word
// processor writes as hundreds of megabytes of RTF) takes longer than the toolkit waits, and what it
// could not read would come back as nothing at all.  Here a transfer goes on as long as the offering
// program keeps sending, the window painting meanwhile, and ends in the whole offer or in a fault that
// the paste says.
#include "platform/offerfault.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace kv {

// Which of the desktop's selections is read: the clipboard (copy and paste), or the primary selection
// (what she last selected in any program, which the middle button pastes).
enum class OfferedSelection { Clipboard, Primary };

// Whether this program reads the selection `which` itself: on an X11 display while another program
// (not this process) holds it.
bool readsClipboardOffersItself(OfferedSelection which = OfferedSelection::Clipboard);
// The forms another program offers on the selection `which`, as MIME types, names of forms that are
// none included (empty when it offers nothing, or when this program does not read it itself), or why
// the list did not come.  Waits as readClipboardOffer does.
std::expected<QStringList, OfferFailure> clipboardOfferFormats(const OfferProgress& progress = {},
                                                               OfferedSelection which = OfferedSelection::Clipboard);
// Reads the form `mimeType` of the selection `which` from the program that holds it, as its bytes, at
// most `most` of them ("text/plain" by every name X gives text, as UTF-8).  A form handed over with no
// bytes is Empty.  While it waits the window handles its events, all but the user's input until a
// dialog of the program's blocks every other window (the wait's own, once shown); `progress` is told
// from the first look on, a few times a second, and a false answer ends the wait at once.
std::expected<OfferedBytes, OfferFailure> readClipboardOffer(const QString& mimeType, qint64 most,
                                                           const OfferProgress& progress = {},
                                                           OfferedSelection which = OfferedSelection::Clipboard);

}  // namespace kv
