// A save says truly what is on the disk: what the file system gives back of the new file is compared
// with what was written, byte for byte, before it takes the original's place; the new file is as
// private as the document from its making; a folder that takes new files but lets none be renamed,
// and a new file taken from under the save, are said as what they are.
#include "docdoubles.h"
#include "document/rtf.h"
#include "frame/documentfile.h"
#include "frame/saveseam.h"
#include "support/childprocess.h"
#include "support/hostilefiles.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {
namespace {

const QString kNotKept =
    QStringLiteral("磁盘（或它的文件系统）没有如实保存写入的内容，读回的与写入的不同。请保存到别的位置，或检查这个磁盘。");
const QString kNoRenaming =
    QStringLiteral("这个文件夹只允许新建文件，不允许替换或重命名其中的文件，无法保存到这里。请保存到别的位置。");

// Every entry of `folder` (hidden ones too), sorted.
QStringList entries(const QString& folder) {
  QStringList all = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  all.sort();
  return all;
}

// A photo-like JPEG: noise, which compresses badly, so that its hex digits run to many kilobytes.
QByteArray noisyJpeg(int w, int h, unsigned seed) {
  QImage image(w, h, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, rng() | 0xff000000u);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// The whole of the open file `fd`.
QByteArray wholeOf(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return {};
  QByteArray bytes(static_cast<qsizetype>(st.st_size), '\0');
  return ::pread(fd, bytes.data(), bytes.size(), 0) == bytes.size() ? bytes : QByteArray();
}

// Where the picture's own bytes stand in the file, in hex: its JPEG's first marker.
qsizetype pictureDigits(const QByteArray& file) {
  const qsizetype at = file.toLower().indexOf("ffd8ff");
  EXPECT_GT(at, 0) << "no picture in the file";
  return at;
}

class SaveFaithful : public DocumentFileTest {
protected:
  void TearDown() override { testSaveSeam() = {}; }

  // A window whose document holds a photo and a sum, its file at `path`, opened and then changed.
  void openPhotoAndSum(FakeBox& box, DocumentCommands& cmds, const QString& path) {
    ASSERT_TRUE(writeFile(path, rtfBetweenAAndB("\\jpegblip", {noisyJpeg(160, 120, 7)}, QSize(2400, 1800))));
    dlg.messages.clear();
    open(cmds, path);
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    QTextCursor c(&box.document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("\n3/8 + 4/8 = 7/8\n第二段"));
  }
};

// A file system that gives back other than was written, of the same length: a fraction's figure, one
// hex digit of a photo, 4 KB of it zeroed, a control word's backslash or letter.  Some of them are
// bytes the reader would take; each is said as the disk's failure, the original stays as it was and
// nothing is left beside it, by either way of making the new file.  Where the change is made in the
// file itself (a layer under the file system), the save's own read of the file sees it.
TEST_F(SaveFaithful, WhatTheFileSystemGivesBackOtherwiseIsSaidAsTheDisks) {
  struct Case {
    const char* what;
    bool inTheFile;  // else in what the read gave back
    std::function<void(QByteArray&)> change;
  };
  const std::vector<Case> cases = {
      {"7/8 read back as 5/8", true, [](QByteArray& b) { b[b.indexOf("= 7/8") + 2] = '5'; }},
      {"one hex digit of the photo", true,
       [](QByteArray& b) {
         const qsizetype at = pictureDigits(b) + 600;
         b[at] = b[at] == '0' ? '1' : '0';
       }},
      {"4 KB of the photo zeroed", false, [](QByteArray& b) { std::fill_n(b.data() + pictureDigits(b) + 300, 4096, '\0'); }},
      {"\\par read as {par", false, [](QByteArray& b) { b[b.lastIndexOf("\\par")] = '{'; }},
      {"\\pard read as \\pxrd", true, [](QByteArray& b) { b[b.indexOf("\\pard") + 2] = 'x'; }},
  };
  int round = 0;
  for (const bool unnamed : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << (unnamed ? ", unnamed first" : ", named"));
      const QString folder = file(QStringLiteral("disk%1").arg(++round));
      ASSERT_TRUE(QDir().mkdir(folder));
      const QString path = folder + QStringLiteral("/分数.rtf");
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      openPhotoAndSum(box, cmds, path);
      const QByteArray original = fileBytes(path);
      testSaveSeam() = {};
      testSaveSeam().unnamedFiles = unnamed;
      if (c.inTheFile) {
        testSaveSeam().written = [&c](int fd) {
          QByteArray bytes = wholeOf(fd);
          c.change(bytes);
          ASSERT_EQ(::pwrite(fd, bytes.constData(), bytes.size(), 0), bytes.size());
        };
      } else {
        testSaveSeam().readBack = [&c](int, QByteArray& bytes) { c.change(bytes); };
      }
      dlg.messages.clear();
      common.saveAnswers.push_back(path);
      EXPECT_FALSE(cmds.save(ports));
      ASSERT_EQ(dlg.messages.size(), 1);
      EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + path + u'\n' + kNotKept +
                                     QStringLiteral("\n文件没有保存，原有的文件没有改动。"));
      EXPECT_EQ(fileBytes(path), original);
      EXPECT_EQ(entries(folder), QStringList{QStringLiteral("分数.rtf")});
      EXPECT_TRUE(box.document().isModified());
    }
  }
}

