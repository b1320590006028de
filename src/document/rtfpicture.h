#pragma once
// Pictures of the documents: what a picture file costs to decode, told from the file's own structures
// before a pixel is decoded, and the encoded bytes a document keeps with each picture so that saving
// writes a photo again as the JPEG it came as, not as a picture several times its size.
#include "document/rtf.h"
#include "pictures/pictureworkers.h"

#include <QByteArray>
#include <QList>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <expected>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class QTextDocument;
class QTextImageFormat;

namespace kv {

// The format of picture bytes by their content, as the image reader names it ("png", "jpeg", "gif",
// "ico", "bmp", ...); empty when no reader here knows them.
QByteArray pictureFormat(const QByteArray& bytes);
// The formats pictureFormat tells, by the names their files end in.
QList<QByteArray> pictureFormats();
// The bits a pixel of the picture `bytes` in `format` takes decoded, erring on the large side: 64 for a
// 16-bit PNG in colour or with transparency, else 32.
int pictureDecodedBits(const QByteArray& bytes, const QByteArray& format);

// What decoding picture bytes in `format` gives and goes over.  `size` is the picture the decoder
// gives; `covered` the area its decoder works through, at least `size`.  Both are read from the
// file's own structures where its header may understate them: a GIF's first frame may be far larger
// than the screen its header names, an icon's PNG image larger than its directory says.  Invalid
// sizes when the bytes cannot be read in `format`.
// `cut`: the file ends before its data does, told from the same structures: a JPEG whose last scan
// runs to the file's end without its end marker, a PNG without its end chunk or with a chunk past the
// file's end, a GIF whose last block runs past the file's end (one that lacks only its trailer byte
// after whole frames has lost nothing), a BMP with fewer bytes than its rows take (or whose
// run-length codes end before its rows do), an icon or cursor whose first image runs past the file's
// end, a PBM, PGM or PPM with fewer bytes or numbers than its pixels take, an X bitmap or pixmap
// without the brace that closes its data.  What its decoder shows of such a picture is its own; the
// teacher is told.
struct PictureExtent {
  QSize size;
  QSize covered;
  bool cut = false;
};
PictureExtent pictureExtent(const QByteArray& bytes, const QByteArray& format);

// The bounds a file's pictures share (rtflimits.h), as a picture may pass them: their number
// (kMaxPictures), their bytes (kMaxPictureDataBytes), their decoding (kMaxPictureDecodeWork and the
// pixels behind it, kMaxPictureSourcePixels) and the memory they take (kMaxPictureBytes, with the
// bound on a JPEG's scans).
enum class PictureBound { Count, Bytes, Decoding, Memory };
// The first bound `totals`, counted for `pictures` pictures, passes; none while within all.
std::optional<PictureBound> passedBound(const PictureTotals& totals, long long pictures);

// A document's pictures as the writer will write them and the reader count them: for each picture
// where it stands, the bytes kept with it (its own, or the picture as shown, encoded once when it was
// inserted), or, for a picture that keeps none (pasted), the picture as shown encoded as the writer
// encodes it; their decoding, pixels and memory as chargePicture counts them.  The one account 插入对象,
// the save's check and 打开文件 go by.
struct PictureAccount {
  PictureTotals totals;
  long long pictures = 0;
};
PictureAccount pictureAccount(const QTextDocument& doc);

// A picture file read for a document: the picture as kept (the page's text area at most) and the
// bytes the document keeps for it, which the writer writes: its own (a PNG or JPEG file, or the whole
// picture as PNG for another format) or the picture as kept, as JPEG for a photo and PNG for anything
// else.
struct PictureFile {
  QImage image;
  QByteArray encoded;
  // A picture larger than the page's text area that keeps no bytes of its own, and is saved and
  // printed no sharper than as kept: with `smallerFor`, the bound of the document's account its own
  // bytes would pass; without, its bytes (turned upright where its header says, as PNG for a format
  // a document does not keep) pass kMaxKeptPictureBytes or it is too large to decode whole.
  bool smaller = false;
  std::optional<PictureBound> smallerFor;
  // Its data ends early (PictureExtent::cut): shown as far as its decoder read it.
  bool cut = false;
};
// NotAPicture: no picture this program reads; TooLarge: past what a school PC can spare, alone;
// PastAccount: the picture, even as shown, would pass a bound of the document's account; Failed: its
// decoding was stopped or failed in its worker.
enum class PictureFault { NotAPicture, TooLarge, PastAccount, Failed };
// Why 插入对象 takes no picture: the fault, with PastAccount the bound passed, with Failed why.
struct PictureRefusal {
  PictureFault fault = PictureFault::NotAPicture;
  PictureBound bound = PictureBound::Count;
  PictureFailure failure = PictureFailure::Failed;
  bool cut = false;  // the file ends before its data does (PictureExtent::cut)
  bool operator==(PictureFault f) const { return fault == f; }
};
// Reads the picture file `bytes` as 插入对象 inserts it into a document whose pictures' account is
// `account`: in the format its content shows, turned as the file says, counted before decoding by
// what its decoder goes over (TooLarge past what a school PC can spare), and kept no larger than the
// page's text area (kPageTextWidth × kPageTextHeight), decoded at that size.  A JPEG or PNG file keeps
// its own bytes up to kMaxKeptPictureBytes while the account has room for them; one its header turns
// keeps the whole picture upright instead, in its format, and a larger picture of any other format
// (GIF, BMP) the whole picture as PNG.  Past those the picture as kept is encoded; where even that
// passes what the account has left, the picture is refused.  `progress` is told while its worker
// decodes, the window painting meanwhile.
std::expected<PictureFile, PictureRefusal> readPictureFile(const QByteArray& bytes, const PictureAccount& account = {},
                                                           const pictures::DecodeProgress& progress = {});

// Several picture files read as readPictureFile reads one, into a document whose pictures' account
// is `account`: their decoding done together by the picture workers (small ones several to a
// worker), `progress` told meanwhile, and each counted against what those before it left of the
// account.  The results in the order of `files`.
std::vector<std::expected<PictureFile, PictureRefusal>> readPictureFiles(const std::vector<QByteArray>& files,
                                                                         PictureAccount account,
                                                                         const pictures::DecodeProgress& progress = {});
// Takes out of `added` (what is about to join a document whose pictures' account is `account`) each
// picture past what the account leaves, in order, so that those after it that fit still join; how
// many places were taken out.
int keepPicturesWithin(QTextDocument& added, PictureAccount account);
// Gives every picture of `from` a name of its own among the pictures of `into` and puts it, with the
// bytes it keeps, among the resources of `into`: `from` may then join `into` (a paste) and show the
// same pictures, whatever pictures `into` already holds under the names `from` used.
void adoptPictures(QTextDocument& from, QTextDocument& into);
class PictureHome;
// What a pasted document carries on its way into the window's, as one value kept with it: where the
// pictures read for it are kept (the document it is about to join whole, while a PictureHome lives),
// and whether it was judged whole already as 打开文件 judges a file, laid out with all it shows (a
// page's answer with its pictures), so that joining an empty document it is not judged again.
struct PasteJoin {
  PictureHome* home = nullptr;
  bool judgedWhole = false;
};
// The join of `doc`, made on first asking; it lives as long as the document.
PasteJoin& pasteJoin(QTextDocument& doc);
// The join of `doc`; none where nothing was said of it.
const PasteJoin* pasteJoinOf(const QTextDocument& doc);

// While it lives, the pictures the reader decodes for `read` are put straight among the resources of
// `home` (the document `read` is about to join whole) and looked up there: no second pass copies them
// over.  What has not joined `home` when it ends (a paste refused) is taken out of `home` again.
class PictureHome {
 public:
  PictureHome(QTextDocument& read, QTextDocument& home);
  ~PictureHome();
  PictureHome(const PictureHome&) = delete;
  PictureHome& operator=(const PictureHome&) = delete;
  // What the reader put into `home` stays there.
  void joined() { added_.clear(); }
  // The home of the pictures read for `doc`; none when they stay in `doc`.
  static PictureHome* of(const QTextDocument& doc);
  QTextDocument& document() const { return home_; }
  void added(const QString& name) { added_.push_back(name); }

