// 插入对象 and the files it leads to: a photo is saved as the JPEG it is and opens again; picture files
// whose headers understate what is decoded are refused or kept no larger than the page's text,
// without holding the window.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "platform/appstate.h"
#include "document/cellcolumns.h"
#include "platform/commondialog.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/busymachine.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/scripted.h"
#include "support/cpuclock.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextLayout>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace kv {
namespace {

using test::FakeBox;
using test::fileBytes;
using test::pictureAt;
using test::picturesIn;
using test::writeFile;


class InsertPicture : public test::DocumentFileTest {
protected:
  // A document file `name` of one character and `copies` pictures of the PNG group whose size words
  // are `sizes` and whose bytes in hex are `hex`.
  QString pngPicturesFile(const QString& name, const QByteArray& hex, int copies, const QByteArray& sizes) {
    QByteArray rtf = "{\\rtf1\\ansi \\u22270?";
    for (int i = 0; i < copies; ++i) rtf += "{\\pict\\pngblip" + sizes + "\n" + hex + "\n}";
    rtf += "}";
    EXPECT_LT(rtf.size(), kMaxRtfBytes);
    const QString path = file(name);
    EXPECT_TRUE(writeFile(path, rtf));
    return path;
  }
  // Puts pictures keeping the bytes `held` into `box`'s document, each shown 10 pixels large, and the
  // cursor after them.
  static void holdPictures(FakeBox& box, const std::vector<QByteArray>& held) {
    QTextCursor c(&box.document());
    for (std::size_t i = 0; i < held.size(); ++i) {
      const QString name = QStringLiteral("held%1").arg(i);
      addPicture(box.document(), name, QImage(), held[i]);
      QTextImageFormat f;
      f.setName(name);
      f.setWidth(10);
      f.setHeight(10);
      c.insertImage(f);
    }
    box.setTextCursor(c);
  }
  // The processor time 打开文件 of `path` in `box` takes, in milliseconds.
  long long openedIn(FakeBox& box, const QString& path) {
    common.openAnswers.push_back(path);
    kv::testing::CpuClock clock;
    DocumentCommands(box).rgyw_Click(ports);
    return clock.elapsed();
  }
};

// The pixel sizes of the pictures a PDF holds, in the order written.
std::vector<QSize> imagesIn(const QByteArray& pdf) {
  std::vector<QSize> out;
  const auto number = [&pdf](qsizetype from, const char* key) {
    const qsizetype at = pdf.indexOf(key, from);
    if (at < 0) return -1;
    qsizetype i = at + qstrlen(key);
    while (i < pdf.size() && pdf[i] == ' ') ++i;
    int n = 0;
    for (; i < pdf.size() && pdf[i] >= '0' && pdf[i] <= '9'; ++i) n = n * 10 + (pdf[i] - '0');
    return n;
  };
  for (qsizetype at = pdf.indexOf("/Subtype /Image"); at >= 0; at = pdf.indexOf("/Subtype /Image", at + 1))
    out.emplace_back(number(at, "/Width"), number(at, "/Height"));
  return out;
}

// The peak memory of this process so far, in MB.
long peakMegabytes() {
  struct rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// Thirty ordinary photos (3000 × 2000, about 1.3 MB each) and ten of a phone's (4000 × 3000, about
// 4 MB) through 插入对象: the save, read back before it is written, takes seconds; the file opens in
// another document window with each photo's own bytes, shown and kept no wider than the page's text.
TEST_F(InsertPicture, FortyPhotosAreSavedAsTheirJpegsAndOpenAgain) {
  QStringList paths;
  std::vector<QByteArray> photos;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    photos.push_back(test::photoJpeg(QSize(3000, 2000), seed));
    paths << file(QStringLiteral("相片%1.jpg").arg(seed));
    ASSERT_TRUE(writeFile(paths.back(), photos.back()));
  }
  photos.push_back(test::photoJpeg(QSize(4000, 3000), 4, false, 88));  // 4.4 MB
  ASSERT_GT(photos.back().size(), 4'000'000);
  paths << file(QStringLiteral("手机.jpg"));
  ASSERT_TRUE(writeFile(paths.back(), photos.back()));
  std::vector<QByteArray> inserted;
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  for (int i = 0; i < 40; ++i) {
    const int k = i < 30 ? i % 3 : 3;
    inserted.push_back(photos[static_cast<std::size_t>(k)]);
    common.openAnswers.push_back(paths[k]);
    cmds.rtcq_Click(ports);
  }
  EXPECT_TRUE(dlg.messages.isEmpty());
  ASSERT_EQ(box.text(), QString(40, QChar::ObjectReplacementCharacter));
  const QString saved = file(QStringLiteral("相册.rtf"));
  common.saveAnswers.push_back(saved);
  kv::testing::CpuClock clock;
  cmds.wdyw_Click(ports);
  const long long saving = clock.elapsed();
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.value(0).toStdString();
  // About two seconds on an idle machine; the bound leaves room for a test run that shares the
  // machine's caches and memory bandwidth with seven others (nine seconds of processor time seen).
  EXPECT_LT(saving, 20000);
  const QByteArray rtf = fileBytes(saved);
  EXPECT_EQ(rtf.count("\\jpegblip\\picw3000\\pich2000"), 30);
  EXPECT_EQ(rtf.count("\\jpegblip\\picw4000\\pich3000"), 10);

  FakeBox other(cls::Paper, QStringLiteral("试卷出题自动化"));
  common.openAnswers.push_back(saved);
  clock.restart();
  DocumentCommands(other).rgyw_Click(ports);
  const long long opening = clock.elapsed();
  EXPECT_LT(opening, 20000);  // as the save
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(other.caption(), QFileInfo(saved).fileName());
  const auto pictures = picturesIn(other.document());
  ASSERT_EQ(pictures.size(), 40u);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictureBytes(other.document(), pictures[i].name()), inserted[i]) << i;
    const QImage kept = other.document().resource(QTextDocument::ImageResource, QUrl(pictures[i].name())).value<QImage>();
    // The page's text is 180 mm wide: 680 pixels.
    EXPECT_EQ(kept.size(), i < 30 ? QSize(680, 453) : QSize(680, 510)) << i;
    EXPECT_LE(pictures[i].width(), 680.4) << i;
  }
  std::printf("40 photos (%lld MB of JPEG): saved in %lld ms, opened in %lld ms of processor time; peak memory %ld MB\n",
              static_cast<long long>(rtf.size() / 2 / 1024 / 1024), saving, opening, peakMegabytes());

  // Printed, each photo is decoded from its own bytes, at 200 dots an inch at least over the 180 mm it
  // is printed across, and written into the printout once (the printing draws a photo again for the
  // page after its own).
  const QString printed = file(QStringLiteral("相册.pdf"));
  clock.restart();
  {
    QPdfWriter printer(printed);
    setUpPage(printer);
    printDocument(other.document(), printer);
  }
  const long long printing = clock.elapsed();
  const QByteArray pdf = fileBytes(printed);
  const std::vector<QSize> images = imagesIn(pdf);
  ASSERT_EQ(images.size(), 40u);
  for (const QSize size : images) EXPECT_GE(size.width() / (180 / 25.4), 200) << size.width();
  std::printf("40 photos printed to PDF (%lld MB) in %lld ms of processor time; peak memory %ld MB\n",
              static_cast<long long>(pdf.size() / 1024 / 1024), printing, peakMegabytes());
}

