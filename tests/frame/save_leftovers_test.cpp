// A save leaves nothing behind: where the file system makes no unnamed files (a FAT-formatted stick, a
// network share), the new file a save writes has a name that says it is this program's unfinished
// save, and what a save cut off left is removed by the next save in that folder, or the next opening
// there, once its writer is gone; a running save's file, another machine's and every other file stay.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentfile.h"
#include "frame/saveseam.h"
#include "document/rtf.h"
#include "frame/savetests.h"
#include "support/childprocess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <random>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

using test::FakeBox;
using test::endedProcess;
using test::entries;
using test::inOwnPidNamespace;
using test::kNoNamespace;
using test::makesUnnamedFiles;
using test::told;
using test::Sleeper;

// Sets a file's last write two days back; 0, or -1 with errno.
int backdateTwoDays(const QString& path) {
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 2 * 24 * 60 * 60, 0}};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

class SaveLeftovers : public test::DocumentFileTest {
protected:
  void TearDown() override {
    testSaveSeam() = {};
  }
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
    bool sandboxed = false;  // the opening is another run's, in a PID namespace of its own
  };
  const std::vector<Case> cases = {
      {"a file system with unnamed files", true, true},
      {"without them, the next save removing it", false, true},
      {"without them, the next opening removing it", false, false},
      {"without them, the next opening by a run in its own PID namespace removing it", false, false, true},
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
      testSaveSeam().unnamedFiles = c.unnamed;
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
    EXPECT_TRUE(leftover.startsWith(QStringLiteral(".__.rtf."))) << leftover.toStdString();
    EXPECT_TRUE(leftover.contains(QStringLiteral(".kalvimo-unfinished-save-%1-").arg(writerId))) << leftover.toStdString();
    EXPECT_TRUE(leftover.endsWith(QStringLiteral(".tmp"))) << leftover.toStdString();
    // The whole new file was in it: as large as the document's save.
    EXPECT_EQ(QFileInfo(folder + u'/' + leftover).size(), rtf.size());

    if (c.removedByASave) {
      testSaveSeam().unnamedFiles = false;
      ASSERT_TRUE(writeWholeFile(folder + QStringLiteral("/另一个.rtf"), QByteArray("{\\rtf1 other}")).has_value());
      testSaveSeam().unnamedFiles = true;
      QStringList both{QStringLiteral("另一个.rtf"), QStringLiteral("作业.rtf")};
      both.sort();
      EXPECT_EQ(entries(folder), both);
    } else if (c.sandboxed) {
      const int sandboxed = inOwnPidNamespace([&] {
        QFile f;
        return openRegularFile(f, path) == 0 ? 0 : 3;
      });
      if (sandboxed == kNoNamespace) {
        std::printf("%s: no PID namespace can be made here; case passed over\n", c.what);
        continue;
      }
      EXPECT_EQ(sandboxed, 0);
      EXPECT_EQ(entries(folder), QStringList{QStringLiteral("作业.rtf")});
    } else {
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      open(cmds, path);
      EXPECT_EQ(box.text(), QStringLiteral("original"));
      EXPECT_EQ(entries(folder), QStringList{QStringLiteral("作业.rtf")});
    }
  }
}

// How a file system's locks may answer a run that asks: as the system's own do; refused (a mount
// without locks: ENOLCK, EINVAL); or granted to anyone who asks (a FUSE mount that passes locks on as
// its own, which are never refused it, nor seen from another opening).
struct LockKind {
  const char* what;
  std::function<int(int, int, struct flock&)> lock;  // none: the system's own
};
std::vector<LockKind> lockKinds() {
  const auto refused = [](int err) { return [err](int, int, struct flock&) { return err; }; };
  return {
      {"the system's own locks", {}},
      {"locks refused (ENOLCK)", refused(ENOLCK)},
      {"locks refused (EINVAL)", refused(EINVAL)},
      {"locks granted to anyone",
       [](int, int command, struct flock& lock) {
         if (command == F_OFD_GETLK) lock.l_type = F_UNLCK;
         return 0;
       }},
  };
}

