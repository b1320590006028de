#pragma once
// Our own Rich Text Format codec for the document windows.  Its files:
//   rtf.h            this interface: write, read, the faults and losses and their texts
//   rtflimits.h      every bound of the codec, each with its reason
//   rtfwriter.cpp    the writer
//   rtfreader.h/.cpp the reader's state, its reading loop, groups and text (readRtf)
//   rtfscan.cpp      a picture's hex digits and a skipped group's text passed over at memory speed
//   rtfcontrolwords.cpp  the control words, by the destination they stand in
//   rtfcharwords.cpp the character properties (\b \fs \cf ...)
//   rtfwords.cpp     whether a file is RTF, the destinations left out, the window's texts
//   rtfcodepage.cpp  text bytes of a Windows code page (\ansicpg, a font's \fcharset or \cpg)
//   rtfpage.cpp      the page's size, margins and orientation, kept with the document
//   rtflists.cpp     list levels as the document's lists, the paragraphs that join them, and the
//                    list tables the writer writes
//   rtfpicture.h/.cpp pictures decoded within the file's totals, and the bytes a picture keeps
//   picturefile.cpp  a picture file read for 插入对象: its real size told before it is decoded
//   rtflayout.cpp    the height the document will take once laid out, the off-screen layout check,
//                    and the judging of a file within the time a window may spend on it
//   rtfinternal.h    what those parts share
// The writer puts every non-ASCII character as \uN, keeps a font table, a colour table, sizes,
// bold/italic/underline/strikethrough, paragraph alignment, indents, spacing and line spacing,
// bulleted and numbered lists, the page a file gave, and embeds each picture as the JPEG or PNG
// bytes it came as (others as PNG); the reader takes what the writer writes and the \'hh text of other programs' files in the code page of
// the document or of its font (GBK, Big5, Shift-JIS, the Korean, the single-byte, the 7-bit and the
// EBCDIC pages).
//
// Hostile files are bounded (rtflimits.h), each bound measured on what the reader keeps: characters,
// pieces of differently formatted text, nesting, the font, colour and list tables, pictures decoded only as
// the kind their group names and no larger than they are shown (the page's text area at most), their
// number, bytes, memory and decoding, and the laid-out height; skipped groups cost time only.
// Whatever the program saves it opens again: a save is read back before the file is written.  What
// the document cannot keep (pictures in formats it cannot show, a picture's place on the page or the
// text wrapped around it, embedded objects, table layout, numbering it cannot draw, a page it cannot
// keep, headers and footnotes, text in a code page that cannot be read, the missing end of a file cut
// short) is counted so the window can say so before anything is saved over the original.
#include "document/rtflimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <expected>
#include <functional>
#include <utility>
#include <optional>
#include <vector>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace kv {

// What the pictures of one document have cost so far: pixels decoded from the files, memory of the
// pictures as kept and their own (encoded) bytes.  `over` once past a total or a bound of
// kMaxJpegScans.
struct PictureTotals {
  long long sourcePixels = 0;
  long long bytes = 0;
  long long dataBytes = 0;
  double decodeWork = 0;  // microseconds, as pictureDecodeWork counts them
  bool over = false;
};

// Counts the decoding of the picture file `bytes` into `totals` before a pixel is decoded: its
// `natural` size as the image reader tells it (or as a JPEG's frame header says), and, for a JPEG
// decoded in several scans (progressive ones), the coefficients the decoder holds for the whole
// picture whatever the `decoded` size, with the decoded picture beside them.  False, and
// `totals.over` set, when that passes a total.
bool chargePicture(const QByteArray& bytes, QSize natural, QSize decoded, PictureTotals& totals);

// Why a picture of a file was not shown though its count admitted it: its decoder found its data
// damaged; its worker passed its processor time or its memory and was stopped; its worker ended or
// answered otherwise than asked; no worker could be started.
enum class PictureFailure { Damaged, TooSlow, TooMuchMemory, Failed, NoWorker };
struct FailedPicture {
  int number;  // the picture's place among the file's pictures shown, from 1
  PictureFailure why;
  bool operator==(const FailedPicture&) const = default;
};

