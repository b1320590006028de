#pragma once
// What another program offers on the clipboard, read by this program itself where the platform's own
// reading gives up at a fixed time: on an X11 display a large offer (a letter with photos that a word
// processor writes as hundreds of megabytes of RTF) takes longer than the toolkit waits, and what it
// could not read would come back as nothing at all.  Here a transfer goes on as long as the offering
// program keeps sending, the window painting meanwhile, and ends in the whole offer or in a fault that
// the paste says.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>

namespace kv {

// Why an offered form did not come whole:
// Refused: the offering program answered that it has nothing in that form, or the transfer ended
//   before its end (the program stopped, or the display went away);
// Stalled: the offering program sent nothing for kOfferSilenceMs, the first answer included;
// TooLarge: it announced, or sent, more than the reader's bound.
enum class OfferFault { Refused, Stalled, TooLarge };

// How long the offering program may stay silent, in milliseconds, before its offer is given up.
inline constexpr int kOfferSilenceMs = 20000;

// How far a transfer has come: the bytes received and the size the offering program announced (a
// lower bound of the whole; 0 when it announced none).
using OfferProgress = std::function<void(qint64 got, qint64 announced)>;

// An offer as received: its bytes, which may stand in a mapped temporary file that `keep` holds (a
// large offer is not held in memory twice).
struct OfferedBytes {
  QByteArray bytes;
  std::shared_ptr<void> keep;
};

// Whether this program reads the clipboard itself: on an X11 display while another program (not this
// process) holds the clipboard.
bool readsClipboardOffersItself();
// The forms another program offers on the clipboard, as MIME types (empty when none, or when this
// program does not read the clipboard itself).  The window handles its events while the offering
// program answers, as below.
QStringList clipboardOfferFormats();
// Reads the clipboard's form `mimeType` from the program that holds it, as its bytes, at most `most`
// of them.  The window keeps painting while it waits (events other than the user's input are
// handled); `progress` is told a few times a second.
std::expected<OfferedBytes, OfferFault> readClipboardOffer(const QString& mimeType, qint64 most,
                                                           const OfferProgress& progress = {});

}  // namespace kv
