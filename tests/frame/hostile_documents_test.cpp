// The document commands on hostile files: an opened file with losses is never written over
// without the dialog, oversized files are refused, and failed saves say why.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "platform/appstate.h"
#include "document/rtf.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextImageFormat>
#include <QUrl>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

using test::FakeBox;
using test::fileBytes;
using test::writeFile;

// An older word processor's file: a formula object with its metafile picture, a table, colours.
const QByteArray kLegacy =
    "{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 red\\cf0 \\par"
    "{\\object\\objemb{\\*\\objclass Equation.3}{\\*\\objdata 0102}{\\result {\\pict\\wmetafile8 0100}}}\\par"
    "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard end\\par"
    "{\\pict\\emfblip 0100}}";

class HostileDocuments : public test::DocumentFileTest {};

TEST_F(HostileDocuments, AFileOpenedWithLossesIsNeverSavedOverWithoutTheDialog) {
  const QString original = file(QStringLiteral("old.rtf"));
  ASSERT_TRUE(writeFile(original, kLegacy));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, original);
  EXPECT_EQ(box.caption(), QFileInfo(original).fileName());
  EXPECT_EQ(box.text(), QStringLiteral("red\n\na\t\nend"));  // a table cell ends in a tab
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("打开文件：") + QFileInfo(original).fileName() +
                                 QStringLiteral("\n2 个图片或对象无法显示，保存时将丢失。\n"
                                                "1 个表格只保留了文字，保存时表格格式将丢失。\n"
                                                "保存文件时将请您另选文件名，以免覆盖原文件。"));

  // 保存文件 asks; cancelling writes nothing.
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(fileBytes(original), kLegacy);
  EXPECT_EQ(box.caption(), QFileInfo(original).fileName());
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked.size(), 2);
  EXPECT_EQ(fileBytes(original), kLegacy);

  // Saved under a new name, the new file holds the colours; later saves go there without asking.
  const QString copy = file(QStringLiteral("new.rtf"));
  common.saveAnswers.push_back(copy);
  cmds.wdyw_Click(ports);
  EXPECT_EQ(box.caption(), QFileInfo(copy).fileName());
  EXPECT_TRUE(fileBytes(copy).contains("\\red255\\green0\\blue0"));
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty());
  EXPECT_EQ(fileBytes(original), kLegacy);

  // A file without losses opened next: saved in place as before, and no message.
  open(cmds, copy);
  EXPECT_EQ(dlg.messages.size(), 1);
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(common.asked.isEmpty());
}

TEST_F(HostileDocuments, OversizedFilesAreRefusedAndTheBoxStays) {
  // Past the size read at all, the file is refused before it is read; past what a document keeps,
  // once that much is read.
  const std::pair<qsizetype, QString> cases[] = {
      {kMaxRtfFileBytes + 1, QStringLiteral("文件太大（超过 4096 MB），无法打开。")},
      {kMaxRtfBytes + 1, QStringLiteral("文件中要显示的内容太多（超过 32 MB），无法打开。")},
  };
  for (const auto& [size, why] : cases) {
    const QString big = file(QStringLiteral("big.rtf"));
    {
      QFile f(big);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("{\\rtf1 ");
      ASSERT_TRUE(f.resize(size));  // sparse: nothing is written out
    }
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    box.setText(QStringLiteral("原来的"));
    box.document().setModified(false);  // nothing to ask about before opening
    DocumentCommands cmds(box);
    dlg.messages.clear();
    open(cmds, big);
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_EQ(dlg.messages[0], QStringLiteral("无法打开文件：") + big + QStringLiteral("\n") + why);
    EXPECT_EQ(box.text(), QStringLiteral("原来的"));
    EXPECT_EQ(box.caption(), QStringLiteral("试卷出题自动化"));
  }
}