// What a file held that the document read from it cannot keep.
struct RtfLosses {
  int pictures = 0;  // pictures, embedded objects, formula fields and drawn shapes that cannot be shown
  int damagedPictures = 0;  // pictures whose data holds what no picture's does (a hole, other text)
  int tables = 0;    // tables kept as their text only
  int other = 0;     // headers, footers, footnotes and comments
  int textBoxes = 0;  // text boxes kept as their text only
  int placedPictures = 0;  // pictures shown in the line whose place on the page, or the text around them, is not kept
  int hidden = 0;     // runs of hidden text, left out
  int lists = 0;      // paragraphs of lists numbered as the document cannot: their numbers kept as text
  bool page = false;  // a page the document cannot keep: sections of different pages, sizes no page has
  bool columns = false;  // text set in more than one column on the page
  int undecoded = 0;        // characters that could not be read in their code page, shown as U+FFFD
  int unknownCodePage = 0;  // the first code page of those that no converter here reads
  bool cut = false;         // the file ends inside open groups: its end is missing
  int picturesLeftOut = 0;  // pictures past what a document's pictures may take altogether
  std::vector<FailedPicture> failedPictures;  // pictures whose decoding failed, in the file's order
  // Pictures whose data ends early, shown as far as their decoders read them, by their places among
  // the file's pictures shown (from 1): said, though nothing of them is lost at a save.
  std::vector<int> cutPictures;
  bool any() const {
    return pictures > 0 || damagedPictures > 0 || picturesLeftOut > 0 || !failedPictures.empty() || tables > 0 ||
           other > 0 || textBoxes > 0 || placedPictures > 0 || hidden > 0 || lists > 0 || page || columns ||
           undecoded > 0 || cut;
  }
};
// The page a file was laid out for, in twips: its size, its margins and whether it is turned.  The
// reader keeps it with the document and the writer writes it back, so that a file saved again keeps
// its page; the program itself prints on its own page.  RTF's own defaults where a file gives none.
struct RtfPage {
  int width = 12240, height = 15840;
  int left = 1800, right = 1800, top = 1440, bottom = 1440;
  bool landscape = false;
  bool operator==(const RtfPage&) const = default;
};
// The page the program prints on, A4 upright with margins of 15 mm all round: what a file names for a
// document that no file with a page was read into.
inline constexpr RtfPage kPrintedPage{11906, 16838, 850, 850, 850, 850, false};
// The page kept with `doc`; none for a document that no file with a page was read into.  Kept with the
// document's root frame: a copy of the document keeps it, a document emptied to take new text
// (setPlainText, clear) loses it.
std::optional<RtfPage> documentPage(const QTextDocument& doc);
void setDocumentPage(QTextDocument& doc, const RtfPage& page);

// The teacher's message for `losses` (empty when nothing was lost and no picture was cut short); for
// what was `pasted` it ends on what was pasted, not on the next save.
QString rtfLossMessage(const RtfLosses& losses, bool pasted = false);

// The whole document as RTF.  Every picture goes out as the JPEG or PNG bytes kept with it (see
// rtfpicture.h), else as PNG; pictures are counted as the reader counts them and, where a picture's
// kept bytes would pass the reader's picture totals, written as the picture shown instead.  With
// `pictures`, that count is added there: `pictures->over` tells that the reader will refuse the file,
// as the size of the result past kMaxRtfBytes does.
// Pictures' data goes as hex digits, as every word processor reads it, or with `Binary` as the bytes
// themselves after \binN: half the size and no digits to write or read, for a copy only this program
// reads.
enum class RtfPictureData { Hex, Binary };
QByteArray writeRtf(const QTextDocument& doc, PictureTotals* pictures = nullptr,
                    RtfPictureData data = RtfPictureData::Hex);

// A document written as RTF, its pictures' data still their own bytes (shared with the document, not
// copied): their hex digits are made only as the file's bytes are handed out, a piece at a time, so
// that a file of photos goes to the disk through a buffer of a megabyte instead of being made whole
// in memory first (hundreds of megabytes the system must first find pages for).
class WrittenRtf {
public:
  // The file's size in bytes.
  qsizetype size() const;
  // Hands the file's bytes to `out` in order, in pieces of at most a megabyte or so (a picture's bytes
  // after \binN in one), each valid only during the call; false from `out` stops there, and is
  // returned.
  bool pieces(const std::function<bool(QByteArrayView)>& out) const;
  // The whole file, as writeRtf gives it.
  QByteArray bytes() const;

private:
  friend WrittenRtf writtenRtf(const QTextDocument&, PictureTotals*, RtfPictureData);
  struct PictureData {
    qsizetype at;  // where in the body they stand
    QByteArray bytes;
  };
  QByteArray head_, body_, tail_;
  std::vector<PictureData> data_;
  RtfPictureData form_ = RtfPictureData::Hex;
};
// The document as writeRtf writes it, held as WrittenRtf.
WrittenRtf writtenRtf(const QTextDocument& doc, PictureTotals* pictures = nullptr,
                      RtfPictureData data = RtfPictureData::Hex);

