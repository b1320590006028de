// Pictures that word processors put in shapes (LibreOffice's picture anchored to its paragraph or to a
// character, a picture in a frame with a style): 打开文件 shows each where its shape stands, at the
// shape's size; 保存文件 writes the document, and it opens again with the same pictures.  A picture the
// line keeps where the file puts it is shown without a word and saved over the same file; one placed
// on the page, or with text beside or over it, is shown in the line and said, and the next save asks
// for a name.
#include "docdoubles.h"
#include "core/twips.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/testdata.h"

#include <QFile>
#include <QFileInfo>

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

// What 打开文件 says of the file `path` where `n` of its pictures stand in the line in place of where
// the file put them.
QString placedSaid(const QString& path, int n) {
  return QStringLiteral("打开文件：") + QFileInfo(path).fileName() + QStringLiteral("\n") +
         QStringLiteral("%1 个图片只能显示在文字行中，保存时图片的位置和文字环绕将丢失。").arg(n) +
         QStringLiteral("\n保存文件时将请您另选文件名，以免覆盖原文件。");
}

class DocumentShapes : public DocumentFileTest {
protected:
  struct Expected {
    QByteArray bytes;  // the picture's own, as the shape holds it
    QSizeF shown;      // the shape's size, in the document's pixels
  };
  // Opens `path` in a fresh window, where each of `pictures` must stand as expected, saves it and
  // opens it again in another window: the same pictures and text, and never a word.  With `placed`,
  // that many of them were placed where the line cannot keep them: that is said, and the save asks for
  // a name.
  void opensSavesAndReopens(const QString& path, const std::vector<Expected>& pictures, int placed = 0) {
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    if (placed > 0) {
      EXPECT_EQ(dlg.messages, QStringList{placedSaid(path, placed)});
      dlg.messages.clear();
    }
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    const QString text = box.text();
    ASSERT_EQ(picturesIn(box.document()).size(), pictures.size()) << text.toStdString();
    common.asked.clear();
    const QByteArray before = fileBytes(path);
    const QString saved = placed > 0 ? file(QStringLiteral("saved.rtf")) : path;
    if (placed > 0) common.saveAnswers.push_back(saved);
    cmds.wdyw_Click(ports);
    EXPECT_EQ(common.asked, placed > 0 ? QStringList{QStringLiteral("save")} : QStringList{});
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    ASSERT_NE(fileBytes(saved), before);
    if (placed > 0) {
      EXPECT_EQ(fileBytes(path), before) << "the original was written over";
    }
    FakeBox again(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands reopened(again);
    open(reopened, saved);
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
    int placed;    // pictures said to stand in the line
  };
  // Anchored to its paragraph: the photo's JPEG is the shape's picture, and text may wrap around it on
  // its wider side (LibreOffice's "optimal" wrap).  In a frame with a style: a SHAPE field (a shape
  // placed as a character) whose shape holds a PNG copy as its picture and the JPEG again as its fill.
  for (const Case& c : {Case{"libreoffice-photo-anchored-to-paragraph.rtf", {8221 - 1418, 5102 - 0}, 1},
                        Case{"libreoffice-photo-in-styled-frame.rtf", {6802 - 0, -2 + 5103}, 0}}) {
    SCOPED_TRACE(c.name);
    dlg.messages.clear();
    const QByteArray rtf = dataFile(c.name);
    const QString path = file(QString::fromLatin1(c.name));
    ASSERT_TRUE(writeFile(path, rtf));
    const QByteArray photo = shapePicture(rtf, "pib");
    ASSERT_FALSE(photo.isEmpty());
    opensSavesAndReopens(path, {{photo, c.shape / kTwipsPerPixel}}, c.placed);
    // What the file says, then the photo in the paragraph after it.
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    EXPECT_EQ(box.text(), QStringLiteral("照片\n") + QChar::ObjectReplacementCharacter);
    // LibreOffice's photo, whole as it wrote it, is not said to be cut short.
    EXPECT_FALSE(dlg.messages.join(u'\n').contains(QStringLiteral("数据不完整"))) << dlg.messages.join(u'\n').toStdString();
  }
}

// Small letters with a picture in a shape, placed as the file says: where the line cannot keep the
// place (on the page, text wrapped beside it or running over it) the picture is shown in the line and
// said, once for each picture, and the next save asks for a name; a picture in the line, placed as a
// character, or moving with its paragraph with text only above and below it, is not said.  A drawn
// shape that LibreOffice writes in a SHAPE field, or that an object shows, is counted once.  What is
// saved opens again in silence.
TEST_F(DocumentShapes, APicturesPlaceTheLineCannotKeepIsSaidOnce) {
  const QByteArray picture = "{\\pict\\pngblip\\picw16\\pich16\n" + pngOf(16, 16).toHex() + "}";
  const auto shape = [&picture](const QByteArray& words, const QByteArray& properties = {}) {
    return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom1440" + words + properties +
           "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv " + picture + "}}}}";
  };
  const auto property = [](const char* name, int value) {
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + QByteArray::number(value) + "}}";
  };
  const auto inShapeField = [](const QByteArray& shape) {
    return "{\\field{\\*\\fldinst SHAPE }{\\fldrslt " + shape + "}}";
  };
  const QByteArray line = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880\\shpbottom0\\shpbypara\\shpwr3"
                          "{\\sp{\\sn shapeType}{\\sv 20}}}}";
  const QString lost = QStringLiteral("3 个图片或对象无法显示，保存时将丢失。");
  struct Case {
    const char* what;
    QByteArray shapes;  // between the letter's first words and its last
    int pictures;       // shown in the document
    QString said;       // the line 打开文件 says; empty: nothing is said
  };
  const Case cases[] = {
      {"three photos placed on the page", shape("\\shpbxpage\\shpbypage\\shpwr1").repeated(3), 3,
       QStringLiteral("3 个图片只能显示在文字行中，保存时图片的位置和文字环绕将丢失。")},
      {"placed on the page by its properties",
       shape("\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr1", property("posrelh", 1) + property("posrelv", 0)), 1,
       QStringLiteral("1 个图片只能显示在文字行中，保存时图片的位置和文字环绕将丢失。")},
      {"text wrapped around it on its wider side", shape("\\shpbxcolumn\\shpbypara\\shpwr2\\shpwrk3"), 1,
       QStringLiteral("1 个图片只能显示在文字行中，保存时图片的位置和文字环绕将丢失。")},
      {"in front of the text", shape("\\shpbxcolumn\\shpbypara\\shpwr3\\shpfblwtxt0"), 1,
       QStringLiteral("1 个图片只能显示在文字行中，保存时图片的位置和文字环绕将丢失。")},
      {"anchored to its paragraph, text above and below it", shape("\\shpbxcolumn\\shpbypara\\shpwr1"), 1, {}},
      {"anchored to a character in its line",
       shape("\\shpbxignore\\shpbyignore\\shpwr1", property("posrelh", 3) + property("posrelv", 3)), 1, {}},
      {"placed as a character, in a SHAPE field", inShapeField(shape("\\shpbxignore\\shpbyignore\\shpwr3")), 1, {}},
      {"in the line", "{\\*\\shppict" + picture + "}", 1, {}},
      {"three drawn lines in SHAPE fields", inShapeField(line).repeated(3), 0, lost},
      {"three drawn lines", line.repeated(3), 0, lost},
      {"a drawn line as what an object shows", "{\\object\\objemb{\\*\\objdata 0105}{\\result " + line + "}}", 0,
       QStringLiteral("1 个图片或对象无法显示，保存时将丢失。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg.messages.clear();
    common.asked.clear();
    const QString path = file(QStringLiteral("letter.rtf"));
    const QString saved = file(QStringLiteral("saved.rtf"));
    QFile::remove(saved);
    ASSERT_TRUE(writeFile(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Dear parents,\\par " + c.shapes +
                                    " our class trip.\\par}"));
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    ASSERT_EQ(box.caption(), QStringLiteral("letter.rtf"));
    const QStringList said = c.said.isEmpty() ? QStringList{} : QStringList{
        QStringLiteral("打开文件：letter.rtf\n") + c.said + QStringLiteral("\n保存文件时将请您另选文件名，以免覆盖原文件。")};
    EXPECT_EQ(dlg.messages, said);
    EXPECT_EQ(picturesIn(box.document()).size(), static_cast<std::size_t>(c.pictures));
    EXPECT_EQ(box.text(), QStringLiteral("Dear parents,\n") + QString(c.pictures, QChar::ObjectReplacementCharacter) +
                              QStringLiteral(" our class trip."));
    dlg.messages.clear();
    common.saveAnswers.push_back(saved);
    cmds.wdyw_Click(ports);
    const QStringList asked = c.said.isEmpty() ? QStringList{QStringLiteral("open")}
                                               : QStringList{QStringLiteral("open"), QStringLiteral("save")};
    EXPECT_EQ(common.asked, asked);
    FakeBox again(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands reopened(again);
    open(reopened, c.said.isEmpty() ? path : saved);
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    EXPECT_EQ(again.text(), box.text());
    common.saveAnswers.clear();
  }
}

// LibreOffice letters with phone photos (4000 × 3000, about 5 MB each) in shapes, each photo's digits
// written twice where it stands in a frame: well past the 32 MB of text and formatting a document may
// keep, all of it pictures or their second copies.  They open with every photo, those anchored to
// their paragraphs said to stand in the line, save and open again.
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
    opensSavesAndReopens(path, expected, photos / 2);
  }
}

}  // namespace
// LibreOffice's letter with photos in styled frames, each frame's picture a PNG as large as its
// copy of a phone photo (here 30 MB a picture, most of it a chunk that shows nothing): four pass the
// 100 MB a document's pictures may hold.  The letter opens with the three that fit, and the fourth is
// said once, as left out, not again as a lost frame or field.
TEST_F(DocumentShapes, ALetterOfFramedPhotosPastThePicturesBoundOpensWithThoseThatFit) {
  const QByteArray framed = dataFile("libreoffice-photo-in-styled-frame.rtf");
  const QByteArray large = test::pngWithChunkAfterHeader(shapePicture(framed, "pib"),
                                                          test::pngChunk("prVt", QByteArray(30 << 20, 'x')), 1);
  // The frame's paragraph, its picture's digits in place of the fixture's.
  const qsizetype from = framed.lastIndexOf("\\par ", framed.indexOf("{\\sn pib}"));
  const qsizetype digits = framed.indexOf('\n', framed.indexOf("{\\sn pib}"));
  const qsizetype end = framed.indexOf('}', digits);
  const QByteArray paragraph =
      framed.mid(from, digits + 1 - from) + large.toHex() + framed.mid(end, framed.lastIndexOf("\\par }") - end);
  const QString path = file(QStringLiteral("frames.rtf"));
  ASSERT_TRUE(writeFile(path, framed.left(from) + paragraph.repeated(4) + "\\par }"));
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, path);
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("打开文件：frames.rtf\n文档中的图片太多或太大，1 个图片没有显示，保存时将丢失。\n"
                                                     "保存文件时将请您另选文件名，以免覆盖原文件。")});
  EXPECT_EQ(test::pictureCount(box.document()), 3);
}

}  // namespace kv::test
