// How tall a document read from a file will be on screen, before the text box lays it out.
#include "document/rtfinternal.h"
#include "document/layoutwork.h"

#include "core/processortime.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace kv::rtfdetail {

namespace {
// Line spacing of the fonts a document uses, as a multiple of the type size: Chinese fonts take up
// to about 1.45.
constexpr double kLineSpacing = 1.5;

// A mark that goes on the character before it (an accent, a vowel sign): one rule for the cluster
// bound, which joins it to that character, and for the layout's work, which counts it dearer.
bool isMark(QChar c) {
  const QChar::Category k = c.category();
  return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing;
}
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

void RunLengths::add(QStringView s) {
  for (QChar ch : s) {
    const char16_t c = ch.unicode();
    // The characters the line breaker hands to its Thai dictionary; any other ends the run.
    if (c >= 0x0E01 && c <= 0x0E5B) {
      if (++thaiRun_ > kMaxThaiRun) thaiTooLong_ = true;
    } else {
      thaiRun_ = 0;
    }
    // A character that goes with the one before into one cluster (a letter with its accents, a
    // Hangul syllable of conjoining jamo, characters joined by a zero-width joiner).
    const bool leadingJamo = (c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97F);
    bool joins = false;
    if (c >= 0x300) {
      if (afterJoiner_ || ch.isLowSurrogate() || c == 0x200C || c == 0x200D) {
        joins = true;
      } else if (leadingJamo) {
        joins = afterLeadingJamo_;
      } else if ((c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF)) {
        joins = true;
      } else {
        joins = isMark(ch);
      }
    }
    clusterRun_ = joins ? clusterRun_ + 1 : 1;
    if (clusterRun_ > kMaxClusterChars) clusterTooLong_ = true;
    afterJoiner_ = c == 0x200D;
    afterLeadingJamo_ = leadingJamo;
  }
}

void HeightEstimate::endLine() {
  height_ += lines_.applied(lineHeight_);
  lineWidth_ = lineHeight_ = 0;
}

}  // namespace kv::rtfdetail

namespace kv {

namespace {

// The weight of one character, by what is done with it; `marks` counts the marks stacked so far on
// the letter before (a cluster's marks past the first few each cost more than the one before).
double characterWork(char16_t c, const LayoutWeights& w, int& marks) {
  // The scripts whose lines are broken by looking words up in a dictionary (Thai, Lao, Khmer,
  // Myanmar), their own vowel signs included.
  if ((c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1780 && c <= 0x17FF) || (c >= 0x1000 && c <= 0x109F)) {
    marks = 0;
    return w.dictionary;
  }
  if (c >= 0x300 && (rtfdetail::isMark(QChar(c)) || c == 0x200C || c == 0x200D))
    return ++marks > kMarksOnALetter ? w.longClusterMark : w.mark;
  marks = 0;
  return w.character;
}

// Hebrew, Arabic, Syriac, Thaana, NKo and the presentation forms of Hebrew and Arabic: the text the
// layout orders right to left.
bool rightToLeft(char16_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

ProcessorBudget::ProcessorBudget(long long milliseconds)
    : milliseconds_(milliseconds), end_(now() + milliseconds * 1000000) {}

bool ProcessorBudget::over() const { return now() > end_; }

long long ProcessorBudget::now() { return processorNanoseconds(CLOCK_THREAD_CPUTIME_ID); }

void ProcessorBudget::leaveOut(long long since) { end_ += now() - since; }

void ProcessorBudget::chargeInstead(long long since, double microseconds) {
  leaveOut(since);
  end_ -= static_cast<long long>(microseconds * 1000);
}

double layoutWork(const QTextDocument& doc, const LayoutWeights& w) {
  double work = 0;
  // A typeface (family, size, weight, slant) is looked up among the system's fonts once; formats
  // differing in colour alone share it.
  std::unordered_set<int> formatsSeen;
  std::set<std::tuple<QStringList, double, int, bool>> typefaces;
  const QFont base = doc.defaultFont();
  Qt::Alignment before = Qt::AlignLeft;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    work += w.paragraph;
    const Qt::Alignment aligned = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (block != doc.begin() && aligned != before) work += w.alignment;
    before = aligned;
    double runs = 0;
    bool rtl = false;
    int marks = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      work += w.run;
      ++runs;
      if (formatsSeen.insert(fragment.charFormatIndex()).second) {
        const QFont font = f.font().resolve(base);
        if (typefaces.emplace(font.families(), font.pointSizeF(), font.weight(), font.italic()).second)
          work += w.typeface;
      }
      if (f.isImageFormat()) {
        work += w.picture;
        continue;
      }
      for (QChar c : fragment.text()) {
        work += characterWork(c.unicode(), w, marks);
        rtl = rtl || rightToLeft(c.unicode());
      }
    }
    if (rtl) work += w.rightToLeft;
    work += w.runPair * runs * runs;
  }
  return work;
}

double layoutWork(const QTextDocument& doc) { return layoutWork(doc, kLayoutWeights); }

std::optional<RtfFault> layoutFault(const QTextDocument& doc, double width, const ProcessorBudget& budget) {
  // An empty paragraph's line takes its height from the paragraph's own type only once the document
  // has its layout.
  (void)doc.documentLayout();
  const QTextOption option = doc.defaultTextOption();
  double height = 0;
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
    // Out of time: what the check could not finish, the box could not either.  The paragraphs done
    // so far say nothing certain of the rest (a cheap first paragraph before costly ones), so the
    // document is refused rather than accepted on a guess.
    if (over) return RtfFault::OutOfTime;
  }
  return std::nullopt;
}