// A screenshot of 1920 × 1080: flat panels, lines and text, about 20 KB as PNG, with an alpha
// channel as screenshot tools write it.
QByteArray screenshotPng(int seed) {
  QImage img(1920, 1080, QImage::Format_ARGB32);
  img.fill(QColor(240, 240, 240));
  QPainter painter(&img);
  painter.fillRect(0, 0, 1920, 40, QColor(40 + seed * 20, 80, 160));
  for (int i = 0; i < 30; ++i) {
    painter.fillRect(60 + (i % 5) * 360, 80 + (i / 5) * 160, 320, 120, QColor(255, 255, 255));
    painter.drawRect(60 + (i % 5) * 360, 80 + (i / 5) * 160, 320, 120);
    painter.drawText(80 + (i % 5) * 360, 120 + (i / 5) * 160, QStringLiteral("第 %1 题 %2").arg(i + 1).arg(seed));
  }
  painter.end();
  return test::pngOf(img);
}

// What 插入对象 says when it keeps a picture no sharper than shown, or refuses it, for the bound it
// meets: the words that name each bound.
bool namesABound(const QString& said) {
  for (const char* bound : {"合计不能超过 100 MB", "需要的时间太长", "需要的内存太多", "不能超过 10000 个"})
    if (said.contains(QString::fromUtf8(bound))) return true;
  return false;
}

