// A picture's data as the writer gives it: as hex digits in lines of 128, made a stretch at a time as
// the file is handed out in pieces, or as the bytes themselves after \binN; every form reads back as
// the same pictures and text.
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/hostilefiles.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kv {
namespace {

// A small photo padded after its end marker with random bytes up to `size` bytes: a JPEG reader stops
// at the marker, so the picture reads as the photo while its data is as long as a case needs.
QByteArray photoOfSize(qsizetype size, std::mt19937& random) {
  QByteArray bytes = test::photoJpeg(QSize(40, 30), random());
  while (bytes.size() < size) bytes += static_cast<char>(random() & 0xFF);
  return bytes;
}

// The data of each picture group of `rtf`, in order, as the file holds it: from after the line that
// ends the group's control words to the group's end (hex), or the \binN word with its bytes.
std::vector<QByteArray> pictureData(const QByteArray& rtf) {
  std::vector<QByteArray> out;
  for (qsizetype at = rtf.indexOf("{\\pict"); at >= 0; at = rtf.indexOf("{\\pict", at)) {
    const qsizetype from = rtf.indexOf('\n', rtf.indexOf("\\pichgoal", at)) + 1;
    qsizetype end = from;
    if (rtf.sliced(from).startsWith("\\bin")) {
      qsizetype digits = from + 4;
      while (rtf[digits] >= '0' && rtf[digits] <= '9') ++digits;
      end = digits + 1 + rtf.sliced(from + 4, digits - from - 4).toLongLong();
    } else {
      end = rtf.indexOf('}', from);
    }
    out.push_back(rtf.sliced(from, end - from));
    EXPECT_EQ(rtf[end], '}');
    at = end;
  }
  return out;
}

// The bytes as hex digits in lines of 128, each line ended, as word processors write them.
QByteArray hexLines(const QByteArray& bytes) {
  const QByteArray hex = bytes.toHex();
  QByteArray out;
  for (qsizetype at = 0; at < hex.size(); at += 128) out += hex.sliced(at, std::min<qsizetype>(128, hex.size() - at)) + '\n';
  return out;
}

// The kept bytes of each picture of `doc`, in order.
std::vector<QByteArray> keptBytes(const QTextDocument& doc) {
  std::vector<QByteArray> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        for (qsizetype k = 0; k < it.fragment().text().count(QChar::ObjectReplacementCharacter); ++k)
          out.push_back(pictureBytes(doc, it.fragment().charFormat().toImageFormat().name()));
  return out;
}

TEST(RtfPictureData, EveryFormGivesThePicturesBytesAndReadsBackAsTheSameDocument) {
  std::mt19937 random(20240611);
  // Around a line of 64 bytes and around the stretch of 512 KB the digits are made in, and sizes
  // drawn at random.
  std::vector<qsizetype> sizes = {0, 64 * 40 - 1, 64 * 40, 64 * 40 + 1, 524287, 524288, 524289, 524288 + 64,
                                  2 * 524288 + 17};
  for (int k = 0; k < 4; ++k) sizes.push_back(std::uniform_int_distribution<qsizetype>(1, 1200000)(random));
  QTextDocument doc;
  QTextCursor c(&doc);
  std::vector<QByteArray> placed;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const QByteArray bytes = photoOfSize(sizes[i], random);
    const QString name = QStringLiteral("p%1").arg(i);
    addPicture(doc, name, QImage::fromData(bytes), bytes);
    c.insertText(QStringLiteral("第%1张 {\\}\n").arg(i));
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(40);
    f.setHeight(30);
    // The second picture stands twice, and is written twice.
    for (int copy = 0; copy < (i == 1 ? 2 : 1); ++copy) {
      c.insertImage(f);
      placed.push_back(bytes);
    }
  }
  c.insertText(QStringLiteral("完"));

  const QByteArray hex = writeRtf(doc);
  const QByteArray binary = writeRtf(doc, nullptr, RtfPictureData::Binary);
  const std::vector<QByteArray> hexData = pictureData(hex), binaryData = pictureData(binary);
  ASSERT_EQ(hexData.size(), placed.size());
  ASSERT_EQ(binaryData.size(), placed.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(hexData[i], hexLines(placed[i])) << "picture " << i << " of " << placed[i].size() << " bytes";
    EXPECT_EQ(binaryData[i], "\\bin" + QByteArray::number(placed[i].size()) + ' ' + placed[i]) << "picture " << i;
  }

  // Handed out in pieces, the file is the same bytes.
  for (const RtfPictureData form : {RtfPictureData::Hex, RtfPictureData::Binary}) {
    const WrittenRtf written = writtenRtf(doc, nullptr, form);
    QByteArray joined;
    int pieces = 0;
    EXPECT_TRUE(written.pieces([&](QByteArrayView piece) {
      joined += piece;
      ++pieces;
      return true;
    }));
    EXPECT_EQ(joined, form == RtfPictureData::Hex ? hex : binary);
    EXPECT_EQ(written.size(), joined.size());
    // A piece refused stops the rest.
    int handed = 0;
    EXPECT_FALSE(written.pieces([&](QByteArrayView) { return ++handed < pieces / 2; }));
    EXPECT_EQ(handed, pieces / 2);
  }

  for (const QByteArray& rtf : {hex, binary}) {
    QTextDocument back;
    const auto read = readRtf(rtf, back);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->any());
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(keptBytes(back), placed);
  }
}

// Read for a paste into an empty document, the pictures are kept in the document the paste joins and
// looked up there; a paste that does not join takes them out again, one that does leaves them.
TEST(RtfPictureData, PicturesReadForAPasteAreKeptWhereItGoesUntilItIsRefused) {
  const QImage red(4, 3, QImage::Format_RGB32), blue(5, 2, QImage::Format_RGB32);
  const auto filled = [](QImage img, QRgb c) { img.fill(c); return img; };
  const QByteArray rtf = "{\\rtf1\\ansi a{\\pict\\pngblip\\picw4\\pich3 " + test::pngOf(filled(red, qRgb(255, 0, 0))).toHex() +
                         "}b{\\pict\\pngblip\\picw5\\pich2 " + test::pngOf(filled(blue, qRgb(0, 0, 255))).toHex() + "}\\par}";
  for (const bool joins : {false, true}) {
    QTextDocument home, read;
    std::vector<QString> names;
    {
      PictureHome kept(read, home);
      ASSERT_TRUE(readRtf(rtf, read).has_value());
      for (QTextBlock b = read.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
          if (it.fragment().charFormat().isImageFormat()) names.push_back(it.fragment().charFormat().toImageFormat().name());
      ASSERT_EQ(names.size(), 2U);
      const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255)};
      for (std::size_t i = 0; i < names.size(); ++i) {
        const QImage there = home.resource(QTextDocument::ImageResource, QUrl(names[i])).value<QImage>();
        ASSERT_FALSE(there.isNull()) << i;
        EXPECT_EQ(there.pixel(0, 0), colours[i]);
        // The paste itself finds them where they are kept.
        EXPECT_EQ(read.resource(QTextDocument::ImageResource, QUrl(names[i])).value<QImage>(), there);
      }
      EXPECT_FALSE(pictureBytes(home, names[0]).isEmpty());
      adoptPictures(read, home);
      if (joins) kept.joined();
    }
    for (const QString& name : names) {
      // Gone is no picture held (a document shows the stand-in in its place).
      EXPECT_EQ(heldPicture(home, name).isNull(), !joins) << joins;
      EXPECT_EQ(pictureBytes(home, name).isEmpty(), !joins) << joins;
    }
  }
}

}  // namespace
}  // namespace kv
