// A document's pictures printed from their own bytes, each decoded at the size it is printed at as
// its page is drawn, the last few held: forty photos print sharp without forty photos' pixels in memory.
#include "document/pictureplaces.h"
#include "document/rtfinternal.h"
#include "document/rtfpicture.h"
#include "document/rtfpictures.h"

#include "core/twips.h"
#include "pictures/pictureworkers.h"

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace kv {

using namespace picturedetail;

namespace {

// The picture of the bytes `own` (PNG or JPEG) decoded for printing at `wanted` pixels, or at its own
// size where it has fewer; null when it cannot be read, or decoding it would pass what one picture may
// take (the picture as kept is printed then).
QImage printedPicture(const QByteArray& own, QSizeF wanted) {
  const QByteArray format = keptFormat(own);
  // Not turned, as the document shows it: the reader shows a file's pictures as their bytes are, and a
  // photo 插入对象 turned upright keeps the upright picture as its bytes.
  const QSize natural = pictureExtent(own, format).size;
  if (!natural.isValid()) return {};
  const QSize fewer(std::max(1, static_cast<int>(std::ceil(wanted.width()))),
                    std::max(1, static_cast<int>(std::ceil(wanted.height()))));
  const QSize target = fewer.width() < natural.width() && fewer.height() < natural.height() ? fewer : natural;
  PictureTotals totals;
  if (!chargePicture(own, natural, target, totals)) return {};
  pictures::DecodeRequest r;
  std::tie(r.bytes, r.format) = decoderInput(own, format);
  r.size = target;
  r.maxPixels = static_cast<long long>(target.width()) * target.height();
  r.countedMicros = totals.decodeWork;
  const auto decoded = pictures::pictureWorkers().decode(r);
  return decoded ? decoded->image : QImage();
}

}  // namespace

void printFromOwnBytes(QTextDocument& pages, double dotsPerInch) {
  // A pixel of the document, in the printer's pixels (at most those of kPrintPictureDpi).
  const double scale = twipsToPixels(kTwipsPerPixel, std::min(dotsPerInch, kPrintPictureDpi));
  // For each picture with bytes of its own: the picture as kept, and the largest size it is printed at.
  struct Printed {
    QByteArray own;
    QImage kept;
    QSizeF shown;
  };
  auto printed = std::make_shared<std::map<QUrl, Printed>>();
  for (const PlacedPicture& p : placedPictures(pages)) {
    const QUrl url(p.format.name());
    const QByteArray own = pictureBytes(pages, p.format.name());
    if (own.isEmpty()) continue;
    Printed& entry = (*printed)[url];
    if (entry.own.isEmpty())
      entry = {own, heldPicture(pages, p.format.name()), {}};
    // A picture given no size is shown at the size it is kept at.
    const QSizeF shown(p.format.width(), p.format.height());
    entry.shown = entry.shown.expandedTo(shown.isEmpty() ? QSizeF(entry.kept.size()) : shown);
  }
  // Without its picture among the resources the document asks its provider for it each time it is
  // drawn and keeps nothing: pictures are decoded as their pages are printed.  Those last decoded are
  // held, up to kPrintPictureHeldBytes, as the printing draws a picture again for the page after its
  // own: drawn again as the same picture, each is written into the printout once.
  // Laid out first, so that the layout never asks for a picture only to learn its size.
  (void)pages.pageCount();
  for (const auto& [url, entry] : *printed) pages.addResource(QTextDocument::ImageResource, url, QVariant());
  auto held = std::make_shared<std::deque<std::pair<QUrl, QImage>>>();
  pages.setResourceProvider([printed, held, scale](const QUrl& url) -> QVariant {
    const auto it = printed->find(url);
    if (it == printed->end()) return QVariant(pictureStandIn());
    for (const auto& [heldUrl, image] : *held)
      if (heldUrl == url) return image;
    // The oldest are let go before the next is decoded.
    qsizetype bytes = 0;
    for (const auto& h : *held) bytes += h.second.sizeInBytes();
    while (!held->empty() && bytes > kPrintPictureHeldBytes) {
      bytes -= held->front().second.sizeInBytes();
      held->pop_front();
    }
    const QImage img = printedPicture(it->second.own, it->second.shown * scale);
    held->emplace_back(url, img.isNull() ? it->second.kept : img);
    return held->back().second;
  });
}

}  // namespace kv
