// Documents on every disk a teacher keeps them on: what opens there saves there and opens again, on a
// disk that maps no file (a FUSE mount with direct I/O) too; a save written over its file in place is
// read back and compared as a new file is; and a saved file keeps who may read it (its access list,
// group and owner), never readable by anyone who could not read it before.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentfile.h"
#include "frame/changingfile.h"
#include "frame/saveseam.h"
#include "frame/savetests.h"
#include "document/rtf.h"

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <grp.h>
#include <unistd.h>

namespace kv::test {
namespace {

const QString kNotKept =
    QStringLiteral("磁盘（或它的文件系统）没有如实保存写入的内容，读回的与写入的不同。请保存到别的位置，或检查这个磁盘。");
const QString kAccessNotKept = QStringLiteral(
    "无法让保存后的文件保留原文件的访问权限（所有者、所属组或访问控制列表），"
    "保存后可能有原来不能读取它的人可以读取它，所以没有保存，原有的文件没有改动。"
    "请保存到别的位置，或请管理员检查这个文件夹的权限。");

// A letter as a teacher writes one: Chinese sentences, sums and fractions, full-width punctuation, Latin
// names, empty lines, and lines of every length, about `chars` characters in all.
QString letter(std::mt19937& rng, int chars) {
  const QStringList pieces = {QStringLiteral("各位家长："), QStringLiteral("本周的作业是分数加法。"), QStringLiteral("3/8 + 4/8 = 7/8"),
                              QStringLiteral("12×25＝300"), QStringLiteral("Kalvimo"), QStringLiteral("（请签字）"),
                              QStringLiteral("  "), QStringLiteral("王老师"), QStringLiteral("第 2 题：0.5 ÷ 0.25 = 2"),
                              QStringLiteral("😀"), QStringLiteral("a\tb")};
  std::uniform_int_distribution<int> piece(0, static_cast<int>(pieces.size()) - 1), lineEnd(0, 5);
  QString s;
  while (s.size() < chars) {
    s += pieces[piece(rng)];
    if (lineEnd(rng) == 0) s += u'\n';
    if (lineEnd(rng) == 0 && lineEnd(rng) == 0) s += u'\n';
  }
  return s;
}

// The letter `text` written as the program writes a document, at `path`.
bool writeLetter(const QString& path, const QString& text) {
  QTextDocument doc;
  doc.setPlainText(text);
  return writeFile(path, writtenRtf(doc).bytes());
}

// A line typed at the end of the box.
void typeLine(FakeBox& box, const QString& line) {
  QTextCursor c(&box.document());
  c.movePosition(QTextCursor::End);
  c.insertText(u'\n' + line);
}

// Whether the file system of `path` refuses to map it with ENODEV, as a FUSE mount with direct I/O does.
bool mapsNoFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  void* at = ::mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0);
  const bool refused = at == MAP_FAILED && errno == ENODEV;
  if (at != MAP_FAILED) ::munmap(at, 1);
  ::close(fd);
  return refused;
}

// An entry of a POSIX access list as the system stores it: its kind, its rights (4 read, 2 write,
// 1 run) and whose it is (a user's or a group's number; none for the others).
struct AclEntry {
  std::uint16_t tag;
  std::uint16_t perm;
  std::uint32_t id;
  auto operator<=>(const AclEntry&) const = default;
};
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kNoId = 0xffffffffu;
constexpr std::uint32_t kNobody = 65534;

// The list as the system stores it (version 2, entries in order of kind and number).
QByteArray aclBytes(std::vector<AclEntry> entries) {
  std::sort(entries.begin(), entries.end());
  QByteArray bytes(4, '\0');
  const std::uint32_t version = 2;
  std::memcpy(bytes.data(), &version, 4);
  for (const AclEntry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  return bytes;
}
// The access list (or, with `kind`, the default list of a folder) of `path`: empty where it has none.
std::vector<AclEntry> aclOf(const QString& path, const char* kind = "system.posix_acl_access") {
  char buffer[1024];
  const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), kind, buffer, sizeof buffer);
  std::vector<AclEntry> entries;
  for (ssize_t at = 4; n > 0 && at + static_cast<ssize_t>(sizeof(AclEntry)) <= n; at += sizeof(AclEntry)) {
    AclEntry e{};
    std::memcpy(&e, buffer + at, sizeof e);
    entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}