TEST_F(HostileDocuments, AVeryLongWordIsShownBreakingAnywhere) {
  const QString path = file(QStringLiteral("word.rtf"));
  ASSERT_TRUE(writeFile(path, "{\\rtf1 " + QByteArray(kMaxParagraphChars, '7') + "}"));
  FakeBox box(cls::QuickCalc, QStringLiteral("中国Tallyvo"));
  common.openAnswers.push_back(path);
  DocumentCommands(box).rgyw_Click(ports);
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(box.document().characterCount(), kMaxParagraphChars + 1);
  EXPECT_EQ(box.document().defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
}

// A worksheet of an older word processor: a formula field, a text box, a drawn line and a hidden
// answer.  In every document window it opens with what it lost said, and is not saved over.
TEST_F(HostileDocuments, FieldsShapesAndHiddenTextAreSaidInEveryDocumentWindow) {
  const QByteArray sheet =
      "{\\rtf1\\ansi 1/2={\\field{\\*\\fldinst { EQ \\\\F(1,2)}}{\\fldrslt }}\\par"
      "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard note\\par}}{\\shprslt{\\*\\do\\dptxbx}}}"
      "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 20}}}{\\shprslt{\\*\\do\\dpline}}}"
      "12+30={\\v 42}\\par}";
  const QString path = file(QStringLiteral("sheet.rtf"));
  ASSERT_TRUE(writeFile(path, sheet));
  for (const auto& [cls, caption] : {std::pair{cls::Exercise, QStringLiteral("整数出题自动化")},
                                     std::pair{cls::QuickCalc, QStringLiteral("中国Tallyvo")},
                                     std::pair{cls::Paper, QStringLiteral("试卷出题自动化")},
                                     std::pair{cls::FractionPaper, QStringLiteral("分数试卷出题自动化")}}) {
    dlg.messages.clear();
    common.asked.clear();
    FakeBox box(cls, caption);
    DocumentCommands cmds(box);
    open(cmds, path);
    EXPECT_EQ(box.text(), QStringLiteral("1/2=\nnote\n12+30=")) << cls.toStdString();
    ASSERT_EQ(dlg.messages.size(), 1) << cls.toStdString();
    EXPECT_EQ(dlg.messages[0], QStringLiteral("打开文件：") + QFileInfo(path).fileName() +
                                   QStringLiteral("\n2 个图片或对象无法显示，保存时将丢失。\n"
                                                  "1 个文本框只保留了文字，保存时文本框将丢失。\n"
                                                  "1 处隐藏文字没有显示，保存时将丢失。\n"
                                                  "保存文件时将请您另选文件名，以免覆盖原文件。"));
    common.asked.clear();
    cmds.wdyw_Click(ports);
    EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")}) << cls.toStdString();
    EXPECT_EQ(fileBytes(path), sheet);
  }
}

// 打开文件 and 插入对象 read regular files only: a named pipe would hold the window until some
// program writes to it.
TEST_F(HostileDocuments, OnlyRegularFilesAreOpened) {
  const QString pipe = file(QStringLiteral("pipe.rtf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // Should a read wait on the pipe, a writer ends the wait (a writer can open the pipe only while a
  // reader has it open), so that the test fails instead of hanging.
  std::atomic<bool> done{false};
  std::atomic<bool> rescued{false};
  std::thread rescue([&pipe, &done, &rescued] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        rescued = true;
        ::close(fd);
      }
    }
  });
  const QString notRegular = QStringLiteral("\n这不是普通文件（可能是文件夹、管道或设备），无法打开。");
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("原来的"));
  box.document().setModified(false);  // nothing to ask about before opening
  DocumentCommands cmds(box);
  open(cmds, pipe);
  common.openAnswers.push_back(pipe);
  cmds.rtcq_Click(ports);
  open(cmds, dir.path());
  done = true;
  rescue.join();
  EXPECT_FALSE(rescued);  // nothing ever waited on the pipe
  EXPECT_EQ(dlg.messages, (QStringList{QStringLiteral("无法打开文件：") + pipe + notRegular,
                                       QStringLiteral("无法插入图片：") + pipe + notRegular,
                                       QStringLiteral("无法打开文件：") + dir.path() + notRegular}));
  EXPECT_EQ(box.text(), QStringLiteral("原来的"));
  EXPECT_EQ(box.caption(), QStringLiteral("整数出题自动化"));
}

