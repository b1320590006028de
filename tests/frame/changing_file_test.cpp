// A picture file another program changes while this one reads it (a download finishing, a sync tool, an
// editor saving over it): the reading says so, never takes what it read for the file, and the program
// lives, through a pasted page and through 插入对象.
#include "frame/changingfile.h"
#include "frame/clipboardpaste.h"
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "support/childprocess.h"
#include "support/hostilefiles.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

using test::FakeBox;

class ChangingFile : public test::DocumentFileTest {};

// Touches the file `probe` until its change time is past `than`: the system's clock of change times
// has ticked, and a change made now is told by it.  Counted looks, never a clock read.
bool changeTimeMoves(const QString& probe, const timespec& than) {
  const QByteArray name = QFile::encodeName(probe);
  for (int look = 0; look < 100000; ++look) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::write(fd, "t", 1) == 1 && ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok) return false;
    if (st.st_ctim.tv_sec != than.tv_sec ? st.st_ctim.tv_sec > than.tv_sec : st.st_ctim.tv_nsec > than.tv_nsec) return true;
    ::usleep(200);
  }
  return false;
}

// What another program does to the file once its first bytes were read, and what the reading says.
TEST_F(ChangingFile, AFileChangedWhileItIsReadIsSaidNotTaken) {
  struct Case {
    const char* what;
    std::function<void(const QString& path)> change;  // none: left alone
    qint64 most;
    bool wanted;
    std::optional<ChangingFileFault> fault;  // none: read whole
  };
  const auto changed = [](const char* how) {
    return [how](const QString& path) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      const std::string what(how);
      if (what == "cut") {
        ASSERT_TRUE(f.resize(f.size() / 3));
      }
      if (what == "grown") {
        f.seek(f.size());
        f.write(QByteArray(100000, 'x'));
      }
      if (what == "written over") {
        // The same size, other bytes, a moment later: an editor's save in place.
        f.seek(100);
        f.write(QByteArray(5000, 'y'));
        f.close();
        test::touchLater(path);
      }
      if (what == "written over, its time set back") {
        // The same, its modification time then set back to what it was: only its change time, which
        // no program sets, moves.  That clock is coarse: the rewrite waits for its next tick.
        struct stat was {};
        ASSERT_EQ(::fstat(f.handle(), &was), 0);
        ASSERT_TRUE(changeTimeMoves(path + QStringLiteral(".tick"), was.st_ctim));
        f.seek(100);
        f.write(QByteArray(5000, 'y'));
        f.close();
        const timespec times[2] = {was.st_atim, was.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        struct stat now {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &now), 0);
        ASSERT_EQ(now.st_size, was.st_size);
        ASSERT_EQ(now.st_ino, was.st_ino);
        ASSERT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
        ASSERT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
      }
    };
  };
  const std::vector<Case> cases = {
      {"left alone", {}, 1 << 30, true, std::nullopt},
      {"cut short", changed("cut"), 1 << 30, true, ChangingFileFault::Changed},
      {"grown", changed("grown"), 1 << 30, true, ChangingFileFault::Changed},
      {"written over in place", changed("written over"), 1 << 30, true, ChangingFileFault::Changed},
      {"written over in place, its modification time set back", changed("written over, its time set back"), 1 << 30,
       true, ChangingFileFault::Changed},
      {"whose head is not wanted", {}, 1 << 30, false, ChangingFileFault::NotWanted},
      {"larger than taken", {}, 1000, true, ChangingFileFault::TooLarge},
  };
  // A photo the caller's thread reads itself, and a file whose rest is read apart from it.
  const QByteArray photo = test::photoJpeg(QSize(900, 700), 3);
  ASSERT_GT(photo.size(), 3 * kChangingFileHead);
  ASSERT_LT(photo.size(), kChangingFileApart);
  for (const QByteArray& original : {photo, photo + QByteArray(3 * kChangingFileApart, 'z')})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(original.size());
    const QString path = file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(test::writeFile(path, original));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto read = readChangingFile(f, c.most, [&](QByteArrayView head) {
      EXPECT_EQ(head.toByteArray(), original.first(kChangingFileHead));
      if (c.change) c.change(path);
      return c.wanted;
    });
    if (c.fault) {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().fault, *c.fault);
    } else {
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(*read, original);
    }
  }
}

// Another process cuts the picture short and writes it again, over and over, while a page that names
// it is pasted and while 插入对象 inserts it: each time the picture comes whole, or is said, and the
// program lives (a mapped read of such a file ended it with a bus error).
TEST_F(ChangingFile, APictureRewrittenUnderAPasteOrAnInsertionNeverEndsTheProgram) {
  const QByteArray photo = test::photoJpeg(QSize(1600, 1200), 11);
  const QString path = file(QStringLiteral("download.jpg"));
  ASSERT_TRUE(test::writeFile(path, photo));
  // The other program.
  const QByteArray name = QFile::encodeName(path);
  test::Child writer([&] {
    const int fd = ::open(name.constData(), O_WRONLY);
    for (;;) {
      if (::ftruncate(fd, photo.size() / 4) != 0) ::_exit(1);
      ::usleep(300);
      if (::pwrite(fd, photo.constData(), static_cast<size_t>(photo.size()), 0) != photo.size()) ::_exit(1);
      ::usleep(300);
    }
  });
  ASSERT_TRUE(writer.started());
  // Each door: what it does, what the box holds when the picture came whole, and whether a message
  // says the picture by its cause.
  struct Door {
    const char* what;
    std::function<void(FakeBox&)> run;
    QString whole;
    std::function<bool(const QString&)> saidByCause;
    int cameWhole = 0, said = 0;
  };
  std::vector<Door> doors = {
      {"a pasted page",
       [&](FakeBox& box) {
         QMimeData page;
         page.setHtml(QStringLiteral("<p>图</p><img src=\"%1\">").arg(QUrl::fromLocalFile(path).toString()));
         EXPECT_TRUE(DocumentCommands(box).insertMimeData(page, true, ports));
       },
       QStringLiteral("图\n\uFFFC"),
       // Changed while read, cut short, or no picture at that moment.
       [](const QString& said) {
         return said.contains(QStringLiteral("在读取时被其他程序截短或改动了")) || said.contains(QStringLiteral("不完整")) ||
                said.contains(QStringLiteral("已损坏"));
       }},
      {"插入对象",
       [&](FakeBox& box) {
         common.openAnswers.push_back(path);
         DocumentCommands(box).rtcq_Click(ports);
       },
       QStringLiteral("\uFFFC"),
       [](const QString& said) {
         return said.startsWith(QStringLiteral("无法插入图片：")) || said.startsWith(QStringLiteral("插入图片："));
       }},
  };
  for (int round = 0; round < 40; ++round)
    for (Door& door : doors) {
      SCOPED_TRACE(door.what);
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      dlg.messages.clear();
      door.run(box);
      if (dlg.messages.isEmpty()) {
        EXPECT_EQ(box.text(), door.whole);
        ++door.cameWhole;
      } else {
        ASSERT_EQ(dlg.messages.size(), 1);
        EXPECT_TRUE(door.saidByCause(dlg.messages.front())) << dlg.messages.front().toStdString();
        ++door.said;
      }
    }
  // Still writing: the reads above were made under it.
  ASSERT_TRUE(writer.running());
  writer.kill(SIGKILL);
  for (const Door& door : doors) std::printf("%s: whole %d, said %d\n", door.what, door.cameWhole, door.said);
}

}  // namespace
}  // namespace kv