bool setAcl(const QString& path, const std::vector<AclEntry>& entries, const char* kind = "system.posix_acl_access") {
  const QByteArray bytes = aclBytes(entries);
  return ::setxattr(QFile::encodeName(path).constData(), kind, bytes.constData(), bytes.size(), 0) == 0;
}

// Whether the account `uid` of the group `gid` (and no other) may open `path` for reading: asked of a
// process of that account, as the system judges it.
bool readableBy(const QString& path, uid_t uid, gid_t gid) {
  Child reader([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ::_exit(fd >= 0 ? 0 : 1);
  });
  return reader.wait(500) == std::optional<int>(0);
}

// A folder in which no file may be made, while its files may be written: its immutable mark (which
// binds the superuser too) set for the test, taken away with it.
class NoNewFiles {
public:
  explicit NoNewFiles(const QString& folder) : folder_(folder) { ok_ = mark(true); }
  ~NoNewFiles() {
    if (ok_) (void)mark(false);
  }
  bool ok() const { return ok_; }

private:
  bool mark(bool on) const {
    const int dir = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    int flags = 0;
    bool done = ::ioctl(dir, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(dir, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(dir);
    return done;
  }
  QString folder_;
  bool ok_ = false;
};

class SaveDisks : public DocumentFileTest {
protected:
  void TearDown() override { testSaveSeam() = {}; }

  // A letter of random length written into `disk`, opened as `seen` shows that folder (its mapping
  // refused with `refused` where that is not 0), saved with a line she typed, and opened again.
  void letterRoundTrip(const QString& disk, const QString& seen, int refused, std::mt19937& rng) {
    const QString name = QStringLiteral("信%1.rtf").arg(++round_);
    const QString path = seen + u'/' + name;
    const QString text = letter(rng, std::uniform_int_distribution<int>(1, 40000)(rng));
    ASSERT_TRUE(writeLetter(disk + u'/' + name, text));
    testSaveSeam().refusesMapping = [refused](int) { return refused; };
    dlg.messages.clear();
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    EXPECT_EQ(box.text(), text);
    typeLine(box, QStringLiteral("第 5 题：3/8 + 4/8 = 7/8"));
    ASSERT_TRUE(cmds.save(ports)) << dlg.messages.join(u'\n').toStdString();
    EXPECT_FALSE(box.document().isModified());
    FakeBox again(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands reopened(again);
    open(reopened, path);
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    EXPECT_EQ(again.text(), text + QStringLiteral("\n第 5 题：3/8 + 4/8 = 7/8"));
    testSaveSeam() = {};
  }

private:
  int round_ = 0;
};

// Letters on a disk that maps no file (bindfs with direct I/O, as any FUSE file system that opens its
// files so): each opens, saves with a line she typed, and opens again with it.
TEST_F(SaveDisks, ALetterOnADiskThatMapsNoFileOpensSavesAndOpensAgain) {
  const QString disk = file(QStringLiteral("disk")), seen = file(QStringLiteral("share"));
  ASSERT_TRUE(QDir().mkdir(disk));
  const BindMount share(disk, seen, {"-o", "direct_io"});
  if (!share.mounted()) GTEST_SKIP() << share.why;
  ASSERT_TRUE(writeFile(disk + QStringLiteral("/probe"), "x"));
  ASSERT_TRUE(mapsNoFile(seen + QStringLiteral("/probe")));
  std::mt19937 rng(105);
  for (int i = 0; i < 3; ++i) letterRoundTrip(disk, seen, 0, rng);
}

// The same where the mapping is refused for whatever cause: the file is read whole.
TEST_F(SaveDisks, ALetterWhoseMappingIsRefusedOpensSavesAndOpensAgain) {
  std::mt19937 rng(106);
  for (const int refused : {ENODEV, EACCES, EINVAL, ENOMEM}) {
    SCOPED_TRACE(refused);
    letterRoundTrip(dir.path(), dir.path(), refused, rng);
  }
}

// A file read whole (its mapping refused) that another program shortens or lengthens meanwhile is
// said to have changed while it was read, and the window keeps what it showed.
TEST_F(SaveDisks, AFileChangedWhileReadWholeIsSaidAndTheWindowKeepsItsDocument) {
  struct Case {
    const char* what;
    std::function<void(int fd, off_t size)> change;
  };
  const Case cases[] = {
      {"cut to half", [](int fd, off_t size) { ASSERT_EQ(::ftruncate(fd, size / 2), 0); }},
      {"cut to nothing", [](int fd, off_t) { ASSERT_EQ(::ftruncate(fd, 0), 0); }},
      {"one byte shorter", [](int fd, off_t size) { ASSERT_EQ(::ftruncate(fd, size - 1), 0); }},
      {"lengthened", [](int fd, off_t size) { ASSERT_EQ(::pwrite(fd, "}}", 2, size), 2); }},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = file(QStringLiteral("作业.rtf"));
    ASSERT_TRUE(writeLetter(path, letter(rng, 3000)));
    testSaveSeam().refusesMapping = [&](int) {
      const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
      struct stat st{};
      ::fstat(fd, &st);
      c.change(fd, st.st_size);
      ::close(fd);
      return ENODEV;
    };
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    box.setText(QStringLiteral("她还没保存的作业"));
    box.document().setModified(false);
    DocumentCommands cmds(box);
    dlg.messages.clear();
    open(cmds, path);
    EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法打开文件：") + path + u'\n' + kChangedWhileRead});
    EXPECT_EQ(box.text(), QStringLiteral("她还没保存的作业"));
    EXPECT_EQ(box.caption(), QStringLiteral("整数出题自动化"));
    testSaveSeam() = {};
  }
}

// A save in place (the folder takes no new file, the file may be written) reads the file back through
// an opening of its own: a disk that keeps "= 6/8" where "= 7/8" was written is said as the disk's
// failure, and the window stays changed with all she typed; a sound disk saves, a disk that maps no
// file too.
TEST_F(SaveDisks, ASaveInPlaceIsReadBackAndADiskThatKeepsOtherBytesIsSaid) {
  struct Case {
    const char* what;
    bool lies;
    int refused;  // the errno the read back's mapping is refused with, 0 for none
  };
  const Case cases[] = {{"a sound disk", false, 0}, {"a disk that maps no file", false, ENODEV},
                        {"= 6/8 kept for = 7/8", true, 0}};
  std::mt19937 rng(68);
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = file(QStringLiteral("folder%1").arg(++round));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/分数.rtf");
    const QString text = letter(rng, 2000);
    ASSERT_TRUE(writeLetter(path, text));
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    dlg.messages.clear();
    open(cmds, path);
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    typeLine(box, QStringLiteral("第 5 题：3/8 + 4/8 = 7/8"));
    const QString typed = box.text();
    const NoNewFiles inPlace(folder);
    if (!inPlace.ok()) GTEST_SKIP() << "the scratch disk marks no folder immutable";
    testSaveSeam().refusesMapping = [&c](int) { return c.refused; };
    if (c.lies) {
      testSaveSeam().readBack = [](int, QByteArray& bytes) {
        const qsizetype at = bytes.lastIndexOf("= 7/8");
        if (at >= 0) bytes[at + 2] = '6';
      };
    }
    EXPECT_EQ(cmds.save(ports), !c.lies);
    testSaveSeam() = {};
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("分数.rtf")});
    EXPECT_EQ(box.text(), typed);
    EXPECT_EQ(box.document().isModified(), c.lies);
    if (c.lies) {
      EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法保存文件：") + path + u'\n' + kNotKept +
                                          QStringLiteral("\n文件所在的文件夹不允许新建文件，只能直接改写原文件，原文件可能已不完整。"
                                                         "窗口中的内容没有丢失，请把它保存到别的位置。")});
      continue;
    }
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    FakeBox again(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands reopened(again);
    open(reopened, path);
    EXPECT_EQ(again.text(), typed);
  }
}

