// Picture files for the documents: their real extent read before decoding, the pictures 插入对象
// inserts, and the encoded bytes a document keeps with a picture for the writer.
#include "document/rtfinternal.h"
#include "document/rtfpicture.h"
#include "document/rtfpictures.h"
#include "document/pictureplaces.h"

#include "core/twips.h"
#include "pictures/pictureworkers.h"
#include "pictures/pictureencode.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace kv {

namespace picturedetail {

QByteArray keptFormat(const QByteArray& bytes) {
  if (bytes.startsWith(rtfdetail::kPngSignature)) return "png";
  if (bytes.startsWith("\xFF\xD8")) return "jpeg";
  return {};
}

std::vector<PlacedPicture> placedPictures(const QTextDocument& doc) {
  std::vector<PlacedPicture> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (frag.isValid() && frag.charFormat().isImageFormat())
        out.push_back({frag.position(), frag.position() + frag.length(), frag.charFormat().toImageFormat(),
                       static_cast<int>(frag.text().count(QChar::ObjectReplacementCharacter))});
    }
  return out;
}

std::pair<QByteArray, QByteArray> decoderInput(const QByteArray& bytes, const QByteArray& format) {
  if (format == "png") return {rtfdetail::plainPng(bytes), format};
  if (format == "ico" || format == "cur")
    if (const QByteArray png = rtfdetail::pngInIcon(bytes); !png.isEmpty()) return {rtfdetail::plainPng(png), "png"};
  return {bytes, format};
}

}  // namespace picturedetail

using namespace picturedetail;

namespace {

// The page's text area in the document's pixels, which no picture is kept or shown larger than.
QSize pageArea() { return {static_cast<int>(kPageTextWidth), static_cast<int>(kPageTextHeight)}; }
// Whether a picture of `size` is larger than the page's text area (an unknown size is not).
bool pastPage(QSize size) {
  return size.isValid() && (size.width() > pageArea().width() || size.height() > pageArea().height());
}

QUrl bytesUrl(const QString& name) { return QUrl(QStringLiteral("kvbytes:") + name); }

}  // namespace