// While the new file is written, given to the disk and read back, the window's thread takes its events
// (it paints, a timer of its fires): the file's work runs on a thread of its own, and the save ends as
// it would have, saved.
TEST_F(SaveFaithful, TheWindowTakesItsEventsWhileTheFileIsWritten) {
  const QString path = file(QStringLiteral("作业.rtf"));
  std::atomic<bool> fired{false};
  std::atomic<bool> apart{false};
  const std::thread::id window = std::this_thread::get_id();
  testSaveSeam().written = [&](int) {
    apart = std::this_thread::get_id() != window;
    // Counted looks: a busy machine only makes the timer come later.
    (void)awaitPolls([&] { return fired.load(); }, 1500);
  };
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  box.setText(QStringLiteral("20×30＝600"));
  QTimer::singleShot(0, [&] { fired = true; });
  common.saveAnswers.push_back(path);
  EXPECT_TRUE(cmds.save(ports)) << dlg.messages.join(u'\n').toStdString();
  EXPECT_TRUE(apart.load());
  EXPECT_TRUE(fired.load());
  QTextDocument back;
  ASSERT_TRUE(readRtf(fileBytes(path), back));
  EXPECT_EQ(back.toPlainText(), QStringLiteral("20×30＝600"));
}

// The mode a file has, and the modes of the hidden files beside it.
struct Modes {
  mode_t file = 0;
  std::vector<mode_t> hidden;
};
Modes modesIn(const QString& folder, int fd) {
  Modes m;
  struct stat st{};
  if (::fstat(fd, &st) == 0) m.file = st.st_mode & 07777;
  for (const QString& name : entries(folder))
    if (name.startsWith(u'.') && ::stat(QFile::encodeName(folder + u'/' + name).constData(), &st) == 0)
      m.hidden.push_back(st.st_mode & 07777);
  return m;
}

// The new file is as private as the document from its making, by either way of making it: a document
// only its owner may read is never, while it is saved, a file others may read, and is saved as it was.
// A new document's file is what the umask gives a new file, the new file never wider.  Where the
// process may (as the superuser), the new file is the document's owner's and group's too.
TEST_F(SaveFaithful, TheNewFileIsAsPrivateAsTheDocumentFromItsMaking) {
  struct Case {
    const char* what;
    int mode;  // the document's, -1 for a new one
    mode_t mask;
    mode_t saved;
  };
  const std::vector<Case> cases = {
      {"a document only its owner reads", 0600, 022, 0600},
      {"its group reads it, a narrow umask", 0640, 077, 0640},
      {"everyone reads it, a narrow umask", 0644, 077, 0644},
      {"a new document", -1, 022, 0644},
      {"a new document, a narrow umask", -1, 077, 0600},
  };
  const mode_t before = ::umask(022);
  int round = 0;
  for (const bool unnamed : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << (unnamed ? ", unnamed first" : ", named"));
      const QString folder = file(QStringLiteral("private%1").arg(++round));
      ASSERT_TRUE(QDir().mkdir(folder));
      const QString path = folder + QStringLiteral("/成绩.rtf");
      const QByteArray local = QFile::encodeName(path);
      // As the superuser, the document is another account's.
      const bool owned = ::geteuid() == 0 && c.mode >= 0;
      if (c.mode >= 0) {
        ASSERT_TRUE(writeFile(path, "{\\rtf1 old}"));
        ASSERT_EQ(::chmod(local.constData(), static_cast<mode_t>(c.mode)), 0);
        if (owned) {
          ASSERT_EQ(::chown(local.constData(), 4242, 4343), 0);
        }
      }
      ::umask(c.mask);
      std::optional<Modes> during;
      struct stat held{};
      testSaveSeam() = {};
      testSaveSeam().unnamedFiles = unnamed;
      testSaveSeam().written = [&](int fd) {
        during = modesIn(folder, fd);
        (void)::fstat(fd, &held);
      };
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      box.setText(QStringLiteral("王明 98 分"));
      dlg.messages.clear();
      common.saveAnswers.push_back(path);
      const bool saved = cmds.save(ports);
      ::umask(022);
      ASSERT_TRUE(saved) << dlg.messages.join(u'\n').toStdString();
      ASSERT_TRUE(during.has_value());
      EXPECT_EQ(during->file, c.saved);
      for (const mode_t m : during->hidden) {
        EXPECT_EQ(m, c.saved);
      }
      EXPECT_EQ(during->hidden.size(), unnamed ? 0u : 1u);
      struct stat st{};
      ASSERT_EQ(::stat(local.constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.saved);
      if (owned) {
        EXPECT_EQ(held.st_uid, 4242u);
        EXPECT_EQ(held.st_gid, 4343u);
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, 4343u);
      }
      EXPECT_EQ(entries(folder), QStringList{QStringLiteral("成绩.rtf")});
    }
  }
  ::umask(before);
}