// Forty phone photos (4000 × 3000, about 5.3 MB each), sixty screenshots and sixty mixed pictures
// (photos of a phone and a camera, turned and progressive ones, screenshots, drawings, GIF, BMP plain
// and in runs, an interlaced PNG), each inserted by 插入对象: what it accepts, whole or as shown, is
// saved without a word and opens again with the same bytes for every picture, on a busy machine as on
// an idle one; what it keeps smaller or refuses, it says so at once, naming the bound it meets.
TEST_F(InsertPicture, WhatInsertionAcceptsIsSavedAndOpensAgain) {
  std::vector<QByteArray> phones, shots;
  for (unsigned seed = 1; seed <= 4; ++seed) phones.push_back(test::encodedAs(test::photoImage(QSize(4000, 3000), seed), "JPEG", false, 92));
  for (int seed = 0; seed < 3; ++seed) shots.push_back(screenshotPng(seed));
  ASSERT_GT(phones[0].size(), 5'000'000);
  ASSERT_LT(shots[0].size(), 40'000);
  ASSERT_EQ(static_cast<uchar>(shots[0][25]), 6);  // RGBA
  const QImage camera = test::photoImage(QSize(3000, 2000), 9);
  const std::vector<QByteArray> mixed = {
      phones[0], test::encodedAs(camera, "JPEG"), shots[0], test::pngOf(camera.scaled(300, 200)),
      test::gifOf(camera.scaled(400, 300)), test::encodedAs(camera.scaled(800, 600), "BMP"), test::encodedAs(camera.scaled(2400, 1600), "JPEG", true),
      test::photoJpeg(QSize(3000, 2000), 10, true), test::rleBmpOf(camera.scaled(640, 480)),
      test::interlacedPngOf(camera.scaled(1200, 800))};
  struct Case {
    const char* what;
    int count;
    std::vector<QByteArray> pictures;  // inserted in turn
    int whole;  // at least this many keep their own bytes: the account reduces only what it must
  };
  const Case cases[] = {{"40 phone photos", 40, phones, 18},
                        {"60 screenshots", 60, shots, 50},
                        {"60 mixed pictures", 60, mixed, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg.messages.clear();
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    int said = 0;
    for (int i = 0; i < c.count; ++i) {
      const QString path = file(QStringLiteral("图%1.pic").arg(i % c.pictures.size()));
      ASSERT_TRUE(writeFile(path, c.pictures[static_cast<std::size_t>(i) % c.pictures.size()]));
      common.openAnswers.push_back(path);
      cmds.rtcq_Click(ports);
      for (; said < dlg.messages.size(); ++said) EXPECT_TRUE(namesABound(dlg.messages[said])) << dlg.messages[said].toStdString();
    }
    const auto kept = picturesIn(box.document());
    std::vector<QByteArray> keptBytes;
    int whole = 0;
    for (const QTextImageFormat& f : kept) {
      keptBytes.push_back(pictureBytes(box.document(), f.name()));
      whole += std::ranges::count(c.pictures, keptBytes.back()) > 0;
    }
    EXPECT_GE(whole, c.whole);
    const QString saved = file(QStringLiteral("图片.rtf"));
    common.saveAnswers.push_back(saved);
    const qsizetype before = dlg.messages.size();
    cmds.wdyw_Click(ports);
    ASSERT_EQ(dlg.messages.size(), before) << dlg.messages.back().toStdString();
    FakeBox other(cls::Paper, QStringLiteral("试卷出题自动化"));
    common.openAnswers.push_back(saved);
    DocumentCommands(other).rgyw_Click(ports);
    ASSERT_EQ(dlg.messages.size(), before) << dlg.messages.back().toStdString();
    const auto opened = picturesIn(other.document());
    ASSERT_EQ(opened.size(), kept.size());
    for (std::size_t i = 0; i < opened.size(); ++i)
      EXPECT_EQ(pictureBytes(other.document(), opened[i].name()), keptBytes[i]) << i;
    {
      // The same verdict while other processes keep the machine busy: counts decide, not the clock.
      const test::BusyMachine others(4);
      FakeBox busy(cls::Paper, QStringLiteral("试卷出题自动化"));
      common.openAnswers.push_back(saved);
      DocumentCommands(busy).rgyw_Click(ports);
      EXPECT_EQ(dlg.messages.size(), before) << dlg.messages.back().toStdString();
      EXPECT_EQ(picturesIn(busy.document()).size(), kept.size());
    }
    std::printf("%s: %zu inserted (%d with their own bytes), %lld said kept smaller or refused; saved (%lld MB) and opened again\n",
                c.what, kept.size(), whole, static_cast<long long>(before),
                static_cast<long long>(QFileInfo(saved).size() >> 20));
    QFile::remove(saved);
  }
}

// A 3000 × 2000 photo is printed whole, inside the text area of an A4 page, on one page; on a smaller
// page (A5) it is printed smaller, still whole.
TEST_F(InsertPicture, APhotoIsPrintedInsideThePagesTextArea) {
  const QString path = file(QStringLiteral("相片.jpg"));
  ASSERT_TRUE(writeFile(path, test::photoJpeg(QSize(3000, 2000), 5)));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  QTextCursor c(&box.document());
  c.insertText(QStringLiteral("量一量："));
  box.setTextCursor(c);
  common.openAnswers.push_back(path);
  cmds.rtcq_Click(ports);
  ASSERT_TRUE(dlg.messages.isEmpty());
  struct Paper {
    QPageSize::PageSizeId id;
    double widthMm, heightMm;
  };
  for (const Paper paper : {Paper{QPageSize::A4, 210, 297}, Paper{QPageSize::A5, 148, 210}}) {
    SCOPED_TRACE(paper.widthMm);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
      QPdfWriter printer(&pdf);
      setUpPage(printer);
      printer.setPageSize(QPageSize(paper.id));
      const auto pages = layOutForPages(box.document(), printer);
      // The text area in the layout's pixels, from the paper's millimetres and the 15 mm margins.
      const double perMm = QFontMetricsF(pages->defaultFont()).fontDpi() / 25.4;
      const QSizeF area((paper.widthMm - 30) * perMm, (paper.heightMm - 30) * perMm);
      EXPECT_EQ(pages->pageCount(), 1);
      const QTextBlock b = pages->begin();
      ASSERT_EQ(b.layout()->lineCount(), 2);  // the text, then the picture on a line of its own
      const QTextLine line = b.layout()->lineAt(1);
      EXPECT_LE(line.x() + line.naturalTextWidth(), area.width());
      EXPECT_GT(line.naturalTextWidth(), area.width() * 0.9);  // as wide as the text, not a thumbnail
      EXPECT_LE(pages->documentLayout()->blockBoundingRect(b).bottom(), area.height());
      printDocument(box.document(), printer);
    }
    // One page, holding the photo at 200 dots an inch at least over the text width it is printed
    // across (180 mm on A4, 118 mm on A5), from its own 3000 pixels.
    const QByteArray out = pdf.data();
    EXPECT_EQ(out.count("/Type /Page\n") + out.count("/Type /Page\r") + out.count("/Type /Page "), 1)
        << out.count("/Type /Page");
    const std::vector<QSize> images = imagesIn(out);
    ASSERT_EQ(images.size(), 1u) << "no picture printed";
    const double inches = (paper.widthMm - 30) / 25.4;
    EXPECT_GE(images[0].width() / inches, 200) << images[0].width() << " pixels over " << inches << " inches";
    EXPECT_LE(images[0].width(), 3000);
    EXPECT_NEAR(images[0].width() / static_cast<double>(images[0].height()), 1.5, 0.01);
    std::printf("3000 x 2000 photo printed across %.0f mm: %d x %d pixels, %.0f dpi\n", paper.widthMm - 30,
                images[0].width(), images[0].height(), images[0].width() / inches);
  }
}

// A picture kept without bytes of its own (a bitmap) prints as kept, beside a photo printed from its own.
TEST_F(InsertPicture, APictureWithoutBytesOfItsOwnPrintsAsKept) {
  QImage bitmap(200, 100, QImage::Format_RGB32);
  bitmap.fill(Qt::blue);
  const QString bmp = file(QStringLiteral("图.bmp"));
  ASSERT_TRUE(bitmap.save(bmp, "BMP"));
  const QString jpg = file(QStringLiteral("相片.jpg"));
  ASSERT_TRUE(writeFile(jpg, test::photoJpeg(QSize(1200, 900), 6)));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  common.openAnswers = {bmp, jpg};
  cmds.rtcq_Click(ports);
  QTextCursor c = box.textCursor();
  c.insertBlock();
  box.setTextCursor(c);
  cmds.rtcq_Click(ports);
  ASSERT_TRUE(dlg.messages.isEmpty());
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter printer(&pdf);
    setUpPage(printer);
    printDocument(box.document(), printer);
  }
  // The photo is shown 680 pixels wide (7.1 inches): its 1,200 pixels are fewer than 300 an inch.
  EXPECT_EQ(imagesIn(pdf.data()), (std::vector<QSize>{QSize(200, 100), QSize(1200, 900)}));
}

