// Pictures that cannot be shown whole are said: a picture file cut short at 插入对象, and the pictures a
// pasted web page names that cannot be read, each with its cause.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QMimeData>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kv {
namespace {

using test::FakeBox;

class SaidPictures : public test::DocumentFileTest {};

// A phone photo cut after 40 % of its bytes is inserted as far as its decoder reads it, and she is told;
// the whole photo is inserted without a word.
TEST_F(SaidPictures, APhotoCutShortIsInsertedAndSaid) {
  const QByteArray photo = test::photoJpeg(QSize(1600, 1200), 5, false, 95);
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* said;  // null: nothing
  };
  const Case cases[] = {
      {"whole.jpg", photo, nullptr},
      {"cut.jpg", photo.left(photo.size() * 4 / 10), "插入图片：cut.jpg\n这张图片的数据不完整，只显示了能读出的部分。"},
      // Cut before any of its picture: nothing to show, and said so.
      {"header.png", test::pngOf(test::photoImage(QSize(64, 48), 5)).left(40), "这张图片的数据不完整，无法读取。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(test::writeFile(file(c.name), c.bytes));
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    dlg.messages.clear();
    common.openAnswers.push_back(file(c.name));
    DocumentCommands(box).rtcq_Click(ports);
    if (!c.said) {
      EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
      EXPECT_EQ(test::pictureCount(box.document()), 1);
      continue;
    }
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].endsWith(QString::fromUtf8(c.said))) << dlg.messages[0].toStdString();
  }
}

// 打开文件 names a picture cut short by its place; nothing of it is lost, so the next save writes the
// file again without asking for a name.
TEST_F(SaidPictures, AnOpenedFilesPictureCutShortIsSaidAndTheFileSavedInPlace) {
  const QByteArray photo = test::photoJpeg(QSize(640, 480), 2);
  const QByteArray rtf = test::rtfBetweenAAndB("\\jpegblip", {photo, photo.left(photo.size() / 2)}, QSize(2400, 1800));
  const QString path = file(QStringLiteral("cut.rtf"));
  ASSERT_TRUE(test::writeFile(path, rtf));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, path);
  EXPECT_EQ(test::pictureCount(box.document()), 2);
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("打开文件：cut.rtf\n第 2 个图片的数据不完整，只显示了能读出的部分。")});
  ASSERT_TRUE(cmds.save(ports));
  EXPECT_FALSE(common.asked.contains(QStringLiteral("save")));
}

// A pasted page's pictures are read as 插入对象 reads a picture file: those that cannot be are left
// out of what is pasted, and she is told how many and why; the rest of the page is pasted.
TEST_F(SaidPictures, PastedPicturesThatCannotBeReadAreLeftOutAndSaid) {
  const QByteArray png = test::pngOf(40, 30, Qt::red);
  const QString good = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
  const QString large = file(QStringLiteral("large.png"));
  ASSERT_TRUE(test::writeFile(large, png));
  ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), kMaxPictureFileBytes + 1), 0);
  const QString html = QStringLiteral("<p>甲<img src=\"%1\">乙<img src=\"https://example.com/a.png\">"
                                      "<img src=\"http://example.com/b.jpg\">丙<img src=\"%2\">"
                                      "<img src=\"data:image/png;base64,AAAA\"><img src=\"%3\"><img src=\"%1\"></p>")
                           .arg(good, QUrl::fromLocalFile(large).toString(),
                                QUrl::fromLocalFile(file(QStringLiteral("missing.png"))).toString());
  QMimeData mime;
  mime.setHtml(html);
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_EQ(box.text().remove(QChar::ObjectReplacementCharacter), QStringLiteral("甲乙丙"));
  ASSERT_EQ(test::pictureCount(box.document()), 2);
  const QString name = test::picturesIn(box.document()).at(0).name();
  EXPECT_EQ(box.document().resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size(), QSize(40, 30));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("2 个图片是网上的图片，网上的图片无法粘贴：请先把图片保存到电脑上，再用插入对象插入。\n"
                                            "1 个图片的文件找不到或无法打开，无法粘贴。\n"
                                            "1 个图片太大，这台电脑无法显示，无法粘贴。\n"
                                            "1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n"
                                            "其余内容已经粘贴。"));
  // A page whose pictures are all read is pasted without a word.
  dlg.messages.clear();
  mime.setHtml(QStringLiteral("<p>丁<img src=\"%1\"></p>").arg(good));
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  EXPECT_EQ(test::pictureCount(box.document()), 3);
}

}  // namespace
}  // namespace kv
