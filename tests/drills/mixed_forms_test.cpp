// Scripted examples of the drills that draw every item's numbers and then pick a form per item:
// same-level and mixed-level drills and the bracket drills with direct answers.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

namespace {

// One scripted run of a form-picking drill: its command, item count, number mode text, the draws
// repeated for every item, the range of the form pick and the expected key lines of the first
// items.
struct FormCase {
  const char* name;
  ExerciseCommand cmd;
  int items;
  const char16_t* mode;
  std::vector<Draw> itemDraws;  // the draws of one item; every item draws the same
  int formCount;
  // Only as many items as listed here get a scripted form; later items are not checked.
  std::vector<int> forms;               // forms of items 1, 2, ...
  std::vector<const char16_t*> keys;    // key lines of items 1, 2, ...
};

// Draws of one or two digits (10 .. 99), three digits (100 .. 999), and 10 .. 49.
Draw d90(long long v) { return {v, 90, 10}; }
// Range arguments follow d90: 900 values starting at 100, so 100 .. 999.
Draw d900(long long v) { return {v, 900, 100}; }
Draw d40(long long v) { return {v, 40, 10}; }

// Worked row: mxft with 12, 15, 20 shows 300 as 15×20 and 27 as 12+15, so form 1 gives
// 12×300÷20＝180 and form 3 gives 27－15+20＝32.
const FormCase kCases[] = {
    {"mxft whole", mxft_Click, 10, u"整数", {d90(12), d90(15), d90(20)}, 4, {1, 3, 2, 4},
     {u"12×300÷20＝180", u"27－15+20＝32", u"300÷15×12＝240", u"20+27－12＝35"}},
    {"mxft decimal", mxft_Click, 10, u"小数", {d90(23), d90(45), d90(37)}, 4, {1, 3, 4},
     {u"2.3×16.65÷3.7＝10.35", u"6.8－4.5+3.7＝6.00", u"3.7+6.8－2.3＝8.20"}},
    {"mxft other mode", mxft_Click, 10, u"", {d90(23), d90(45), d90(37)}, 4, {1, 3},
     {u"2.3×16.65÷3.7＝10.35", u"6.8－4.5+3.7＝6"}},
    {"nxft decimal a equals p", nxft_Click, 10, u"小数", {d900(117), d90(13), d90(90)}, 4, {3, 1, 2, 4},
     {u"11.7－1.3×9＝0.00", u"11.7+1.3×9＝23.40", u"11.7+11.7÷1.3＝20.70", u"11.7－11.7÷9＝10.40"}},
    {"nxft whole product larger", nxft_Click, 10, u"整数", {d900(100), d90(10), d90(11)}, 4, {3},
     {u"10×11－100＝10"}},
    {"nxft2 whole", nxft2_Click, 8, u"整数", {d90(12), d90(30), d90(20), d90(40)}, 4, {3, 4, 1, 2},
     {u"20×40-12×30＝440", u"800÷20－360÷12＝10", u"12×30+20×40＝1160", u"360÷12+800÷20＝70"}},
    {"nxft2 equal products", nxft2_Click, 8, u"整数", {d90(20), d90(40), d90(40), d90(20)}, 4, {3},
     {u"40×20-20×40＝0"}},
    {"nxft2 equal quotients", nxft2_Click, 8, u"整数", {d90(12), d90(30), d90(20), d90(30)}, 4, {4},
     {u"600÷20－360÷12＝0"}},
    // a is not above c: the quotient p÷b is c, so c−a+d stays non-negative.
    {"nxft1 whole", nxft1_Click, 8, u"整数", {d90(50), d90(10), d90(60), d90(10)}, 4, {4, 3, 1, 2},
     {u"600÷10－50+10＝20", u"60×10-50+10＝560", u"50+10×60+10＝660", u"50+600÷10+10＝120"}},
    {"nxft1 decimal", nxft1_Click, 8, u"小数", {d90(99), d90(11), d90(20), d90(10)}, 4, {3, 4},
     {u"9.9-1.1×2+1＝8.70", u"9.9－2.2÷1.1+1＝8.90"}},
    {"rkft1 decimal", rkft1_Click, 8, u"小数", {d90(20), d90(30), d90(45), d90(50)}, 4, {4, 1, 3, 2},
     {u"(2+3)÷(4.5+5)＝0.53", u"(2+3)×(4.5+5)＝47.50", u"(4.5+5)-(2+3)＝4.50", u"(2+3)+(4.5+5)＝14.50"}},
    // The first four numbers of each item fail (21 is no multiple of 25) and are drawn again.
    {"rkft1 whole redraw", rkft1_Click, 8, u"整数",
     {d90(10), d90(11), d90(12), d90(13), d90(30), d90(30), d90(20), d90(40)}, 4, {3, 4},
     {u"(20+40)-(30+30)＝0", u"(30+30)÷(20+40)＝1"}},
    {"rkft2 decimal", rkft2_Click, 8, u"小数", {d900(456), d90(32), d90(71), d90(37)}, 4, {1, 2, 3, 4},
     {u"37×(45.6+3.2×7.1)＝2527.84", u"37×(45.6+22.72÷3.2)＝1949.90", u"37×(45.6－3.2×7.1)＝846.56",
      u"37×(45.6－22.72÷7.1)＝1568.80"}},
    {"rkft2 whole", rkft2_Click, 8, u"整数", {d900(100), d90(20), d90(30), d90(10)}, 4, {3},
     {u"10×(20×30－100)＝5000"}},
    {"rkft3 whole p equals n", rkft3_Click, 10, u"整数", {d90(10), d40(10), d900(100)}, 4, {2, 4, 1, 3},
     {u"10×[(0+100)÷10]＝100", u"10×[(200－100)÷10]＝100", u"10×[(100+10)×10]＝11000", u"10×[(100－10)×10]＝9000"}},
    {"rkft3 decimal three decimals", rkft3_Click, 10, u"小数", {d90(81), d40(18), d900(476)}, 4, {1, 2},
     {u"8.1×[(47.6+8.1)×1.8]＝812.11", u"8.1×[(47.6-33.02)÷8.1]＝14.58"}},
    {"rkft3 other mode", rkft3_Click, 10, u"其他", {d90(81), d40(18), d900(476)}, 4, {1},
     {u"8.1×[(47.6+8.1)×1.8]＝812.106"}},
    {"rkft whole product equals a", rkft_Click, 10, u"整数", {d90(10), d40(10), d900(100)}, 5, {2},
     {u"(0+100)÷10＝10"}},
    {"rkft whole", rkft_Click, 10, u"整数", {d90(10), d40(10), d900(150)}, 5, {1, 2, 3, 4, 5},
     {u"(150+10)×10＝1600", u"(150-50)÷10＝10", u"(150－10)×10＝1400", u"(250－150)÷10＝10", u"100÷(20－10)＝10"}},
    {"rkft decimal", rkft_Click, 10, u"小数", {d90(20), d40(41), d900(500)}, 5, {2, 5},
     {u"(50-41.8)÷2＝4.10", u"8.2÷(6.1－2)＝2.00"}},
};

class FormDrillExamples : public ::testing::TestWithParam<FormCase> {};

// Builds one run from the case and checks the key text stored for each listed item and its problem
// text in the document.
TEST_P(FormDrillExamples, KeyLines) {
  const FormCase& c = GetParam();
  const NumberMode nm = numberModeFromText(QString::fromUtf16(c.mode));
  DrillRun r(nm);
  // All items' numbers are scripted before any form pick, matching drills that draw every item's
  // numbers first and then pick the forms.
  for (int i = 0; i < c.items; ++i) r.draws(c.itemDraws);
  // Each form pick is scripted with the case's form count as range and 1 as offset, one per listed
  // item, in item order.
  for (int k : c.forms) r.rnd.pushDraw(k, c.formCount, 1);
  r.run(c.cmd);
  // Keys are listed from index 0 while items count from 1, hence i = j + 1.
  for (std::size_t j = 0; j < c.keys.size(); ++j) {
    const int i = static_cast<int>(j) + 1;
    const QString key = QString::fromUtf16(c.keys[j]);
    EXPECT_EQ(r.w.itemText[1][i].text(), key) << c.name << " item " << i;
    // The problem cell is the key line up to "＝", padded; it stands in the problem part.
    EXPECT_TRUE(r.w.docText.contains(key.left(key.indexOf(u'＝')))) << c.name;
  }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "mxft whole" becomes mxft_whole.
INSTANTIATE_TEST_SUITE_P(Scripted, FormDrillExamples, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                           std::string n = info.param.name;
                           // The cast to unsigned char keeps isalnum defined for bytes above 127.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Checks the whole appended section: the earlier text is kept, then the heading, ten problem cells
// of width 33, the key heading, ten key cells of width 31 and a closing line break.
TEST(FormDrillLayout, SectionToTheCharacter) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  DrillRun r(nm);
  r.w.docText = QStringLiteral("前文\r\n");
  r.draws({d90(12), d90(15), d90(20)}, 10);
  // Form 1 for all ten items, so every cell holds the same problem.
  for (int i = 0; i < 10; ++i) r.rnd.pushDraw(1, 4, 1);
  r.run(mxft_Click);
  QString want = QStringLiteral("前文\r\n脱式计算下面各题\r\n");
  // The problem cell is the key line without "＝" and the answer.
  for (int i = 0; i < 10; ++i) want += padTo(QStringLiteral("12×300÷20"), 33);
  want += QStringLiteral("\r\n参考答案\r\n");
  for (int i = 0; i < 10; ++i) want += padTo(QStringLiteral("12×300÷20＝180"), 31);
  want += QStringLiteral("\r\n");
  EXPECT_EQ(r.w.docText, want);
  EXPECT_EQ(r.w.boxText(), want);
  // The only question is whether to calculate; run with its default answers OK, so the key is
  // appended.
  EXPECT_EQ(r.dlg.prompts, QStringList{QStringLiteral("计算吗？")});
  // The random source is reseeded exactly once per run.
  EXPECT_EQ(r.rnd.reseeds, 1);
  // The arrays keep the numbers and the answer of every item.
  EXPECT_EQ(r.w.itemNum[4][10].text(), QStringLiteral("300"));
  // Item 10, the last, keeps 300 (15×20) and 27 (12+15) as its derived numbers, and 180 as its
  // answer.
  EXPECT_EQ(r.w.itemNum[5][10].text(), QStringLiteral("27"));
  EXPECT_EQ(r.w.itemText[2][10].text(), QStringLiteral("180"));
}

// Answering Cancel must stop after the problem part.
TEST(FormDrillLayout, CancelKeepsTheProblemTexts) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  DrillRun r(nm);
  r.draws({d90(12), d90(15), d90(20)}, 10);
  // Form 3 for every item: 27－15+20.
  for (int i = 0; i < 10; ++i) r.rnd.pushDraw(3, 4, 1);
  r.run(mxft_Click, false);
  // The document ends with the problem line and its line break, with no key heading after it.
  EXPECT_TRUE(r.w.docText.endsWith(padTo(QStringLiteral("27－15+20"), 33) + CRLF));
  EXPECT_FALSE(r.w.docText.contains(QStringLiteral("参考答案")));
  // The stored text of item 1 is the problem alone, without "＝" and an answer.
  EXPECT_EQ(r.w.itemText[1][1].text(), QStringLiteral("27－15+20"));
}

}  // namespace
