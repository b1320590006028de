#pragma once
// Encoding a picture already held as pixels: the worker encodes a whole picture it decoded, the
// window a picture it keeps as shown.  No decoder: the window may use it.
#include <QByteArray>
#include <QImage>

namespace kv::pictures {

// `image` encoded as a file in `format` ("PNG", "JPEG"): a JPEG at quality 90, no difference to see on
// a page and a third of the size of the best quality.
QByteArray encodedPicture(const QImage& image, const char* format);

}  // namespace kv::pictures
