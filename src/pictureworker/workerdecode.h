#pragma once
// What a worker does with one picture: the image reader's work, in the worker's own process.
#include "pictures/picturetypes.h"

#include <QImage>
#include <QSize>

namespace kv::pictures {

// `img` scaled down to `target`, smoothly.  Smooth scaling first turns a picture of fewer than 32
// bits a pixel (one bit, a palette, grey) into 32 bits whole, and scales one of 64 (a 16-bit PNG) at
// four times the cost, which for a large picture takes seconds: such a picture is first thinned, in
// its own format, to twice the target.
QImage shrunk(const QImage& img, QSize target);

// The picture of `request` decoded in its format and no other, turned, scaled and shrunk as asked,
// with the whole picture encoded where asked; NotAPicture when its decoder cannot read it.  Memory
// that runs out throws std::bad_alloc or makes the decoder fail: the worker tells the two apart.
DecodeResult decodeRequest(const DecodeRequest& request);

}  // namespace kv::pictures
