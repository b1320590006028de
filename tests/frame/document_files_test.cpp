// The files behind the document windows: an office suite's letter with its pictures' second copies
// opens through 打开文件, read mapped; a file cut short while it is read is said to be changed, not
// read past its end; and a save in place that the program's end cuts midway leaves a file that
// 打开文件 says is cut, never one that opens as if it were whole.
#include "docdoubles.h"
#include "document/rtf.h"
#include "document/rtflimits.h"
#include "frame/documentfile.h"
#include "frame/saveseam.h"
#include "support/childprocess.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/testdata.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kv::test {
namespace {

class DocumentFiles : public DocumentFileTest {
protected:
  void TearDown() override {
    testSaveSeam() = {};
  }
};

TEST_F(DocumentFiles, ALibreOfficeLetterWithTwoPhotosOpens) {
  // The letter with its picture twice, each with a metafile copy of 24 MB beside it: more than a
  // document may keep (32 MB), all of it passed over.
  const QByteArray letter = dataFile("libreoffice-letter-with-photo.rtf");
  const qsizetype shown = letter.indexOf("{\\*\\shppict");
  const qsizetype copy = letter.indexOf("{\\nonshppict");
  const qsizetype digits = letter.indexOf("\\wmetafile8", copy) + 11;
  const qsizetype copyEnd = letter.indexOf("}}", digits);
  ASSERT_TRUE(shown > 0 && copy > shown && digits > copy && copyEnd > digits);
  QByteArray bigCopy = letter.mid(digits, copyEnd - digits);
  bigCopy = bigCopy.repeated(24 * 1024 * 1024 / bigCopy.size() + 1);
  const QByteArray picture = letter.mid(shown, digits - shown) + bigCopy + "}}\n\\par ";
  const QByteArray rtf = letter.left(shown) + picture + picture + letter.mid(copyEnd + 2);
  ASSERT_GT(rtf.size(), kMaxRtfBytes);
  const QString path = file(QStringLiteral("letter.rtf"));
  ASSERT_TRUE(writeFile(path, rtf));

  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, path);
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  EXPECT_EQ(box.caption(), QStringLiteral("letter.rtf"));
  EXPECT_EQ(pictureCount(box.document()), 2);
  EXPECT_TRUE(box.text().contains(QStringLiteral("small.jpg")));
}

TEST_F(DocumentFiles, AFileCutShortWhileItIsReadReadsAsZerosAndIsSaidToBeChanged) {
  const QString path = file(QStringLiteral("shrinking.rtf"));
  const qsizetype page = ::sysconf(_SC_PAGESIZE);
  ASSERT_TRUE(writeFile(path, QByteArray(8 * page, 'x')));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  MappedFile mapped(f);
  ASSERT_TRUE(mapped.mapped());
  EXPECT_EQ(mapped.bytes()[0], 'x');
  EXPECT_FALSE(mapped.changed());
  // Another program cuts the file to two pages: the pages past them are gone.
  ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 2 * page), 0);
  EXPECT_EQ(mapped.bytes()[page], 'x');
  EXPECT_EQ(mapped.bytes()[5 * page + 7], '\0');
  EXPECT_TRUE(mapped.changed());
  // Pages let go of behind the reading are read from the file again; what is read is not the file.
  EXPECT_FALSE(mapped.passed(page));
  EXPECT_EQ(mapped.bytes()[0], 'x');
}

// The head and tail of a file whose bulk is a picture's second copy.
const QByteArray kCopyHead = "{\\rtf1 a{\\nonshppict{\\pict\\wmetafile8 ";
const QByteArray kCopyTail = "}}b\\par}";
constexpr qsizetype kNearlyFourGigabytes = 3900LL * 1024 * 1024;