// Why a content could not be read.
// TooLarge: the file passes kMaxRtfFileBytes; TooMuchContent: what is kept of it passes kMaxRtfBytes;
// TooManyTypefaces: the text is set in more than kMaxTypefaces typefaces, sizes and weights;
// Damaged: binary data (\bin) said to run past the file's end, or the file's bytes gone while read;
// SlowLayout: laying it out would take more work than kMaxLayoutWork, as counted from the document;
// TooMuchPassedOver: reading it would take longer than kMaxOpenMilliseconds, mostly for what it holds
// that is passed over (skipped groups, a damaged picture's rest); LongThaiRun: Thai text past
// kMaxThaiRun characters in a row; LongCluster: a cluster past kMaxClusterChars characters; OutOfTime:
// the backstop's clock stopped the reading or the layout check at kMaxOpenMilliseconds (work no count
// covers).
enum class RtfFault {
  NotRtf, TooLarge, TooMuchContent, TooManyPictures, TooManyPieces, TooManyTypefaces, TooTall, LongParagraph,
  TooMuchText, Damaged, SlowLayout, TooMuchPassedOver, LongThaiRun, LongCluster, OutOfTime
};
// The reason as the document window tells it on opening a file.
QString rtfFaultText(RtfFault fault);
// The reason a save is refused when what it would write could not be opened again: what would not
// fit, and what to do about it, in words about saving.
QString rtfSaveFaultText(RtfFault fault);

// Why pasted rich text was refused: what it holds past a document's bounds, and that the document is
// unchanged.
QString rtfPasteFaultText(RtfFault fault);

// Why an edit (字体, 粘贴) was refused, after its headline: what it would have made of the document,
// and that the document is unchanged.
QString rtfEditFaultText(RtfFault fault);

// The processor time the window thread may spend on the work of one document that no count covers
// (reading control words and text), from its construction on.  Work whose cost is counted from what
// it is (a picture's decoding, its hex digits) is bounded by its count alone and left out of this
// clock, so that a file the counts admit is never refused because the machine is slow or busy.
class ProcessorBudget {
public:
  explicit ProcessorBudget(long long milliseconds = kMaxOpenMilliseconds);
  bool over() const;
  // The milliseconds given at construction.
  long long milliseconds() const { return milliseconds_; }
  // What has been counted against it so far, in nanoseconds: the clock's time less what was left out,
  // and the counted work charged in place of the clock's.
  long long spent() const { return milliseconds_ * 1000000 - (end_ - now()); }
  // The thread's processor time now, in nanoseconds, to pass to leaveOut.
  static long long now();
  // The time spent since `since` went to work bounded by a count of its own: it leaves the budget.
  void leaveOut(long long since);
  // The time spent since `since` leaves the budget and `microseconds` of counted work take its place:
  // work the budget bounds, at the weight its count gives it rather than as long as the clock finds.
  void chargeInstead(long long since, double microseconds);

private:
  long long milliseconds_;
  long long end_;  // nanoseconds of the thread's processor time
};

