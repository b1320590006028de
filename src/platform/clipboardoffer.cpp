#include "platform/clipboardoffer.h"

namespace kv {

bool readsClipboardOffersItself() { return false; }

QStringList clipboardOfferFormats() { return {}; }

std::expected<OfferedBytes, OfferFault> readClipboardOffer(const QString&, qint64, const OfferProgress&) {
  return std::unexpected(OfferFault::Refused);
}

}  // namespace kv
