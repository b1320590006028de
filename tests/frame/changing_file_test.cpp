// A picture file another program changes while this one reads it (a download finishing, a sync tool, an
// editor saving over it): the reading says so, never takes what it read for the file, and the program
// lives, through a pasted page and through 插入对象.
#include "frame/changingfile.h"
#include "frame/clipboardpaste.h"
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "support/hostilefiles.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

using test::FakeBox;

class ChangingFile : public test::DocumentFileTest {};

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
    };
  };
  const std::vector<Case> cases = {
      {"left alone", {}, 1 << 30, true, std::nullopt},
      {"cut short", changed("cut"), 1 << 30, true, ChangingFileFault::Changed},
      {"grown", changed("grown"), 1 << 30, true, ChangingFileFault::Changed},
      {"written over in place", changed("written over"), 1 << 30, true, ChangingFileFault::Changed},
      {"whose head is not wanted", {}, 1 << 30, false, ChangingFileFault::NotWanted},
      {"larger than taken", {}, 1000, true, ChangingFileFault::TooLarge},
  };
  const QByteArray original = test::photoJpeg(QSize(900, 700), 3);
  ASSERT_GT(original.size(), 3 * kChangingFileHead);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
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
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // The other program: dies with the test.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY);
    for (;;) {
      if (::ftruncate(fd, photo.size() / 4) != 0) ::_exit(1);
      ::usleep(300);
      if (::pwrite(fd, photo.constData(), static_cast<size_t>(photo.size()), 0) != photo.size()) ::_exit(1);
      ::usleep(300);
    }
  }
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
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  for (const Door& door : doors) std::printf("%s: whole %d, said %d\n", door.what, door.cameWhole, door.said);
}

}  // namespace
}  // namespace kv