// A save held midway, its new file named (a FAT stick, a network share), while another run of the
// program on this machine, in a PID namespace of its own, opens a document of that folder: the number
// in the new file's name names no process there, yet the file is a running save's, and stays, whether
// the lock says so or cannot say (refused, or granted to anyone there).  The held save then ends whole.
void heldSaveMeetsASandboxedRun(const QString& where) {
  int round = 0;
  for (const LockKind& kind : lockKinds()) {
    SCOPED_TRACE(kind.what);
    const QString folder = where + QStringLiteral("/shared%1").arg(++round);
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/作业.rtf"), other = folder + QStringLiteral("/另一个.rtf");
    ASSERT_TRUE(test::writeFile(path, "{\\rtf1 original}"));
    ASSERT_TRUE(test::writeFile(other, "{\\rtf1 other}"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("新的作业：20×30＝"));
    const WrittenRtf rtf = writtenRtf(doc);
    // The machine's mark is made before the runs part, so that both write and judge by one, whatever
    // this machine keeps as its id.
    const QString mark = leftoverSaveName(path, endedProcess()).section(u'-', -2, -2);
    int held[2], go[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(go), 0);
    test::Child writer([&] {
      testSaveSeam().unnamedFiles = false;
      const auto written = writeWholeFile(path, rtf, [&](const QByteArray&, const PassedBytes&) {
        (void)::write(held[1], "w", 1);
        char byte = 0;
        (void)::read(go[0], &byte, 1);
        return true;
      });
      ::_exit(written ? 0 : 100 + std::min(written.error().err, 100));
    });
    ASSERT_TRUE(writer.started());
    const pid_t writerId = writer.pid();
    ::close(held[1]);
    ::close(go[0]);
    const bool midway = told(held[0]);
    ::close(held[0]);
    ASSERT_TRUE(midway);
    const QStringList during = entries(folder);
    ASSERT_EQ(during.size(), 3) << during.join(u' ').toStdString();
    const auto leftover = std::find_if(during.begin(), during.end(), [](const QString& n) { return n.startsWith(u'.'); });
    ASSERT_NE(leftover, during.end());
    EXPECT_TRUE(leftover->contains(QStringLiteral("-%1-%2-").arg(writerId).arg(mark))) << leftover->toStdString();

    const int sandboxed = inOwnPidNamespace([&] {
      // The writer's number names no process there.
      if (::kill(writerId, 0) == 0 || errno != ESRCH) return 2;
      testSaveSeam().lock = kind.lock;
      QFile f;
      return openRegularFile(f, other) == 0 ? 0 : 3;
    });
    (void)::write(go[1], "g", 1);
    ::close(go[1]);
    if (sandboxed == kNoNamespace) {
      writer.wait(1500);
      GTEST_SKIP() << "no PID namespace can be made here (neither alone nor with a user namespace)";
    }
    EXPECT_EQ(sandboxed, 0);
    EXPECT_EQ(writer.wait(1500), std::optional<int>(0));
    EXPECT_EQ(test::fileBytes(path), rtf.bytes());
    QStringList after{QStringLiteral("作业.rtf"), QStringLiteral("另一个.rtf")};
    after.sort();
    EXPECT_EQ(entries(folder), after);
  }
}

TEST_F(SaveLeftovers, ARunInItsOwnPidNamespaceLeavesARunningSaveAlone) { heldSaveMeetsASandboxedRun(dir.path()); }

// The same on a FUSE file system that passes locks on (bindfs with lock forwarding): there a lock is
// granted to a second opening whoever holds the file, while the lock tells this process of its own.
// Only another process, refused or granted, tells: granted there, the writer cannot be told, and a
// running save's file stays.
TEST_F(SaveLeftovers, ARunInItsOwnPidNamespaceLeavesARunningSaveAloneOnADiskThatPassesLocksOn) {
  const QString disk = file(QStringLiteral("disk"));
  ASSERT_TRUE(QDir().mkdir(disk));
  const test::BindMount share(disk, file(QStringLiteral("share")), {"--multithreaded", "--enable-lock-forwarding"});
  if (!share.mounted()) GTEST_SKIP() << share.why;
  heldSaveMeetsASandboxedRun(file(QStringLiteral("share")));
}

// A leftover whose writer's number names no process here, no lock held on it: where the system's own
// locks say so it goes; where the lock cannot tell (refused, granted to anyone) it stays until it is a
// day unwritten, and then goes.
TEST_F(SaveLeftovers, ALeftoverWhoseWriterCannotBeToldStaysADay) {
  int round = 0;
  for (const LockKind& kind : lockKinds()) {
    for (const bool old : {false, true}) {
      SCOPED_TRACE(::testing::Message() << kind.what << (old ? ", two days unwritten" : ", just written"));
      const QString folder = file(QStringLiteral("untold%1").arg(++round));
      ASSERT_TRUE(QDir().mkdir(folder));
      const QString leftover = folder + u'/' + leftoverSaveName(folder + QStringLiteral("/作业.rtf"), endedProcess());
      ASSERT_TRUE(test::writeFile(leftover, "{\\rtf1 half"));
      if (old) {
        ASSERT_EQ(backdateTwoDays(leftover), 0);
      }
      testSaveSeam().lock = kind.lock;
      const bool goes = old || !kind.lock;
      EXPECT_EQ(removeLeftoverSaves(folder), goes ? 1 : 0);
      EXPECT_EQ(entries(folder), goes ? QStringList() : QStringList{QFileInfo(leftover).fileName()});
      testSaveSeam().lock = {};
    }
  }
}

// Another account's leftover in a shared folder that is not sticky (so that anyone may remove what is
// in it), readable by its owner alone: it cannot be opened to ask its lock, so its writer cannot be
// told, and it stays until it is a day unwritten, whatever its number names here.
TEST_F(SaveLeftovers, ALeftoverThatCannotBeOpenedStaysADay) {
  const bool superuser = ::geteuid() == 0;
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "two days unwritten" : "just written");
    const QString folder = file(old ? QStringLiteral("shared-old") : QStringLiteral("shared-new"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString leftover = folder + u'/' + leftoverSaveName(folder + QStringLiteral("/作业.rtf"), endedProcess());
    ASSERT_TRUE(test::writeFile(leftover, "{\\rtf1 half"));
    // The superuser opens whatever it likes: the sweeping is another account's then.
    ASSERT_EQ(::chmod(QFile::encodeName(leftover).constData(), superuser ? 0600 : 0), 0);
    if (old) {
      ASSERT_EQ(backdateTwoDays(leftover), 0);
    }
    test::Child other([&] {
      if (superuser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
      ::_exit(removeLeftoverSaves(folder));
    });
    ASSERT_TRUE(other.started());
    EXPECT_EQ(other.wait(3000), std::optional<int>(old ? 1 : 0));
    EXPECT_EQ(entries(folder), old ? QStringList() : QStringList{QFileInfo(leftover).fileName()});
  }
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
}

// This machine's mark in a leftover's name: of the machine's id (the first of its files that can be
// read), never the id itself, the same for the same id and another for another; a random one of this
// run where there is none.
TEST_F(SaveLeftovers, TheMachinesMarkIsOfItsId) {
  const QString a = file(QStringLiteral("a-machine-id")), b = file(QStringLiteral("b-machine-id"));
  const QString empty = file(QStringLiteral("empty")), missing = file(QStringLiteral("missing"));
  ASSERT_TRUE(test::writeFile(a, "3d1219c7c4c5404aaa1f6d2a48adfda4\n"));
  ASSERT_TRUE(test::writeFile(b, "3d1219c7c4c5404aaa1f6d2a48adfda5\n"));
  ASSERT_TRUE(test::writeFile(empty, ""));
  const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{16}")));
  const QString markA = machineMarkFrom({a});
  EXPECT_TRUE(hex.match(markA).hasMatch()) << markA.toStdString();
  EXPECT_FALSE(QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4").contains(markA));
  EXPECT_EQ(machineMarkFrom({missing, empty, a}), markA);
  EXPECT_EQ(machineMarkFrom({a, b}), markA);
  EXPECT_NE(machineMarkFrom({b}), markA);
  const QString none = machineMarkFrom({missing, empty});
  EXPECT_TRUE(hex.match(none).hasMatch());
  EXPECT_NE(machineMarkFrom({missing}), none);
  // What this machine writes is the mark of its own id.
  const QString name = leftoverSaveName(file(QStringLiteral("a.rtf")), endedProcess());
  EXPECT_TRUE(name.contains(u'-' + machineMarkFrom({QStringLiteral("/etc/machine-id"),
                                                      QStringLiteral("/var/lib/dbus/machine-id"),
                                                      QStringLiteral("/proc/sys/kernel/random/boot_id")}) + u'-'))
      << name.toStdString();
}

// The earlier versions' mark: the host name's FNV-1a hash.
QString earlierHostMark() {
  std::uint32_t h = 2166136261u;
  for (const char c : QSysInfo::machineHostName().toUtf8()) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0'));
}

// Only this program's leftovers whose writer is gone, named whole as it names them, are removed: a
// running save's file (another run of the program, or this one), another machine's on a shared folder
// (another mark, whatever the host's name), a name that merely comes close, and every file named
// alike stay; one no save holds, unwritten for two days, goes whatever its number names.  The earlier versions' Chinese names go as well, named whole with this host's mark, once
// unwritten for a day.
TEST_F(SaveLeftovers, OnlyTheProgramsOwnLeftoversOfEndedSavesAreRemoved) {
  const QString folder = file(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString doc = folder + QStringLiteral("/homework.rtf");
  Sleeper otherRun;
  const pid_t ended = endedProcess();
  // This machine's mark, as a name it writes holds it.
  const QRegularExpression parts(QRegularExpression::anchoredPattern(
      QStringLiteral("(\\.homework\\.rtf\\.kalvimo-unfinished-save-)([0-9]+)-([0-9a-f]{16})-([0-9A-Za-z]{6})\\.tmp")));
  const QRegularExpressionMatch ours = parts.match(leftoverSaveName(doc, ended));
  ASSERT_TRUE(ours.hasMatch()) << leftoverSaveName(doc, ended).toStdString();
  ASSERT_EQ(ours.captured(2).toInt(), ended);
  const QString mark = ours.captured(3);
  const QString other = mark == QStringLiteral("0123456789abcdef") ? QStringLiteral("fedcba9876543210")
                                                                    : QStringLiteral("0123456789abcdef");
  const auto named = [](const QString& head, const QString& writer, const QString& m, const QString& tail) {
    return head + QStringLiteral(".kalvimo-unfinished-save-") + writer + u'-' + m + u'-' + tail + QStringLiteral(".tmp");
  };
  const QString hostMark = earlierHostMark();
  const QString otherHost = hostMark == QStringLiteral("00000000") ? QStringLiteral("11111111") : QStringLiteral("00000000");
  const auto earlier = [](const QString& writer, const QString& m, const QString& tail) {
    return QStringLiteral(".作业.rtf.Kalvimo未完成的保存-") + writer + u'-' + m + tail + QStringLiteral(".tmp");
  };
  const QString pid = QString::number(ended), alive = QString::number(otherRun.pid()), self = QString::number(::getpid());
  struct Case {
    QString name;
    bool removed;
    bool old = false;  // unwritten for two days
  };
  const std::vector<Case> cases = {
      {named(QStringLiteral(".homework.rtf"), pid, mark, QStringLiteral("Ab12Cd")), true},
      {named(QStringLiteral("._.rtf"), pid, mark, QStringLiteral("zzzzzz")), true},
      {named(QStringLiteral("."), pid, mark, QStringLiteral("000000")), true},
      {named(QStringLiteral(".homework.rtf"), alive, mark, QStringLiteral("Ab12Cd")), false},
      {named(QStringLiteral(".homework.rtf"), self, mark, QStringLiteral("Ab12Cd")), false},
      // Unwritten for two days, a file no save holds is no running save's, whatever its number names.
      {named(QStringLiteral(".homework.rtf"), alive, mark, QStringLiteral("Ab12Cd")), true, true},
      {named(QStringLiteral(".homework.rtf"), self, mark, QStringLiteral("Ab12Cd")), true, true},
      {named(QStringLiteral(".homework.rtf"), alive, other, QStringLiteral("Ab12Cd")), false, true},
      {named(QStringLiteral(".homework.rtf"), pid, other, QStringLiteral("Ab12Cd")), false},
      {named(QStringLiteral(".homework.rtf"), u'0' + pid, mark, QStringLiteral("Ab12Cd")), false},
      {named(QStringLiteral(".homework.rtf"), QStringLiteral("00") + pid, mark, QStringLiteral("Ab12Cd")), false},
      {named(QStringLiteral(".homework.rtf"), pid, mark, QStringLiteral("Ab12Cd")) + u'\n', false},
      {named(QStringLiteral(".homework.rtf"), pid, mark, QStringLiteral("Ab12Cd")) + u'x', false},
      {named(QStringLiteral(".homework.rtf"), pid, mark, QStringLiteral("Ab12Cd")) + QStringLiteral(".rtf"), false},
      {named(QStringLiteral(".homework.rtf"), pid, mark.toUpper(), QStringLiteral("Ab12Cd")), mark.toUpper() == mark},
      {named(QStringLiteral(".homework.rtf"), pid, mark, QStringLiteral("Ab12C")), false},
      {named(QStringLiteral(".homework.rtf"), pid, mark, QStringLiteral("Ab12Cde")), false},
      {named(QStringLiteral(".作业.rtf"), pid, mark, QStringLiteral("Ab12Cd")), false},
      {named(QStringLiteral("homework.rtf"), pid, mark, QStringLiteral("Ab12Cd")), false},
      {u'\n' + named(QStringLiteral(".homework.rtf"), pid, mark, QStringLiteral("Ab12Cd")), false},
      {named(QStringLiteral(".homework.rtf"), pid, mark, QStringLiteral("Ab12Cd")).replace(QStringLiteral(".tmp"), QStringLiteral(".rtf")), false},
      // The earlier versions' names.
      {earlier(pid, hostMark, QStringLiteral("Ab12Cd")), true, true},
      {earlier(pid, hostMark, QStringLiteral("Ab12Cd")), false},
      {earlier(pid, otherHost, QStringLiteral("Ab12Cd")), false, true},
      {earlier(alive, hostMark, QStringLiteral("Ab12Cd")), false, true},
      {earlier(u'0' + pid, hostMark, QStringLiteral("Ab12Cd")), false, true},
      {earlier(pid, hostMark, QStringLiteral("Ab12Cd")) + u'\n', false, true},
      {earlier(pid, hostMark, QStringLiteral("Ab12C")), false, true},
      // What others leave: Qt's own new file beside a document, an editor's.
      {QStringLiteral("homework.rtf.Ab12Cd"), false},
      {QStringLiteral(".~lock.homework.rtf#"), false},
      {QStringLiteral("homework.rtf"), false},
  };
  QStringList kept;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The two earlier-version cases of one name stand in folders of their own.
    const QString in = folder + QStringLiteral("/%1").arg(i);
    ASSERT_TRUE(QDir().mkdir(in));
    const QString path = in + u'/' + c.name;
    ASSERT_TRUE(test::writeFile(path, "x")) << c.name.toStdString();
    if (c.old) {
      ASSERT_EQ(backdateTwoDays(path), 0);
    }
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name.toStdString());
    const QString in = folder + QStringLiteral("/%1").arg(i);
    EXPECT_EQ(removeLeftoverSaves(in), c.removed ? 1 : 0);
    EXPECT_EQ(entries(in), c.removed ? QStringList() : QStringList{c.name});
  }
  // A folder or a link named as a leftover is no save's.
  const QString lookalikes = folder + QStringLiteral("/lookalikes");
  ASSERT_TRUE(QDir().mkdir(lookalikes));
  const QString asFolder = named(QStringLiteral(".a.rtf"), pid, mark, QStringLiteral("Ab12Cd"));
  const QString asLink = named(QStringLiteral(".b.rtf"), pid, mark, QStringLiteral("Ab12Cd"));
  ASSERT_TRUE(QDir(lookalikes).mkdir(asFolder));
  ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(lookalikes + u'/' + asLink).constData()), 0);
  EXPECT_EQ(removeLeftoverSaves(lookalikes), 0);
  EXPECT_EQ(entries(lookalikes).size(), 2);
  // Once its writer has ended, the other run's goes too.
  const QString running = folder + QStringLiteral("/3");
  otherRun.end();
  EXPECT_EQ(removeLeftoverSaves(running), 1);
  EXPECT_TRUE(entries(running).isEmpty());
}