std::optional<RtfFault> workFault(const QTextDocument& doc) {
  if (layoutWork(doc) > kMaxLayoutWork) return RtfFault::SlowLayout;
  return std::nullopt;
}

double estimatedHeight(const QTextDocument& doc) {
  rtfdetail::HeightEstimate estimate;
  const QFont base = doc.defaultFont();
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const QTextBlockFormat f = block.blockFormat();
    estimate.setParagraph(f.leftMargin() + f.rightMargin() + std::max(0.0, f.textIndent()),
                          f.topMargin() + f.bottomMargin(), rtfdetail::lineSpacingOf(f));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat cf = fragment.charFormat();
      if (cf.isImageFormat()) {
        const QTextImageFormat image = cf.toImageFormat();
        // Each picture character of the fragment is one picture.
        for (int i = 0; i < fragment.length(); ++i) estimate.picture(QSizeF(image.width(), image.height()));
      } else {
        estimate.text(fragment.text(), rtfdetail::fontPixels(cf.font().resolve(base)));
      }
    }
    estimate.paragraph(rtfdetail::fontPixels(block.charFormat().font().resolve(base)));
  }
  return estimate.height();
}

long long documentCharacters(const QTextDocument& doc) {
  long long chars = 0;
  // A list numbers its items in the order they stand in the document.
  std::unordered_map<const QTextList*, int> items;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    chars += block.length() - 1;  // its text and pictures, without its mark
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid() && fragment.charFormat().isImageFormat()) chars -= fragment.length();
    }
    if (const QTextList* list = block.textList())
      chars += rtfdetail::listItemText(list->format(), ++items[list]).size() + 1;
  }
  return chars;
}

std::optional<RtfFault> documentFault(const QTextDocument& doc) {
  // The bounds an edit can pass at once, in the order a reader of the saved file would meet them,
  // each counted as the reader counts it.
  if (documentCharacters(doc) > kMaxDocumentChars) return RtfFault::TooMuchText;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    // A paragraph's characters and pictures, without its mark.
    if (block.length() - 1 > kMaxParagraphChars) return RtfFault::LongParagraph;
    rtfdetail::RunLengths runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      if (fragment.charFormat().isImageFormat())
        runs.end();
      else
        runs.add(fragment.text());
    }
    if (runs.thaiTooLong()) return RtfFault::LongThaiRun;
    if (runs.clusterTooLong()) return RtfFault::LongCluster;
  }
  // Judged on the estimate, as the reader judges a file: what passes it would not open again once
  // saved.  Nothing is laid out to be sure: one long paragraph in a large type (20,000 characters at
  // 400 points, one a line) takes the layout minutes.
  if (estimatedHeight(doc) > kMaxLaidOutHeight) return RtfFault::TooTall;
  return workFault(doc);
}

std::expected<RtfLosses, RtfFault> judgeRtf(const QByteArray& data, QTextDocument& into, bool layOut,
                                            RtfPictures pictures, const PassedBytes& passed, const HoleAfter& holes,
                                            const PictureProgress& progress, const RunPut& put) {
  // Counts decide, the same on a busy machine as on an idle one: the pictures' decoding and bytes as
  // the reading counts them, the stretches it passes over by their length, the work of the layout as
  // counted from the document.  The clocks only stop work no count covers (the reading's control
  // words and text), or stand well above what the count admits (the check's layout, within
  // kMaxLayoutWork, has a budget of its own).
  ProcessorBudget reading;
  auto read = readRtf(data, into, pictures, &reading, passed, holes, progress, put);
  if (!read) return read;
  std::optional<RtfFault> fault = workFault(into);
  if (!fault && layOut) fault = layoutFault(into, kLayoutWidth, ProcessorBudget());
  if (fault) {
    into.clear();
    return std::unexpected(*fault);
  }
  return read;
}

}  // namespace kv
