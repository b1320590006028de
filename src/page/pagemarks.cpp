// What a pasted page's reading does around Qt's parse: the part of the page the parser reads, and the
// pictures and the page's own characters put back where their marks stand once it has.
#include "page/pagemarks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>
#include <iterator>
#include <optional>

namespace kv {

using namespace pagemarks;

QString fragmentAsParsed(const QString& html, std::vector<qsizetype>* dataAt) {
  const qsizetype start = html.indexOf(QStringLiteral("<!--StartFragment-->"));
  if (start < 0) return html;
  const QString header = QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />");
  const qsizetype end = html.indexOf(QStringLiteral("<!--EndFragment-->"));
  const qsizetype to = start < end ? end : html.size();
  const qsizetype lead = html.contains(header) ? header.size() : 0;
  if (dataAt) {
    std::vector<qsizetype> moved;
    for (const qsizetype at : *dataAt)
      if (at >= start && at < to) moved.push_back(at - start + lead);
    *dataAt = std::move(moved);
  }
  return (lead > 0 ? header : QString()) + html.sliced(start, to - start);
}

namespace {

// A place in a text where a mark stands: a picture's mark, from `from` to `to`, or an escape to take
// out (`image` none), the page's own character after it kept.
struct MarkPlace {
  qsizetype from, to;
  std::optional<std::size_t> image;
};

// The marks of `text` in order, those of pictures of `count` only: a mark cut short or past the
// pictures stays as text.
template <typename Found>
void forEachMark(QStringView text, std::size_t count, Found&& found) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == kMarkEscape) {
      found(MarkPlace{i, i + 1, std::nullopt});
      ++i;
      continue;
    }
    if (c != kMarkStart) continue;
    qsizetype k = i + 1;
    std::size_t n = 0;
    while (k < text.size() && text[k].unicode() >= kMarkDigits && text[k].unicode() < kMarkDigits + 16 && n < count)
      n = n * 16 + (text[k++].unicode() - kMarkDigits);
    if (k >= text.size() || text[k] != QChar(kMarkEnd) || n >= count) continue;
    found(MarkPlace{i, k + 1, n});
    i = k;
  }
}

bool holdsMark(QStringView text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() == kMarkEscape || c.unicode() == kMarkStart; });
}

// The format a picture takes where its mark stands in text of `format`: the text's, as a cursor reads
// it (no object the text belongs to), with a picture's name and size to be set in place.  Made once
// for a run of text: a property a format lacks grows its list when set, a copy of it each picture.
QTextImageFormat pictureFormatIn(const QTextCharFormat& format) {
  QTextImageFormat f;
  f.merge(format);
  f.clearProperty(QTextFormat::ObjectIndex);
  f.setName(QString());
  f.setWidth(0);
  f.setHeight(0);
  return f;
}

// The format of the picture of `image` named `name` in text whose pictures take `base`.
QTextImageFormat markedFormat(const QTextImageFormat& base, const MarkedImage& image, const QString& name) {
  QTextImageFormat f = base;
  f.setName(name);
  if (image.width > 0) f.setWidth(image.width);
  else f.clearProperty(QTextFormat::ImageWidth);
  if (image.height > 0) f.setHeight(image.height);
  else f.clearProperty(QTextFormat::ImageHeight);
  return f;
}

}  // namespace

void putMarkedRun(QTextCursor& at, const QString& run, const QTextCharFormat& format, const std::vector<MarkedImage>& images,
                  const std::function<QString(const MarkedImage&)>& nameOf) {
  if (!holdsMark(run)) {
    at.insertText(run, format);
    return;
  }
  std::optional<QTextImageFormat> base;
  qsizetype done = 0;
  const auto textUpTo = [&](qsizetype to) {
    if (to > done) at.insertText(run.sliced(done, to - done), format);
  };
  forEachMark(run, images.size(), [&](const MarkPlace& place) {
    textUpTo(place.from);
    done = place.to;
    if (!place.image) return;
    const MarkedImage& image = images[*place.image];
    const QString name = nameOf ? nameOf(image) : image.src;
    if (nameOf && name.isEmpty()) return;
    if (!base) base = pictureFormatIn(format);
    at.insertText(QString(QChar::ObjectReplacementCharacter), markedFormat(*base, image, name));
  });
  textUpTo(run.size());
}

void placeMarkedImages(QTextDocument& doc, const std::vector<MarkedImage>& images,
                       const std::function<QString(const MarkedImage&)>& nameOf) {
  // Each place as it stands in the document, with the format of the text it stands in.
  struct Place {
    int from, to;
    std::optional<std::size_t> image;
    QTextCharFormat format;
  };
  std::vector<Place> places;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    if (!holdsMark(text)) continue;
    // The block's runs, where they start, so that a place's format is looked up without a cursor.
    std::vector<std::pair<int, QTextCharFormat>> runs;
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (const QTextFragment f = it.fragment(); f.isValid()) runs.emplace_back(f.position() - b.position(), f.charFormat());
    const auto formatAt = [&runs](qsizetype i) {
      auto run = std::upper_bound(runs.begin(), runs.end(), i, [](qsizetype at, const auto& r) { return at < r.first; });
      return run == runs.begin() ? QTextCharFormat() : std::prev(run)->second;
    };
    forEachMark(text, images.size(), [&](const MarkPlace& place) {
      // The format of the mark's start, as a cursor just past it reads it.
      places.push_back({b.position() + static_cast<int>(place.from), b.position() + static_cast<int>(place.to), place.image,
                        place.image ? formatAt(place.from) : QTextCharFormat()});
    });
  }
  // Marks standing side by side (a page's pictures in a row) are taken out together, and their
  // pictures put in one after another: one removal a row, not one a picture.
  QTextCursor c(&doc);
  c.beginEditBlock();
  for (std::size_t last = places.size(); last > 0;) {
    std::size_t first = last - 1;
    while (first > 0 && places[first - 1].to == places[first].from) --first;
    c.setPosition(places[first].from);
    c.setPosition(places[last - 1].to, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    for (std::size_t k = first; k < last; ++k) {
      const Place& p = places[k];
      if (!p.image) continue;
      const MarkedImage& image = images[*p.image];
      const QString name = nameOf ? nameOf(image) : image.src;
      if (nameOf && name.isEmpty()) continue;
      c.insertText(QString(QChar::ObjectReplacementCharacter), markedFormat(pictureFormatIn(p.format), image, name));
    }
    last = first;
  }
  c.endEditBlock();
}

}  // namespace kv
