// Numbering an older writer gave each paragraph (\pn) opens as the document's own lists up to as many
// lists as a saved file can name; past that the numbers are kept as text and said at 打开文件.
// Either way 保存文件 writes the document and 打开文件 shows it again with the same text and numbers.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "document/rtf.h"

#include <QFileInfo>
#include <QSet>
#include <QTextBlock>
#include <QTextList>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::FakeBox;
using test::writeFile;

// A file numbering its paragraphs the older way, making `lists` lists: in turn an outline item
// (numbered 1. or a. as the turn's numbering changes, each change a list of its own) and one to
// three items under it (1), 2), ..., which each outline item starts again).  Every other turn also
// writes each number as text, as word processors do.  `shown` gets each paragraph as the teacher
// sees it: its number, a tab, its text.
QByteArray olderNumbering(int lists, QStringList& shown) {
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
  auto item = [&](bool written, const QByteArray& pn, const QString& number, const QByteArray& text) {
    rtf += "\\pard";
    if (written) rtf += "{\\pntext\\f0 " + number.toLatin1() + "\\tab}";
    rtf += "{\\*\\pn" + pn + "}\\fi-360\\li" + (pn.startsWith("\\pnlvl1") ? "720 " : "1440 ") + text + "\\par\n";
    shown << number + u'\t' + QString::fromLatin1(text);
  };
  for (int turn = 0, made = 0; made < lists; ++turn) {
    const bool written = turn % 2 == 0;
    const bool letters = turn % 2 == 1;
    item(written, letters ? "\\pnlvl1\\pnlcltr{\\pntxta .}" : "\\pnlvl1\\pndec{\\pntxta .}",
         letters ? QStringLiteral("a.") : QStringLiteral("1."), "Part " + QByteArray::number(turn));
    if (++made == lists) break;
    for (int k = 1; k <= 1 + turn % 3; ++k)
      item(written, "\\pnlvl2\\pndec{\\pntxta )}", QString::number(k) + u')', "step " + QByteArray::number(k));
    ++made;
  }
  return rtf + "}";
}

// The box's paragraphs as the teacher sees them (a list draws its number before the text), and how
// many lists draw them.
QStringList shownParagraphs(const QTextDocument& doc, int* lists) {
  QStringList shown;
  QSet<const QTextList*> seen;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.length() == 1 && !b.next().isValid()) break;  // the empty paragraph after the last mark
    const QTextList* list = b.textList();
    if (list) seen.insert(list);
    shown << (list ? list->itemText(b) + u'\t' + b.text() : b.text());
  }
  *lists = static_cast<int>(seen.size());
  return shown;
}

class DocumentNumbering : public test::DocumentFileTest, public ::testing::WithParamInterface<int> {
protected:
  // The file `path` opened by 打开文件 of a new window, as that window shows it, with nothing said.
  QStringList reopened(const QString& path, int* lists) {
    FakeBox again(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands reopen(again);
    open(reopen, path);
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    return shownParagraphs(again.document(), lists);
  }
};

TEST_P(DocumentNumbering, OpensSavesAndOpensAgainTheSame) {
  const int lists = static_cast<int>(kMaxRtfTableEntries) + GetParam();
  const bool past = lists > static_cast<int>(kMaxRtfTableEntries);
  QStringList want;
  const QString path = file(QStringLiteral("numbered.rtf"));
  ASSERT_TRUE(writeFile(path, olderNumbering(lists, want)));

  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, path);
  ASSERT_EQ(box.caption(), QFileInfo(path).fileName()) << dlg.messages.join(u'\n').toStdString();
  if (past) {
    // The one list too many keeps its number as text, and the next save asks for a name.
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].contains(QStringLiteral("\n1 段项目编号只保留了文字，保存时编号格式将丢失。")))
        << dlg.messages[0].toStdString();
  } else {
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  }
  int opened = 0;
  EXPECT_EQ(shownParagraphs(box.document(), &opened), want);
  EXPECT_EQ(opened, std::min(lists, static_cast<int>(kMaxRtfTableEntries)));

  const QString saved = past ? file(QStringLiteral("saved.rtf")) : path;
  common.asked.clear();
  dlg.messages.clear();
  if (past) common.saveAnswers.push_back(saved);
  cmds.wdyw_Click(ports);
  EXPECT_EQ(common.asked, past ? QStringList{QStringLiteral("save")} : QStringList{});
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();

  int again = 0;
  EXPECT_EQ(reopened(saved, &again), want);
  EXPECT_EQ(again, opened);
}

INSTANTIATE_TEST_SUITE_P(AtTheBound, DocumentNumbering, ::testing::Values(-1, 0, 1),
                         [](const auto& info) {
                           return info.param < 0 ? std::string("one_list_below") :
                                  info.param == 0 ? std::string("as_many_lists_as_a_file_names") :
                                                    std::string("one_list_past");
                         });

// A numbered paragraph as long as a paragraph may be: its number is drawn by the list, not counted as
// its text, whether the file writes it as text or not, and so too when the saved file (which writes
// it) is opened again.
TEST_F(DocumentNumbering, ANumberedParagraphAsLongAsMaySavesAndOpensAgain) {
  const QByteArray text(kMaxParagraphChars, 'x');
  const QString path = file(QStringLiteral("long item.rtf"));
  ASSERT_TRUE(writeFile(path, "{\\rtf1\\ansi {\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\fi-360\\li720 " + text + "\\par}"));
  FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
  DocumentCommands cmds(box);
  open(cmds, path);
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  cmds.wdyw_Click(ports);
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  int lists = 0;
  EXPECT_EQ(reopened(path, &lists), QStringList{QStringLiteral("1.\t") + QString::fromLatin1(text)});
  EXPECT_EQ(lists, 1);
}

}  // namespace
}  // namespace kv