// Valid pictures larger than the image reader's own allocation limit (128 MB decoded) and within the
// program's bound are inserted, kept a page's text wide with their own bytes: a 6000 × 6000 PNG
// (144 MB decoded), a 16-bit one of 6000 × 4000 (192 MB).
TEST_F(InsertPicture, LargeValidPngsAreInserted) {
  struct Case {
    QSize size;
    QImage::Format format;
  };
  for (const Case c : {Case{QSize(6000, 6000), QImage::Format_RGB32}, Case{QSize(6000, 4000), QImage::Format_RGBX64}}) {
    SCOPED_TRACE(c.format);
    QByteArray png;
    {
      QImage img(c.size, c.format);
      img.fill(QColor(40, 120, 200));
      png = test::pngOf(img);
    }
    ASSERT_EQ(static_cast<uchar>(png[24]), c.format == QImage::Format_RGBX64 ? 16 : 8);  // bits a channel
    const QString path = file(QStringLiteral("大图.png"));
    ASSERT_TRUE(writeFile(path, png));
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    common.openAnswers.push_back(path);
    DocumentCommands(box).rtcq_Click(ports);
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.value(0).toStdString();
    dlg.messages.clear();
    ASSERT_EQ(box.text(), QString(QChar::ObjectReplacementCharacter));
    const QTextImageFormat f = pictureAt(box.document(), 0);
    EXPECT_EQ(box.document().resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().width(), 680);
    EXPECT_EQ(pictureBytes(box.document(), f.name()), png);
  }
}