// 保存文件 writes regular files only: a device would swallow the document and report success,
// a named pipe would hold the window until some program reads it.  Both are refused at once, the
// caption stays, and the next 保存文件 asks for a name again.
TEST_F(HostileDocuments, OnlyRegularFilesAreWritten) {
  const QString pipe = file(QStringLiteral("pipe.rtf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString link = file(QStringLiteral("null.rtf"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
  // Should a write wait on the pipe, a reader ends the wait and takes what was written, so that the
  // test fails instead of hanging.
  std::atomic<bool> done{false};
  std::atomic<long long> written{0};
  std::thread rescue([&pipe, &done, &written] {
    while (!done) {
      const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
      if (fd < 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) written += n;
      ::close(fd);
    }
  });
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("20×30＝"));
  DocumentCommands cmds(box);
  const QStringList targets{QStringLiteral("/dev/null"), pipe, link, dir.path()};
  for (const QString& target : targets) {
    common.saveAnswers.push_back(target);
    EXPECT_FALSE(cmds.save(ports)) << target.toStdString();
  }
  done = true;
  rescue.join();
  EXPECT_EQ(written, 0);  // nothing was ever written into the pipe
  QStringList expected;
  for (const QString& target : targets)
    expected << QStringLiteral("无法保存文件：") + target +
                    QStringLiteral("\n这不是普通文件（可能是文件夹、管道或设备），无法保存。");
  EXPECT_EQ(dlg.messages, expected);
  EXPECT_EQ(box.caption(), QStringLiteral("整数出题自动化"));
  EXPECT_TRUE(cmds.changed());
  EXPECT_TRUE(QFileInfo(pipe).isSymLink() == false && !QFileInfo(pipe).isFile());  // the pipe is still a pipe
  common.asked.clear();
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
}

// The start of a progressive 16000² CMYK JPEG: its decoder would take 2 GB before any pixel.
TEST_F(HostileDocuments, AProgressiveJpegTooLargeToDecodeIsNotInserted) {
  const QString path = file(QStringLiteral("huge.jpg"));
  ASSERT_TRUE(writeFile(path, test::jpegStart()));
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  common.openAnswers.push_back(path);
  testing::CpuClock clock;
  DocumentCommands(box).rtcq_Click(ports);
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法插入图片：") + path +
                                      QStringLiteral("\n图片太大，这台电脑无法显示。")});
  EXPECT_TRUE(box.document().isEmpty());

  // A baseline picture whose first scan holds one component only is held whole in the same way.
  const QString single = file(QStringLiteral("single.jpg"));
  ASSERT_TRUE(writeFile(single, test::jpegStart(15000, 15000, 4, false, 1, 1)));
  common.openAnswers.push_back(single);
  DocumentCommands(box).rtcq_Click(ports);
  ASSERT_EQ(dlg.messages.size(), 2);
  EXPECT_EQ(dlg.messages[1], QStringLiteral("无法插入图片：") + single + QStringLiteral("\n图片太大，这台电脑无法显示。"));
  EXPECT_TRUE(box.document().isEmpty());
  dlg.messages.removeLast();

  // The same in a document: the letter opens without the picture, said, and its next save asks for
  // a name.
  const QString rtf = file(QStringLiteral("huge.rtf"));
  ASSERT_TRUE(writeFile(rtf, test::rtfWithJpeg(test::jpegStart())));
  common.openAnswers.push_back(rtf);
  DocumentCommands(box).rgyw_Click(ports);
  ASSERT_EQ(dlg.messages.size(), 2);
  EXPECT_EQ(dlg.messages[1], QStringLiteral("打开文件：huge.rtf\n文档中的图片太多或太大，1 个图片没有显示，保存时将丢失。\n"
                                            "保存文件时将请您另选文件名，以免覆盖原文件。"));
  EXPECT_EQ(test::pictureCount(box.document()), 0);
}

