// How tall a document read from a file will be on screen, before the text box lays it out.
#include "platform/rtfinternal.h"

#include <algorithm>

namespace kv::rtfdetail {

namespace {
// Line spacing of the fonts a document uses, as a multiple of the type size: Chinese fonts take up
// to about 1.45.
constexpr double kLineSpacing = 1.5;
}  // namespace

double fontPixels(const QFont& font) {
  if (font.pointSizeF() > 0) return font.pointSizeF() * 96 / 72;
  return font.pixelSize() > 0 ? font.pixelSize() : 16.0;
}

void HeightEstimate::text(QStringView s, double pixels) {
  // Every character is taken as wide as its type: Chinese characters are, and so are the signs and
  // shapes (■, ①, →) that Chinese fonts draw full width, and the capitals of many Latin fonts nearly.
  // Counted narrower, a file of them laid out half again as tall as estimated.
  const double wide = pixels, tall = pixels * kLineSpacing;
  for (QChar c : s) {
    if (c == QChar::LineSeparator) {
      lineHeight_ = std::max(lineHeight_, tall);
      endLine();
    } else {
      place(wide, tall);
    }
  }
}

void HeightEstimate::picture(QSizeF shown) { place(shown.width(), shown.height()); }

void HeightEstimate::paragraph(double pixels) {
  lineHeight_ = std::max(lineHeight_, pixels * kLineSpacing);
  endLine();
}

void HeightEstimate::place(double width, double height) {
  if (lineWidth_ > 0 && lineWidth_ + width > kLayoutWidth) endLine();
  lineWidth_ += width;
  lineHeight_ = std::max(lineHeight_, height);
}

void HeightEstimate::endLine() {
  height_ += lineHeight_;
  lineWidth_ = lineHeight_ = 0;
}

}  // namespace kv::rtfdetail
