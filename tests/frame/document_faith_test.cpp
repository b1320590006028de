// 打开文件 and 保存文件 with files other programs wrote or changed: text in their code pages, a file
// cut short, a file changed on disk after it was opened, and a save on a disk too full for it.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentfile.h"
#include "document/rtf.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

using test::FakeBox;
using test::fileBytes;
using test::touchLater;
using test::writeFile;

QString rtfText(const QByteArray& bytes) {
  QTextDocument doc;
  return readRtf(bytes, doc) ? doc.toPlainText() : QStringLiteral("<unreadable>");
}

// While it lives, no file of this process may grow past `bytes`: a disk that is full at that size.
// Writing past it fails with EFBIG, which root cannot override either.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
};

class DocumentFaith : public test::DocumentFileTest {
protected:
  // A box of the exercise window that has opened `path`.
  using DocumentFileTest::open;
  void open(FakeBox& box, DocumentCommands& cmds, const QString& path) {
    open(cmds, path);
    ASSERT_EQ(box.caption(), fileCaption(path));
  }
};

TEST_F(DocumentFaith, TextInAnotherCodePageIsOpenedAsWrittenAndSavedAsShown) {
  const std::pair<QByteArray, QString> cases[] = {
      {"{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5\\'b1\\'d0\\'be\\'c7\\par}", QStringLiteral("中文教學")},
      {"{\\rtf1\\ansi\\ansicpg50220 \\'1b$BF|K\\\\8l\\'1b(B\\par}", QStringLiteral("日本語")},
      {"{\\rtf1\\ansi\\ansicpg65000 +Ti1lhw-\\par}", QStringLiteral("中文")},
  };
  for (const auto& [rtf, text] : cases) {
    const QString path = file(QStringLiteral("other.rtf"));
    ASSERT_TRUE(writeFile(path, rtf));
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    dlg.messages.clear();
    common.asked.clear();
    open(box, cmds, path);
    EXPECT_EQ(box.text(), text);
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'|').toStdString();
    cmds.wdyw_Click(ports);
    EXPECT_TRUE(common.asked.filter(QStringLiteral("save")).isEmpty());
    EXPECT_EQ(rtfText(fileBytes(path)), text);
  }
}

TEST_F(DocumentFaith, WhatCannotBeReadIsSaidAndTheSaveAsksForAName) {
  struct Case {
    const char* what;
    QByteArray rtf;
    QString said;
  };
  const Case cases[] = {
      {"an unknown code page", "{\\rtf1\\ansi\\ansicpg12345 caf\\'e9\\par}",
       QStringLiteral("文件的字符编码（代码页 12345）无法识别，1 个字符无法显示，保存时将丢失。")},
      {"a file cut short", "{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\f0 first\\par{\\b second",
       QStringLiteral("文件不完整（在中途结束），后面的内容可能已经丢失。")},
      {"GBK bytes under \\ansicpg0", "{\\rtf1\\ansi\\ansicpg0 \\'d6\\'d0\\'ce\\'c4\\par}",
       QStringLiteral("4 个字符无法按文件的字符编码读取，无法显示，保存时将丢失。")},
      {"GBK bytes in a font of an unknown character set",
       "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset99 SimSun;}}\\f0 \\'d6\\'d0\\par}",
       QStringLiteral("2 个字符无法按文件的字符编码读取，无法显示，保存时将丢失。")},
  };
  for (const Case& c : cases) {
    const QString path = file(QStringLiteral("lossy.rtf"));
    ASSERT_TRUE(writeFile(path, c.rtf));
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    dlg.messages.clear();
    common.asked.clear();
    open(box, cmds, path);
    ASSERT_EQ(dlg.messages.size(), 1) << c.what;
    EXPECT_EQ(dlg.messages[0], QStringLiteral("打开文件：") + fileCaption(path) + u'\n' + c.said +
                                   QStringLiteral("\n保存文件时将请您另选文件名，以免覆盖原文件。"))
        << c.what;
    // 保存文件 asks for a name; cancelled, the original stays as it was.
    cmds.wdyw_Click(ports);
    EXPECT_EQ(common.asked.filter(QStringLiteral("save")).size(), 1) << c.what;
    EXPECT_EQ(fileBytes(path), c.rtf) << c.what;
  }
}

