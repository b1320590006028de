// A file's pictures as the reader meets them, counted as they come and decoded in picture workers,
// several at a time, while the rest of the file is read.
#include "document/rtfpictures.h"
#include "document/rtfpicture.h"

#include "pictures/pictureworkers.h"

#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>
#include <atomic>
#include <unordered_set>

namespace kv::rtfdetail {

PictureFailure pictureFailureOf(pictures::DecodeFailure f) {
  switch (f) {
    case pictures::DecodeFailure::NotAPicture: return PictureFailure::Damaged;
    case pictures::DecodeFailure::OutOfTime: return PictureFailure::TooSlow;
    case pictures::DecodeFailure::OutOfMemory: return PictureFailure::TooMuchMemory;
    case pictures::DecodeFailure::NoWorker: return PictureFailure::NoWorker;
    case pictures::DecodeFailure::Crashed:
    case pictures::DecodeFailure::BadReply: break;
  }
  return PictureFailure::Failed;
}

void FilePictures::gathered() {
  if (totals_.dataBytes + pict.hex.size() + pict.binary.size() <= kMaxPictureDataBytes) return;
  if (mode_ == RtfPictures::Check) {
    totals_.over = true;
    return;
  }
  pict.leftOut = true;
  damaged();
}

void FilePictures::binary(QByteArrayView bytes) {
  dataBytes += bytes.size();
  if (pict.leftOut) return;
  // Bounded before it is copied: a picture past what the file's pictures may hold is not gathered.
  if (totals_.dataBytes + pict.binary.size() + bytes.size() > kMaxPictureDataBytes) {
    if (mode_ == RtfPictures::Check) totals_.over = true;
    pict.leftOut = mode_ == RtfPictures::Show;
    damaged();
    return;
  }
  pict.binary += bytes;
}

FilePictures::Outcome FilePictures::place(bool shownHere, Placed& placed) {
  const QByteArray bytes = pict.binary.isEmpty() ? pict.hex : pict.binary;
  const bool leftOut = pict.leftOut;
  damaged();
  if (leftOut) return Outcome::LeftOut;
  // Every picture costs the reading and the document's layout some time, however small it is, and
  // its bytes are kept with it.  Counted on a copy: a picture past the totals leaves them as they were,
  // so that those after it that fit are still shown.
  PictureTotals trial = totals_;
  trial.dataBytes += bytes.size();
  if (counted_ + 1 > kMaxPictures || trial.dataBytes > kMaxPictureDataBytes) trial.over = true;
  std::optional<PlannedPicture> plan;
  if (!trial.over) plan = planPictureOfKind(pict.kind, bytes, pict.goal, trial);
  if (trial.over) {
    if (mode_ == RtfPictures::Show) return Outcome::LeftOut;
    totals_.over = true;
    return Outcome::CannotShow;
  }
  totals_ = trial;
  ++counted_;
  if (!plan) return Outcome::CannotShow;
  placed.name = newPictureName();
  ++named_;
  placed.shown = shownPictureSize(plan->natural, pict.goal);
  if (mode_ == RtfPictures::Show && shownHere) {
    // A photo is written again as the JPEG it came as, a PNG with the chunks that show it.
    const QByteArray own = plan->format == "png" || plan->format == "jpeg" ? plan->bytes : QByteArray();
    const long long memory = static_cast<long long>(plan->decoded.width()) * plan->decoded.height() *
                             (pictureDecodedBits(plan->bytes, plan->format) / 8);
    // Its worker decodes it while the rest of the file is read.
    pictures::DecodeRequest r;
    r.bytes = plan->bytes;
    r.format = plan->format;
    // Decoded no larger than shown.
    r.size = plan->decoded;
    r.maxPixels = static_cast<long long>(plan->decoded.width()) * plan->decoded.height();
    r.countedMicros = plan->micros;
    if (!batch_) batch_ = std::make_unique<pictures::PictureWorkers::Batch>(pictures::pictureWorkers());
    batch_->add(std::move(r));
    pending_.push_back({placed.name, named_, own, memory, plan->cut});
  }
  return Outcome::Shown;
}

void FilePictures::decode(QTextDocument& doc, RtfLosses& losses, const PictureProgress& progress) {
  if (pending_.empty()) return;
  const std::vector<pictures::DecodeResult> results = batch_->finish(progress);
  batch_.reset();
  std::unordered_set<QString> failed;
  // A paste into an empty document keeps its pictures where it is going.
  PictureHome* home = PictureHome::of(doc);
  QTextDocument& into = home ? home->document() : doc;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    const pictures::DecodeResult& r = results[i];
    // What a worker sends back is taken only as large as it was counted.
    if (r && !r->image.isNull() && r->image.sizeInBytes() <= std::max<long long>(p.memory, 4)) {
      addPicture(into, p.name, r->image, p.own);
      if (home) home->added(p.name);
      if (p.cut) losses.cutPictures.push_back(p.number);
      continue;
    }
    const PictureFailure why = r ? PictureFailure::Failed : pictureFailureOf(r.error());
    if (why == PictureFailure::Damaged) ++losses.damagedPictures;
    else losses.failedPictures.push_back({p.number, why});
    failed.insert(p.name);
  }
  pending_.clear();
  if (!failed.empty()) removePictures(doc, [&](const QString& name) { return failed.contains(name); });
}

}  // namespace kv::rtfdetail