// Once the document's pictures keep most of what a file's pictures share (their own bytes, or the time
// their decoding takes when the file is opened), a further photo larger than the page that would pass
// it is kept as shown, and she is told why at 插入对象; a photo within the room keeps its own bytes.
// The account stays within every bound.
TEST_F(InsertPicture, APhotoKeptSmallerIsSaidAtInsertion) {
  QByteArray deep;
  {
    QImage img(2560, 2560, QImage::Format_RGBA64);
    img.fill(QColor(200, 60, 30));
    deep = test::pngOf(img);  // 0.7 s of decoding counted
  }
  const QByteArray bytesHeld = QByteArray("\xFF\xD8") + QByteArray(kMaxPictureDataBytes - 1024 * 1024, '\0');
  const QByteArray small = test::photoJpeg(QSize(400, 300), 7);
  const QByteArray photo = test::photoJpeg(QSize(3000, 2000), 8);
  ASSERT_GT(photo.size(), 1024 * 1024);
  struct Case {
    const char* what;
    std::vector<QByteArray> held;  // what the pictures already in the document keep
    QByteArray fits, passes;
    QString passesName, reason;
  };
  const std::vector<Case> cases = {
      {"all but a megabyte of the bytes", {bytesHeld}, small, photo, QStringLiteral("相片.jpg"),
       QStringLiteral("文档中图片的原文件合计不能超过 100 MB，这张放不下了。")},
      {"two of the two and a half seconds counted", {deep, deep, deep}, photo, deep, QStringLiteral("扫描.png"),
       QStringLiteral("文档中的原图合计太多，打开文件时显示它们需要的时间太长，这张放不下了。")},
  };
  for (const Case& k : cases) {
    dlg.messages.clear();
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    holdPictures(box, k.held);
    const QString fitsPath = file(QStringLiteral("小.jpg")), passesPath = file(k.passesName);
    ASSERT_TRUE(writeFile(fitsPath, k.fits));
    ASSERT_TRUE(writeFile(passesPath, k.passes));
    DocumentCommands cmds(box);
    common.openAnswers = {fitsPath, passesPath};
    cmds.rtcq_Click(ports);
    EXPECT_TRUE(dlg.messages.isEmpty()) << k.what;
    cmds.rtcq_Click(ports);
    EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("插入图片：") + k.passesName +
                                        QStringLiteral("\n这张图片只按页面上的大小保存，打印时不如原图清晰：") + k.reason})
        << k.what;
    const auto pictures = picturesIn(box.document());
    ASSERT_EQ(pictures.size(), k.held.size() + 2) << k.what;
    EXPECT_EQ(pictureBytes(box.document(), pictures[k.held.size()].name()), k.fits) << k.what;
    // Kept as shown: a page wide, without the bytes it came as.
    EXPECT_NE(pictureBytes(box.document(), pictures.back().name()), k.passes) << k.what;
    EXPECT_EQ(box.document().resource(QTextDocument::ImageResource, QUrl(pictures.back().name())).value<QImage>().width(), 680)
        << k.what;
    const PictureAccount account = pictureAccount(box.document());
    EXPECT_EQ(passedBound(account.totals, account.pictures), std::nullopt) << k.what;
  }
}

