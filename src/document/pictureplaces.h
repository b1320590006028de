#pragma once
// What the reading of picture files and the printing of a document's pictures share: which of a
// picture's bytes a document keeps, where its pictures stand, and what a worker is given to decode.
#include <QByteArray>
#include <QTextImageFormat>

#include <utility>
#include <vector>

class QTextDocument;

namespace kv::picturedetail {

// "png" or "jpeg" for the bytes of those formats, which a document keeps; empty otherwise.
QByteArray keptFormat(const QByteArray& bytes);

// A picture where it stands in a document: the characters it takes and the format that shows it.
struct PlacedPicture {
  int from, to;
  QTextImageFormat format;
  int pictures;  // the object replacement characters among them, each a picture the writer writes
};
std::vector<PlacedPicture> placedPictures(const QTextDocument& doc);

// The bytes and format a worker decodes for the picture file `bytes` in `format`: a PNG with only the
// chunks that show its picture; an icon whose image is a PNG, that PNG so (its decoder would inflate
// the PNG's text before anything else); any other file as it is.
std::pair<QByteArray, QByteArray> decoderInput(const QByteArray& bytes, const QByteArray& format);

}  // namespace kv::picturedetail