// How a save reaches its file: a new file made unnamed first, one made named (a FAT stick, a network
// share), or the file written over in place (its folder takes no new file).
enum class Way { Unnamed, Named, InPlace };
const char* wayName(Way w) { return w == Way::Unnamed ? "a new file, unnamed first" : w == Way::Named ? "a new file, named" : "in place"; }

// A document its owner and, by its access list, one colleague may read (0600 and user:nobody:r--,
// the group and the others nothing): after 保存文件 the list is there as it was, and the system lets
// read it whom it let before and nobody else, whichever way the save went.
TEST_F(SaveDisks, ASavedDocumentKeepsItsAccessList) {
  if (::geteuid() != 0) GTEST_SKIP() << "reading as other accounts needs the superuser";
  const std::vector<AclEntry> list = {{kUserObj, 6, kNoId}, {kUser, 4, kNobody}, {kGroupObj, 0, kNoId},
                                      {kMask, 4, kNoId}, {kOther, 0, kNoId}};
  std::mt19937 rng(600);
  int round = 0;
  // Every account may pass through the folders to the document: its own rights alone decide.
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
  for (const Way way : {Way::Unnamed, Way::Named, Way::InPlace}) {
    SCOPED_TRACE(wayName(way));
    const QString folder = file(QStringLiteral("acl%1").arg(++round));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
    const QString path = folder + QStringLiteral("/家长信.rtf");
    ASSERT_TRUE(writeLetter(path, letter(rng, 500)));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    if (!setAcl(path, list)) GTEST_SKIP() << "the scratch disk keeps no access lists";
    const struct stat before = [&] { struct stat st{}; ::stat(QFile::encodeName(path).constData(), &st); return st; }();
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    dlg.messages.clear();
    open(cmds, path);
    typeLine(box, QStringLiteral("请家长签字。"));
    std::optional<NoNewFiles> inPlace;
    if (way == Way::InPlace) {
      inPlace.emplace(folder);
      if (!inPlace->ok()) GTEST_SKIP() << "the scratch disk marks no folder immutable";
    }
    testSaveSeam().unnamedFiles = way == Way::Unnamed;
    ASSERT_TRUE(cmds.save(ports)) << dlg.messages.join(u'\n').toStdString();
    testSaveSeam() = {};
    inPlace.reset();
    EXPECT_EQ(aclOf(path), list);
    struct stat after{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(std::tie(after.st_uid, after.st_gid), std::tie(before.st_uid, before.st_gid));
    EXPECT_TRUE(readableBy(path, kNobody, kNobody));
    EXPECT_FALSE(readableBy(path, 65533, before.st_gid)) << "its group reads it";
    EXPECT_FALSE(readableBy(path, 65533, 65533)) << "anyone reads it";
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("家长信.rtf")});
  }
}