// A scan larger than the page, as GIF or BMP, goes by the rule photos go by: where the document's
// account has room it keeps the whole picture, as a PNG that loses nothing of it, without a word (and
// prints as sharp as it is); where the account has not, it is kept as shown, and she is told so and
// which bound it met.
TEST_F(InsertPicture, AScanOfAnyKindKeepsItsWholePictureOrIsSaidKeptSmaller) {
  const QImage scan = test::photoImage(QSize(2000, 1500), 12);
  struct Kind {
    const char* what;
    QByteArray bytes;
  };
  const Kind kinds[] = {{"GIF 2000 × 1500", test::gifOf(scan)},
                        {"24-bit BMP 2000 × 1500", test::encodedAs(scan, "BMP")},
                        {"BMP in runs 1600 × 1200", test::rleBmpOf(scan.scaled(1600, 1200))}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    const QImage original = QImage::fromData(k.bytes).convertToFormat(QImage::Format_ARGB32);
    ASSERT_GT(original.width(), 1000);
    const QString path = file(QStringLiteral("扫描.pic"));
    ASSERT_TRUE(writeFile(path, k.bytes));
    // Inserted into an empty document, then into one whose pictures keep all the bytes the pictures may
    // keep but one short of what the whole scan takes.
    qsizetype whole = 0;
    for (const bool roomy : {true, false}) {
      dlg.messages.clear();
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      if (!roomy) holdPictures(box, {QByteArray("\xFF\xD8") + QByteArray(kMaxPictureDataBytes - whole + 1, '\0')});
      common.openAnswers = {path};
      DocumentCommands(box).rtcq_Click(ports);
      const auto pictures = picturesIn(box.document());
      ASSERT_EQ(pictures.size(), roomy ? 1U : 2U);
      EXPECT_EQ(pictures.back().width(), 680);
      const QByteArray keptBytes = pictureBytes(box.document(), pictures.back().name());
      const QImage kept = QImage::fromData(keptBytes, "PNG").convertToFormat(QImage::Format_ARGB32);
      if (roomy) {
        EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
        EXPECT_TRUE(kept == original) << "kept " << kept.width() << " × " << kept.height();
        whole = keptBytes.size();
      } else {
        EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("插入图片：扫描.pic\n这张图片只按页面上的大小保存，打印时不如原图清晰："
                                                           "文档中图片的原文件合计不能超过 100 MB，这张放不下了。")});
        EXPECT_EQ(kept.width(), 680);
      }
    }
  }
}

