#pragma once
// Pictures of the documents: what a picture file costs to decode, told from the file's own structures
// before a pixel is decoded, and the encoded bytes a document keeps with each picture so that saving
// writes a photo again as the JPEG it came as, not as a picture several times its size.
#include "document/rtf.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <expected>

class QTextDocument;

namespace kv {

// The format of picture bytes by their content, as the image reader names it ("png", "jpeg", "gif",
// "ico", "bmp", ...); empty when no reader here knows them.
QByteArray pictureFormat(const QByteArray& bytes);

// What decoding picture bytes in `format` gives and goes over.  `size` is the picture the decoder
// gives; `covered` the area its decoder works through, at least `size`.  Both are read from the
// file's own structures where its header may understate them: a GIF's first frame may be far larger
// than the screen its header names, an icon's PNG image larger than its directory says.  Invalid
// sizes when the bytes cannot be read in `format`.
struct PictureExtent {
  QSize size;
  QSize covered;
};
PictureExtent pictureExtent(const QByteArray& bytes, const QByteArray& format);

// Why a PNG or JPEG larger than the page's text area keeps no bytes of its own, and is saved and
// printed no sharper than as kept: its bytes (turned upright where its header says) pass
// kMaxKeptPictureBytes or it is too large to turn whole; or the room given is spent, in bytes or in
// the time decoding takes.
enum class KeptSmaller { No, TooLarge, NoRoom, NoTime };
// What a document's pictures leave of the bounds a file's pictures share, where a picture keeps its
// own bytes: the bytes (kMaxPictureDataBytes) and their decoding (kMaxPictureDecodeWork).
struct PictureRoom {
  qsizetype bytes = kMaxPictureDataBytes;
  double decodeWork = kMaxPictureDecodeWork;
};
// A picture file read for a document: the picture as kept (the page's text area at most) and the encoded
// bytes the document keeps for it (a PNG or JPEG file; empty when the writer is to encode `image`).
struct PictureFile {
  QImage image;
  QByteArray encoded;
  KeptSmaller smaller = KeptSmaller::No;
};
enum class PictureFault { NotAPicture, TooLarge };
// Reads the picture file `bytes` as 插入对象 inserts it: in the format its content shows, turned
// as the file says, counted before decoding by what its decoder goes over (TooLarge past what a school
// PC can spare), and kept no larger than the page's text area (kPageTextWidth × kPageTextHeight),
// decoded at that size.  A JPEG or PNG file keeps its own bytes up to
// kMaxKeptPictureBytes and `room` (what the document's pictures leave); one its header turns keeps
// the whole picture upright instead, in its format; past those bounds a JPEG is kept as the JPEG of
// the picture as kept.
std::expected<PictureFile, PictureFault> readPictureFile(const QByteArray& bytes, PictureRoom room = {});

// Puts `image` into `doc` as the picture resource `name`, with the PNG or JPEG bytes it was decoded
// from (other bytes are not kept).
void addPicture(QTextDocument& doc, const QString& name, const QImage& image, const QByteArray& encoded);
// The PNG or JPEG bytes kept with the picture `name` of `doc`; empty when none are known.
QByteArray pictureBytes(const QTextDocument& doc, const QString& name);

// Shows every picture of `doc` larger than `area` (in the document's pixels) at the largest size
// within it, its proportions kept: a page whose text area is smaller than the one pictures are kept
// for (another paper, wider margins) prints each picture whole.  The pictures themselves are kept.
void fitPictures(QTextDocument& doc, QSizeF area);

// What the pictures of `doc` that keep their own bytes leave of the room a file's pictures share, each
// counted once for each place it stands, as the writer and the reader count them.
PictureRoom pictureRoomLeft(const QTextDocument& doc);

// Pictures print from their own bytes at the printer's resolution up to this, in dots per inch: as
// sharp as a photo printed at a shop, while a page-sized picture decoded for it takes under 30 MB.
inline constexpr double kPrintPictureDpi = 300;
// Pictures decoded for printing are held, the last ones, up to this many bytes beside the one being
// decoded: a page of photos and those of the page before, which the printing draws again, at
// kPrintPictureDpi.
inline constexpr qsizetype kPrintPictureHeldBytes = 64LL * 1024 * 1024;
// Has `pages`, a document laid out for printing, draw each picture that keeps bytes of its own from
// those bytes decoded at `dotsPerInch` (kPrintPictureDpi at most) of the size it is printed at, or at
// its own size where it has fewer pixels: decoded when it is first drawn and let go once
// kPrintPictureHeldBytes of later ones are held, so that printing forty photos holds no more than
// printing a few.  Other pictures print as kept.
void printFromOwnBytes(QTextDocument& pages, double dotsPerInch);

}  // namespace kv
