#pragma once
// The clipboard's vocabulary as the box's paste reads what is offered: an offer form by form, why a
// picture a page names does not come, and what she is told.
#include "page/pastedpage.h"
#include "platform/clipboardoffer.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <expected>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kv {


// Why a picture a paste names is not pasted: a web address (this program fetches nothing from the
// network); a file that cannot be opened, a name relative to a page whose place is unknown, or a
// name that is neither a file nor a data: address; a name of what is no file (a device, a pipe, a
// folder); past what a school PC can spare (a file past
// kMaxPictureFileBytes); data that is no picture this program reads; past what the document's pictures
// may take altogether; its decoding stopped or failed in its worker; its file changed (cut short or
// written over) by another program while it was read.
enum class PasteFault { Online, Unopened, NotAFile, TooLarge, Unreadable, NoRoom, Failed, Changed };
// The bytes of the picture a pasted page names `name` (a local file by its address or its absolute
// path, or a data: address `page` took out), read as 插入对象 reads a picture file, its size bounded
// before it is read.
std::expected<QByteArray, PasteFault> pastedPictureBytes(const QString& name, const PastedPage& page = {});
// The pictures a paste names that could not be brought: their names, and how many of the pictures it
// shows each cause leaves out (a picture named twice counts twice); and those brought that are cut
// short, shown as far as their decoders read them.
struct UnpastedPictures {
  std::map<QString, PasteFault> why;
  std::map<PasteFault, int> counts;
  int cut = 0;
};
// What she is told after a paste that left pictures out or brought some cut short: how many, by cause
// (empty when all came whole).
QString unpastedPicturesText(const UnpastedPictures& unpasted);

// What a paste is offered, form by form (MIME types), as the platform hands each form over: a form
// may be offered and still not come (the offering program refused it or stopped, or it is larger
// than the paste may take), and the paste says so instead of bringing nothing without a word.
class OfferPort {
public:
  virtual ~OfferPort() = default;
  // Asks the offering program what it offers, before any form is read: nothing when the list came
  // (or needs no asking), else why not (the owner never answered, she stopped the wait).
  virtual std::optional<OfferFailure> open(const OfferProgress&) { return std::nullopt; }
  // The forms offered, as MIME types, in the offering program's order.
  virtual QStringList formats() const = 0;
  virtual bool has(const QString& format) const = 0;
  virtual std::expected<OfferedBytes, OfferFailure> read(const QString& format, qint64 most, const OfferProgress& progress) = 0;
};
// The offer of a QMimeData (this program's own copy, a drop, the toolkit's clipboard): a form it
// names but gives no bytes of was refused on the way.
class MimeOffer final : public OfferPort {
public:
  explicit MimeOffer(const QMimeData& source) : source_(source) {}
  QStringList formats() const override { return source_.formats(); }
  bool has(const QString& format) const override;
  std::expected<OfferedBytes, OfferFailure> read(const QString& format, qint64 most, const OfferProgress& progress) override;

private:
  const QMimeData& source_;
};
// An offer of text alone (a clipboard known only by its text): nothing at all when the text is empty.
class TextOffer final : public OfferPort {
public:
  explicit TextOffer(QString text) : text_(std::move(text)) {}
  QStringList formats() const override;
  bool has(const QString& format) const override;
  std::expected<OfferedBytes, OfferFailure> read(const QString& format, qint64 most, const OfferProgress& progress) override;

private:
  QString text_;
};
// The program's own copy in a compact form: RTF whose pictures stand as their raw bytes (\bin) rather
// than in hexadecimal, half the size, for a paste in another window or run of this program.
inline const QString kOwnRtfFormat = QStringLiteral("application/x-kalvimo-rtf");

// Whether the box's paste takes any of `formats` (rich text, a page, a picture, text): what the box
// offers to take in a drop.
bool pasteTakesAny(const QStringList& formats);

// What she is told when an offered form did not come (`picture`: a picture offered alone).
QString offerFaultText(const OfferFailure& fault, qint64 most, bool picture);
// The text a paste puts in: the pictures' marks (U+FFFC, which another program's text may hold where
// its pictures stood) left out, since they would stand as invisible characters.
QString pastedText(QString text);

}  // namespace kv