namespace {

// Over what the decoding of a picture counts, its worker is given this for encoding the whole
// picture as PNG, in nanoseconds a pixel (zlib's default level on a scan or a photo, half again over
// what it takes): a count of the processor time the worker is allowed, not of what the document holds.
constexpr double kPngEncodePixelWork = 60.0;

PictureRefusal refusalOf(pictures::DecodeFailure f) {
  if (f == pictures::DecodeFailure::NotAPicture) return {PictureFault::NotAPicture};
  PictureRefusal r{PictureFault::Failed};
  r.failure = rtfdetail::pictureFailureOf(f);
  return r;
}

// A picture file as its own structures tell it: its format and extent, read once for all a command
// does with it (the walk of a photo's markers goes over its megabytes).
struct HeadedFile {
  const QByteArray& bytes;
  QByteArray format;
  PictureExtent extent;
};
HeadedFile headed(const QByteArray& bytes) {
  QByteArray format = pictureFormat(bytes);
  const PictureExtent extent = pictureExtent(bytes, format);
  return {bytes, std::move(format), extent};
}

// What a worker is asked to decode for the picture `file` as a document shows it: no larger than the
// page's text area, turned as its header says; with `wholeAsPng`, the whole picture as PNG beside it,
// decoded once for both.  The refusal where its count passes what one picture may take.
std::expected<pictures::DecodeRequest, PictureRefusal> shownRequest(const HeadedFile& file, bool wholeAsPng) {
  const QByteArray& bytes = file.bytes;
  const QByteArray& format = file.format;
  const PictureExtent& extent = file.extent;
  if (format.isEmpty() || !extent.size.isValid()) return std::unexpected(PictureRefusal{PictureFault::NotAPicture});
  // A picture larger than the page's text area is shown, printed and so kept no larger than that
  // area.
  const bool larger = pastPage(extent.size);
  const QSize size = larger ? extent.size.scaled(pageArea(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : extent.size;
  // What decoding costs is known before it starts: what the decoder works through (a GIF's frame,
  // not its screen), and for a progressive JPEG the whole picture however small it is shown.
  PictureTotals totals;
  if (!chargePicture(bytes, extent.covered, wholeAsPng ? extent.size : size, totals))
    return std::unexpected(PictureRefusal{PictureFault::TooLarge});
  pictures::DecodeRequest r;
  std::tie(r.bytes, r.format) = decoderInput(bytes, format);
  r.autoTransform = true;
  r.size = size;
  r.maxPixels = static_cast<long long>(size.width()) * size.height();
  r.countedMicros = totals.decodeWork;
  if (wholeAsPng) {
    r.whole = pictures::DecodeRequest::Whole::Png;
    r.wholePixels = static_cast<long long>(extent.size.width()) * extent.size.height();
    r.countedMicros += kPngEncodePixelWork * extent.size.width() * extent.size.height() / 1000;
  }
  return r;
}

// The picture `file` decoded by a worker as a document shows it, `progress` told while it decodes
// (the window paints meanwhile).
std::expected<pictures::DecodedPicture, PictureRefusal> decodeShown(const HeadedFile& file, bool wholeAsPng = false,
                                                                    const pictures::DecodeProgress& progress = {}) {
  const auto request = shownRequest(file, wholeAsPng);
  if (!request) return std::unexpected(request.error());
  auto decoded = pictures::pictureWorkers().decode(*request, progress);
  if (!decoded) return std::unexpected(refusalOf(decoded.error()));
  return std::move(*decoded);
}

// The whole picture of `file` in its own format (png or jpeg), upright as its header turns it,
// encoded in that format (a JPEG at the quality photos are kept at); empty when decoding it whole
// would pass what one picture may take, or its worker fails.
QByteArray uprightWhole(const HeadedFile& file, const pictures::DecodeProgress& progress) {
  const QByteArray& bytes = file.bytes;
  const QByteArray& format = file.format;
  const PictureExtent& extent = file.extent;
  PictureTotals totals;
  if (!chargePicture(bytes, extent.covered, extent.size, totals)) return {};
  pictures::DecodeRequest r;
  std::tie(r.bytes, r.format) = decoderInput(bytes, format);
  r.autoTransform = true;
  // Only the whole picture is wanted: the one sent back beside it is the smallest there is.
  r.size = QSize(1, 1);
  r.maxPixels = 1;
  r.wholePixels = static_cast<long long>(extent.size.width()) * extent.size.height();
  r.whole = format == "jpeg" ? pictures::DecodeRequest::Whole::Jpeg : pictures::DecodeRequest::Whole::Png;
  r.countedMicros = totals.decodeWork + kPngEncodePixelWork * extent.size.width() * extent.size.height() / 1000;
  const auto decoded = pictures::pictureWorkers().decode(r, progress);
  return decoded ? decoded->whole : QByteArray();
}

// A picture file decoded as 插入对象 keeps it: the picture no larger than the page's text area, and
// the bytes of its own it may keep (its file, or the whole picture upright where its header turns it
// or its format is none a document keeps).
struct Decoded {
  QImage image;
  QByteArray own;
  bool larger = false;  // larger than the page's text area
};

// What a worker is asked for a picture file a document will keep, and what the document keeps of it
// once decoded.  A photo keeps the JPEG it came as: its own bytes, or, turned upright, the JPEG of the
// whole picture upright (so that it prints as sharp as it is).  A PNG keeps its own bytes, but only
// what shows its picture (once): text and the like would be saved with it for nothing.  Any other
// picture larger than the page (a scan as GIF or BMP) keeps the whole picture as a PNG, which loses
// nothing of it: it too prints as sharp as it is, and is decoded once for both where it may be decoded
// whole.
struct DocumentPlan {
  bool larger = false, ownFormat = false, wholeAsPng = false;
  std::expected<pictures::DecodeRequest, PictureRefusal> request;
};
DocumentPlan planForDocument(const HeadedFile& file) {
  DocumentPlan plan;
  plan.larger = pastPage(file.extent.size);
  plan.ownFormat = !keptFormat(file.bytes).isEmpty() && file.format == keptFormat(file.bytes);
  PictureTotals whole;
  plan.wholeAsPng = !plan.ownFormat && plan.larger &&
                    chargePicture(file.bytes, file.extent.covered, file.extent.size, whole);
  plan.request = shownRequest(file, plan.wholeAsPng);
  return plan;
}

std::expected<Decoded, PictureRefusal> decodedForDocument(const HeadedFile& file, const DocumentPlan& plan,
                                                          pictures::DecodeResult shown,
                                                          const pictures::DecodeProgress& progress) {
  if (!shown) return std::unexpected(refusalOf(shown.error()));
  Decoded d;
  d.larger = plan.larger;
  d.image = std::move(shown->image);
  if (plan.wholeAsPng) {
    d.own = shown->whole;
  } else if (plan.ownFormat && !shown->turned) {
    const QByteArray own = file.format == "png" ? rtfdetail::plainPng(file.bytes) : file.bytes;
    d.own = QByteArray(own.constData(), own.size());  // a copy: `bytes` may be a mapped file
  } else if (plan.ownFormat && d.larger) {
    d.own = uprightWhole(file, progress);
  }
  return d;
}

std::expected<Decoded, PictureRefusal> decodeForDocument(const HeadedFile& file, const pictures::DecodeProgress& progress) {
  const DocumentPlan plan = planForDocument(file);
  if (!plan.request) return std::unexpected(plan.request.error());
  return decodedForDocument(file, plan, pictures::pictureWorkers().decode(*plan.request, progress), progress);
}

// The bytes `written` of a picture shown at `shown` pixels, added to `account` as the writer and the
// reader count them; the bound they pass, none when within all.
std::optional<PictureBound> addToAccount(PictureAccount& account, const QByteArray& written, QSizeF shown) {
  const rtfdetail::PictureGoal goal = rtfdetail::writtenGoal(shown);
  ++account.pictures;
  account.totals.dataBytes += written.size();
  if (account.totals.dataBytes <= kMaxPictureDataBytes)
    rtfdetail::countAsRead(written, keptFormat(written).constData(), goal, account.totals);
  return passedBound(account.totals, account.pictures);
}

}  // namespace

std::optional<pictures::DecodeRequest> shownPictureRequest(const QByteArray& bytes) {
  const auto request = shownRequest(headed(bytes), false);
  return request ? std::optional(*request) : std::nullopt;
}

std::expected<QImage, PictureFault> decodePictureFile(const QByteArray& bytes) {
  auto shown = decodeShown(headed(bytes));
  if (!shown) return std::unexpected(shown.error().fault);
  return std::move(shown->image);
}

double pictureDecodeCount(const QByteArray& bytes) {
  const QByteArray format = pictureFormat(bytes);
  const PictureExtent extent = pictureExtent(bytes, format);
  PictureTotals totals;
  chargePicture(bytes, extent.covered, extent.size.scaled(pageArea(), Qt::KeepAspectRatio).boundedTo(extent.size), totals);
  return totals.decodeWork;
}

std::optional<PictureBound> passedBound(const PictureTotals& totals, long long pictures) {
  if (pictures > kMaxPictures) return PictureBound::Count;
  if (totals.dataBytes > kMaxPictureDataBytes) return PictureBound::Bytes;
  if (totals.decodeWork > kMaxPictureDecodeWork || totals.sourcePixels > kMaxPictureSourcePixels)
    return PictureBound::Decoding;
  // Past the memory the pictures take as kept, or while one of them is decoded (with a JPEG's scans).
  if (totals.over || totals.bytes > kMaxPictureBytes) return PictureBound::Memory;
  return std::nullopt;
}

namespace {

// What a document keeps of the picture `picture`, `decoded` for it, in a document whose pictures'
// account is `account`.
std::expected<PictureFile, PictureRefusal> keptPicture(const HeadedFile& picture,
                                                       std::expected<Decoded, PictureRefusal> decoded,
                                                       const PictureAccount& account) {
  // Told from its structures, never by decoding here: whatever its decoder makes of the rest, she is
  // told.
  const bool cut = picture.extent.cut;
  if (!decoded) {
    PictureRefusal refusal = decoded.error();
    refusal.cut = cut;
    return std::unexpected(refusal);
  }
  const Decoded& d = *decoded;
  PictureFile file;
  file.image = d.image;
  file.cut = cut;
  const QSizeF shown(d.image.size());
  // Its own bytes where they may be kept and the account has room for them.
  std::optional<PictureBound> ownPasses;
  if (!d.own.isEmpty() && d.own.size() <= kMaxKeptPictureBytes) {
    PictureAccount trial = account;
    ownPasses = addToAccount(trial, d.own, shown);
    if (!ownPasses) {
      file.encoded = d.own;
      return file;
    }
  }
  // Else the picture as kept: a photo as JPEG, anything else as PNG, as the writer would write it.
  file.encoded = pictures::encodedPicture(d.image, keptFormat(picture.bytes) == "jpeg" ? "JPEG" : "PNG");
  PictureAccount trial = account;
  if (const auto passes = addToAccount(trial, file.encoded, shown))
    return std::unexpected(PictureRefusal{PictureFault::PastAccount, *passes});
  file.smaller = d.larger;
  if (file.smaller) file.smallerFor = ownPasses;
  return file;
}

// The bytes a document writes for the picture `p` of `doc`, and the size it is written at: its own
// bytes, or the picture as kept encoded as the writer encodes it; none for a picture with neither.
std::pair<QByteArray, QSizeF> writtenOf(const QTextDocument& doc, const PlacedPicture& p) {
  const QImage kept = heldPicture(doc, p.format.name());
  // A picture is written where an object replacement character carries its format, as large as shown.
  const QSizeF shown = writtenPictureSize(p.format, kept);
  QByteArray written = pictureBytes(doc, p.format.name());
  if (written.isEmpty() && !kept.isNull()) written = pictures::encodedPicture(kept, "PNG");
  return {written, shown};
}

}  // namespace

std::expected<PictureFile, PictureRefusal> readPictureFile(const QByteArray& bytes, const PictureAccount& account,
                                                           const pictures::DecodeProgress& progress) {
  const HeadedFile picture = headed(bytes);
  return keptPicture(picture, decodeForDocument(picture, progress), account);
}

std::vector<std::expected<PictureFile, PictureRefusal>> readPictureFiles(const std::vector<QByteArray>& files,
                                                                         PictureAccount account,
                                                                         const pictures::DecodeProgress& progress) {
  std::vector<HeadedFile> heads;
  std::vector<DocumentPlan> plans;
  heads.reserve(files.size());
  plans.reserve(files.size());
  // Every picture's request goes to the workers before any answer is awaited: they decode together,
  // small ones several to a worker.
  pictures::PictureWorkers::Batch batch(pictures::pictureWorkers());
  for (const QByteArray& bytes : files) {
    heads.push_back(headed(bytes));
    plans.push_back(planForDocument(heads.back()));
    if (plans.back().request) batch.add(*plans.back().request);
  }
  std::vector<pictures::DecodeResult> results = batch.finish(progress);
  std::vector<std::expected<PictureFile, PictureRefusal>> out;
  out.reserve(files.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::expected<Decoded, PictureRefusal> decoded = std::unexpected(PictureRefusal{});
    if (plans[i].request)
      decoded = decodedForDocument(heads[i], plans[i], std::move(results[next++]), progress);
    else
      decoded = std::unexpected(plans[i].request.error());
    auto kept = keptPicture(heads[i], std::move(decoded), account);
    // Each picture counts against what those before it left.
    if (kept) addToAccount(account, kept->encoded, QSizeF(kept->image.size()));
    out.push_back(std::move(kept));
  }
  return out;
}

int keepPicturesWithin(QTextDocument& added, PictureAccount account) {
  std::set<QString> over;
  int leftOut = 0;
  for (const PlacedPicture& p : placedPictures(added)) {
    if (over.contains(p.format.name())) {
      leftOut += p.pictures;
      continue;
    }
    const auto [written, shown] = writtenOf(added, p);
    if (written.isEmpty()) continue;
    // Counted on a copy: a picture past the account leaves it as it was, so that a smaller one after
    // it may still fit.
    PictureAccount trial = account;
    bool passes = false;
    for (int k = 0; k < p.pictures && !passes; ++k) passes = addToAccount(trial, written, shown).has_value();
    if (passes) {
      over.insert(p.format.name());
      leftOut += p.pictures;
    } else {
      account = trial;
    }
  }
  if (!over.empty()) removePictures(added, [&over](const QString& name) { return over.contains(name); });
  return leftOut;
}

namespace {
// Gives each place of `doc` its format in one edit of the document: whatever lays the document out
// does so once for them all, not once a place (a paragraph of a thousand pictures, laid out again at
// each of its pictures, took seconds).
void setPictureFormats(QTextDocument& doc, const std::vector<PlacedPicture>& places) {
  if (places.empty()) return;
  QTextCursor c(&doc);
  c.beginEditBlock();
  for (const PlacedPicture& p : places) {
    c.setPosition(p.from);
    c.setPosition(p.to, QTextCursor::KeepAnchor);
    c.setCharFormat(p.format);
  }
  c.endEditBlock();
}
}  // namespace

namespace {
// The join kept with a pasted document, as a child of it, found by its name.
class KeptJoin final : public QObject {
public:
  explicit KeptJoin(QTextDocument& doc) : QObject(&doc) { setObjectName(QStringLiteral("kvPasteJoin")); }
  PasteJoin join;
};
}  // namespace

PasteJoin& pasteJoin(QTextDocument& doc) {
  auto* kept = doc.findChild<KeptJoin*>(QStringLiteral("kvPasteJoin"), Qt::FindDirectChildrenOnly);
  if (!kept) kept = new KeptJoin(doc);
  return kept->join;
}

const PasteJoin* pasteJoinOf(const QTextDocument& doc) {
  const auto* kept = doc.findChild<const KeptJoin*>(QStringLiteral("kvPasteJoin"), Qt::FindDirectChildrenOnly);
  return kept ? &kept->join : nullptr;
}

PictureHome::PictureHome(QTextDocument& read, QTextDocument& home) : read_(&read), home_(home) {
  pasteJoin(read).home = this;
  // Looked up where they are kept; what is not there is still nothing loaded of its own accord.
  read.setResourceProvider([h = QPointer<QTextDocument>(&home)](const QUrl& url) {
    QVariant kept = h ? h->resource(QTextDocument::ImageResource, url) : QVariant();
    return kept.isValid() ? kept : QVariant(pictureStandIn());
  });
}

PictureHome::~PictureHome() {
  if (read_) {
    pasteJoin(*read_).home = nullptr;
    read_->setResourceProvider({});
  }
  for (const QString& name : added_) {
    home_.addResource(QTextDocument::ImageResource, QUrl(name), QVariant());
    home_.addResource(QTextDocument::ImageResource, bytesUrl(name), QVariant());
  }
}

PictureHome* PictureHome::of(const QTextDocument& doc) {
  const PasteJoin* join = pasteJoinOf(doc);
  return join ? join->home : nullptr;
}

void adoptPictures(QTextDocument& from, QTextDocument& into) {
  static long long serial = 0;
  // What the reader put straight among the pictures of `into` is there already.
  const PictureHome* home = PictureHome::of(from);
  const bool atHome = home && &home->document() == &into;
  // The reader names every picture once in the whole run: what a paste read as RTF joins as it is,
  // without an edit.  Names a page gave (its own addresses, which another paste may repeat) are
  // changed.
  const auto namedOnce = [](const QString& name) { return name.startsWith(QLatin1StringView(rtfdetail::kReadPictureName)); };
  std::map<QString, QString> renamed;
  std::set<QString> adopted;
  std::vector<PlacedPicture> placed = placedPictures(from);
  for (const PlacedPicture& p : placed) {
    const QString old = p.format.name();
    if (!adopted.insert(old).second) continue;
    if (atHome && namedOnce(old)) continue;
    QString name = old;
    if (!namedOnce(old)) renamed[old] = name = QStringLiteral("kvpasted%1").arg(++serial);
    // Each address made once and each picture passed on as it is held: a paste of thousands of small
    // pictures spends its time on little else.
    const QUrl oldUrl(old), oldBytesUrl = bytesUrl(old);
    QVariant image = from.resource(QTextDocument::ImageResource, oldUrl);
    if (image.typeId() != QMetaType::QImage) image = QVariant(image.value<QImage>());
    // Nothing held is nothing to pass on: the stand-in needs no place among the resources.
    if (isPictureStandIn(image.value<QImage>())) image = QVariant();
    const QVariant bytes = from.resource(QTextDocument::ImageResource, oldBytesUrl);
    const bool same = name == old;
    if (image.isValid()) into.addResource(QTextDocument::ImageResource, same ? oldUrl : QUrl(name), image);
    if (bytes.typeId() == QMetaType::QByteArray && !keptFormat(bytes.toByteArray()).isEmpty())
      into.addResource(QTextDocument::ImageResource, same ? oldBytesUrl : bytesUrl(name), bytes);
  }
  if (renamed.empty()) return;
  // Renamed where they stand, once all are found: a changed format may join fragments.
  std::vector<PlacedPicture> changed;
  for (PlacedPicture& p : placed)
    if (const auto r = renamed.find(p.format.name()); r != renamed.end()) {
      p.format.setName(r->second);
      changed.push_back(std::move(p));
    }
  setPictureFormats(from, changed);
}

std::vector<QByteArray> namePicturesInOrder(QTextDocument& doc, const QString& prefix) {
  std::map<QString, int> numbered;
  std::vector<QByteArray> written;
  const std::vector<PlacedPicture> placed = placedPictures(doc);
  std::vector<PlacedPicture> renamed;
  renamed.reserve(placed.size());
  for (const PlacedPicture& p : placed) {
    auto [at, added] = numbered.try_emplace(p.format.name(), static_cast<int>(written.size()));
    if (added) written.push_back(writtenOf(doc, p).first);
    if (written[static_cast<std::size_t>(at->second)].isEmpty()) continue;
    PlacedPicture r = p;
    // Shown at the size it stands at here, whatever its data's own size.
    const QSizeF shown = writtenPictureSize(p.format, heldPicture(doc, p.format.name()));
    r.format.setName(prefix + QString::number(at->second));
    r.format.setWidth(shown.width());
    r.format.setHeight(shown.height());
    renamed.push_back(std::move(r));
  }
  setPictureFormats(doc, renamed);
  return written;
}

int picturesWithoutData(const QTextDocument& doc) {
  int missing = 0;
  for (const PlacedPicture& p : placedPictures(doc)) {
    const bool image = !heldPicture(doc, p.format.name()).isNull();
    const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(p.format.name()));
    if (!image && !(v.typeId() == QMetaType::QByteArray && !v.toByteArray().isEmpty())) missing += p.pictures;
  }
  return missing;
}

PictureAccount pictureAccount(const QTextDocument& doc) {
  PictureAccount account;
  for (const PlacedPicture& p : placedPictures(doc)) {
    const auto [written, shown] = writtenOf(doc, p);
    if (written.isEmpty()) continue;
    for (int k = 0; k < p.pictures; ++k) addToAccount(account, written, shown);
  }
  return account;
}

void removePictures(QTextDocument& doc, const std::function<bool(const QString& name)>& named, int from, int to) {
  std::vector<std::pair<int, int>> places;
  for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (frag.isValid() && frag.position() >= from && frag.position() < to && frag.charFormat().isImageFormat() &&
          named(frag.charFormat().toImageFormat().name()))
        places.emplace_back(frag.position(), frag.position() + frag.length());
    }
  // From the end backwards, so that each place still stands where it was found; in one edit, so that
  // the document is laid out once for them all.
  if (places.empty()) return;
  QTextCursor c(&doc);
  c.beginEditBlock();
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    c.setPosition(it->first);
    c.setPosition(it->second, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }
  c.endEditBlock();
}

