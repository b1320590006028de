// What a document costs the window is bounded as the teacher feels it: reading, the check and the
// box's own layout together, at any later width, and the same document is accepted or refused on a
// busy machine as on an idle one.  An edit that would make a document the window cannot lay out (a
// large type on a long selection, a long paste) is refused before it is applied.
#include "frame/docdoubles.h"
#include "frame/clipboardpaste.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "document/rtf.h"
#include "support/busymachine.h"
#include "support/cpuclock.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextBlock>
#include <QTimer>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>


namespace kv {
namespace {

class DocumentBudget : public test::DocumentFileTest {};

// `n` characters: `cps` in turn, as \uN.
QByteArray unicodeText(const std::vector<int>& cps, long long n) {
  QByteArray out;
  out.reserve(n * 8);
  for (long long i = 0; i < n; ++i) out += "\\u" + QByteArray::number(cps[static_cast<std::size_t>(i) % cps.size()]) + '?';
  return out;
}

// A letter under `marks` accents.
QByteArray cluster(int marks) { return "a" + unicodeText({0x0301}, marks); }

// Paragraphs of `clusters` letters under `marks` accents each.
QByteArray accentParagraphs(int paragraphs, int clusters, int marks) {
  return (cluster(marks).repeated(clusters) + "\\par ").repeated(paragraphs);
}

using test::BusyMachine;

struct Opening {
  bool opened = false;
  long long ms = 0;      // 打开文件 until the box has laid the document out
  long long widerMs = 0;  // the longer of widening the window to 1,800 pixels and narrowing it back
};

// The box's whole layout, as it stands once the box has finished.
void finishLayout(QTextEdit& box) {
  QApplication::processEvents();
  (void)box.document()->documentLayout()->documentSize();
  QApplication::processEvents();
}

Opening openInWindow(const QString& path, test::DocumentTestPorts& t) {
  DocumentView view(cls::Paper, QStringLiteral("试卷出题自动化"));
  view.resize(900, 640);
  view.show();
  QApplication::processEvents();
  t.common.openAnswers.push_back(path);
  t.dlg.messages.clear();
  Opening o;
  kv::testing::CpuClock clock;
  view.documentCommands().rgyw_Click(t.ports);
  finishLayout(*view.richTextBox());
  o.ms = clock.restart();
  o.opened = view.caption() == fileCaption(path);
  if (o.opened) {
    for (const int width : {1800, 900}) {
      view.resize(width, 640);
      finishLayout(*view.richTextBox());
      o.widerMs = std::max(o.widerMs, clock.restart());
    }
  }
  return o;
}

TEST_F(DocumentBudget, AnOpeningStaysWithinTheBoundWhateverTheLoad) {
  struct Case {
    const char* what;
    QByteArray body;
    bool opens;
    bool busyToo;  // opened again while other processes keep the machine busy
    const char* refusal = "文件太复杂，读取和排版需要的时间太长，无法打开。";
  };
  const QByteArray chinese = unicodeText({0x4E2D, 0x6587, 0x6570}, 2000) + "\\par ";
  const QByteArray chineseIn50s = unicodeText({0x4E2D, 0x6587, 0x6570, 0x5B66, 0x9898}, 50) + "\\par ";
  const QByteArray thai = (unicodeText({0x0E01, 0x0E32, 0x0E23, 0x0E40, 0x0E23, 0x0E35, 0x0E22, 0x0E19}, 96) + ' ').repeated(1500) + "\\par ";
  const Case cases[] = {
      {"a letter under 999 accents, in paragraphs of 10,000 characters", accentParagraphs(90, 10, 999), false, true},
      {"five paragraphs of 200 clusters of 999 characters", accentParagraphs(5, 200, 998), false, true},
      {"a cheap first paragraph, then costly ones",
       unicodeText({'x', ' '}, 150000) + "\\par " + accentParagraphs(4, 199, 998), false, true},
      {"900,000 Chinese characters", chinese.repeated(450), true, false},
      // Ordinary text is judged by the bound on characters, and a refusal names it.
      {"990,000 Chinese characters in paragraphs of 50", chineseIn50s.repeated(19800), true, false},
      {"1.01 million Chinese characters in paragraphs of 50", chineseIn50s.repeated(20200), false, false,
       "文件中的文字太多（连同项目编号超过 100 万字），无法打开。"},
      {"300,000 Thai characters, a space between phrases", thai.repeated(2), true, false},
      // Just within the work a layout may take, and just past it: the same verdict whatever the load.
      {"two paragraphs of 125 clusters of 999 characters", accentParagraphs(2, 125, 998), true, true},
      {"two paragraphs of 199 clusters of 999 characters", accentParagraphs(2, 199, 998), false, true},
  };
  for (const Case& c : cases) {
    const QString path = file(QStringLiteral("costly.rtf"));
    ASSERT_TRUE(test::writeFile(path, "{\\rtf1 " + c.body + "}"));
    const Opening idle = openInWindow(path, *this);
    Opening busy = idle;
    if (c.busyToo) {
      const BusyMachine others(2);
      busy = openInWindow(path, *this);
    }
    std::printf("%s (%lld bytes): %s in %lld ms idle, %lld ms busy; a later width %lld ms\n", c.what,
                static_cast<long long>(c.body.size()), idle.opened ? "opened" : "refused", idle.ms, busy.ms,
                idle.widerMs);
    EXPECT_EQ(idle.opened, c.opens) << c.what;
    EXPECT_EQ(busy.opened, idle.opened) << c.what;
    if (!c.opens) {
      EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法打开文件：") + path + QStringLiteral("\n") +
                                          QString::fromUtf8(c.refusal)})
          << c.what;
    }
    EXPECT_LT(idle.ms, kMaxOpenMilliseconds) << c.what;
    EXPECT_LT(busy.ms, kMaxOpenMilliseconds) << c.what;
    // Each later width is one layout of the box: within its share of the bound.
    EXPECT_LT(idle.widerMs, kMaxOpenMilliseconds / 2) << c.what;
  }
}

