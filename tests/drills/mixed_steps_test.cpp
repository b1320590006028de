// Step calculations: display and evaluation texts, the sign test, the whole-number re-picks,
// the division by a zero difference and the result texts of the key.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kPlus = 1, kMinus = 2, kTimes = 3, kDivide = 4;

struct StepCase {
  const char* name;
  ExerciseCommand cmd;
  const char16_t* mode;
  std::vector<long long> operands;  // drawn values of one item (every item draws the same)
  std::vector<int> operators;       // the picks of item 1, re-picks included
  const char16_t* shown;            // display text last built for item 1
  const char16_t* key;              // key cell of item 1; empty when it is left out
};

const StepCase kCases[] = {
    {"one step whole division", ghyt_Click, u"整数", {840, 12}, {kDivide}, u"840÷12", u"840÷12=70"},
    {"one step whole zero difference", ghyt_Click, u"整数", {504, 504}, {kMinus}, u"504-504", u"504-504=0"},
    {"one step decimal keeps the zeros", ghyt_Click, u"小数", {123, 45}, {kTimes}, u"12.30×4.50", u"12.30×4.50=55.35"},
    {"one step decimal negative left out", ghyt_Click, u"小数", {10, 50}, {kMinus}, u"1.00-5.00", u""},
    {"one step decimal below one", ghyt_Click, u"小数", {10, 20}, {kDivide}, u"1.00÷2.00", u"1.00÷2.00=0.5"},
    {"one step decimal zero", ghyt_Click, u"小数", {50, 50}, {kMinus}, u"5.00-5.00", u"5.00-5.00=0"},
    // Exactness is decided on the exact value: 86.30-86.10 is 0.2, although its double is 0.19999999999999574.
    {"one step decimal exact difference", ghyt_Click, u"小数", {863, 861}, {kMinus}, u"86.30-86.10", u"86.30-86.10=0.2"},
    {"one step decimal inexact", ghyt_Click, u"小数", {10, 30}, {kDivide}, u"1.00÷3.00", u"1.00÷3.00≈0.33"},
    {"two steps quotient form", fhyt_Click, u"整数", {45, 27, 12}, {kPlus, kDivide}, u"(45+27)÷12", u"(45+27)÷12=6"},
    {"two steps bracket form", fhyt_Click, u"整数", {36, 52, 17}, {kTimes, kMinus}, u"36×(52-17)", u"36×(52-17)=1260"},
    {"two steps product form", fhyt_Click, u"整数", {15, 23, 40}, {kPlus, kTimes}, u"15+23×40", u"15+23×40=935"},
    // 10/29*87 is 30.000000000000004: the operators are picked again.
    {"two steps whole re-pick", fhyt_Click, u"整数", {10, 29, 87}, {kDivide, kTimes, kPlus, kTimes}, u"10+29×87",
     u"10+29×87=2533"},
    {"two steps negative left out", fhyt_Click, u"整数", {12, 45, 30}, {kMinus, kPlus}, u"12-(45+30)", u""},
    {"two steps whole zero divisor left out", fhyt_Click, u"整数", {50, 30, 30}, {kDivide, kMinus}, u"50÷(30-30)", u""},
    {"two steps decimal zero divisor left out", fhyt_Click, u"小数", {50, 30, 30}, {kDivide, kMinus},
     u"0.50÷(0.30-0.30)", u""},
    {"two steps below one keeps two decimals", fhyt_Click, u"小数", {25, 15, 10}, {kPlus, kPlus},
     u"0.25+(0.15+0.10)", u"0.25+(0.15+0.10)=0.50"},
    {"two steps zero", fhyt_Click, u"小数", {10, 20, 20}, {kTimes, kMinus}, u"0.10×(0.20-0.20)",
     u"0.10×(0.20-0.20)=0.00"},
    {"two steps inexact", fhyt_Click, u"小数", {10, 10, 30}, {kPlus, kDivide}, u"(0.10+0.10)÷0.30",
     u"(0.10+0.10)÷0.30≈0.67"},
    // The double sum 0.30000000000000004 counts as the 0.3 it stands for.
    {"two steps binary noise", fhyt_Click, u"小数", {10, 10, 10}, {kPlus, kPlus}, u"0.10+(0.10+0.10)",
     u"0.10+(0.10+0.10)=0.30"},
    // Exactly 0, although the double of 0.30-(0.10+0.20) lies just below: kept, not left out.
    {"two steps exact zero kept", fhyt_Click, u"小数", {30, 10, 20}, {kMinus, kPlus}, u"0.30-(0.10+0.20)",
     u"0.30-(0.10+0.20)=0.00"},
    {"two steps exact above one", fhyt_Click, u"小数", {50, 50, 50}, {kPlus, kPlus}, u"0.50+(0.50+0.50)",
     u"0.50+(0.50+0.50)=1.5"},
    {"three steps bracket form", dhyt_Click, u"整数", {64, 26, 10, 37}, {kDivide, kMinus, kPlus}, u"[64÷(26-10)]+37",
     u"[64÷(26-10)]+37=41"},
    {"three steps quotient form", dhyt_Click, u"整数", {18, 15, 42, 12}, {kTimes, kMinus, kDivide}, u"(18×15-42)÷12",
     u"(18×15-42)÷12=19"},
    {"three steps product form", dhyt_Click, u"整数", {75, 16, 16, 11}, {kMinus, kDivide, kTimes}, u"75-16÷16×11",
     u"75-16÷16×11=64"},
    {"three steps decimal below one", dhyt_Click, u"小数", {10, 10, 10, 60}, {kPlus, kPlus, kDivide}, u"(1+1+1)÷6",
     u"(1+1+1)÷6=0.5"},
    // The half 0.505 rounds up, although the double of the problem lies just below it.
    {"three steps decimal half rounds up", dhyt_Click, u"小数", {53, 37, 20, 93}, {kTimes, kDivide, kMinus},
     u"[5.3×(3.7÷2)]-9.3", u"[5.3×(3.7÷2)]-9.3≈0.51"},
    {"three steps decimal zero", dhyt_Click, u"小数", {20, 10, 10, 10}, {kMinus, kMinus, kTimes}, u"2-1-1×1",
     u"2-1-1×1=0"},
};

