// Pictures that word processors put in shapes (LibreOffice's picture anchored to its paragraph or to a
// character, a picture in a frame with a style): 打开文件 shows each where its shape stands, at the
// shape's size, without a word; 保存文件 writes the document over the same file; it opens again with
// the same pictures.
#include "docdoubles.h"
#include "core/twips.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/hostilefiles.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv::test {
namespace {

// The bytes of the picture a shape property `name` of `rtf` holds, from `from` on: its hex digits
// start on the line after the picture's words and run to its group's end.
QByteArray shapePicture(const QByteArray& rtf, const char* name, qsizetype from = 0) {
  const qsizetype property = rtf.indexOf(QByteArray("{\\sn ") + name + "}", from);
  const qsizetype digits = rtf.indexOf('\n', property);
  EXPECT_GT(property, 0) << name;
  return QByteArray::fromHex(rtf.mid(digits, rtf.indexOf('}', digits) - digits));
}

class DocumentShapes : public DocumentFileTest {
protected:
  struct Expected {
    QByteArray bytes;  // the picture's own, as the shape holds it
    QSizeF shown;      // the shape's size, in the document's pixels
  };
  // Opens `path` in a fresh window, where each of `pictures` must stand as expected, saves it in place
  // and opens it again in another window: the same pictures and text, and never a word.
  void opensSavesInPlaceAndReopens(const QString& path, const std::vector<Expected>& pictures) {
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    const QString text = box.text();
    ASSERT_EQ(picturesIn(box.document()).size(), pictures.size()) << text.toStdString();
    common.asked.clear();
    const QByteArray before = fileBytes(path);
    cmds.wdyw_Click(ports);
    EXPECT_TRUE(common.asked.isEmpty()) << "the save asked for a name";
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    ASSERT_NE(fileBytes(path), before);
    FakeBox again(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands reopened(again);
    open(reopened, path);
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    EXPECT_EQ(again.text(), text);
    for (FakeBox* b : {&box, &again}) {
      const auto shown = picturesIn(b->document());
      ASSERT_EQ(shown.size(), pictures.size());
      for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(pictureBytes(b->document(), shown[i].name()), pictures[i].bytes) << i;
        EXPECT_NEAR(shown[i].width(), pictures[i].shown.width(), 0.1) << i;
        EXPECT_NEAR(shown[i].height(), pictures[i].shown.height(), 0.1) << i;
      }
    }
  }
};

TEST_F(DocumentShapes, LibreOfficesPhotoInAShapeOpensSavesInPlaceAndReopens) {
  struct Case {
    const char* name;
    QSizeF shape;  // shpright − shpleft, shpbottom − shptop, in twips
  };
  // Anchored to its paragraph: the photo's JPEG is the shape's picture.  In a frame with a style: a
  // SHAPE field whose shape holds a PNG copy as its picture and the JPEG again as its fill.
  for (const Case& c : {Case{"libreoffice-photo-anchored-to-paragraph.rtf", {8221 - 1418, 5102 - 0}},
                        Case{"libreoffice-photo-in-styled-frame.rtf", {6802 - 0, -2 + 5103}}}) {
    SCOPED_TRACE(c.name);
    dlg.messages.clear();
    const QByteArray rtf = dataFile(c.name);
    const QString path = file(QString::fromLatin1(c.name));
    ASSERT_TRUE(writeFile(path, rtf));
    const QByteArray photo = shapePicture(rtf, "pib");
    ASSERT_FALSE(photo.isEmpty());
    opensSavesInPlaceAndReopens(path, {{photo, c.shape / kTwipsPerPixel}});
    // What the file says, then the photo in the paragraph after it.
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    EXPECT_EQ(box.text(), QStringLiteral("照片\n") + QChar::ObjectReplacementCharacter);
  }
}

// LibreOffice letters with phone photos (4000 × 3000, about 5 MB each) in shapes, each photo's digits
// written twice where it stands in a frame: well past the 32 MB of text and formatting a document may
// keep, all of it pictures or their second copies.  They open with every photo, save in place and
// open again.
TEST_F(DocumentShapes, LettersWithPhonePhotosInShapesOpenAndSaveInPlace) {
  const QByteArray phone = photoJpeg(QSize(4000, 3000), 61, false, 95);
  ASSERT_GT(phone.size(), 4'000'000);
  const QByteArray anchored = dataFile("libreoffice-photo-anchored-to-paragraph.rtf");
  const QByteArray framed = dataFile("libreoffice-photo-in-styled-frame.rtf");
  // Each letter's paragraph with its shape, the photo's digits put in place of the fixture's.
  auto shapeParagraph = [&phone](const QByteArray& rtf, const char* property) {
    const qsizetype from = rtf.lastIndexOf("\\par ", rtf.indexOf("{\\sn pib}"));
    const qsizetype digits = rtf.indexOf('\n', rtf.indexOf(QByteArray("{\\sn ") + property + "}"));
    const qsizetype end = rtf.indexOf('}', digits);
    return rtf.mid(from, digits + 1 - from) + phone.toHex() + rtf.mid(end, rtf.lastIndexOf("\\par }") - end);
  };
  const QByteArray inParagraph = shapeParagraph(anchored, "pib");
  const QByteArray inFrame = shapeParagraph(framed, "fillBlip");
  const qsizetype head = anchored.lastIndexOf("\\par ", anchored.indexOf("{\\sn pib}"));
  const QSizeF paragraphShape = QSizeF(8221 - 1418, 5102) / kTwipsPerPixel;
  const QSizeF frameShape = QSizeF(6802, 5101) / kTwipsPerPixel;
  const QByteArray framePng = shapePicture(framed, "pib");
  for (int photos : {2, 10}) {
    SCOPED_TRACE(photos);
    dlg.messages.clear();
    // Every other photo in a frame, where its digits come twice; the first one in a frame.
    QByteArray rtf = anchored.left(head);
    std::vector<Expected> expected;
    for (int i = 0; i < photos; ++i) {
      rtf += i % 2 == 0 ? inFrame : inParagraph;
      expected.push_back(i % 2 == 0 ? Expected{framePng, frameShape} : Expected{phone, paragraphShape});
    }
    rtf += "\\par }";
    if (photos == 10) {
      ASSERT_GT(rtf.size(), kMaxRtfBytes);
    }
    const QString path = file(QStringLiteral("photos%1.rtf").arg(photos));
    ASSERT_TRUE(writeFile(path, rtf));
    opensSavesInPlaceAndReopens(path, expected);
  }
}

}  // namespace
}  // namespace kv::test