// `n` Chinese characters in paragraphs of 50.
QString chineseParagraphs(int n) {
  QString out;
  out.reserve(n + n / 50);
  for (int i = 0; i < n; ++i) {
    out += QChar(0x4E00 + i % 500);
    if (i % 50 == 49 && i + 1 < n) out += u'\n';
  }
  return out;
}

// `n` characters of `units` in turn; Chinese in runs of 50 between spaces when `units` is empty.
QString pastedText(const std::vector<char16_t>& units, int n) {
  if (units.empty()) return chineseParagraphs(n).replace(u'\n', u' ');
  QString out;
  for (int i = 0; i < n; ++i) out += QChar(units[static_cast<std::size_t>(i) % units.size()]);
  return out;
}

TEST_F(DocumentBudget, AnEditThatWouldPassABoundIsRefusedBeforeItIsApplied) {
  struct Case {
    const char* what;
    int chars;          // the box's text: Chinese characters at the box's 12 points
    int points;         // 字体 on the whole text at this size; 0: 粘贴 at the text's end instead
    int pasted;         // 粘贴: this many characters, after the text's last character is set at `pastePoints`
    int pastePoints;
    const char* refusal;  // empty: the edit is applied
    std::vector<char16_t> pastedText = {};  // what is pasted, in turn: Chinese when empty
  };
  const char* tooTall = "这样改动后，文档排版会超过约 5400 页，窗口无法显示。文档没有改动。";
  const Case cases[] = {
      {"字体 at 400 pt on 20,000 characters", 20000, 400, 0, 0, tooTall},
      {"字体 at 72 pt on 600,000 characters", 600000, 72, 0, 0, tooTall},
      {"字体 at 48 pt on 900,000 characters", 900000, 48, 0, 0, tooTall},
      {"字体 at 20 pt on 20,000 characters", 20000, 20, 0, 0, ""},
      {"粘贴 of 20,000 characters after one at 400 pt", 10, 0, 20000, 400, tooTall},
      {"粘贴 of 20,000 characters after one at 12 pt", 10, 0, 20000, 12, ""},
      // Runs the box would lay out in time growing with their square, or as one cluster.
      {"粘贴 of 30,000 Thai characters in a row", 10, 0, 30000, 12,
       "这样改动后，文档中会有一串连续的泰文超过 2 万字，无法排版。文档没有改动。", {0x0E01, 0x0E32}},
      {"粘贴 of a letter under 1,200 accents", 10, 0, 1201, 12,
       "这样改动后，文档中会有一个字上叠加的符号超过 1000 个，无法排版。文档没有改动。", {0x0301}},
  };
  for (const Case& c : cases) {
    DocumentView view(cls::Paper, QStringLiteral("试卷出题自动化"));
    view.resize(900, 640);
    view.show();
    QTextEdit& box = *view.richTextBox();
    const QString text = chineseParagraphs(c.chars);
    box.setPlainText(text);
    QTextCursor sel(box.document());
    if (c.points > 0) {
      sel.select(QTextCursor::Document);
      common.fontAnswer = QFont(QStringLiteral("Noto Sans Mono CJK SC"), c.points);
    } else {
      sel.movePosition(QTextCursor::End);
      sel.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
      QTextCharFormat f;
      f.setFontPointSize(c.pastePoints);
      sel.mergeCharFormat(f);
      sel.movePosition(QTextCursor::End);
      clip.setText(pastedText(c.pastedText, c.pasted));
    }
    view.setTextCursor(sel);
    finishLayout(box);
    const QString before = box.document()->toHtml().left(4000);
    dlg.messages.clear();

    kv::testing::CpuClock clock;
    view.documentCommands().run(c.points > 0 ? QStringLiteral("pbws") : QStringLiteral("ohmh"), ports);
    finishLayout(box);
    const long long ms = clock.elapsed();
    std::printf("%s: %s in %lld ms\n", c.what, *c.refusal ? "refused" : "applied", ms);
    EXPECT_LT(ms, kMaxOpenMilliseconds) << c.what;

    QTextCursor first(box.document());
    first.setPosition(1);
    if (*c.refusal) {
      const QString head = c.points > 0 ? QStringLiteral("无法更改字体：") : QStringLiteral("无法粘贴：");
      EXPECT_EQ(dlg.messages, QStringList{head + QString::fromUtf8(c.refusal)}) << c.what;
      EXPECT_TRUE(box.toPlainText() == text) << c.what;
      EXPECT_TRUE(box.document()->toHtml().left(4000) == before) << c.what;
    } else {
      EXPECT_TRUE(dlg.messages.isEmpty()) << c.what;
      if (c.points > 0) {
        EXPECT_TRUE(box.toPlainText() == text) << c.what;
        EXPECT_EQ(first.charFormat().fontPointSize(), c.points) << c.what;
      } else {
        EXPECT_TRUE(box.toPlainText() == text + pastedText(c.pastedText, c.pasted)) << c.what;
      }
    }
  }
}