const QImage& pictureStandIn() {
  static const QImage standIn = [] {
    QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    return clear;
  }();
  return standIn;
}

// Copies share the stand-in's data, and so its key.
bool isPictureStandIn(const QImage& image) { return image.cacheKey() == pictureStandIn().cacheKey(); }

void answerUnheldPicturesWithStandIn() {
  // Asked only for a name the document holds nothing under, and only after the document's own loader
  // (QTextDocument::loadResource) found nothing for it.  That loader asks the document's parent first:
  // a document of the program's (newDocument, copyOfDocument, the box's own) is answered there and
  // never reaches Qt's reading of the name.  A QTextDocument made without such a parent is not covered
  // by this: Qt's loader opens its path, relative name or file: address, reads it whole and decodes it
  // before this is asked, so the window makes every document through unloadeddocument.h.  What this
  // still answers (a name the parent's loader gave nothing for) is given a real picture, whatever the
  // kind of resource asked for, so that nothing falls back to loading the name directly.
  QTextDocument::setDefaultResourceProvider([](const QUrl&) { return QVariant(pictureStandIn()); });
}

QImage heldPicture(const QTextDocument& doc, const QString& name) {
  const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(name));
  if (v.typeId() != QMetaType::QImage && v.typeId() != QMetaType::QPixmap) return {};
  QImage image = v.value<QImage>();
  return isPictureStandIn(image) ? QImage() : image;
}