// Forty 16-bit PNGs of 3990 × 3990 (637 million pixels, 127 MB each decoded: under every other bound)
// held 打开文件 11.5 s: the reading looked at its clock every 4,096 steps and a picture is one.  Their
// decoding is counted from their headers (about a second each), so the file is refused as holding
// pictures too large to show, on any machine, once the count passes, within the budget.
TEST_F(InsertPicture, AFileOfManyLargePicturesOpensWithThoseItsCountsAdmit) {
  QByteArray hex;
  {
    QImage img(2560, 2560, QImage::Format_RGBA64);
    img.fill(QColor(200, 60, 30));
    hex = test::pngOf(img).toHex();
  }
  const QString path = pngPicturesFile(QStringLiteral("大图.rtf"), hex, 40, "\\picw3990\\pich3990");
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  const long long ms = openedIn(box, path);
  std::printf("40 16-bit PNGs of 3990 x 3990: opened in %lld ms of the window's processor time\n", ms);
  // The workers decode: the window reads and waits.
  EXPECT_LT(ms, kMaxOpenMilliseconds);
  const int shown = test::pictureCount(box.document());
  EXPECT_GT(shown, 0);
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("打开文件：大图.rtf\n文档中的图片太多或太大，%1 个图片没有显示，保存时将丢失。\n"
                                                     "保存文件时将请您另选文件名，以免覆盖原文件。")
                                          .arg(40 - shown)});
}