// A folder whose new files take its own group (setgid), a document of another group in it: the saved
// file is given the document's group back; where it may not be given while that group may read the
// document, nothing is replaced and the save says so, the window still changed; where the group may
// read nothing, the save goes on (nobody reads more).  A folder whose new files get a default access
// list gives the saved document none: who may read it stays who might before.
TEST_F(SaveDisks, ASavedDocumentKeepsItsGroupAndTakesNoListOfTheFolders) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving groups and reading as other accounts needs the superuser";
  struct Case {
    const char* what;
    mode_t mode;
    bool groupGiven;      // whether this process may give the new file the document's group
    bool folderList;      // the folder gives its new files a default access list (nobody may read)
    bool saves;
  };
  const Case cases[] = {
      {"the group given", 0640, true, false, true},
      {"the group not given, the group may read", 0640, false, false, false},
      {"the group not given, the group may read nothing", 0600, false, false, true},
      {"the folder's default list", 0600, true, true, true},
  };
  std::mt19937 rng(601);
  int round = 0;
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
  for (const Way way : {Way::Unnamed, Way::Named}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << wayName(way));
      const QString folder = file(QStringLiteral("shared%1").arg(++round));
      ASSERT_TRUE(QDir().mkdir(folder));
      const QByteArray local = QFile::encodeName(folder);
      ASSERT_EQ(::chown(local.constData(), 0, kNobody), 0);
      // Others may pass through it (not list it): the document's own rights decide who reads it.
      ASSERT_EQ(::chmod(local.constData(), 02771), 0);
      const QString path = folder + QStringLiteral("/成绩.rtf");
      ASSERT_TRUE(writeLetter(path, letter(rng, 300)));
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
      if (c.folderList && !setAcl(folder, {{kUserObj, 7, kNoId}, {kUser, 5, kNobody}, {kGroupObj, 5, kNoId}, {kMask, 7, kNoId}, {kOther, 5, kNoId}},
                                  "system.posix_acl_default"))
        GTEST_SKIP() << "the scratch disk keeps no access lists";
      const QByteArray original = fileBytes(path);
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      dlg.messages.clear();
      open(cmds, path);
      typeLine(box, QStringLiteral("第 3 组：95 分"));
      testSaveSeam().unnamedFiles = way == Way::Unnamed;
      if (!c.groupGiven)
        testSaveSeam().chown = [](int fd, uid_t owner, gid_t group) {
          return group != static_cast<gid_t>(-1) ? EPERM : (::fchown(fd, owner, group) == 0 ? 0 : errno);
        };
      EXPECT_EQ(cmds.save(ports), c.saves);
      testSaveSeam() = {};
      EXPECT_EQ(entries(folder), QStringList{QStringLiteral("成绩.rtf")});
      EXPECT_EQ(box.document().isModified(), !c.saves);
      if (!c.saves) {
        EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法保存文件：") + path + u'\n' + kAccessNotKept});
        EXPECT_EQ(fileBytes(path), original);
        continue;
      }
      EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
      struct stat st{};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, c.mode);
      if (c.groupGiven) {
        EXPECT_EQ(st.st_gid, 0u);
      }
      EXPECT_TRUE(aclOf(path).empty());
      EXPECT_FALSE(readableBy(path, kNobody, kNobody)) << "the folder's group or list reads it";
    }
  }
}

