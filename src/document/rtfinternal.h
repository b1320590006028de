#pragma once
// What the parts of the RTF reader share: the decoding of text bytes in a code page and of
// pictures within the file's totals.  Not for use outside the codec.
#include "document/rtf.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTextBlockFormat>
#include <QTextListFormat>

#include <optional>
#include <vector>

namespace kv::rtfdetail {

// What the reader names a document's pictures by, followed by a number counted over the whole run:
// no two documents read in one run share a picture's name.
inline constexpr char kReadPictureName[] = "rtfpict";

// `u` as the control word \uN, which takes a signed 16-bit number; the caller writes what a reader
// without Unicode shows after it.
inline QByteArray unicodeWord(char16_t u) {
  return "\\u" + QByteArray::number(u > 0x7FFF ? static_cast<int>(u) - 0x10000 : static_cast<int>(u));
}

// The signature a PNG file starts with.
inline constexpr QByteArrayView kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The big-endian 32-bit number at `d` (PNG's lengths and sizes).
inline quint32 be32At(const uchar* d) {
  return static_cast<quint32>(d[0]) << 24 | static_cast<quint32>(d[1]) << 16 | static_cast<quint32>(d[2]) << 8 | d[3];
}

// The PNG file `png` with only the chunks that show its picture, each once (`png` itself when it
// holds no other): what a document keeps of a PNG and what its decoder is given.
QByteArray plainPng(const QByteArray& png);
// The PNG image an icon or cursor file holds first, when it holds one; empty otherwise.
QByteArray pngInIcon(const QByteArray& bytes);

// Decodes bytes of a Windows code page by the system's converter, the 7-bit pages (ISO-2022, UTF-7)
// and EBCDIC ones included.  A byte the page cannot read, and every byte of a page no converter here
// reads but printable ASCII (a 7-bit or EBCDIC page: every byte), becomes U+FFFD and is counted in
// `undecoded`.
QString decodeCodePage(const QByteArray& bytes, int codePage, int* undecoded = nullptr);
// A page number no converter reads: a font's character set that names no page known here.
inline constexpr int kUnknownCodePage = -1;
// The code page of a font's character set (\fcharset); 0 for the default set (the document's code
// page applies), kUnknownCodePage for a set not known here.
int codePageOfCharset(int charset);
// Whether a converter here reads `codePage`.
bool canDecodeCodePage(int codePage);

// The size a picture group asks for: \picwgoal and \pichgoal in twips, \picscalex and \picscaley in
// percent.
struct PictureGoal {
  int width = 0, height = 0;
  int scaleX = 100, scaleY = 100;
};

// The goal a picture shown at `shown` pixels is written with (\picwgoal, \pichgoal): what the writer
// writes and the pictures' account counts the picture at.
PictureGoal writtenGoal(QSizeF shown);

// The size a picture is shown at, in pixels: its goal size times its scale when the file gives
// one, else its own size; never wider or taller than the page's text area, the proportions kept.
QSizeF shownPictureSize(QSize natural, const PictureGoal& goal);

// How the reader decodes a picture: the size its file gives and the size decoded to show it at `goal`
// (smaller when it is shown smaller both ways).
struct DecodePlan {
  QSize natural, decoded;
};
DecodePlan planDecoding(QSize natural, const PictureGoal& goal);

// What a JPEG's headers tell before it is decoded.
struct JpegFrame {
  int width = 0, height = 0, components = 0;
  bool progressive = false;
  bool arithmetic = false;  // its coefficients arithmetic-coded (SOF9 to SOF15), not Huffman-coded
  int scans = 0;  // counted up to one past kMaxJpegScans
  bool interleaved = true;  // the first scan holds every component of the frame
  // The file ends before its end marker (EOI), its last scan running to the file's end: a photo cut
  // short, which its decoder shows as far as its data goes.
  bool cut = false;
};
// The frame of a JPEG file; none when `bytes` are not JPEG or hold no frame header.
std::optional<JpegFrame> jpegFrame(const QByteArray& bytes);

// Microseconds of processor time decoding the picture file `bytes` of `natural` size (as its headers
// say) into a picture of `decoded` size takes, counted from its format and headers with the weights of
// rtflimits.h: a JPEG by its bytes (the entropy-coded data, decoded whatever the size asked for, far
// dearer arithmetic-coded), its pixels at the eighths its decoder scales by and, decoded in several
// scans, once more per scan with the memory its coefficients take; a PNG (also inside an icon) by the
// bytes a pixel its header gives, dearer at 16 bits and interlaced, and by the chunks and bytes its
// decoder is given; a GIF by its frame and by the pixels its codes stand for; a BMP coded in runs by
// what its decoder goes over; anything else by its pixels and bytes; and a picture decoded whole
// before it is scaled by the memory it is decoded into.  At least what decoding takes, as `make bench`
// shows beside it.
double pictureDecodeWork(const QByteArray& bytes, const std::optional<JpegFrame>& jpeg, QSize natural, QSize decoded);

// A paragraph's line spacing as the text box applies it to a line of its natural height.
struct LineSpacing {
  enum Kind { Single, Proportional, Minimum, Fixed };
  Kind kind = Single;
  double value = 0;  // percent for Proportional, pixels otherwise
  double applied(double natural) const {
    switch (kind) {
      case Proportional: return natural * value / 100;
      case Minimum: return natural > value ? natural : value;
      case Fixed: return value;
      case Single: break;
    }
    return natural;
  }
  bool operator==(const LineSpacing&) const = default;
};
// The line spacing a paragraph's format gives its lines.
LineSpacing lineSpacingOf(const QTextBlockFormat& f);

// The height a document will take once laid out, estimated as it is read: lines of text wrapped at
// kLayoutWidth, each as tall as its largest type with room for Chinese fonts' line spacing, and
// pictures at their shown size.  It errs on the tall side.
class HeightEstimate {
public:
  // Text in type of `pixels` size; a line separator ends a line, a tab moves to the next tab stop.
  void text(QStringView s, double pixels);
  // The paragraph being read takes `indent` pixels of the line's width (left, right and a first-line
  // indent together) and `spacing` pixels above and below it; its lines are spaced as `lines` says.
  void setParagraph(double indent, double spacing, const LineSpacing& lines = {}) {
    indent_ = indent;
    spacing_ = spacing;
    lines_ = lines;
  }
  void picture(QSizeF shown);
  // A paragraph mark: ends the paragraph's last line, an empty paragraph as tall as its type.
  void paragraph(double pixels);
  double height() const { return height_; }

private:
  void place(double width, double height);
  void endLine();
  double height_ = 0, lineWidth_ = 0, lineHeight_ = 0;
  double indent_ = 0, spacing_ = 0;
  LineSpacing lines_;
};

// Thai characters in a row (kMaxThaiRun) and the characters of one cluster (kMaxClusterChars), counted
// over a paragraph's text as it comes; a paragraph mark or a picture ends both runs.  The reader
// counts what it keeps, and an edit is judged by the same count.
class RunLengths {
public:
  void add(QStringView s);
  void end() {
    thaiRun_ = clusterRun_ = 0;
    afterJoiner_ = afterLeadingJamo_ = false;
  }
  bool thaiTooLong() const { return thaiTooLong_; }
  bool clusterTooLong() const { return clusterTooLong_; }

private:
  qsizetype thaiRun_ = 0;      // Thai characters in a row, up to the last one
  long long clusterRun_ = 0;  // characters of the cluster the last one belongs to
  bool afterJoiner_ = false, afterLeadingJamo_ = false;
  bool thaiTooLong_ = false, clusterTooLong_ = false;
};

// The size of `font` in pixels on screen.
double fontPixels(const QFont& font);

// What the reader counts for a picture of `bytes` in `format` shown at `goal`, counted into `totals`
// before any of it is decoded (the memory of the decoded picture erring on the large side; the bytes
// themselves are the caller's to count): `natural` the size its header gives (invalid when it cannot
// be read in `format`), `within` false when it cannot be read or passes the totals.
struct ReadCount {
  QSize natural;
  bool within = false;
  bool cut = false;  // PictureExtent::cut
};
ReadCount countAsRead(const QByteArray& bytes, const char* format, const PictureGoal& goal, PictureTotals& totals);

// A picture as the writer puts it: its \pict kind (pngblip, jpegblip), bytes and size in pixels.
struct WrittenPicture {
  QByteArray kind, bytes;
  QSize size;
};
// The picture `name` of `doc`, kept as `image`, as the writer puts it shown at `goal`: the PNG or JPEG
// bytes kept with it when the reader's totals leave room for them, else `image` encoded (as JPEG
// when it came as one, else as PNG); counted into `totals` as the reader will count it.
WrittenPicture pictureToWrite(const QTextDocument& doc, const QString& name, const QImage& image,
                              const PictureGoal& goal, PictureTotals& totals);

// A device-independent bitmap (\dibitmap) as a BMP file.
QByteArray bmpFromDib(const QByteArray& dib);

// A picture of a \pict group as a worker is to decode it: the bytes its decoder is given (a PNG's
// that show its picture, a device-independent bitmap as a BMP file), their format, the size its file
// gives and the size it is decoded at, and the decoding counted for it in microseconds.
struct PlannedPicture {
  QByteArray bytes, format;
  QSize natural, decoded;
  double micros = 0;
  bool cut = false;  // its data ends early (PictureExtent::cut): shown as far as its decoder reads it, and said
};
// The picture of a \pict group whose kind (pngblip, jpegblip, dibitmap, ...) is `kind`, read in the
// format of its kind (PNG, JPEG, BMP for both bitmaps) and no other, shown at `goal`, counted into
// `totals` as countAsRead counts it before a worker decodes any of it.  None for the kinds no reader
// here can show (metafiles, Macintosh), bytes whose header tells no size in that format, and a picture
// past the totals (`totals.over` then set).
std::optional<PlannedPicture> planPictureOfKind(const QByteArray& kind, const QByteArray& bytes, const PictureGoal& goal,
                                                PictureTotals& totals);

// Destinations whose text never belongs to the document, and those of them whose text the reader
// of the document would miss.
bool isSkippedDestination(const QByteArray& word);
bool isLostText(const QByteArray& word);

// The character a control word names (\emdash, \lquote, \bullet, ...); null for other words.
QChar namedCharacter(const QByteArray& word);

// Whether a field is lost: a formula (EQ) field cannot be shown as the formula it is; any other field
// lives on in its result unless that showed nothing.
bool fieldIsLost(const QString& instruction, bool shown);

// FieldInstruction: a field's code, kept aside to tell what the field was; ShapeInst: a drawn
// shape's properties, of which a text box's text and the picture the shape shows are read;
// ShapeName: a shape property's name (\sn); ShapeValue: the value (\sv) of the property that holds
// the shape's picture (pib), whose \pict is shown where the shape stands.
// ListTable: the list table and the list override table; LevelText: a list level's \leveltext;
// OlderList: an older writer's numbering of a paragraph (\pn), OlderListText its \pntxtb and \pntxta.
enum class Dest {
  Text, FontTable, FontEntry, Picture, ColourTable, Skip, FieldInstruction, ShapeInst, ShapeName, ShapeValue,
  ShapeNumber, ListTable, LevelText, OlderList, OlderListText
};

// The kinds of number (\levelnfc) that are no number: a bullet, and nothing shown.
inline constexpr int kBulletKind = 23, kNoNumberKind = 255;
// One level of a list as the file's list table defines it (\listlevel).
struct ListLevel {
  int kind = 0;  // \levelnfc: 0 decimal, 1 and 2 upper and lower roman, 3 and 4 upper and lower letters,
                 // 23 a bullet, 255 no number
  int start = 1;
  bool textGiven = false;
  bool textTooLong = false;
  QString text;  // \leveltext as given: its length first, then its characters, levels' numbers as 0..8
  int left = 0, first = 0;  // \li \fi of the level, in twips
};
// A list of the list table (\list) and the lists the paragraphs name (\listoverride: \ls to \listid).
struct ListDefinition {
  int id = 0;
  std::vector<ListLevel> levels;
};
struct ListOverride {
  int id = 0, ls = 0;
  bool changed = false;  // it sets levels of its own (\lfolevel), which the document cannot keep
};
// What a list level becomes in the document: no list at all (a level without a number, as a
// heading's outline level), a list the document keeps, or numbers the document cannot draw.
struct ListLevelRead {
  enum Outcome { NoList, Kept, Lost };
  Outcome outcome = Lost;
  QTextListFormat format;
  int left = 0, first = 0;  // the level's indents, in twips: where the list stands
};
ListLevelRead readListLevel(const ListLevel& level, int index);
// Where a list's level stands, in twips, as the writer writes it: the list draws its numbers in this
// indent, and a paragraph's own indent is what it has besides.
int listLevelLeft(int level);
inline constexpr int kListLevelFirst = -360;
// Outline levels a heading may have (\outlinelevel0 to 8); 9, body text, is none.
inline constexpr int kOutlineLevels = 9;
// The list table and list override table for `lists`, each list numbered from 1 in order.
QByteArray listTables(const std::vector<QTextListFormat>& lists);
// The number or bullet a list item shows, as text for readers without lists.
QString listItemText(const QTextListFormat& format, int number);

// Paragraph properties (\pard \ql \qc \qr \qj \li \ri \fi \sb \sa \sl \slmult \ls \outlinelevel), in
// twips as the file gives them.
struct ParagraphProps {
  enum Align { Left, Centre, Right, Justify };
  Align align = Left;
  int left = 0, right = 0, first = 0, before = 0, after = 0;
  // Line spacing (\sl): none at 0; at least this many twips when positive, exactly its size when
  // negative; with `lineMultiple` (\slmult1) a positive one is in 240ths of single spacing.
  int line = 0;
  bool lineMultiple = false;
  std::optional<int> list;  // a paragraph of a list (\ls), at its level (\ilvl)
  int level = 0;
  bool olderList = false;   // numbered the older way (\pn)
  std::optional<int> outline;  // a heading's outline level (\outlinelevel), 0 for the top
  bool operator==(const ParagraphProps&) const = default;
};

struct GroupState {
  Dest dest = Dest::Text;
  int font = -1;
  int halfPoints = -1;
  bool bold = false, italic = false, underline = false, strike = false;
  int colour = 0, background = 0;
  int uc = 1;
  bool inObject = false;     // inside an embedded object: its picture stands for it
  bool opensObject = false;  // this group is the object's own
  bool inShape = false;      // inside a drawn shape or text box
  bool opensShape = false;   // this group is the shape's own
  bool opensField = false;   // this group is a field's own
  bool hidden = false;       // hidden text (\v)
  bool opensListText = false;  // this group is a list item's number written as text (\listtext, \pntext)
  bool inListText = false;     // inside such a group
  ParagraphProps para;
};

// Character properties: \plain \f \fs \cf \cb \chcbpat \highlight \b \i \ul \ulnone \strike \v.
bool isCharacterWord(const QByteArray& w);
// Paragraph properties: \pard \ql \qc \qr \qj \li \lin \ri \rin \fi \sb \sa \sl \slmult \ls \ilvl
// \outlinelevel.
bool isParagraphWord(const QByteArray& w);
// Applies the paragraph property `w` to `g`; indents and spacing are held to kMaxIndentTwips and
// kMaxSpacingTwips, line spacing to kMaxLineTwips (kMaxLineMultiple lines).
void applyParagraphWord(ParagraphProps& g, const QByteArray& w, std::optional<int> p);
// The line spacing of `g` as the text box applies it, in pixels or percent.
LineSpacing lineSpacingOf(const ParagraphProps& g);
// The page words of a file: the document's (\paperw \paperh \margl \margr \margt \margb
// \landscape) and a section's (\pgwsxn \pghsxn \marglsxn \margrsxn \margtsxn \margbsxn
// \lndscpsxn, from the document's again at \sectd), and the page of each section they make.
class PageReader {
public:
  // Whether `w` is a page word (or \sectd); it is taken in.
  bool word(const QByteArray& w, std::optional<int> p);
  // A section ends (\sect).
  void sectionEnd();
  // At the file's end: the page of its first section; none when the file gives no page, or (with
  // `lost` set) when a section's page differs from the first's or no word processor makes such a page.
  std::optional<RtfPage> finish(bool& lost);
  // Whether a section sets its text in more than one column, which the document cannot.
  bool columns() const { return columns_; }

private:
  bool columns_ = false;
  RtfPage current() const;
  RtfPage document_;
  std::optional<int> section_[6];
  std::optional<bool> sectionLandscape_;
  bool given_ = false;
  std::optional<RtfPage> first_;
  bool differ_ = false;
};
// `page` as the document's page words.
QByteArray pageWords(const RtfPage& page);
// Applies the character property `w` (with its parameter `p`) to `g`.  Type sizes are held to what a
// page can show.
void applyCharacterWord(GroupState& g, const QByteArray& w, std::optional<int> p);

}  // namespace kv::rtfdetail
