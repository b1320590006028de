#pragma once
// What a read of another program's offer ends in, shared by the reader that talks to the display
// (clipboardoffer) and the judge of what the offering program sends (offertransfer): the bytes that
// came, or why they did not, how the wait is told how far it has come, and where a large offer waits.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "platform/storagefault.h"

#include <functional>
#include <memory>

namespace kv {

// Why an offered form did not come whole:
// Refused: the offering program answered that it has nothing in that form, or the transfer ended
//   before its end (the program stopped, or the display went away);
// Stalled: the offering program sent nothing for kOfferSilenceMs, the first answer included;
// TooLarge: it announced, or sent, more than the reader's bound;
// Cancelled: she ended the wait (取消, Escape, or closing the window);
// Empty: the offering program handed the form over with no bytes at all;
// TempFolder: the folder of temporary files could not hold it (full, read-only or not there), with
//   the folder's own cause.
enum class OfferFault { Refused, Stalled, TooLarge, Cancelled, Empty, TempFolder };

// An offered form's fault, with the folder of temporary files' own cause where that is the fault.
struct OfferFailure {
  OfferFault fault = OfferFault::Refused;
  StorageFault temp = StorageFault::Unknown;
  OfferFailure(OfferFault f, StorageFault t = StorageFault::Unknown) : fault(f), temp(t) {}  // NOLINT: a fault is a failure
  bool operator==(OfferFault f) const { return fault == f; }
};

// How long the offering program may stay silent, in milliseconds, before its offer is given up: a
// program busy writing a large letter answers within seconds and then keeps sending, so twenty seconds
// of nothing at all means it will not; there is no limit on the whole, however long it keeps sending.
inline constexpr int kOfferSilenceMs = 20000;

// How far a wait for another program has come: the bytes received and the size the offering program
// announced (a lower bound of the whole; 0 when it announced none).  Told from the first look on, a few
// times a second, whether or not anything has come; false from it ends the wait (she stopped it), and
// the read ends in Cancelled.
using OfferProgress = std::function<bool(qint64 got, qint64 announced)>;

// An offer as received: its bytes, which may stand in a mapped temporary file that `keep` holds (a
// large offer is not held in memory twice).
struct OfferedBytes {
  QByteArray bytes;
  std::shared_ptr<void> keep;
};

// The folder a large offer waits in while it comes: the folder of temporary files (TMPDIR, else
// /tmp), named as given even when it is not there (where the toolkit's own name for it is empty).
QString offerTempFolder();

}  // namespace kv