// A rename the disk refuses (an input/output failure of a stick or a share, a name that would cross
// into another mount) is said by its cause, never as a damaged file: the original stays, the new file
// goes, the window stays changed.
TEST_F(SaveDisks, ARefusedRenameIsSaidByItsCause) {
  struct Case {
    int err;
    QString reason;
  };
  const Case cases[] = {
      {EIO, QStringLiteral("磁盘读写出错（输入/输出错误），可能是磁盘、U 盘或网络连接出了问题。请检查后再试，或换一个位置。")},
      {EXDEV, QStringLiteral("文件和它所在的文件夹不在同一个磁盘（或挂载点）上，无法在那里替换这个文件。请保存到别的位置。")},
  };
  std::mt19937 rng(9);
  int round = 0;
  for (const Way way : {Way::Unnamed, Way::Named}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.err << ", " << wayName(way));
      const QString folder = file(QStringLiteral("stick%1").arg(++round));
      ASSERT_TRUE(QDir().mkdir(folder));
      const QString path = folder + QStringLiteral("/作业.rtf");
      ASSERT_TRUE(writeLetter(path, letter(rng, 200)));
      const QByteArray original = fileBytes(path);
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      DocumentCommands cmds(box);
      dlg.messages.clear();
      open(cmds, path);
      typeLine(box, QStringLiteral("第 1 题：1/2 + 1/4 = 3/4"));
      testSaveSeam().unnamedFiles = way == Way::Unnamed;
      // The rename refused; the removal of the new file let be.
      testSaveSeam().refusesRenaming = [&c, removing = false](const QByteArray&) mutable {
        const bool rename = !removing;
        removing = true;
        return rename ? c.err : 0;
      };
      EXPECT_FALSE(cmds.save(ports));
      testSaveSeam() = {};
      EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法保存文件：") + path + u'\n' + c.reason});
      EXPECT_EQ(fileBytes(path), original);
      EXPECT_EQ(entries(folder), QStringList{QStringLiteral("作业.rtf")});
      EXPECT_TRUE(box.document().isModified());
    }
  }
}

}  // namespace
}  // namespace kv::test