TEST_F(DocumentFiles, AFileCutShortWhileItIsReadStopsAtTheFirstPageGone) {
  // Another program cuts the file to one page just after the reader's first report: the reading
  // stops at the next, said to be changed, where the whole file would take seconds to pass over.
  const SparseFile sparse(kCopyHead, kNearlyFourGigabytes, kCopyTail);
  if (!sparse.ok()) GTEST_SKIP() << "no sparse file in the temporary folder";
  QFile f;
  ASSERT_TRUE(f.open(sparse.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle));
  MappedFile mapped(f);
  ASSERT_TRUE(mapped.mapped());
  int reports = 0;
  QTextDocument doc;
  kv::testing::CpuClock clock;
  const auto read = judgeRtf(mapped.bytes(), doc, true, RtfPictures::Show, [&](qsizetype upTo) {
    if (++reports == 1) {
      EXPECT_EQ(::ftruncate(sparse.fd(), ::sysconf(_SC_PAGESIZE)), 0);
    }
    return mapped.passed(upTo);
  });
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(reports, 2);
  EXPECT_TRUE(mapped.changed());
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), RtfFault::Damaged);
}

TEST_F(DocumentFiles, AHoleIsChargedAsIfReadWithoutBeingRead) {
  // A second copy of nearly 4 GB that the disk does not store is passed over as its length counts,
  // the same verdict as stored zeros would have, and refused for it within the bound: its pages are
  // never read.
  const QString path = file(QStringLiteral("hole.rtf"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(kCopyHead), kCopyHead.size());
    if (!f.resize(kNearlyFourGigabytes - kCopyTail.size())) GTEST_SKIP() << "no sparse file here";
    ASSERT_TRUE(f.seek(f.size()));
    ASSERT_EQ(f.write(kCopyTail), kCopyTail.size());
  }
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  kv::testing::CpuClock clock;
  open(cmds, path);
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法打开文件：") + path +
                                 QStringLiteral("\n文件太大，其中不显示的内容太多，读取需要的时间太长，无法打开。"));
  EXPECT_EQ(box.caption(), QStringLiteral("试卷出题自动化"));
}

// A FAT stick's driver that gives back zeros, on the descriptor that wrote them, for a file smaller
// than a cluster: a short letter saves all the same, by either way of making the new file, and opens
// again as written; the save reads back what a later reader reads, not what the writing descriptor
// gives.
TEST_F(DocumentFiles, AShortLetterSavesWhereTheWritingDescriptorGivesBackZeros) {
  constexpr off_t kCluster = 4096;
  testSaveSeam().readBack = [](int fd, QByteArray& bytes) {
    struct stat st{};
    if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY && ::fstat(fd, &st) == 0 && st.st_size < kCluster)
      bytes.fill('\0');
  };
  const QString letter = QStringLiteral("王老师：\n明天的数学课改在下午第二节，请同学们带好练习本。\n20×30＝600\n李明");
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed first" : "named");
    testSaveSeam().unnamedFiles = unnamed;
    const QString path = file(unnamed ? QStringLiteral("信1.rtf") : QStringLiteral("信2.rtf"));
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    box.setText(letter);
    dlg.messages.clear();
    common.saveAnswers.push_back(path);
    EXPECT_TRUE(cmds.save(ports)) << dlg.messages.join(u'\n').toStdString();
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    const QByteArray saved = fileBytes(path);
    EXPECT_LT(saved.size(), kCluster);
    QTextDocument back;
    ASSERT_TRUE(readRtf(saved, back));
    EXPECT_EQ(back.toPlainText(), letter);
  }
}

