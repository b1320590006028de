// How tall a document read from a file will be on screen, before the text box lays it out.
#include "platform/rtfinternal.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <ctime>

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
    } else if (c == u'\t') {
      // The box moves on to the next tab stop; counted as a whole stop, which errs on the tall side.
      place(std::max(kTabStopPixels, wide), tall);
    } else {
      place(wide, tall);
    }
  }
}

void HeightEstimate::picture(QSizeF shown) { place(shown.width(), shown.height()); }

void HeightEstimate::paragraph(double pixels) {
  lineHeight_ = std::max(lineHeight_, pixels * kLineSpacing);
  endLine();
  height_ += spacing_;
}

void HeightEstimate::place(double width, double height) {
  if (lineWidth_ > 0 && lineWidth_ + width > kLayoutWidth - indent_) endLine();
  lineWidth_ += width;
  lineHeight_ = std::max(lineHeight_, height);
}

void HeightEstimate::endLine() {
  height_ += lines_.applied(lineHeight_);
  lineWidth_ = lineHeight_ = 0;
}

}  // namespace kv::rtfdetail

namespace kv {

namespace {

// Processor time of the calling thread, in milliseconds.
long long threadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

}  // namespace

ProcessorBudget::ProcessorBudget(long long milliseconds) : end_(threadMilliseconds() + milliseconds) {}

bool ProcessorBudget::over() const { return threadMilliseconds() > end_; }

std::optional<RtfFault> layoutFault(const QTextDocument& doc, double width, const ProcessorBudget& budget) {
  // An empty paragraph's line takes its height from the paragraph's own type only once the document
  // has its layout.
  (void)doc.documentLayout();
  const QTextOption option = doc.defaultTextOption();
  const double total = std::max(1, doc.characterCount());
  double height = 0, done = 0;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const QTextBlockFormat f = block.blockFormat();
    const double lineWidth = std::max(1.0, width - f.leftMargin() - f.rightMargin());
    const rtfdetail::LineSpacing spacing = rtfdetail::lineSpacingOf(f);
    height += f.topMargin() + f.bottomMargin();
    // The block's own layout, as the box lays it out, a line at a time so that the clock is read
    // between lines; it is cleared again for the box to lay out at its own width.
    QTextLayout* layout = block.layout();
    layout->setTextOption(option);
    layout->beginLayout();
    bool first = true;
    bool over = false;
    for (QTextLine line = layout->createLine(); line.isValid() && !over; line = layout->createLine()) {
      line.setLineWidth(first ? std::max(1.0, lineWidth - f.textIndent()) : lineWidth);
      first = false;
      height += spacing.applied(line.height());
      over = height > kMaxLaidOutHeight || budget.over();
    }
    layout->endLayout();
    layout->clearLayout();
    if (height > kMaxLaidOutHeight) return RtfFault::TooTall;
    if (over) {
      // Out of time: the paragraphs laid out so far stand for the rest, character for character.  A
      // single paragraph that takes this long would hold the window as long: it is refused.
      if (done == 0) return RtfFault::SlowLayout;
      return height / done * total > kMaxLaidOutHeight ? std::optional(RtfFault::TooTall) : std::nullopt;
    }
    done += block.length();
  }
  return std::nullopt;
}

std::expected<RtfLosses, RtfFault> judgeRtf(const QByteArray& data, QTextDocument& into, bool layOut,
                                            RtfPictures pictures) {
  // The reading's time counts against the same bound as the layout's: together they are what the
  // window waits for.
  const ProcessorBudget budget;
  auto read = readRtf(data, into, pictures, &budget);
  if (read && layOut) {
    if (const auto fault = layoutFault(into, kLayoutWidth, budget)) {
      into.clear();
      return std::unexpected(*fault);
    }
  }
  return read;
}

}  // namespace kv
