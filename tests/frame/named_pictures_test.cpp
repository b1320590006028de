// The pictures a pasted page names by a file of this machine come however the page spells the name
// (a file: address with or without the machine's own name, localhost, in any case; a plain absolute
// path; its characters percent-encoded or not), and what is no file (a device, a pipe, a folder) is
// said as such, never read; a name of another machine stays a picture of the web.  What a page names
// as a background, a device among them, is nothing to the paste: the page is decided and its text
// comes.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QDir>
#include <QMimeData>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

namespace kv {
namespace {

using test::FakeBox;

const QString kRest = QStringLiteral("\n其余内容已经粘贴。");
const QString kNotAFile = QStringLiteral("1 个图片的名字指向的不是文件（例如设备），无法粘贴。") + kRest;

// `path` as a page may write it, each byte of its UTF-8 percent-encoded where `encode` says (a '%' of
// its own always), in upper or lower hexadecimal digits.
QString percentEncoded(const QString& path, std::mt19937& random) {
  QString out;
  for (const char byte : path.toUtf8()) {
    const auto b = static_cast<unsigned char>(byte);
    const bool must = b == '%' || b >= 0x80;
    if (b != '/' && (must || random() % 3 == 0)) {
      QString hex = QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0'));
      out += random() % 2 ? hex.toUpper() : hex;
    } else {
      out += QLatin1Char(static_cast<char>(b));
    }
  }
  return out;
}

// Each letter of `word` in upper or lower case at random.
QString anyCase(const QString& word, std::mt19937& random) {
  QString out;
  for (const QChar c : word) out += random() % 2 ? c.toUpper() : c.toLower();
  return out;
}

class NamedPictures : public test::DocumentFileTest {
protected:
  // The page `<p>甲<img src="NAME">乙</p>` pasted into a new box: what she was told, and the pictures
  // it shows.
  std::pair<QStringList, int> paste(const QString& name) {
    dlg.messages.clear();
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    QMimeData mime;
    mime.setHtml(QStringLiteral("<p>甲<img src=\"%1\">乙</p>").arg(name));
    EXPECT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports)) << name.toStdString();
    EXPECT_EQ(box.text().remove(QChar::ObjectReplacementCharacter), QStringLiteral("甲乙"));
    return {dlg.messages, test::pictureCount(box.document())};
  }
};

// A real picture file (its name with a space, a '%' and Chinese in it) named in every spelling a page
// writes for this machine comes, without a word.
TEST_F(NamedPictures, AFileOfThisMachineComesHoweverItsNameIsSpelt) {
  const QString path = file(QStringLiteral("图 50%a.png"));
  ASSERT_TRUE(test::writeFile(path, test::pngOf(6, 4, Qt::red)));
  std::mt19937 random(20261215);
  for (int i = 0; i < 24; ++i) {
    const QString encoded = percentEncoded(path, random);
    QString name;
    switch (i % 3) {
      case 0: name = anyCase(QStringLiteral("file"), random) + QStringLiteral("://") + anyCase(QStringLiteral("localhost"), random) + encoded; break;
      case 1: name = anyCase(QStringLiteral("file"), random) + QStringLiteral("://") + encoded; break;
      case 2: name = encoded; break;
    }
    SCOPED_TRACE(name.toStdString());
    const auto [said, pictures] = paste(name);
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
    EXPECT_EQ(pictures, 1);
  }
}

// What is no file is said as such, before a byte of it is read (a pipe no one writes would hold the
// paste, a device without end fill it); a file named on another machine is a picture of the web.
TEST_F(NamedPictures, WhatIsNoFileIsSaidAsSuchAndAnotherMachinesFileIsOfTheWeb) {
  const QString fifo = file(QStringLiteral("管道"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = file(QStringLiteral("folder.png"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString picture = file(QStringLiteral("a.png"));
  ASSERT_TRUE(test::writeFile(picture, test::pngOf(6, 4, Qt::red)));
  const struct {
    QString name;
    QString said;
  } cases[] = {
      {QStringLiteral("/dev/zero"), kNotAFile},
      {QStringLiteral("file://localhost/dev/zero"), kNotAFile},
      {QStringLiteral("/dev/%7Aero"), kNotAFile},
      {fifo, kNotAFile},
      {QStringLiteral("file://") + fifo, kNotAFile},
      {folder, kNotAFile},
      {QStringLiteral("file://otherhost") + picture,
       QStringLiteral("1 个图片是网上的图片，网上的图片无法粘贴：请先把图片保存到电脑上，再用插入对象插入。") + kRest},
      {file(QStringLiteral("missing.png")), QStringLiteral("1 个图片的文件找不到或无法打开，无法粘贴。") + kRest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const auto [said, pictures] = paste(c.name);
    EXPECT_EQ(said, QStringList{c.said});
    EXPECT_EQ(pictures, 0);
  }
}

// A page naming a device as its backgrounds is decided and its text comes: the worker reads nothing a
// page names.
TEST_F(NamedPictures, ADeviceNamedAsABackgroundIsNothingToThePaste) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QMimeData mime;
  mime.setHtml(QStringLiteral("<html><body background=\"/dev/zero\"><p style=\"background-image:url(/dev/zero)\">甲</p>"
                              "<table background=\"file:///dev/zero\"><tr><td background=\"/dev/zero\">乙</td></tr></table>"
                              "</body></html>"));
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_EQ(box.text().remove(u'\n'), QStringLiteral("甲乙"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个表格只保留了文字，保存时表格格式将丢失。\n其余内容已经粘贴。")});
}

}  // namespace
}  // namespace kv
