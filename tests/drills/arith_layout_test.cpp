// Section layout of every command: heading, prompt, where the closing line breaks go relative to
// showing the document, and sections left without items.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

namespace {

// Expected layout of one command's section: its heading, the prompt asked after the problems, and
// whether the text box lacks the final line break after the problems alone or after the key.
struct LayoutCase {
  const char* control;
  Command command;
  const char16_t* heading;
  bool askSolve;          // "求解吗？" rather than "计算吗？"
  bool problemShownLast;  // the box lacks the problem part's closing line break
  bool keyShownLast;      // the box lacks the key's closing line break
};

// Headings shared by several commands.
constexpr const char16_t* kEstimate = u"估算下面各题";
constexpr const char16_t* kWritten = u"笔算下面各题";
constexpr const char16_t* kSimplify = u"简便计算下面各题，并写出简算过程：";
constexpr const char16_t* kEquation = u"解方程";

// Most rows have the box equal to the document. Only titt1 lacks the break after its problems, and
// only uiwt, tiwt, biwd, titt, titt1, liqyt and tiqyt lack it after the key. askSolve is set for
// biwd and the equation commands.
const LayoutCase kCases[] = {
    {"liwt", liwt_Click, kEstimate, false, false, false},
    {"uiwt", uiwt_Click, kEstimate, false, false, true},
    {"tiwt", tiwt_Click, kEstimate, false, false, true},
    {"biwd", biwd_Click, kEstimate, true, false, true},
    {"litt", litt_Click, kWritten, false, false, false},
    {"uitt", uitt_Click, kWritten, false, false, false},
    {"titt", titt_Click, kWritten, false, false, true},
    {"bitt0", bitt0_Click, kWritten, false, false, false},
    {"litt1", litt1_Click, kSimplify, false, false, false},
    {"uitt1", uitt1_Click, kSimplify, false, false, false},
    {"titt1", titt1_Click, kSimplify, false, true, true},
    {"bitt1", bitt1_Click, kSimplify, false, false, false},
    {"litt2", litt2_Click, kSimplify, false, false, false},
    {"uitt2", uitt2_Click, kSimplify, false, false, false},
    {"titt2", titt2_Click, kSimplify, false, false, false},
    {"bitt2", bitt2_Click, kSimplify, false, false, false},
    {"trft", trft_Click, u"根据乘法算式，直接写出得数", false, false, false},
    {"urft", urft_Click, u"根据除法算式，直接写出得数", false, false, false},
    {"liqyt", liqyt_Click, kEquation, true, false, true},
    {"uiqet", uiqet_Click, kEquation, true, false, false},
    {"tiqyt", tiqyt_Click, kEquation, true, false, true},
    {"biqyt", biqyt_Click, kEquation, true, false, false},
    {"itqyt1", itqyt1_Click, kEquation, true, false, false},
    {"itqyt2", itqyt2_Click, kEquation, true, false, false},
    {"itqyt3", itqyt3_Click, kEquation, true, false, false},
    {"itqyt4", itqyt4_Click, kEquation, true, false, false},
};

}  // namespace

// Runs each command twice in one window. The first run declines the prompt, so only the problems
// are written. The second accepts it, so the problems and the key follow.
TEST(ArithLayout, CancelThenOkInOneWindow) {
  const QString crlf = QStringLiteral("\r\n");
  for (const LayoutCase& c : kCases) {
    for (const QString& mode : {kWhole, QString()}) {  // any mode but "整数" draws decimals
      SCOPED_TRACE(std::string(c.control) + " mode '" + mode.toStdString() + "'");
      const NumberMode nm = numberModeFromText(mode);
      const QString heading = QString::fromUtf16(c.heading);
      // One DrillRun per mode keeps the window, the scripted dialogs and the random source across
      // both runs.
      DrillRun r(nm);
      r.run(c.command, false);
      const QString first = r.w.docText;
      EXPECT_TRUE(first.startsWith(heading + crlf));
      EXPECT_TRUE(first.endsWith(crlf));
      EXPECT_FALSE(first.contains(QStringLiteral("参考答案")));
      // chopped(2) removes the trailing \r\n, which is the line break the box lacks when the
      // problems were shown last.
      EXPECT_EQ(r.w.boxText(), c.problemShownLast ? first.chopped(2) : first);
      // Exactly one prompt is asked per run, its wording chosen by askSolve.
      EXPECT_EQ(r.dlg.prompts, QStringList{c.askSolve ? QStringLiteral("求解吗？") : QStringLiteral("计算吗？")});
      // The random source is reseeded once per run, so the count reaches 2 after the second run.
      EXPECT_EQ(r.rnd.reseeds, 1);

      // The next section starts on a new line after the problems left without a key.
      r.run(c.command, true);
      const QString doc = r.w.docText;
      ASSERT_TRUE(doc.startsWith(first));
      // The first section ends with \r\n, so the second section's heading begins on a new line.
      const QString second = doc.mid(first.size());
      EXPECT_TRUE(second.startsWith(heading + crlf));
      EXPECT_TRUE(second.contains(crlf + QStringLiteral("参考答案") + crlf));
      EXPECT_TRUE(doc.endsWith(crlf));
      EXPECT_EQ(r.w.boxText(), c.keyShownLast ? doc.chopped(2) : doc);
      EXPECT_EQ(r.rnd.reseeds, 2);
    }
  }
}

// Scripted draws that leave every item out keep only the two headings, each followed by an empty
// line.
TEST(ArithLayout, SectionsWithEveryItemLeftOut) {
  // Heading, empty problem line, 参考答案, empty key line.
  const QString empty = QStringLiteral("简便计算下面各题，并写出简算过程：\r\n\r\n参考答案\r\n\r\n");
  struct Case {
    const char* name;
    const QString& mode;
    Command command;
    int items;
    std::initializer_list<Draw> item;  // the draws of one item, repeated for every item
  };
  const Case cases[] = {
      {"uitt1 whole", kWhole, uitt1_Click, 20, {{9, 8, 2}, {100, 900, 100}, {2, 8, 2}}},
      {"uitt1 decimal", kDecimal, uitt1_Click, 20, {{9, 8, 2}, {100, 900, 100}, {2, 8, 2}}},
      {"uitt2 whole", kWhole, uitt2_Click, 40, {{9, 9, 1}, {100, 900, 100}, {10, 90, 10}, {9, 9, 1}}},
      {"uitt2 decimal", kDecimal, uitt2_Click, 40, {{9, 9, 1}, {100, 900, 100}, {10, 90, 10}, {9, 9, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NumberMode nm = numberModeFromText(c.mode);
    DrillRun r(nm);
    // The same draws are queued once per item: 20 times for uitt1 and 40 times for uitt2.
    for (int i = 0; i < c.items; ++i) script(r, c.item);
    r.run(c.command, true);
    EXPECT_EQ(r.w.docText, empty);
    // Every queued draw was taken, so the item count and the draws per item match what the command
    // consumes.
    EXPECT_EQ(r.rnd.pending(), 0u);
  }
}

TEST(ArithLayout, ItemsLeftOutKeepTheirEarlierTexts) {
  const NumberMode nm = numberModeFromText(kWhole);
  DrillRun r(nm);
  // A cell given text before the run must keep it when its item is left out.
  r.w.itemText[1][1] = QStringLiteral("earlier");
  script(r, {{9, 8, 2}, {100, 900, 100}, {2, 8, 2}});
  r.run(uitt1_Click, false);
  EXPECT_EQ(r.w.itemText[1][1].text(), QStringLiteral("earlier"));
}