TEST_F(DocumentFaith, AFileChangedOnDiskIsNotSavedOverWithoutAsking) {
  const QString path = file(QStringLiteral("sheet.rtf"));
  const QString other = file(QStringLiteral("mine.rtf"));
  const QByteArray colleague = "{\\rtf1 original\\par colleague's paragraph\\par}";
  struct Case {
    const char* what;
    std::optional<OverwriteAnswer> answer;  // none: the file is not changed, nothing is asked
    QString saveAs;                         // the name given to 另存为's dialog ("" cancels it)
    bool saved;
  };
  const Case cases[] = {
      {"unchanged", std::nullopt, {}, true},
      {"覆盖", OverwriteAnswer::Overwrite, {}, true},
      {"另存为", OverwriteAnswer::SaveAs, other, true},
      {"另存为, dialog cancelled", OverwriteAnswer::SaveAs, {}, false},
      {"取消", OverwriteAnswer::Cancel, {}, false},
  };
  for (const Case& c : cases) {
    QFile::remove(other);
    ASSERT_TRUE(writeFile(path, "{\\rtf1 original\\par}"));
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    dlg.prompts.clear();
    dlg.messages.clear();
    common.asked.clear();
    open(box, cmds, path);
    box.setText(QStringLiteral("teacher's version"));
    if (c.answer) {
      // Another program saves the file after it was opened (the same second, or later).
      ASSERT_TRUE(writeFile(path, colleague));
      touchLater(path, 2);
      dlg.overwriteAnswers = {*c.answer};
    }
    if (!c.saveAs.isEmpty() || c.answer == OverwriteAnswer::SaveAs) common.saveAnswers = {c.saveAs};
    EXPECT_EQ(cmds.save(ports), c.saved) << c.what;
    EXPECT_TRUE(dlg.messages.isEmpty()) << c.what;
    if (c.answer) {
      ASSERT_EQ(dlg.prompts.size(), 1) << c.what;
      EXPECT_EQ(dlg.prompts[0], changedOnDiskPrompt(QStringLiteral("sheet.rtf")));
      EXPECT_TRUE(dlg.prompts[0].contains(QStringLiteral("已被其他程序修改过")));
    } else {
      EXPECT_TRUE(dlg.prompts.isEmpty()) << c.what;
    }
    const bool overwritten = c.saved && c.saveAs.isEmpty();
    EXPECT_EQ(common.asked.filter(QStringLiteral("save")).size(), c.answer == OverwriteAnswer::SaveAs ? 1 : 0)
        << c.what;
    EXPECT_EQ(rtfText(fileBytes(path)), overwritten ? QStringLiteral("teacher's version")
                                        : c.answer ? QStringLiteral("original\ncolleague's paragraph")
                                                   : QStringLiteral("original"))
        << c.what;
    EXPECT_EQ(QFile::exists(other), c.saved && !c.saveAs.isEmpty()) << c.what;
    if (QFile::exists(other)) {
      EXPECT_EQ(rtfText(fileBytes(other)), QStringLiteral("teacher's version"));
    }
    EXPECT_EQ(box.document().isModified(), !c.saved) << c.what;
    if (c.saved) {
      // The window's own save is no change by another program: the next save asks nothing.
      dlg.prompts.clear();
      box.setText(QStringLiteral("again"));
      EXPECT_TRUE(cmds.save(ports)) << c.what;
      EXPECT_TRUE(dlg.prompts.isEmpty()) << c.what;
    }
  }
}

TEST_F(DocumentFaith, ClosingAChangedWindowAsksAboutTheChangedFileToo) {
  const QString path = file(QStringLiteral("sheet.rtf"));
  ASSERT_TRUE(writeFile(path, "{\\rtf1 original\\par}"));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  open(box, cmds, path);
  box.setText(QStringLiteral("teacher's version"));
  ASSERT_TRUE(writeFile(path, "{\\rtf1 theirs\\par}"));
  touchLater(path, 2);
  dlg.saveAnswers = {SaveAnswer::Save};
  dlg.overwriteAnswers = {OverwriteAnswer::Cancel};
  EXPECT_FALSE(cmds.mayClose(ports));
  EXPECT_EQ(rtfText(fileBytes(path)), QStringLiteral("theirs"));
}

TEST_F(DocumentFaith, AFullDiskNeverCutsTheOriginal) {
  // The original, 64 KB; the new document needs more than the 80 KB the disk has room for.
  QByteArray original = "{\\rtf1 ";
  while (original.size() < 64 * 1024) original += "original text\\par\n";
  original += "}";
  const QString path = file(QStringLiteral("big.rtf"));
  ASSERT_TRUE(writeFile(path, original));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  QByteArray larger = "{\\rtf1 ";
  while (larger.size() < 128 * 1024) larger += "the new, longer document\\par\n";
  larger += "}";
  {
    FileSizeLimit full(80 * 1024);
    // In place, the room is made sure of before a byte is written.
    const auto inPlace = writeInPlace(path, larger);
    ASSERT_FALSE(inPlace.has_value());
    EXPECT_EQ(inPlace.error().err, EFBIG);
    EXPECT_FALSE(inPlace.error().originalTouched);
    EXPECT_EQ(fileBytes(path), original);
    // Through 保存文件: the original stays whole, nothing is left beside it, and the reason is said.
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    box.setText(QString::fromLatin1(larger));
    common.saveAnswers.push_back(path);
    EXPECT_FALSE(cmds.save(ports));
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + path + QStringLiteral("\n磁盘空间已满。"));
    EXPECT_EQ(fileBytes(path), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.rtf")});
  }
  // With room, in place writes the whole file over the same file, its mode kept, a longer original
  // cut to the new length.
  ASSERT_TRUE(writeInPlace(path, "{\\rtf1 short}").has_value());
  EXPECT_EQ(fileBytes(path), QByteArray("{\\rtf1 short}"));
  ASSERT_TRUE(writeInPlace(path, larger).has_value());
  EXPECT_EQ(fileBytes(path), larger);
  // A whole new file in its place keeps the original's mode.
  ASSERT_TRUE(writeWholeFile(path, original).has_value());
  EXPECT_EQ(fileBytes(path), original);
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DocumentFaith, AFullDiskInAFolderWithoutNewFilesLeavesTheOriginal) {
  if (::geteuid() == 0) GTEST_SKIP() << "rights do not bind root (writeInPlace is checked directly above)";
  const QString folder = file(QStringLiteral("readonly"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString path = folder + QStringLiteral("/kept.rtf");
  const QByteArray original = "{\\rtf1 old}";
  ASSERT_TRUE(writeFile(path, original));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  DocumentCommands cmds(box);
  box.setText(QString(20000, u'新'));
  common.saveAnswers.push_back(path);
  {
    FileSizeLimit full(4096);
    EXPECT_FALSE(cmds.save(ports));
  }
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("无法保存文件：") + path +
                                 QStringLiteral("\n磁盘空间已满。\n文件所在的文件夹不允许新建文件，只能直接改写原文件；原文件没有改动。"));
  EXPECT_EQ(fileBytes(path), original);
}

}  // namespace
}  // namespace kv
