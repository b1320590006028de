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
// The text form of `img` as a PBM (`kind` 1: black where darker than half), PGM (2: grey) or PPM (3)
// file, each value followed by a space, each row by a line feed; QImageWriter writes only the binary
// forms.
QByteArray netpbmTextOf(const QImage& img, int kind);
// The BMP file of `img` in 256 colours, run-length coded (BI_RLE8).
QByteArray rleBmpOf(const QImage& img);

// How a JPEG's coefficients are coded and in how many scans.
enum class JpegScans {
  Baseline,     // one scan
  Progressive,  // the scans an encoder writes by default (ten for a colour photo)
  Refined,      // every coefficient's bits one scan at a time: 44 scans for a colour photo
};
// The JPEG file of `img` at `quality`, in `scans`, arithmetic-coded where asked (SOF9/SOF10), as the
// JPEG library writes it.
QByteArray jpegOf(const QImage& img, JpegScans scans, bool arithmetic, int quality = 90);
// The PNG file `png` with `chunks` compressed text chunks (zTXt, and iTXt every other one) before its
// data, each the deflated form of `textBytes` bytes of text.
QByteArray pngWithTextChunks(const QByteArray& png, int chunks, qsizetype textBytes);
// A PNG chunk of `type` holding `data`, its checksum right unless `damaged`.
QByteArray pngChunk(const char* type, const QByteArray& data, bool damaged = false);
// The PNG file `png` with `chunk` (a whole chunk: length, type, data and checksum) put `times` over
// right after its header.
QByteArray pngWithChunkAfterHeader(const QByteArray& png, const QByteArray& chunk, int times);
// The PNG file `png` with its picture data cut into chunks of one byte each.
QByteArray pngInOneByteChunks(const QByteArray& png);

struct PictureKind {
  const char* what;
  QByteArray bytes;
};
// Baseline and progressive JPEG photos, PNG of 8 and 16 bits a channel, interlaced PNG, palette and
// one-bit PNG, GIF, BMP without and with run-length coding, an icon holding a PNG, and the kinds whose
// decoding costs more than their pixels: arithmetic-coded JPEG, JPEG in many scans, PNG in one-byte
// chunks or with text chunks, a GIF whose code stream stands for far more pixels than its frame, and
// the text forms of PBM, PGM and PPM.
// Each of a few million pixels, so that its decoding is measured in tens of milliseconds; with
// `large`, also pictures whose decoding takes a second or more (what memory costs when a picture no
// longer fits the processor's caches).
std::vector<PictureKind> pictureKinds(bool large = false);

}  // namespace kv::test
