#pragma once
// What the parts of the RTF reader share: the decoding of text bytes in a code page and of
// pictures within the file's totals.  Not for use outside the codec.
#include "platform/rtf.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kv::rtfdetail {

// Decodes bytes of a Windows code page; GBK for 936, Windows-1252 otherwise.
QString decodeCodePage(const QByteArray& bytes, int codePage);

// The size a picture group asks for: \picwgoal and \pichgoal in twips, \picscalex and \picscaley in
// percent.
struct PictureGoal {
  int width = 0, height = 0;
  int scaleX = 100, scaleY = 100;
};

// The size a picture is shown at, in pixels: its goal size times its scale when the file gives
// one, else its own size; never more than a page can hold, the proportions kept.
QSizeF shownPictureSize(QSize natural, const PictureGoal& goal);

// Decodes no more pixels than the picture is shown with and counts them in `totals`; a null
// image when it cannot be read or passes the totals.  `format` null lets the reader guess.
QImage decodePicture(const QByteArray& bytes, const char* format, const PictureGoal& goal, PictureTotals& totals);

// What a JPEG's headers tell before it is decoded.
struct JpegFrame {
  int width = 0, height = 0, components = 0;
  bool progressive = false;
  int scans = 0;  // counted up to one past kMaxJpegScans
  bool interleaved = true;  // the first scan holds every component of the frame
};
// The frame of a JPEG file; none when `bytes` are not JPEG or hold no frame header.
std::optional<JpegFrame> jpegFrame(const QByteArray& bytes);

// The height a document will take once laid out, estimated as it is read: lines of text wrapped at
// kLayoutWidth, each as tall as its largest type with room for Chinese fonts' line spacing, and
// pictures at their shown size.  It errs on the tall side.
class HeightEstimate {
public:
  // Text in type of `pixels` size; a line separator ends a line.
  void text(QStringView s, double pixels);
  void picture(QSizeF shown);
  // A paragraph mark: ends the paragraph's last line, an empty paragraph as tall as its type.
  void paragraph(double pixels);
  double height() const { return height_; }

private:
  void place(double width, double height);
  void endLine();
  double height_ = 0, lineWidth_ = 0, lineHeight_ = 0;
};

// The size of `font` in pixels on screen.
double fontPixels(const QFont& font);

// A device-independent bitmap (\dibitmap) as a BMP file.
QByteArray bmpFromDib(const QByteArray& dib);

// The picture of a \pict group whose kind (pngblip, jpegblip, dibitmap, ...) is `kind`, decoded as
// decodePicture does; a null image for the kinds no reader here can show (metafiles, Macintosh).
QImage decodePictureOfKind(const QByteArray& kind, const QByteArray& bytes, const PictureGoal& goal,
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

}  // namespace kv::rtfdetail