class StepExamples : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepExamples, ItemOne) {
  const StepCase& c = GetParam();
  const NumberMode nm = numberModeFromText(QString::fromUtf16(c.mode));
  DrillRun r(nm);
  const bool oneStep = c.operands.size() == 2;
  for (int i = 0; i < 20; ++i)
    for (long long v : c.operands) r.rnd.pushDraw(v, oneStep ? 990 : 90, 10);
  for (int o : c.operators) r.rnd.pushDraw(o, 4, 1);
  r.run(c.cmd);
  const QString shown = QString::fromUtf16(c.shown);
  const QString key = QString::fromUtf16(c.key);
  EXPECT_EQ(r.w.itemText[1][1].text(), shown);
  EXPECT_EQ(r.w.itemText[3][1].text(), key.isEmpty() ? QString() : shown);
  EXPECT_EQ(r.w.itemText[5][1].text(), key);
  const QStringList lines = r.w.docText.split(CRLF);
  ASSERT_EQ(lines.size(), 5);
  if (key.isEmpty()) {
    EXPECT_FALSE(lines[1].startsWith(shown));
  } else {
    EXPECT_TRUE(lines[1].startsWith(padTo(shown, 26)));
    EXPECT_TRUE(lines[3].startsWith(padTo(key, 26)));
  }
}

INSTANTIATE_TEST_SUITE_P(Scripted, StepExamples, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(StepCalculations, EvaluationTextUsesRoundBrackets) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  DrillRun r(nm);
  for (int i = 0; i < 20; ++i) r.draws({{64, 90, 10}, {26, 90, 10}, {10, 90, 10}, {37, 90, 10}});
  r.draws({{kDivide, 4, 1}, {kMinus, 4, 1}, {kPlus, 4, 1}});
  r.run(dhyt_Click, false);
  EXPECT_EQ(r.w.itemText[2][1].text(), QStringLiteral("(64/(26-10))+37"));
  // After Cancel the accepted items keep their evaluation texts.
  EXPECT_EQ(r.w.itemText[5][1].text(), QStringLiteral("(64/(26-10))+37"));
  EXPECT_TRUE(r.w.docText.endsWith(CRLF));
  EXPECT_EQ(r.w.boxText(), r.w.docText);
}

TEST(StepCalculations, WholeOneStepRedrawsUntilTheFirstIsAMultiple) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    DrillRun r(nm);
    r.rnd = ScriptedRandom(seed);
    // The first pair of item 1 fails (50 is no multiple of 17) and is drawn again.
    r.draws({{50, 990, 10}, {17, 990, 10}, {504, 990, 10}, {504, 990, 10}});
    r.run(ghyt_Click);
    EXPECT_EQ(r.w.itemNum[1][1].text(), QStringLiteral("504"));
    for (int i = 1; i <= 20; ++i) {
      EXPECT_EQ(std::fmod(r.w.itemNum[1][i].number(), r.w.itemNum[2][i].number()), 0.0);
      EXPECT_FALSE(r.w.itemText[5][i].text().isEmpty()) << "every whole one-step problem is kept";
    }
  }
}

}  // namespace

namespace {

// A source that gives the same values over and over, so a redraw loop never meets its rule.
class Repeating final : public RandomSource {
public:
  explicit Repeating(std::vector<double> values) : values_(std::move(values)) {}
  double next() override { return values_[at_++ % values_.size()]; }
  void reseed() override {}

private:
  std::vector<double> values_;
  std::size_t at_ = 0;
};

TEST(StepCalculations, ARedrawLoopThatNeverEndsIsReportedAndTakenBack) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  自动出题 w;
  w.docText = QStringLiteral("前文\r\n");
  Repeating rnd({rFor(50, 990, 10), rFor(17, 990, 10)});  // 50 is never a multiple of 17
  ScriptedDialogs dlg;
  Ports ports{rnd, dlg, nm};
  ghyt_Click(w, ports);
  EXPECT_EQ(w.docText, QStringLiteral("前文\r\n"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.prompts.isEmpty()) << "no question is asked";
}

}  // namespace
