// What a pasted page's reading does around Qt's parse: the part of the page the parser reads, and the
// pictures and the page's own characters put back where their marks stand once it has.
#include "page/pagemarks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>
#include <iterator>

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

void placeMarkedImages(QTextDocument& doc, const std::vector<MarkedImage>& images,
                       const std::function<QString(const MarkedImage&)>& nameOf) {
  // Each place as it stands in the document: a picture's mark, or an escape to take out, with the
  // format of the text it stands in.
  struct Place {
    int from, to;
    std::size_t image;  // images.size(): an escape
    QTextCharFormat format;
  };
  std::vector<Place> places;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() == kMarkEscape || c.unicode() == kMarkStart; }))
      continue;
    // The block's runs, where they start, so that a place's format is looked up without a cursor.
    std::vector<std::pair<int, QTextCharFormat>> runs;
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (const QTextFragment f = it.fragment(); f.isValid()) runs.emplace_back(f.position() - b.position(), f.charFormat());
    const auto formatAt = [&runs](qsizetype i) {
      auto run = std::upper_bound(runs.begin(), runs.end(), i, [](qsizetype at, const auto& r) { return at < r.first; });
      return run == runs.begin() ? QTextCharFormat() : std::prev(run)->second;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      if (c == kMarkEscape) {
        places.push_back({b.position() + static_cast<int>(i), b.position() + static_cast<int>(i + 1), images.size(), {}});
        ++i;
        continue;
      }
      if (c != kMarkStart) continue;
      qsizetype k = i + 1;
      std::size_t n = 0;
      while (k < text.size() && text[k].unicode() >= kMarkDigits && text[k].unicode() < kMarkDigits + 16 && n < images.size())
        n = n * 16 + (text[k++].unicode() - kMarkDigits);
      if (k >= text.size() || text[k] != QChar(kMarkEnd) || n >= images.size()) continue;
      // The format of the mark's start, as a cursor just past it reads it.
      places.push_back({b.position() + static_cast<int>(i), b.position() + static_cast<int>(k + 1), n, formatAt(i)});
      i = k;
    }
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
      if (p.image == images.size()) continue;
      const MarkedImage& image = images[p.image];
      const QString name = nameOf ? nameOf(image) : image.src;
      if (nameOf && name.isEmpty()) continue;
      QTextImageFormat f;
      f.merge(p.format);
      // As a cursor reads a format: no object the text belongs to.
      f.clearProperty(QTextFormat::ObjectIndex);
      f.setName(name);
      if (image.width > 0) f.setWidth(image.width);
      if (image.height > 0) f.setHeight(image.height);
      c.insertText(QString(QChar::ObjectReplacementCharacter), f);
    }
    last = first;
  }
  c.endEditBlock();
}

}  // namespace kv