// A leftover whose writer's number names no process here is still a running save's while a process
// holds a lock on it, as a save holds its new file wherever it runs (whose number means nothing here):
// it stays, and goes once the holder has ended, however it ended.
TEST_F(SaveLeftovers, ALeftoverStaysWhileItsWriterHoldsItsLock) {
  const QString folder = file(QStringLiteral("held"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString leftover = folder + u'/' + leftoverSaveName(folder + QStringLiteral("/作业.rtf"), endedProcess());
  ASSERT_TRUE(test::writeFile(leftover, "{\\rtf1 half"));
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  test::Child holder([&] {
    const int fd = ::open(QFile::encodeName(leftover).constData(), O_RDWR | O_CLOEXEC);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) ::_exit(1);
    (void)::write(held[1], "h", 1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(holder.started());
  ::close(held[1]);
  const bool locked = told(held[0]);
  ::close(held[0]);
  ASSERT_TRUE(locked);
  EXPECT_EQ(removeLeftoverSaves(folder), 0);
  EXPECT_EQ(entries(folder), QStringList{QFileInfo(leftover).fileName()});
  holder.kill(SIGKILL);
  EXPECT_EQ(removeLeftoverSaves(folder), 1);
  EXPECT_TRUE(entries(folder).isEmpty());
}

// On a FAT stick whose driver takes only ASCII names, a save goes as anywhere else, by either way of
// making its new file, and leaves only the document.
TEST_F(SaveLeftovers, ASaveGoesWhereOnlyASCIINamesAreTaken) {
  std::vector<QByteArray> asked;
  testSaveSeam().refusesName = [&asked](const QByteArray& name) {
    asked.push_back(name);
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; }) ? 0 : EACCES;
  };
  for (const bool unnamed : {false, true}) {
    SCOPED_TRACE(unnamed ? "unnamed first" : "named");
    testSaveSeam().unnamedFiles = unnamed;
    asked.clear();
    const QString folder = file(unnamed ? QStringLiteral("stick1") : QStringLiteral("stick2"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/homework.rtf");
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    box.setText(QStringLiteral("20×30＝"));
    common.saveAnswers.push_back(path);
    EXPECT_TRUE(cmds.save(ports)) << dlg.messages.join(u'\n').toStdString();
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("homework.rtf")});
    QTextDocument back;
    ASSERT_TRUE(readRtf(test::fileBytes(path), back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("20×30＝"));
    // The stick was asked of every name the save made: the new file's and the document's.
    EXPECT_GE(asked.size(), 2u);
  }
  testSaveSeam().refusesName = {};
}

// 另存为 a name the folder's file system does not take (a FAT stick's driver that takes only ASCII
// refuses a Chinese name as an invalid argument, as bytes it cannot store, as too long for it, or as
// not permitted): she is told the file system there does not take the name and to choose another,
// never that she lacks the right, and nothing is left beside it; by either way of making the new
// file.  Another cause at that step is said as itself, and so is a refused right to go over a file
// whose name the folder already holds.
TEST_F(SaveLeftovers, ANameTheFileSystemDoesNotTakeIsSaidAsSuch) {
  const QString refusedName = QStringLiteral("这个位置的文件系统不接受这个文件名，请换一个文件名（例如只用英文字母和数字）。");
  struct Case {
    int err;
    bool exists;  // the document is there already, under that name
    QString words;
  };
  const std::vector<Case> cases = {
      {EINVAL, false, refusedName},
      {EILSEQ, false, refusedName},
      {ENAMETOOLONG, false, refusedName},
      {EACCES, false, refusedName},
      {EPERM, false, refusedName},
      {ENOSPC, false, QStringLiteral("磁盘空间已满。")},
      {EROFS, false, QStringLiteral("磁盘是只读的。")},
      {EACCES, true, QStringLiteral("没有读写这个文件或它所在文件夹的权限。")},
  };
  int round = 0;
  for (const bool unnamed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (unnamed ? "unnamed first" : "named") << ", errno " << c.err
                                      << (c.exists ? ", the file there" : ""));
      const QString folder = file(QStringLiteral("stick%1").arg(++round));
      ASSERT_TRUE(QDir().mkdir(folder));
      const QString path = folder + QStringLiteral("/作业.rtf");
      if (c.exists) {
        ASSERT_TRUE(test::writeFile(path, "{\\rtf1 original}"));
      }
      testSaveSeam().refusesName = [&c](const QByteArray& name) {
        return std::all_of(name.begin(), name.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; }) ? 0 : c.err;
      };
      testSaveSeam().unnamedFiles = unnamed;
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      box.setText(QStringLiteral("20×30＝"));
      dlg.messages.clear();
      common.saveAnswers.push_back(path);
      EXPECT_FALSE(cmds.save(ports));
      ASSERT_EQ(dlg.messages.size(), 1);
      EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + path + u'\n' + c.words);
      EXPECT_EQ(entries(folder), c.exists ? QStringList{QStringLiteral("作业.rtf")} : QStringList());
      if (c.exists) {
        EXPECT_EQ(test::fileBytes(path), QByteArray("{\\rtf1 original}"));
      }
    }
  }
}

// Whatever the document is called (Chinese, dots, no suffix, as long as a name may be, characters
// outside the basic plane), a save's new file is hidden, says what it is, ends in neither of the
// document suffixes and fits in a folder; a save leaves nothing but the document beside it.
TEST_F(SaveLeftovers, TheNewFilesNameFitsWhateverTheDocumentsName) {
  testSaveSeam().unnamedFiles = false;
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
    EXPECT_TRUE(leftover.contains(QStringLiteral(".kalvimo-unfinished-save-%1-").arg(writer)));
    EXPECT_LE(QFile::encodeName(leftover).size(), 255);
    // Printable ASCII alone, as any file system takes it.
    EXPECT_TRUE(std::all_of(leftover.begin(), leftover.end(), [](QChar c) { return c >= u' ' && c <= u'~'; }));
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
  testSaveSeam().unnamedFiles = false;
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