TEST_F(DocumentBudget, TheBoxsOwnPasteIsCheckedAsThePasteCommandIs) {
  DocumentView view(cls::Paper, QStringLiteral("试卷出题自动化"));
  view.show();
  QTextEdit& box = *view.richTextBox();
  box.setPlainText(QStringLiteral("一二三"));
  QTextCursor end(box.document());
  end.movePosition(QTextCursor::End);
  end.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
  QTextCharFormat large;
  large.setFontPointSize(400);
  end.mergeCharFormat(large);
  end.movePosition(QTextCursor::End);
  box.setTextCursor(end);
  // Said in the window's notice, never in a box her next keys would close unread.
  bool boxShown = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&boxShown] {
    if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxShown = true;
      m->accept();
    }
  });
  answer.start(10);
  const auto pasteKey = [&box] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&box, &press);
    finishLayout(box);
  };

  QApplication::clipboard()->setText(chineseParagraphs(20000).replace(u'\n', u' '));
  kv::testing::CpuClock clock;
  pasteKey();
  EXPECT_LT(clock.elapsed(), kMaxOpenMilliseconds);
  EXPECT_EQ(view.notice(), QStringLiteral("无法粘贴：这样改动后，文档排版会超过约 5400 页，窗口无法显示。文档没有改动。"));
  EXPECT_EQ(box.toPlainText(), QStringLiteral("一二三"));
  EXPECT_FALSE(boxShown);

  // A paste that goes in says nothing: the notice before it stands until she closes it.
  QApplication::clipboard()->setText(QStringLiteral("四五"));
  pasteKey();
  EXPECT_EQ(box.toPlainText(), QStringLiteral("一二三四五"));
  EXPECT_FALSE(boxShown);
}

// `n` characters of words and blanks.
QByteArray words(long long n) {
  QByteArray out = QByteArray("abcd ").repeated(n / 5 + 1);
  out.truncate(n);
  return out;
}

