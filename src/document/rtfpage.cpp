// The page a file was laid out for: read from the document's and the sections' page words, kept with
// the document, written back.
#include "document/rtfinternal.h"

#include "core/twips.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {
// Where the page is kept in the root frame's format: the values in the order of RtfPage.
constexpr int kPageProperty = QTextFormat::UserProperty + 0x50A6;
}  // namespace

std::optional<RtfPage> documentPage(const QTextDocument& doc) {
  const QVariant v = doc.rootFrame()->frameFormat().property(kPageProperty);
  if (!v.isValid()) return std::nullopt;
  const QList<int> n = v.value<QList<int>>();
  if (n.size() != 7) return std::nullopt;
  return RtfPage{n[0], n[1], n[2], n[3], n[4], n[5], n[6] != 0};
}

void setDocumentPage(QTextDocument& doc, const RtfPage& page) {
  QTextFrameFormat f = doc.rootFrame()->frameFormat();
  f.setProperty(kPageProperty, QVariant::fromValue(QList<int>{page.width, page.height, page.left, page.right,
                                                              page.top, page.bottom, page.landscape ? 1 : 0}));
  doc.rootFrame()->setFrameFormat(f);
}

namespace rtfdetail {

namespace {

enum Side { Width, Height, Left, Right, Top, Bottom, Sides };

// The word of each value, for the document and for a section.
constexpr const char* kDocumentWords[Sides] = {"paperw", "paperh", "margl", "margr", "margt", "margb"};
constexpr const char* kSectionWords[Sides] = {"pgwsxn", "pghsxn", "marglsxn", "margrsxn", "margtsxn", "margbsxn"};

int& side(RtfPage& p, int s) {
  int* values[Sides] = {&p.width, &p.height, &p.left, &p.right, &p.top, &p.bottom};
  return *values[s];
}

// A page a word processor can make: no side longer than 110 inches (no program's page is), the
// margins inside the page.  A negative top or bottom margin is Word's "exactly this margin".
bool possible(const RtfPage& p) {
  constexpr int kLongest = 110 * kTwipsPerInch;
  auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  return within(p.width, 144, kLongest) && within(p.height, 144, kLongest) && within(p.left, 0, kLongest) &&
         within(p.right, 0, kLongest) && within(p.top, -kLongest, kLongest) && within(p.bottom, -kLongest, kLongest) &&
         p.left + p.right < p.width && std::abs(p.top) + std::abs(p.bottom) < p.height;
}

}  // namespace

bool PageReader::word(const QByteArray& w, std::optional<int> p) {
  if (w == "landscape") {
    document_.landscape = true;
    given_ = true;
    return true;
  }
  if (w == "lndscpsxn") {
    sectionLandscape_ = true;
    given_ = true;
    return true;
  }
  if (w == "cols") {
    if (p.value_or(1) > 1) columns_ = true;
    return true;
  }
  if (w == "sectd") {
    // A section's properties start again from the document's.
    std::fill(std::begin(section_), std::end(section_), std::nullopt);
    sectionLandscape_.reset();
    return true;
  }
  for (int s = 0; s < Sides; ++s) {
    if (w == kDocumentWords[s]) {
      side(document_, s) = p.value_or(0);
      given_ = true;
      return true;
    }
    if (w == kSectionWords[s]) {
      section_[s] = p.value_or(0);
      given_ = true;
      return true;
    }
  }
  return false;
}

RtfPage PageReader::current() const {
  RtfPage page = document_;
  for (int s = 0; s < Sides; ++s)
    if (section_[s]) side(page, s) = *section_[s];
  if (sectionLandscape_) page.landscape = *sectionLandscape_;
  return page;
}

void PageReader::sectionEnd() {
  const RtfPage page = current();
  if (!first_) first_ = page;
  else if (!(*first_ == page)) differ_ = true;
}

std::optional<RtfPage> PageReader::finish(bool& lost) {
  if (!given_) return std::nullopt;
  sectionEnd();
  if (differ_ || !possible(*first_)) {
    lost = true;
    return std::nullopt;
  }
  return first_;
}

QByteArray pageWords(const RtfPage& page) {
  QByteArray out;
  RtfPage p = page;
  for (int s = 0; s < Sides; ++s) out += '\\' + QByteArray(kDocumentWords[s]) + QByteArray::number(side(p, s));
  if (page.landscape) out += "\\landscape";
  return out;
}

}  // namespace rtfdetail
}  // namespace kv