// Another program removes the save's named new file while it is written (a run that took it for a
// cut-off save's): the save says so, not that the file or its folder is missing, and the original
// stays as it was.
TEST_F(SaveFaithful, ANewFileTakenFromUnderTheSaveIsSaidAsSuch) {
  const QString folder = file(QStringLiteral("taken"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString path = folder + QStringLiteral("/作业.rtf");
  ASSERT_TRUE(writeFile(path, "{\\rtf1 original}"));
  testSaveSeam().unnamedFiles = false;
  testSaveSeam().written = [&folder](int) {
    for (const QString& name : entries(folder))
      if (name.startsWith(u'.')) {
        ASSERT_TRUE(QFile::remove(folder + u'/' + name));
      }
  };
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  box.setText(QStringLiteral("20×30＝600"));
  common.saveAnswers.push_back(path);
  EXPECT_FALSE(cmds.save(ports));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0],
            QStringLiteral("无法保存文件：") + path +
                QStringLiteral("\n保存时写入的新文件在完成之前被其他程序删除或移走了，原有的文件没有改动。请再保存一次。"));
  EXPECT_EQ(fileBytes(path), QByteArray("{\\rtf1 original}"));
  EXPECT_EQ(entries(folder), QStringList{QStringLiteral("作业.rtf")});
}

// A folder that takes new files but lets none be renamed or removed (chattr +a; some mounts alike):
// 另存为 and 保存 say the folder does not allow it (never that the name is refused), and the original
// stays as it was.  Where the folder is marked so, no new file is made at all; where it only refuses
// (a mount that keeps no mark), the new file that could not be removed is said.
TEST_F(SaveFaithful, AFolderThatLetsNoFileBeRenamedSaysSo) {
  const QString leftBehind =
      kNoRenaming + QStringLiteral("\n保存时写入的新文件（以“.”开头的隐藏文件）留在了这个文件夹中，本程序无法删除它。");
  int round = 0;
  for (const bool unnamed : {true, false}) {
    for (const bool exists : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (unnamed ? "unnamed first" : "named") << (exists ? ", 保存" : ", 另存为"));
      const QString folder = file(QStringLiteral("append%1").arg(++round));
      ASSERT_TRUE(QDir().mkdir(folder));
      const QString path = folder + QStringLiteral("/作业.rtf");
      if (exists) {
        ASSERT_TRUE(writeFile(path, "{\\rtf1 original}"));
      }
      const QStringList at = entries(folder);
      testSaveSeam() = {};
      testSaveSeam().unnamedFiles = unnamed;
      testSaveSeam().refusesRenaming = [](const QByteArray&) { return EPERM; };
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      box.setText(QStringLiteral("20×30＝600"));
      dlg.messages.clear();
      common.saveAnswers.push_back(path);
      EXPECT_FALSE(cmds.save(ports));
      ASSERT_EQ(dlg.messages.size(), 1);
      EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + path + u'\n' + leftBehind);
      if (exists) {
        EXPECT_EQ(fileBytes(path), QByteArray("{\\rtf1 original}"));
      }
      QStringList now = entries(folder);
      ASSERT_EQ(now.size(), at.size() + 1);
      for (const QString& name : at) now.removeOne(name);
      EXPECT_TRUE(now[0].startsWith(u'.') && now[0].endsWith(QStringLiteral(".tmp"))) << now[0].toStdString();
      testSaveSeam().refusesRenaming = {};

      // The folder marked so, where this process may mark it: nothing is made.
      const QString marked = file(QStringLiteral("marked%1").arg(round));
      ASSERT_TRUE(QDir().mkdir(marked));
      const QString there = marked + QStringLiteral("/作业.rtf");
      if (exists) {
        ASSERT_TRUE(writeFile(there, "{\\rtf1 original}"));
      }
      const int dir = ::open(QFile::encodeName(marked).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(dir, 0);
      int flags = 0;
      if (::ioctl(dir, FS_IOC_GETFLAGS, &flags) != 0 || (flags |= FS_APPEND_FL, ::ioctl(dir, FS_IOC_SETFLAGS, &flags)) != 0) {
        ::close(dir);
        std::printf("the folder cannot be marked to take new files only here; that half passed over\n");
        continue;
      }
      dlg.messages.clear();
      common.saveAnswers.push_back(there);
      EXPECT_FALSE(cmds.save(ports));
      const QStringList inMarked = entries(marked);
      flags &= ~FS_APPEND_FL;
      EXPECT_EQ(::ioctl(dir, FS_IOC_SETFLAGS, &flags), 0);
      ::close(dir);
      ASSERT_EQ(dlg.messages.size(), 1);
      EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + there + u'\n' + kNoRenaming);
      EXPECT_EQ(inMarked, exists ? QStringList{QStringLiteral("作业.rtf")} : QStringList());
    }
  }
}

}  // namespace
}  // namespace kv::test