// What the disk gives back other than was written (zeros, whatever descriptor reads them) is said as
// the disk's failure to keep it, never as the document's; a document the disk keeps that could not
// be opened again is said as the document's.  Either way the original stays as it was, and nothing
// is left beside it.
TEST_F(DocumentFiles, WhatTheDiskDoesNotKeepIsSaidAsTheDisks) {
  const QString notKept = QStringLiteral("磁盘（或它的文件系统）没有如实保存写入的内容，读回的与写入的不同。请保存到别的位置，或检查这个磁盘。");
  struct Case {
    const char* what;
    bool zeros;
    QString text;
    QString words;
  };
  const std::vector<Case> cases = {
      {"a letter on a disk that keeps nothing", true, QStringLiteral("20×30＝600"), notKept},
      {"a paragraph too long on a sound disk", false, QString(kMaxParagraphChars + 1, u'长'),
       rtfSaveFaultText(RtfFault::LongParagraph)},
  };
  for (const bool unnamed : {true, false}) {
    testSaveSeam().unnamedFiles = unnamed;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << (unnamed ? ", unnamed first" : ", named"));
      testSaveSeam().readBack = {};
      if (c.zeros) testSaveSeam().readBack = [](int, QByteArray& bytes) { bytes.fill('\0'); };
      QTemporaryDir folder(dir.filePath(QStringLiteral("disk-XXXXXX")));
      ASSERT_TRUE(folder.isValid());
      const QString path = folder.filePath(QStringLiteral("作业.rtf"));
      ASSERT_TRUE(writeFile(path, "{\\rtf1 original}"));
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      box.setText(c.text);
      dlg.messages.clear();
      common.saveAnswers.push_back(path);
      EXPECT_FALSE(cmds.save(ports));
      ASSERT_EQ(dlg.messages.size(), 1);
      EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + path + u'\n' + c.words +
                                     QStringLiteral("\n文件没有保存，原有的文件没有改动。"));
      EXPECT_EQ(fileBytes(path), QByteArray("{\\rtf1 original}"));
      EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral("作业.rtf")});
    }
  }
}

// Writes `a` and `b` in place over `path` by turns, for ever: the child a test kills.
[[noreturn]] void writeByTurns(const QString& path, const QByteArray& a, const QByteArray& b) {
  for (bool first = true;; first = !first) (void)writeInPlace(path, first ? a : b);
}

TEST_F(DocumentFiles, ASaveInPlaceCutByTheProgramsEndIsSaidToBeCut) {
  // Two documents of different lengths written over one file by turns in a child process, which is
  // killed at a moment drawn at random: whatever the moment, the file is one of the two whole, or
  // 打开文件 says it is cut and asks for a new name at the next save.
  auto document = [](const QString& word, int paragraphs) {
    QTextDocument doc;
    QTextCursor c(&doc);
    for (int i = 0; i < paragraphs; ++i) c.insertText(word.repeated(80) + QString::number(i) + QStringLiteral("\n"));
    return writeRtf(doc);
  };
  const QByteArray a = document(QStringLiteral("甲"), 1500);
  const QByteArray b = document(QStringLiteral("乙乙"), 1000);
  const QString path = file(QStringLiteral("inplace.rtf"));
  ASSERT_TRUE(writeFile(path, a));
  std::mt19937 rng(56);
  int cut = 0;
  for (int kill = 0; kill < 16 || (cut == 0 && kill < 64); ++kill) {
    test::Child writer([&] { writeByTurns(path, a, b); });
    ASSERT_TRUE(writer.started());
    const timespec pause{0, static_cast<long>(5'000'000 + rng() % 60'000'000)};
    ::nanosleep(&pause, nullptr);
    // Killed while it writes, never ended by itself.
    ASSERT_TRUE(writer.running());
    writer.kill(SIGKILL);

    const QByteArray now = fileBytes(path);
    const bool whole = now == a || now == b;
    if (!whole) {
      EXPECT_TRUE(cutInPlace(now)) << "kill " << kill << ": a torn file without the mark";
      ++cut;
    }
    FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    dlg.messages.clear();
    open(cmds, path);
    if (whole) {
      EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
      continue;
    }
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].contains(QStringLiteral("这个文件不完整：上次直接改写它时保存被中断")))
        << dlg.messages[0].toStdString();
    // Not saved over unasked: the next save asks for a name.
    common.asked.clear();
    cmds.wdyw_Click(ports);
    EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
    ASSERT_TRUE(writeFile(path, a));
  }
  // The writing takes most of the child's time: some kills land in the middle of it.
  EXPECT_GT(cut, 0);
}

}  // namespace
}  // namespace kv::test