// A document the window opened takes edits up to each bound on what it holds, counted as 打开文件
// counted it: its characters (not the marks between its paragraphs; a list's numbers, drawn or kept as
// text, as they show), a paragraph's characters (not its mark).  One character short of a bound, a
// paste of one is applied, and the next is refused naming the bound; 字体 on the whole text and
// 保存文件 then go through.
TEST_F(DocumentBudget, ADocumentTheWindowOpenedTakesEditsUpToItsBounds) {
  const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
  // 4,988 paragraphs of 999,999 characters.
  QByteArray paragraphs = (words(200) + "\\par\n").repeated(4987) + words(kMaxDocumentChars - 1 - 4987 * 200);
  // One paragraph a character short of its bound, and a short one after it.
  QByteArray longParagraph = words(kMaxParagraphChars - 1) + "\\par\nThe end.";
  // 2,500 items of one numbered list: past its 2,000th the numbers are kept as text.  Each number shows
  // as "n." and a tab; with them the items hold a character less than the bound.
  long long numbers = 0;
  for (int n = 1; n <= 2500; ++n) numbers += QByteArray::number(n).size() + 2;
  const long long itemText = (kMaxDocumentChars - 1 - numbers) / 2500;
  QByteArray items;
  for (int n = 1; n <= 2500; ++n)
    items += "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\fi-360\\li720 " +
             words(n < 2500 ? itemText : kMaxDocumentChars - 1 - numbers - 2499 * itemText) + "\\par\n";
  struct Case {
    const char* what;
    QByteArray body;
    int pasteAt;        // the paragraph whose end takes the pastes
    const char* said;   // what 打开文件 says; empty: nothing
    const char* refusal;
  };
  const Case cases[] = {
      {"999,999 characters in 4,988 paragraphs", paragraphs, 4987, "",
       "这样改动后，文档中的文字连同项目编号会超过 100 万字。文档没有改动。"},
      {"a paragraph of 199,999 characters", longParagraph, 0, "",
       "这样改动后，文档中会有一段文字超过 20 万字。文档没有改动。"},
      {"2,500 numbered items, 500 of them numbered as text", items, 2499,
       "500 段项目编号只保留了文字，保存时编号格式将丢失。",
       "这样改动后，文档中的文字连同项目编号会超过 100 万字。文档没有改动。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg.messages.clear();
    common.asked.clear();
    const QString path = file(QStringLiteral("at the bound.rtf"));
    ASSERT_TRUE(test::writeFile(path, head + c.body + "}"));
    test::FakeBox box(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    ASSERT_EQ(box.caption(), QStringLiteral("at the bound.rtf")) << dlg.messages.join(u'\n').toStdString();
    const QStringList said = *c.said ? QStringList{QStringLiteral("打开文件：at the bound.rtf\n") + QString::fromUtf8(c.said) +
                                                   QStringLiteral("\n保存文件时将请您另选文件名，以免覆盖原文件。")}
                                     : QStringList{};
    ASSERT_EQ(dlg.messages, said);
    dlg.messages.clear();

    QTextCursor at(box.document().findBlockByNumber(c.pasteAt));
    at.movePosition(QTextCursor::EndOfBlock);
    box.setTextCursor(at);
    clip.setText(QStringLiteral("x"));
    cmds.ohmh_Click(ports);
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    const QString edited = box.text();
    cmds.ohmh_Click(ports);
    EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法粘贴：") + QString::fromUtf8(c.refusal)});
    EXPECT_TRUE(box.text() == edited);

    dlg.messages.clear();
    QTextCursor all(&box.document());
    all.select(QTextCursor::Document);
    box.setTextCursor(all);
    common.fontAnswer = QFont(QStringLiteral("Noto Sans Mono CJK SC"), 10);
    cmds.pbws_Click(ports);
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();

    common.asked.clear();
    if (*c.said) common.saveAnswers.push_back(file(QStringLiteral("saved.rtf")));
    EXPECT_TRUE(cmds.save(ports)) << dlg.messages.join(u'\n').toStdString();
    EXPECT_EQ(common.asked, *c.said ? QStringList{QStringLiteral("save")} : QStringList{});
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  }
}

}  // namespace
}  // namespace kv