QString newPictureName() {
  static std::atomic<long long> serial = 0;
  return QLatin1StringView(rtfdetail::kReadPictureName) + QString::number(++serial);
}

void addPicture(QTextDocument& doc, const QString& name, const QImage& image, const QByteArray& bytes) {
  doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
  if (!keptFormat(bytes).isEmpty()) doc.addResource(QTextDocument::ImageResource, bytesUrl(name), bytes);
}

QSizeF writtenPictureSize(const QTextImageFormat& format, const QImage& kept) {
  return {format.width() > 0 ? format.width() : kept.width(), format.height() > 0 ? format.height() : kept.height()};
}

QByteArray pictureBytes(const QTextDocument& doc, const QString& name) {
  const QVariant v = doc.resource(QTextDocument::ImageResource, bytesUrl(name));
  return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void fitPictures(QTextDocument& doc, QSizeF area) {
  // Found first, changed after: a changed format may join fragments the walk is going over.
  std::vector<PlacedPicture> fitted;
  for (PlacedPicture p : placedPictures(doc)) {
    const double w = p.format.width(), h = p.format.height();
    if (w <= 0 || h <= 0) continue;
    const double over = std::max(w / area.width(), h / area.height());
    if (!(over > 1)) continue;
    p.format.setWidth(w / over);
    p.format.setHeight(h / over);
    fitted.push_back(p);
  }
  setPictureFormats(doc, fitted);
}

}  // namespace kv