// Reads RTF into `into` (expected empty; its default font stands where the file names none).
// A content that is not RTF, or one that passes a bound of rtflimits.h (each measured on what the
// document keeps: bytes outside skipped groups, characters, pieces, decoded pictures, estimated
// height) is refused with its fault, and `into` holds nothing of it; otherwise the result tells
// what the document could not keep.  A leading UTF-8 byte-order mark is passed over.  A document
// with a very long unbroken run gets QTextOption::WrapAnywhere as its default text option.
// With `pictures` Check, the PNG and JPEG pictures are counted as the writer counts them and given
// their place at the size they are shown, without being decoded: what a save reads back to learn
// that the file will open again, within the same bounds, in a fraction of the time.  Shown, pictures
// past what a document's pictures may take altogether are left out and said; checked, they refuse
// the file, as the save that wrote it would never open whole.  Shown pictures are decoded in picture
// workers once the file is read, several at a time, `progress` told meanwhile.  With `budget`,
// reading stops once past it, with OutOfTime.
// With `passed`, the reader tells as it goes (every few megabytes) that it will not need the bytes
// before the position given again: the pages of a file mapped into memory can be let go of behind
// it, so that a file of gigabytes (most of it a picture's second copy, passed over) holds no more
// memory than the few megabytes being read.  Its answer is whether the bytes are still the file's:
// false (another program cut the file short) stops the reading, Damaged.
// With `holes`, the reader asks where the next run of zeros that the file holds without storing them
// (a hole of a sparse file) lies, at or after a position: [first, second), both the data's size when
// none follows.  A skipped group passes over such a run without reading it, charged as if it had read
// it, so that a file's verdict is the same whether its zeros are stored or not, and its pages are
// never filled with them.
enum class RtfPictures { Show, Check };
// Told while a file's pictures decode, a few times a second: how many of `total` are done.
using PictureProgress = std::function<void(int done, int total)>;
using PassedBytes = std::function<bool(qsizetype upTo)>;
using HoleAfter = std::function<std::pair<qsizetype, qsizetype>(qsizetype from)>;
// With `put`, each run of text the reader puts in the document is handed to it instead, to be put in
// at the cursor in the run's format: text whose caller marks in it what stands in its place (a pasted
// page's pictures, which its parse never saw) is read with them in place, as a file is read with its
// own pictures, not edited afterwards.
using RunPut = std::function<void(QTextCursor& at, const QString& run, const QTextCharFormat& format)>;
std::expected<RtfLosses, RtfFault> readRtf(const QByteArray& data, QTextDocument& into,
                                           RtfPictures pictures = RtfPictures::Show,
                                           ProcessorBudget* budget = nullptr, const PassedBytes& passed = {},
                                           const HoleAfter& holes = {}, const PictureProgress& progress = {},
                                           const RunPut& put = {});

// The backstop behind the reader's height estimate, before a read document enters a window: lays
// `doc` out off-screen, a line at a time, at `width` pixels, within `budget`.  TooTall once past
// kMaxLaidOutHeight, OutOfTime when it could not be laid out whole in that time; none when the
// document fits.
std::optional<RtfFault> layoutFault(const QTextDocument& doc, double width = kLayoutWidth,
                                    const ProcessorBudget& budget = ProcessorBudget());

// The work of laying `doc` out in the box, whatever its width, in estimated microseconds of processor
// time (see kMaxLayoutWork): counted from the document alone, so the same document costs the same
// on a busy machine as on an idle one.
double layoutWork(const QTextDocument& doc);
// SlowLayout when laying `doc` out would pass kMaxLayoutWork.
std::optional<RtfFault> workFault(const QTextDocument& doc);
// The height `doc` will take laid out at kLayoutWidth, estimated as the reader estimates it: on the
// tall side.
double estimatedHeight(const QTextDocument& doc);
// The characters of `doc` as its bound (kMaxDocumentChars) counts them, the one count that 打开文件,
// every edit's check and 保存文件 go by: the characters of its text, and each list item's number or
// bullet with the tab after it, as it stands written as text, whether the list draws it or the number
// is text (so that a file counts alike whichever the reader makes of it); neither the marks between
// paragraphs nor the pictures, which have bounds of their own.
long long documentCharacters(const QTextDocument& doc);
// Whether `doc`, as an edit would leave it (a type size, a typeface, a paste), passes a bound that
// an edit can pass at once, judged as the reader judges what it reads: its characters, a
// paragraph's length, a run of Thai or a cluster, its estimated height and the work of its layout.  None when it fits; nothing
// is laid out.
std::optional<RtfFault> documentFault(const QTextDocument& doc);

// How a document window judges a content, the same for 打开文件 and for what 保存文件 would write:
// read (its pictures' decoding and bytes counted), its layout's work counted (kMaxLayoutWork), then
// laid out at kLayoutWidth.  The counts decide; the reading's work no count covers, and the check,
// each have kMaxOpenMilliseconds of processor time, well above what the counts admit, and one out
// of time is a refusal.  Without
// `layOut` not laid out: for a document already laid out and judged as it stands.
std::expected<RtfLosses, RtfFault> judgeRtf(const QByteArray& data, QTextDocument& into, bool layOut = true,
                                            RtfPictures pictures = RtfPictures::Show,
                                            const PassedBytes& passed = {}, const HoleAfter& holes = {},
                                            const PictureProgress& progress = {}, const RunPut& put = {});

// The longest run of `doc`'s text without a line-break opportunity, stopping once past `cap`.
int longestUnbrokenRun(const QTextDocument& doc, int cap);

// Whether the bytes start like an RTF file.
bool looksLikeRtf(const QByteArray& data);

}  // namespace kv
