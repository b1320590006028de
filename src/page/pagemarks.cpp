// What a pasted page's reading does around Qt's parse: the part of the page the parser reads, and the
// pictures and the page's own characters put back where their marks stand once it has.
#include "page/pagemarks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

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
  // Each place as it stands in the document: a picture's mark, or an escape to take out.
  struct Place {
    int from, to;
    std::size_t image;  // images.size(): an escape
  };
  std::vector<Place> places;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      if (c == kMarkEscape) {
        places.push_back({b.position() + static_cast<int>(i), b.position() + static_cast<int>(i + 1), images.size()});
        ++i;
        continue;
      }
      if (c != kMarkStart) continue;
      qsizetype k = i + 1;
      std::size_t n = 0;
      while (k < text.size() && text[k].unicode() >= kMarkDigits && text[k].unicode() < kMarkDigits + 16 && n < images.size())
        n = n * 16 + (text[k++].unicode() - kMarkDigits);
      if (k >= text.size() || text[k] != QChar(kMarkEnd) || n >= images.size()) continue;
      places.push_back({b.position() + static_cast<int>(i), b.position() + static_cast<int>(k + 1), n});
      i = k;
    }
  }
  QTextCursor c(&doc);
  c.beginEditBlock();
  for (auto p = places.rbegin(); p != places.rend(); ++p) {
    const bool escape = p->image == images.size();
    const QString name = escape ? QString() : nameOf ? nameOf(images[p->image]) : images[p->image].src;
    if (escape || (nameOf && name.isEmpty())) {
      c.setPosition(p->from);
      c.setPosition(p->to, QTextCursor::KeepAnchor);
      c.removeSelectedText();
      continue;
    }
    c.setPosition(p->from + 1);
    QTextImageFormat f;
    f.merge(c.charFormat());
    const MarkedImage& image = images[p->image];
    f.setName(name);
    if (image.width > 0) f.setWidth(image.width);
    if (image.height > 0) f.setHeight(image.height);
    c.setPosition(p->from);
    c.setPosition(p->to, QTextCursor::KeepAnchor);
    c.insertText(QString(QChar::ObjectReplacementCharacter), f);
  }
  c.endEditBlock();
}

}  // namespace kv
