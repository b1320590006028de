// A save leaves nothing behind: where the file system makes no unnamed files (a FAT-formatted stick, a
// network share), the new file a save writes has a name that says it is this program's unfinished
// save, and what a save cut off left is removed by the next save in that folder, or the next opening
// there, once its writer is gone; a running save's file, another machine's and every other file stay.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentfile.h"
#include "document/rtf.h"
#include "support/childprocess.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace kv {
namespace {

using test::FakeBox;

// Every entry of `folder` (hidden ones too), sorted.
QStringList entries(const QString& folder) {
  QStringList all = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  all.sort();
  return all;
}

// Whether the file system of `folder` makes unnamed files.
bool makesUnnamedFiles(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A process that runs until it is ended, and is ended with the test.
struct Sleeper : test::Child {
  Sleeper()
      : test::Child([] {
          for (;;) ::pause();
        }) {}
};

// The id of a process that ran and is gone.
pid_t endedProcess() {
  Sleeper s;
  const pid_t pid = s.pid();
  s.end();
  return pid;
}

class SaveLeftovers : public test::DocumentFileTest {
protected:
  void TearDown() override { allowUnnamedNewFiles(true); }
};

// A save killed while its new file is half made, as the system ends a program (the machine's power
// aside): with unnamed files nothing of it stays; without them its file stays, hidden and named as an
// unfinished save, never as a document, and the next save in the folder, or the next opening of a
// file there, removes it.  The original is as it was throughout.
TEST_F(SaveLeftovers, AKilledSavesFileIsKnownForOneAndRemovedNextTime) {
  QTextDocument doc;
  doc.setPlainText(QString(200000, u'新'));
  const WrittenRtf rtf = writtenRtf(doc);
  struct Case {
    const char* what;
    bool unnamed;
    bool removedByASave;  // else by an opening
  };
  const std::vector<Case> cases = {
      {"a file system with unnamed files", true, true},
      {"without them, the next save removing it", false, true},
      {"without them, the next opening removing it", false, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = file(QStringLiteral("folder%1").arg(++round));
    ASSERT_TRUE(QDir().mkdir(folder));
    if (c.unnamed && !makesUnnamedFiles(folder)) {
      std::printf("%s: the file system here makes no unnamed files; case passed over\n", c.what);
      continue;
    }
    const QString path = folder + QStringLiteral("/作业.rtf");
    ASSERT_TRUE(test::writeFile(path, "{\\rtf1 original}"));
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    test::Child writer([&] {
      allowUnnamedNewFiles(c.unnamed);
      // The whole file is written and being read back when the program is killed.
      (void)writeWholeFile(path, rtf, [&](const QByteArray&, const PassedBytes&) {
        (void)::write(told[1], "w", 1);
        for (;;) ::pause();
        return true;
      });
      ::_exit(1);
    });
    ASSERT_TRUE(writer.started());
    const pid_t writerId = writer.pid();
    ::close(told[1]);
    pollfd waiting{told[0], POLLIN, 0};
    // Counted looks, not a clock: a busy machine only makes the child come later.
    int looks = 0;
    while (::poll(&waiting, 1, 50) == 0 && ++looks < 1200) {
    }
    char byte = 0;
    const bool midway = ::read(told[0], &byte, 1) == 1;
    ::close(told[0]);
    writer.kill(SIGKILL);
    ASSERT_TRUE(midway);

    const QStringList left = entries(folder);
    EXPECT_EQ(test::fileBytes(path), QByteArray("{\\rtf1 original}"));
    if (c.unnamed) {
      EXPECT_EQ(left, QStringList{QStringLiteral("作业.rtf")});
      continue;
    }
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    const QString leftover = left[0] == QStringLiteral("作业.rtf") ? left[1] : left[0];
    EXPECT_TRUE(leftover.startsWith(QStringLiteral(".作业.rtf."))) << leftover.toStdString();
    EXPECT_TRUE(leftover.contains(QStringLiteral("Kalvimo未完成的保存-%1-").arg(writerId))) << leftover.toStdString();
    EXPECT_TRUE(leftover.endsWith(QStringLiteral(".tmp"))) << leftover.toStdString();
    // The whole new file was in it: as large as the document's save.
    EXPECT_EQ(QFileInfo(folder + u'/' + leftover).size(), rtf.size());

    if (c.removedByASave) {
      allowUnnamedNewFiles(false);
      ASSERT_TRUE(writeWholeFile(folder + QStringLiteral("/另一个.rtf"), QByteArray("{\\rtf1 other}")).has_value());
      allowUnnamedNewFiles(true);
      QStringList both{QStringLiteral("另一个.rtf"), QStringLiteral("作业.rtf")};
      both.sort();
      EXPECT_EQ(entries(folder), both);
    } else {
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      open(cmds, path);
      EXPECT_EQ(box.text(), QStringLiteral("original"));
      EXPECT_EQ(entries(folder), QStringList{QStringLiteral("作业.rtf")});
    }
  }
}

// Only this program's leftovers whose writer is gone are removed: a running save's file (another run
// of the program, or this one), another machine's on a shared folder, and every file merely named
// alike stay.
TEST_F(SaveLeftovers, OnlyTheProgramsOwnLeftoversOfEndedSavesAreRemoved) {
  const QString folder = file(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString doc = folder + QStringLiteral("/作业.rtf");
  Sleeper otherRun;
  const QString dead = leftoverSaveName(doc, endedProcess());
  const QString alive = leftoverSaveName(doc, otherRun.pid());
  const QString ours = leftoverSaveName(doc, ::getpid());
  // Another machine's mark in place of this one's, its writer's id free here.
  QString elsewhere = leftoverSaveName(doc, endedProcess());
  const qsizetype mark = elsewhere.indexOf(u'-', elsewhere.indexOf(QStringLiteral("保存-")) + 3) + 1;
  elsewhere.replace(mark, 8, elsewhere.mid(mark, 8) == QStringLiteral("00000000") ? QStringLiteral("11111111")
                                                                                     : QStringLiteral("00000000"));
  const QStringList files{QStringLiteral("作业.rtf"), dead, alive, ours, elsewhere,
                          // What others leave: Qt's own new file beside a document, an editor's.
                          QStringLiteral("作业.rtf.Ab12Cd"), QStringLiteral(".~lock.作业.rtf#"),
                          // A leftover's name without its marks.
                          QString(dead).replace(QStringLiteral(".tmp"), QStringLiteral(".rtf")),
                          QString(dead).remove(0, 1)};
  for (const QString& f : files) ASSERT_TRUE(test::writeFile(folder + u'/' + f, "x")) << f.toStdString();
  // A folder named as a leftover is no save's.
  const QString folderLike = leftoverSaveName(doc, endedProcess());
  ASSERT_TRUE(QDir(folder).mkdir(folderLike));

  EXPECT_EQ(removeLeftoverSaves(folder), 1);
  QStringList kept = files;
  kept.removeOne(dead);
  kept << folderLike;
  kept.sort();
  EXPECT_EQ(entries(folder), kept);
  // Once its writer has ended, the other run's goes too.
  otherRun.end();
  EXPECT_EQ(removeLeftoverSaves(folder), 1);
  kept.removeOne(alive);
  EXPECT_EQ(entries(folder), kept);
}

// Whatever the document is called (Chinese, dots, no suffix, as long as a name may be, characters
// outside the basic plane), a save's new file is hidden, says what it is, ends in neither of the
// document suffixes and fits in a folder; a save leaves nothing but the document beside it.
TEST_F(SaveLeftovers, TheNewFilesNameFitsWhateverTheDocumentsName) {
  allowUnnamedNewFiles(false);
  const std::vector<QString> pieces{QStringLiteral("作业"), QStringLiteral("a"), QStringLiteral("."),
                                    QStringLiteral(" "), QStringLiteral("测验卷"), QStringLiteral("😀"),
                                    QStringLiteral("-"), QStringLiteral("X9")};
  std::mt19937_64 rng(20261214);
  const pid_t writer = endedProcess();
  for (int round = 0; round < 120; ++round) {
    QString name;
    const int length = std::uniform_int_distribution<int>(1, 120)(rng);
    while (name.size() < length) name += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
    static const QStringList suffixes{QStringLiteral(".rtf"), QStringLiteral(".txt"), QString(), QStringLiteral(".RTF")};
    name += suffixes[round % suffixes.size()];
    // The longest a folder takes: 255 bytes.
    while (QFile::encodeName(name).size() > 255) name.remove(0, name.at(0).isHighSurrogate() ? 2 : 1);
    if (name.startsWith(u'.') || name.trimmed() != name) name.prepend(u'x');
    while (QFile::encodeName(name).size() > 255) name.remove(1, name.at(1).isHighSurrogate() ? 2 : 1);
    SCOPED_TRACE(name.toStdString());
    const QString folder = file(QStringLiteral("n%1").arg(round));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + u'/' + name;

    const QString leftover = leftoverSaveName(path, writer);
    EXPECT_TRUE(leftover.startsWith(u'.'));
    EXPECT_TRUE(leftover.endsWith(QStringLiteral(".tmp")));
    EXPECT_FALSE(leftover.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive) ||
                 leftover.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive));
    EXPECT_TRUE(leftover.contains(QStringLiteral(".Kalvimo未完成的保存-%1-").arg(writer)));
    EXPECT_LE(QFile::encodeName(leftover).size(), 255);
    EXPECT_FALSE(leftover.back().isHighSurrogate());
    // As a killed save would leave it, and removed as such.
    ASSERT_TRUE(test::writeFile(folder + u'/' + leftover, "{\\rtf1 half"));
    EXPECT_EQ(removeLeftoverSaves(folder), 1);
    // A save through the named way leaves the document alone.
    ASSERT_TRUE(writeWholeFile(path, QByteArray("{\\rtf1 saved}")).has_value());
    EXPECT_EQ(entries(folder), QStringList{name});
    EXPECT_EQ(test::fileBytes(path), QByteArray("{\\rtf1 saved}"));
  }
}

// 保存文件 on a file system without unnamed files: the document replaces the original whole, its mode
// kept, and nothing else is left; a save the check refuses, or that fails for room, leaves nothing
// either.
TEST_F(SaveLeftovers, ASaveWithoutUnnamedFilesLeavesOnlyTheDocument) {
  allowUnnamedNewFiles(false);
  const QString path = file(QStringLiteral("卷子.rtf"));
  ASSERT_TRUE(test::writeFile(path, "{\\rtf1 old}"));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  box.setText(QStringLiteral("20×30＝"));
  common.saveAnswers.push_back(path);
  ASSERT_TRUE(cmds.save(ports));
  EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("卷子.rtf")});
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  QTextDocument back;
  ASSERT_TRUE(readRtf(test::fileBytes(path), back));
  EXPECT_EQ(back.toPlainText(), QStringLiteral("20×30＝"));
  // Refused by its check: a paragraph longer than a document may hold.
  box.setText(QString(kMaxParagraphChars + 1, u'长'));
  common.saveAnswers.push_back(file(QStringLiteral("长.rtf")));
  EXPECT_FALSE(cmds.save(ports));
  EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("卷子.rtf")});
}

}  // namespace
}  // namespace kv