namespace kv::rtfdetail {

WrittenPicture pictureToWrite(const QTextDocument& doc, const QString& name, const QImage& image,
                              const PictureGoal& goal, PictureTotals& totals) {
  const QByteArray own = pictureBytes(doc, name);
  const QByteArray format = keptFormat(own);
  // The reader counts a picture's bytes, whatever they are, before it decodes them.
  if (!format.isEmpty() && totals.dataBytes + own.size() <= kMaxPictureDataBytes) {
    PictureTotals trial = totals;
    trial.dataBytes += own.size();
    const ReadCount count = countAsRead(own, format.constData(), goal, trial);
    if (count.within) {
      totals = trial;
      return {format == "png" ? "pngblip" : "jpegblip", own, count.natural};
    }
  }
  // No bytes kept, or more than the reader would take: the picture as shown, which the reader decodes
  // as it is.
  const bool jpeg = format == "jpeg";
  WrittenPicture out{jpeg ? "jpegblip" : "pngblip", pictures::encodedPicture(image, jpeg ? "JPEG" : "PNG"), image.size()};
  totals.dataBytes += out.bytes.size();
  if (totals.dataBytes > kMaxPictureDataBytes) totals.over = true;
  countAsRead(out.bytes, jpeg ? "jpeg" : "png", goal, totals);
  return out;
}

}  // namespace kv::rtfdetail
