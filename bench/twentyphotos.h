#pragma once
// The document of twenty phone photos the benches open, copy, paste and save: one builder, so that
// every bench weighs the same pictures.
#include "document/rtfpicture.h"
#include "support/picturekinds.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <optional>

namespace kv::bench {

// Twenty phone photos (4000 × 3000, about 5.2 MB of JPEG each) put into `doc` as 插入对象 puts them,
// each keeping its own bytes: the bytes of the twenty, or nothing when a photo was not kept whole.
inline std::optional<qsizetype> insertTwentyPhotos(QTextDocument& doc) {
  QTextCursor c(&doc);
  qsizetype bytes = 0;
  for (unsigned i = 0; i < 20; ++i) {
    const QImage photo = kv::test::photoImage(QSize(4000, 3000), 100 + i);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    photo.save(&buf, "JPEG", 96);
    const auto read = kv::readPictureFile(jpeg);
    if (!read || read->encoded != jpeg) return std::nullopt;
    bytes += jpeg.size();
    const QString name = QStringLiteral("p%1").arg(i);
    kv::addPicture(doc, name, read->image, read->encoded);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(read->image.width());
    f.setHeight(read->image.height());
    c.insertImage(f);
  }
  return bytes;
}

}  // namespace kv::bench
