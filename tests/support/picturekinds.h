#pragma once
// One picture of every kind the documents decode, made at run time: what the table of decoding costs
// (the test that holds each count to at least its cost, and `make bench`, which prints both) goes over.
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

class QTextDocument;

namespace kv::test {

// A picture that compresses as a photo does: gradients with noise drawn from `seed`.
QImage photoImage(QSize size, unsigned seed);
// The pictures a document shows: the fragments that stand for one.
int pictureCount(const QTextDocument& doc);
// `img` as a file in `format` ("JPEG", "PNG", "BMP"), progressive where asked, at `quality` (-1: the
// writer's own).
QByteArray encodedAs(const QImage& img, const char* format, bool progressive = false, int quality = -1);

// The PNG file of `img` interlaced (Adam7), eight bits a channel, as QImageWriter cannot write it.
QByteArray interlacedPngOf(const QImage& img);
// The GIF file of `img` in its 256 colours, each run of literal codes cut short before the table
// would widen them: what any GIF decoder goes over pixel by pixel.
QByteArray gifOf(const QImage& img);
// The BMP file of `img` in 256 colours, run-length coded (BI_RLE8).
QByteArray rleBmpOf(const QImage& img);

struct PictureKind {
  const char* what;
  QByteArray bytes;
};
// Baseline and progressive JPEG photos, PNG of 8 and 16 bits a channel, interlaced PNG, palette and
// one-bit PNG, GIF, BMP without and with run-length coding, an icon holding a PNG: each of a few
// million pixels, so that its decoding is measured in tens of milliseconds.
std::vector<PictureKind> pictureKinds();

}  // namespace kv::test
