#pragma once
// Our own Rich Text Format codec for the document windows (rtfwriter.cpp, rtfreader.cpp with its
// code-page and picture parts).  The writer puts every non-ASCII character as \uN, keeps a font table, a colour table, sizes, bold/italic/underline/strikethrough and embeds
// pictures as PNG; the reader takes what the writer writes and the GBK text (\'hh under
// \ansicpg936 or a font of charset 134) that older files hold.
//
// Hostile files are bounded: a file above kMaxRtfBytes or with more than kMaxRtfPieces is
// refused, nesting and the font and colour tables are capped, pictures are decoded no larger than
// they are shown (a page at most), and a file whose pictures would need more memory or
// decoding than a school PC can spare is refused.  What the document cannot keep (pictures in
// formats it cannot show, embedded objects, table layout, headers and footnotes) is counted so the
// window can say so before anything is saved over the original.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <expected>

class QTextDocument;

namespace kv {

// Files above this size are not read at all.
inline constexpr qsizetype kMaxRtfBytes = 32LL * 1024 * 1024;
// A picture is never shown larger than this, in pixels, either way: what a page can hold.
inline constexpr double kMaxPictureShown = 1600.0;
// Totals over all pictures of one file: pixels decoded from the file and memory of the pictures
// as kept.  Past either the file is refused.
inline constexpr long long kMaxPictureSourcePixels = 256LL * 1000 * 1000;
inline constexpr long long kMaxPictureBytes = 256LL * 1024 * 1024;
// Scans of one JPEG picture.  The decoder goes over the whole picture once per scan; encoders write
// about ten, and 100 keeps a picture with hundreds of (legal but useless) scans from holding the
// window for half a minute.
inline constexpr int kMaxJpegScans = 100;
// Paragraphs, pictures and runs of differently formatted text: past this many the file is refused.  Each
// costs the text document a few microseconds, so this keeps the reading of a file within seconds.
inline constexpr long long kMaxRtfPieces = 1000000;
// Type sizes above this, in points, are shown at it: a character larger cannot stand on a page.
inline constexpr int kMaxTypePoints = 400;
// A document whose estimated height once laid out, in pixels at kLayoutWidth, passes this is
// refused.  The text box stops answering for good once a document is laid out past about 8.4
// million pixels (the limit of its layout's fixed-point numbers); the estimate errs on the tall
// side and the margin leaves room for a box narrower than the estimate's width.
inline constexpr double kMaxLaidOutHeight = 6.0e6;
inline constexpr double kLayoutWidth = 600;
// Characters in one paragraph: past this the file is refused.  One paragraph is laid out at once,
// so its length is what the window stalls for (a few seconds and 150 MB at this length).
inline constexpr long long kMaxParagraphChars = 2000000;
// Characters in the whole document: past this the file is refused.  The text box lays out every
// character, however small its type: 19 million of them in small type held the window nine seconds
// and took 230 MB.
inline constexpr long long kMaxDocumentChars = 2000000;
// A paragraph holding a run this long without a place to break a line is laid out breaking
// anywhere: breaking at word boundaries costs time quadratic in the run's length.
inline constexpr int kLongUnbrokenRun = 2000;

// What the pictures of one document have cost so far: pixels decoded from the files and memory of
// the pictures as kept.  `over` once past a total or a bound of kMaxJpegScans.
struct PictureTotals {
  long long sourcePixels = 0;
  long long bytes = 0;
  bool over = false;
};

// Counts the decoding of the picture file `bytes` into `totals` before a pixel is decoded: its
// `natural` size as the image reader tells it (or as a JPEG's frame header says), and, for a JPEG
// decoded in several scans (progressive ones), the coefficients the decoder holds for the whole
// picture whatever the `decoded` size, with the decoded picture beside them.  False, and
// `totals.over` set, when that passes a total.
bool chargePicture(const QByteArray& bytes, QSize natural, QSize decoded, PictureTotals& totals);

// What a file held that the document read from it cannot keep.
struct RtfLosses {
  int pictures = 0;  // pictures, embedded objects, formula fields and drawn shapes that cannot be shown
  int tables = 0;    // tables kept as their text only
  int other = 0;     // headers, footers, footnotes and comments
  int textBoxes = 0;  // text boxes kept as their text only
  int hidden = 0;     // runs of hidden text, left out
  bool any() const { return pictures > 0 || tables > 0 || other > 0 || textBoxes > 0 || hidden > 0; }
};
// The teacher's message for `losses` (empty when nothing was lost).
QString rtfLossMessage(const RtfLosses& losses);

// The whole document as RTF.  Every picture goes out as the JPEG or PNG bytes kept with it (see
// rtfpicture.h), else as PNG; pictures are counted as the reader counts them and, where a picture's
// kept bytes would pass the reader's picture totals, written as the picture shown instead.  With
// `pictures`, that count is added there: `pictures->over` tells that the reader will refuse the file,
// as the size of the result past kMaxRtfBytes does.
QByteArray writeRtf(const QTextDocument& doc, PictureTotals* pictures = nullptr);

// Why a content could not be read.
enum class RtfFault { NotRtf, TooLarge, TooManyPictures, TooManyPieces, TooTall, LongParagraph, TooMuchText };
// The reason as the document window tells it.
QString rtfFaultText(RtfFault fault);

// Reads RTF into `into` (expected empty; its default font stands where the file names none).
// A content that is not RTF, a file above kMaxRtfBytes, one whose pictures or pieces pass the
// totals, whose estimated height passes kMaxLaidOutHeight, with a paragraph over kMaxParagraphChars
// or more than kMaxDocumentChars characters in all is refused with its fault, and `into` holds nothing of it; otherwise the result tells what
// the document could not keep.  A document with a very long unbroken run gets
// QTextOption::WrapAnywhere as its default text option.
std::expected<RtfLosses, RtfFault> readRtf(const QByteArray& data, QTextDocument& into);

// The longest run of `doc`'s text without a line-break opportunity, stopping once past `cap`.
int longestUnbrokenRun(const QTextDocument& doc, int cap);

// Whether the bytes start like an RTF file.
bool looksLikeRtf(const QByteArray& data);

}  // namespace kv