// 插入对象 starts with every kind of picture it reads, so that a photo is listed at once.
TEST_F(InsertPicture, TheDialogStartsWithEveryPictureKind) {
  FakeBox box(cls::QuickCalc, QStringLiteral("整数速算出题自动化"));
  DocumentCommands(box).rtcq_Click(ports);
  ASSERT_EQ(common.filters.size(), 1);
  const QString first = qtFileFilter(common.filters[0]).split(QStringLiteral(";;")).value(0);
  EXPECT_TRUE(first.startsWith(QStringLiteral("图片文件 ("))) << first.toStdString();
  const qsizetype open = first.indexOf(u'(');
  const QStringList patterns = first.mid(open + 1, first.lastIndexOf(u')') - open - 1).split(u' ');
  for (const char* kind : {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.gif"})
    EXPECT_TRUE(patterns.contains(QString::fromLatin1(kind))) << kind << " in " << first.toStdString();
  EXPECT_TRUE(common.filters[0].contains(QStringLiteral("BMP文件(*.bmp)|*.bmp|WMF文件(*.wmf)|*.wmf")));
}

// Pictures past what a document may hold to show (page-large pictures, 2.7 MB each as shown): 插入对象
// refuses the one that would pass the memory bound, naming it, and what it accepted is saved.  Put in
// without 插入对象 (as a paste would), pictures past it make the save refuse, naming the same bound
// and what to do, and write nothing.
TEST_F(InsertPicture, PicturesPastTheMemoryBoundAreRefusedAtInsertionAndAtTheSaveByName) {
  QImage page(680, 1009, QImage::Format_RGB32);
  page.fill(Qt::white);
  const QString path = file(QStringLiteral("整页.png"));
  ASSERT_TRUE(page.save(path));
  const QString original = file(QStringLiteral("原来.rtf"));
  const QByteArray before = "{\\rtf1 \\u20320?\\par}";
  ASSERT_TRUE(writeFile(original, before));
  FakeBox box(cls::FractionPaper, QStringLiteral("分数试卷出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, original);
  QTextCursor end(&box.document());
  end.movePosition(QTextCursor::End);
  box.setTextCursor(end);
  for (int i = 0; i < 100; ++i) {
    common.openAnswers.push_back(path);
    cmds.rtcq_Click(ports);
  }
  const int inserted = static_cast<int>(box.text().count(QChar::ObjectReplacementCharacter));
  // 256 MB hold 93 of them as shown.
  EXPECT_EQ(inserted, static_cast<int>(kMaxPictureBytes / (680LL * 1009 * 4)));
  ASSERT_EQ(dlg.messages.size(), 100 - inserted);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法插入图片：") + path +
                                 QStringLiteral("\n文档中的图片太多，显示它们需要的内存太多，这张图片放不下了。"));
  dlg.messages.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.value(0).toStdString();

  for (int i = 0; i < 10; ++i) {
    const QString name = QStringLiteral("pasted%1").arg(i);
    box.document().addResource(QTextDocument::ImageResource, QUrl(name), page);
    QTextImageFormat f;
    f.setName(name);
    QTextCursor c = box.textCursor();
    c.insertImage(f);
    box.setTextCursor(c);
  }
  const QByteArray saved = fileBytes(original);
  cmds.wdyw_Click(ports);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + original +
                                 QStringLiteral("\n文档中的图片太多或太大，显示它们需要的内存太多，保存后将无法再打开。"
                                                "请删去一些图片，或换用较小的图片，然后再保存。\n文件没有保存，原有的文件没有改动。"));
  EXPECT_EQ(fileBytes(original), saved);
  EXPECT_TRUE(box.document().isModified());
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
  EXPECT_DOUBLE_EQ(f.width(), 680);
  EXPECT_EQ(box.document().resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size(),
            QSize(680, 680));
}

// Ten of those GIFs as PNG pictures of a document held 打开文件 144 s: they are no PNG, so they are
// left out, and said to be, at once.
TEST_F(InsertPicture, AFileWhosePicturesAreOfAnotherFormatOpensAtOnce) {
  const QByteArray gifHex = test::gifWithFrame(QSize(1, 1), QSize(65535, 65535)).toHex();
  const QString path = pngPicturesFile(QStringLiteral("gifs.rtf"), gifHex, 10, "\\picwgoal240\\pichgoal240");
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  EXPECT_LT(openedIn(box, path), 5000);
  EXPECT_EQ(box.caption(), QFileInfo(path).fileName());
  EXPECT_EQ(box.text(), QStringLiteral("图"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("打开文件：") + QFileInfo(path).fileName())) << dlg.messages[0].toStdString();
}

}  // namespace
}  // namespace kv