 private:
  // Gone first when the paste ends: it is then no longer told of its home.
  QPointer<QTextDocument> read_;
  QTextDocument& home_;
  QStringList added_;
};
// Names the pictures of `doc` `prefix`0, `prefix`1, … in the order they first stand, each at the size
// it is shown, and returns for each number the bytes the writer writes for it (PNG or JPEG; empty for a
// picture with nothing to write, which keeps its name): a page made of `doc` (HTML, for other
// programs) can then carry its pictures whole, their data put in where their names stand.
std::vector<QByteArray> namePicturesInOrder(QTextDocument& doc, const QString& prefix);
// The places in `doc` that show a picture the document holds no picture for (neither decoded nor as
// bytes): what the writer would leave out.
int picturesWithoutData(const QTextDocument& doc);

// What a document shows for a picture it holds nothing for: a real picture of one clear pixel, so
// that Qt never takes the place for empty and loads the name itself (a file, in the window, with its
// own decoders).  Installed once, as the program starts (and for the tests), as what a document is
// given for a name its own loader found nothing for: it does not stand before Qt's loader, which reads
// a name of a document made without the program's parent (unloadeddocument.h) before asking it.
const QImage& pictureStandIn();
bool isPictureStandIn(const QImage& image);
void answerUnheldPicturesWithStandIn();
// The picture `doc` holds as `name`: null when it holds none (the stand-in is none).
QImage heldPicture(const QTextDocument& doc, const QString& name);

// A name for a picture read for a document, given once in the whole run: a paste of what it names
// joins another document without its pictures being renamed.
QString newPictureName();

// Puts `image` into `doc` as the picture resource `name`, with the PNG or JPEG bytes it was decoded
// from (other bytes are not kept).
void addPicture(QTextDocument& doc, const QString& name, const QImage& image, const QByteArray& encoded);
// Takes every picture whose name `named` picks, among the characters from `from` to `to` of `doc`, out
// of it, the characters that stand for it with it.
void removePictures(QTextDocument& doc, const std::function<bool(const QString& name)>& named, int from = 0,
                    int to = std::numeric_limits<int>::max());
// The PNG or JPEG bytes kept with the picture `name` of `doc`; empty when none are known.
QByteArray pictureBytes(const QTextDocument& doc, const QString& name);
// The size a picture is written at, in the document's pixels: the size its format shows it at, or
// the picture's own where the format gives none.  The writer and the pictures' account go by it.
QSizeF writtenPictureSize(const QTextImageFormat& format, const QImage& kept);

// Shows every picture of `doc` larger than `area` (in the document's pixels) at the largest size
// within it, its proportions kept: a page whose text area is smaller than the one pictures are kept
// for (another paper, wider margins) prints each picture whole.  The pictures themselves are kept.
void fitPictures(QTextDocument& doc, QSizeF area);

// The picture of the file `bytes` decoded as 插入对象 decodes it, in the format its content shows and
// no larger than the page's text area, its decoding counted first (TooLarge past what one picture may
// take): what pictureDecodeCount stands for.
std::expected<QImage, PictureFault> decodePictureFile(const QByteArray& bytes);
// What a picture worker is given to decode the picture file `bytes` as decodePictureFile has it
// decoded; none where its count refuses it first.  For measuring a decoding beside its count.
std::optional<pictures::DecodeRequest> shownPictureRequest(const QByteArray& bytes);
// The decoding counted for the picture file `bytes` (in microseconds of processor time, as
// chargePicture counts it) shown as 插入对象 shows it: no larger than the page's text area.
double pictureDecodeCount(const QByteArray& bytes);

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