TEST_F(HostileDocuments, AnInsertedPictureIsKeptNoWiderThanThePagesText) {
  const QString path = file(QStringLiteral("wide.png"));
  QImage wide(4000, 1000, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  ASSERT_TRUE(wide.save(path, "PNG"));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  common.openAnswers.push_back(path);
  DocumentCommands(box).rtcq_Click(ports);
  QTextCursor c(&box.document());
  c.setPosition(1);
  const QTextImageFormat f = c.charFormat().toImageFormat();
  ASSERT_TRUE(f.isValid());
  // 180 mm of A4 between its margins: 680 pixels.
  EXPECT_DOUBLE_EQ(f.width(), 680);
  EXPECT_DOUBLE_EQ(f.height(), 170);
  EXPECT_EQ(box.document().resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size(),
            QSize(680, 170));
}

TEST_F(HostileDocuments, FailedSavesSayWhy) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("x"));
  DocumentCommands cmds(box);
  const QString longName = file(QString(300, u'长') + QStringLiteral(".rtf"));
  const QString missing = file(QStringLiteral("no/such/folder/a.rtf"));
  struct Case {
    QString path, message;
  };
  const Case cases[] = {
      {longName, QStringLiteral("无法保存文件：") + longName + QStringLiteral("\n文件名或路径太长。")},
      {missing, QStringLiteral("无法保存文件：") + missing + QStringLiteral("\n文件或它所在的文件夹不存在。")},
  };
  for (const Case& c : cases) {
    dlg.messages.clear();
    common.saveAnswers.push_back(c.path);
    cmds.wdyw_Click(ports);
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_EQ(dlg.messages[0], c.message);
    EXPECT_EQ(box.caption(), QStringLiteral("整数出题自动化"));
  }
}

TEST_F(HostileDocuments, FaultsOfAPathWhenTheSystemSaysNothing) {
  const QString ok = file(QStringLiteral("ok.rtf"));
  ASSERT_TRUE(writeFile(ok, "{\\rtf1 x}"));
  struct Case {
    QString path;
    int err;
    bool writing;
    StorageFault fault;
  };
  const Case cases[] = {
      {ok, ENOSPC, true, StorageFault::DiskFull},
      {ok, EACCES, true, StorageFault::NoRight},
      {ok, EROFS, true, StorageFault::ReadOnlyDisk},
      {ok, 0, true, StorageFault::Unknown},
      {file(QString(256, u'a')), 0, true, StorageFault::NameTooLong},
      {file(QStringLiteral("gone/x.rtf")), 0, true, StorageFault::Missing},
      {file(QStringLiteral("absent.rtf")), 0, false, StorageFault::Missing},
      {ok, 0, false, StorageFault::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(fileFault(c.path, c.err, c.writing), c.fault) << c.path.toStdString();
}

class HostileRights : public HostileDocuments {
protected:
  void SetUp() override {
    if (::geteuid() == 0) GTEST_SKIP() << "rights do not bind root";
    HostileDocuments::SetUp();
    folder = file(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkdir(folder));
    existing = folder + QStringLiteral("/kept.rtf");
    ASSERT_TRUE(writeFile(existing, "{\\rtf1 old}"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
  }
  void TearDown() override {
    if (!folder.isEmpty()) ::chmod(QFile::encodeName(folder).constData(), 0700);
  }
  QString folder, existing;
};

TEST_F(HostileRights, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("新的内容"));
  DocumentCommands cmds(box);
  common.saveAnswers.push_back(existing);
  cmds.wdyw_Click(ports);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'|').toStdString();
  EXPECT_EQ(box.caption(), QFileInfo(existing).fileName());
  QTextDocument back;
  ASSERT_TRUE(readRtf(fileBytes(existing), back));
  EXPECT_EQ(back.toPlainText(), QStringLiteral("新的内容"));
}

TEST_F(HostileRights, NoRightToTheFolderOrTheFileIsSaid) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("x"));
  DocumentCommands cmds(box);
  const QString fresh = folder + QStringLiteral("/new.rtf");
  common.saveAnswers.push_back(fresh);
  cmds.wdyw_Click(ports);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + fresh + QStringLiteral("\n没有读写这个文件或它所在文件夹的权限。"));

  ::chmod(QFile::encodeName(folder).constData(), 0700);
  ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0400), 0);
  dlg.messages.clear();
  common.saveAnswers.push_back(existing);
  cmds.wdyw_Click(ports);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + existing + QStringLiteral("\n没有读写这个文件或它所在文件夹的权限。"));
  EXPECT_EQ(fileBytes(existing), QByteArray("{\\rtf1 old}"));

  // Unreadable for opening.  The box still holds the unsaved "x": its question is answered 不保存
  // so that the open itself is tried.
  ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0000), 0);
  dlg.messages.clear();
  dlg.saveAnswers.push_back(SaveAnswer::Discard);
  open(cmds, existing);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法打开文件：") + existing + QStringLiteral("\n没有读写这个文件或它所在文件夹的权限。"));
}

}  // namespace
}  // namespace kv
