// 插入对象 and the files it leads to: a photo is saved as the JPEG it is and opens again; picture files
// whose headers understate what is decoded are refused or kept a page large, without holding the
// window.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "platform/appstate.h"
#include "platform/rtf.h"
#include "platform/rtfpicture.h"
#include "support/hostilefiles.h"
#include "support/scripted.h"
#include "support/cpuclock.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::FakeBox;
using test::fileBytes;
using test::writeFile;

QTextImageFormat pictureAt(QTextDocument& doc, int pos) {
  QTextCursor c(&doc);
  c.setPosition(pos + 1);
  return c.charFormat().toImageFormat();
}

class InsertPicture : public test::DocumentFileTest {};

TEST_F(InsertPicture, NinePhotosAreSavedAsTheirJpegsAndOpenAgain) {
  const QByteArray photo = test::photoJpeg(QSize(3000, 2000), 11);
  const QString path = file(QStringLiteral("相片.jpg"));
  ASSERT_TRUE(writeFile(path, photo));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  for (int i = 0; i < 9; ++i) {
    common.openAnswers.push_back(path);
    cmds.rtcq_Click(ports);
  }
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(box.text(), QString(9, QChar::ObjectReplacementCharacter));
  const QString saved = file(QStringLiteral("相册.rtf"));
  common.saveAnswers.push_back(saved);
  kv::testing::CpuClock clock;
  cmds.wdyw_Click(ports);
  // About one second of processor time (the save is read back before it is written); as PNG it took
  // five, and a 31 MB file.  A machine that shares its cores counts more time for the same work.
  EXPECT_LT(clock.elapsed(), 4000);
  const QByteArray rtf = fileBytes(saved);
  EXPECT_LT(rtf.size(), kMaxRtfBytes);
  EXPECT_EQ(rtf.count("\\jpegblip\\picw3000\\pich2000"), 9);
  EXPECT_TRUE(rtf.contains(photo.left(64).toHex()));

  FakeBox other(cls::Paper, QStringLiteral("试卷出题自动化"));
  common.openAnswers.push_back(saved);
  DocumentCommands(other).rgyw_Click(ports);
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(other.caption(), QFileInfo(saved).fileName());
  ASSERT_EQ(other.text(), QString(9, QChar::ObjectReplacementCharacter));
  const QTextImageFormat f = pictureAt(other.document(), 8);
  EXPECT_EQ(pictureBytes(other.document(), f.name()), photo);
  EXPECT_EQ(other.document().resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size(),
            QSize(1600, 1066));
}

// A GIF whose screen is 1 × 1 around a 65,535² frame held the window 14 s; an icon saying 16 × 16
// around a 5600² PNG was kept 5600 pixels wide.
TEST_F(InsertPicture, PicturesWhoseHeadersUnderstateAreRefusedOrKeptAPageLarge) {
  const QString gif = file(QStringLiteral("tiny.gif"));
  ASSERT_TRUE(writeFile(gif, test::gifWithFrame(QSize(1, 1), QSize(65535, 65535))));
  const QString ico = file(QStringLiteral("icon.ico"));
  ASSERT_TRUE(writeFile(ico, test::icoAround(test::blackPng(QSize(5600, 5600)))));
  // Named as something else, the file is still read as what it is.
  const QString named = file(QStringLiteral("tiny.png"));
  ASSERT_TRUE(writeFile(named, test::gifWithFrame(QSize(1, 1), QSize(65535, 65535))));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  common.openAnswers = {gif, named, ico};
  kv::testing::CpuClock clock;
  cmds.rtcq_Click(ports);
  cmds.rtcq_Click(ports);
  EXPECT_EQ(dlg.messages, (QStringList{QStringLiteral("无法插入图片：") + gif + QStringLiteral("\n图片太大，这台电脑无法显示。"),
                                       QStringLiteral("无法插入图片：") + named + QStringLiteral("\n图片太大，这台电脑无法显示。")}));
  EXPECT_TRUE(box.document().isEmpty());
  cmds.rtcq_Click(ports);
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_EQ(box.text(), QString(QChar::ObjectReplacementCharacter));
  const QTextImageFormat f = pictureAt(box.document(), 0);
  EXPECT_DOUBLE_EQ(f.width(), kMaxPictureShown);
  EXPECT_EQ(box.document().resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size(),
            QSize(1600, 1600));
}

// Ten of those GIFs as PNG pictures of a document held 打开文件 144 s: they are no PNG, so they are
// left out, and said to be, at once.
TEST_F(InsertPicture, AFileWhosePicturesAreOfAnotherFormatOpensAtOnce) {
  const QByteArray gifHex = test::gifWithFrame(QSize(1, 1), QSize(65535, 65535)).toHex();
  QByteArray rtf = "{\\rtf1\\ansi \\u22270?";
  for (int i = 0; i < 10; ++i) rtf += "{\\pict\\pngblip\\picwgoal240\\pichgoal240\n" + gifHex + "\n}";
  rtf += "}";
  ASSERT_LT(rtf.size(), kMaxRtfBytes);
  const QString path = file(QStringLiteral("gifs.rtf"));
  ASSERT_TRUE(writeFile(path, rtf));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  common.openAnswers.push_back(path);
  kv::testing::CpuClock clock;
  DocumentCommands(box).rgyw_Click(ports);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(box.caption(), QFileInfo(path).fileName());
  EXPECT_EQ(box.text(), QStringLiteral("图"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("打开文件：") + QFileInfo(path).fileName())) << dlg.messages[0].toStdString();
}

}  // namespace
}  // namespace kv
