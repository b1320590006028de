#pragma once
// What the parts of the RTF reader share: the decoding of text bytes in a code page and of
// pictures within the file's totals.  Not for use outside the codec.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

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

// What the pictures of one file have cost so far; `over` once past a total, and the file is then
// refused.
struct PictureTotals {
  long long sourcePixels = 0;
  long long bytes = 0;
  bool over = false;
};

// Decodes no more pixels than the picture is shown with and counts them in `totals`; a null
// image when it cannot be read or passes the totals.  `format` null lets the reader guess.
QImage decodePicture(const QByteArray& bytes, const char* format, const PictureGoal& goal, PictureTotals& totals);

// A device-independent bitmap (\dibitmap) as a BMP file.
QByteArray bmpFromDib(const QByteArray& dib);

}  // namespace kv::rtfdetail
