// A picture file 插入对象 inserts: any bytes must be inserted or refused, never crash or hang.  The
// program's own readers of picture headers (the size every format's file gives, what a GIF's first
// frame and an icon's first image cover before any pixel is decoded) run on every input, whatever
// format the bytes show; the decoding itself runs in a picture worker.
#include "document/rtflimits.h"
#include "document/rtfpicture.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

namespace {

// What the decoder goes over is never less than the picture it gives.
void checkExtent(const QByteArray& bytes, const QByteArray& format) {
  const kv::PictureExtent e = kv::pictureExtent(bytes, format);
  if (e.size.isValid() != e.covered.isValid()) std::abort();
  if (e.size.isValid() && (e.covered.width() < e.size.width() || e.covered.height() < e.size.height())) {
    std::fprintf(stderr, "%s covers less than it gives\n", format.constData());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A leading 'G' or 'I' makes the rest a GIF or an icon file, so that most inputs reach those readers.
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (size > 0 && data[0] == 'G') bytes = "GIF89a" + bytes.mid(1);
  if (size > 0 && data[0] == 'I') bytes = QByteArray("\0\0\1\0\1\0", 6) + bytes.mid(1);
  for (const QByteArray& format : kv::pictureFormats()) checkExtent(bytes, format);
  if (const auto read = kv::readPictureFile(bytes)) {
    // A picture is kept no larger than the page's text area (a pixel of rounding allowed).
    if (read->image.isNull() || read->image.width() > kv::kPageTextWidth + 1 ||
        read->image.height() > kv::kPageTextHeight + 1)
      std::abort();
  }
  return 0;
}
