#pragma once
// Hostile document fixtures shared by the platform and frame tests: a few hundred bytes each.
#include <QByteArray>
#include <QImage>
#include <QColor>
#include <QSize>

#include <vector>

namespace kv::test {

// The start of a JPEG as a hostile file has it: SOI, a frame header of `width` × `height` with
// `components` components (SOF2, progressive, unless `progressive` is false: SOF0), one Huffman
// table and `scans` scan headers, each followed by a few bytes of scan data.  Each scan holds
// `scanComponents` of the components (all when 0).  With the defaults (16000 × 16000 CMYK,
// progressive, one scan) it is 171 bytes.
QByteArray jpegStart(int width = 16000, int height = 16000, int components = 4, bool progressive = true,
                     int scans = 1, int scanComponents = 0);

// An RTF file holding `jpeg` as a \jpegblip picture in hex; with the default JPEG it is 446 bytes.
QByteArray rtfWithJpeg(const QByteArray& jpeg);
// A letter "a", then `pictures` as \pict groups of the kind `kind` names ("\\pngblip", "\\jpegblip";
// "" for none) each shown at `goal` (in twips), then "b": where its pictures stood is told by the
// text around them.
QByteArray rtfBetweenAAndB(const char* kind, const std::vector<QByteArray>& pictures, QSize goal);

}  // namespace kv::test

namespace kv::test {

// A GIF whose logical screen is `screen` while its one frame, all of colour 0, covers `frame`
// (width and height up to 65,535): the decoder goes over every pixel of the frame, whatever the
// screen says.  A 65,535² frame is about 1.6 MB of picture data.  With `coded`, its code stream
// stands for that many pixels, however few the frame holds (the decoder goes over each of them):
// 4 billion take 1.5 MB.
QByteArray gifWithFrame(QSize screen, QSize frame, long long coded = 0);

// An icon file whose directory says 16 × 16 while its one image is `png`.
QByteArray icoAround(const QByteArray& png);

// A file of `size` bytes that takes no room on the disk: `head`, a hole (zeros the file holds without
// storing them) and `tail`.  It is made in the temporary folder and unlinked at once, so nothing is
// left behind however the test ends; `ok` is false where the folder's file system refused it.
class SparseFile {
public:
  SparseFile(const QByteArray& head, qsizetype size, const QByteArray& tail);
  ~SparseFile();
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;
  bool ok() const { return map_ != nullptr; }
  int fd() const { return fd_; }
  // The whole file, mapped for reading.
  const QByteArray& bytes() const { return bytes_; }

private:
  int fd_ = -1;
  void* map_ = nullptr;
  qsizetype size_ = 0;
  QByteArray bytes_;
};

// A PNG of `size`, all black, one bit a pixel: small on disk whatever its size.
QByteArray blackPng(QSize size);

// The PNG file of `img`.
QByteArray pngOf(const QImage& img);
// A PNG of w × h pixels, all of colour `c`.
QByteArray pngOf(int w, int h, QColor c = Qt::green);

// A JPEG of `size` that compresses as a photo does (a 3000 × 2000 one is about 1.3 MB): gradients
// with noise drawn from `seed`.  With `turned`, its header says to show it turned a quarter right.
// `quality` as the JPEG writer takes it (-1: its default); a phone's photos are written at about 95.
QByteArray photoJpeg(QSize size, unsigned seed, bool turned = false, int quality = -1);

}  // namespace kv::test
