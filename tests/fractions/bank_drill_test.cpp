// 解决问题 > 复杂问题 of 分数: six distinct bank problems in the boxes, and their answers under
// them only while the boxes still show them.
#include "fractions/bank.h"
#include "fractions/bankdrill.h"
#include "fractions/fractionwindow.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace kv {
namespace {

const QString kLabelLine = QStringLiteral("\r\n参考答案（仅供参考）：");

class BankDrill : public ::testing::Test {
protected:
  void SetUp() override {
    registerBankProblems(FractionCommands::instance());
    registerOneStepDrills(FractionCommands::instance());
  }
  void run(const char* control) { ASSERT_TRUE(FractionCommands::instance().run(QString::fromLatin1(control), w, ports)); }
  // Queues the values that make the six cells show `entries` (distinct, 1..290): each position
  // draws among the numbers still free, in increasing order.
  void script(const std::vector<int>& entries) {
    std::vector<int> earlier;
    for (int k : entries) {
      const auto below = std::count_if(earlier.begin(), earlier.end(), [k](int e) { return e < k; });
      const long long free = kDrillBankLimit - static_cast<long long>(earlier.size());
      rnd.push(test::rFor(k - 1 - below, free, 0));
      earlier.push_back(k);
    }
  }
  分数 w;
  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  FractionPorts ports{rnd, dlg};
};

TEST_F(BankDrill, MakeShowsSixScriptedProblemsInTheBoxes) {
  // A drill shown before: labels visible, captions and a calculator result in T(0).
  for (GridCell& c : w.cells) {
    for (GridLabel& l : c.labels) {
      l.visible = true;
      l.caption = QStringLiteral("7");
    }
    c.bars.fill(true);
  }
  w.cells[0].T = QStringLiteral("旧的结果");
  w.cellProblemNo[6] = 77;
  const std::vector<int> entries{2, 166, 1, 290, 45, 9};
  script(entries);
  run("tubm");
  EXPECT_EQ(w.surfaceText, QStringLiteral(" 解下列问题："));
  EXPECT_EQ(rnd.reseeds, 1);
  EXPECT_EQ(rnd.pending(), 0u);
  for (int i = 0; i < kCellCount; ++i) {
    SCOPED_TRACE(i);
    const GridCell& c = w.cells[static_cast<size_t>(i)];
    EXPECT_EQ(w.cellProblemNo[static_cast<size_t>(i)].number(), entries[static_cast<size_t>(i)]);
    EXPECT_EQ(c.T, QString::number(i + 1) + bankProblemText(entries[static_cast<size_t>(i)]));
    for (const GridLabel& l : c.labels) {
      EXPECT_FALSE(l.visible);
      EXPECT_EQ(l.caption, QStringLiteral("7"));
    }
    for (int b = 1; b <= 5; ++b) EXPECT_FALSE(c.bars[static_cast<size_t>(b)]);
  }
  EXPECT_EQ(w.cells[0].T, QStringLiteral("1、修一条长200米的水渠，已经修了80米，再修多少米刚好修了这条水渠的3/5？"));
  EXPECT_EQ(w.cellProblemNo[6].number(), 77);

  run("tufq");
  EXPECT_EQ(w.cells[0].T, QStringLiteral("1") + bankProblemText(2) + kLabelLine + QStringLiteral("40米。"));
  EXPECT_TRUE(w.cells[4].T.endsWith(kLabelLine + QStringLiteral("28万元")));
  EXPECT_TRUE(w.cells[5].T.endsWith(kLabelLine + QStringLiteral("16/25。")));
  EXPECT_TRUE(w.cells[3].T.endsWith(kLabelLine + QStringLiteral("200升。")));
  EXPECT_EQ(w.cells[1].T, QStringLiteral("2、甲数比乙数多25％，乙数比甲数少百分之几？") + kLabelLine + QStringLiteral("20%。"));
  // Again: a second label line with the same answer.
  run("tufq");
  EXPECT_EQ(w.cells[2].T, QStringLiteral("3") + bankProblemText(1) + kLabelLine + bankAnswerText(1) + kLabelLine +
                              bankAnswerText(1));
  // A new 出题 replaces texts and answers whole.
  script({3, 4, 5, 6, 7, 8});
  run("tubm");
  EXPECT_EQ(w.cells[0].T, QStringLiteral("1") + bankProblemText(3));
  run("tufq");
  EXPECT_EQ(w.cells[0].T, QStringLiteral("1") + bankProblemText(3) + kLabelLine + QStringLiteral("390页。"));
}

TEST_F(BankDrill, SeededMakesDrawDistinctEntriesWithinTheDrillRange) {
  for (int run_ = 0; run_ < 500; ++run_) {
    run("tubm");
    std::set<int> drawn;
    for (int i = 0; i < kCellCount; ++i) {
      const int k = static_cast<int>(w.cellProblemNo[static_cast<size_t>(i)].number());
      ASSERT_GE(k, 1);
      ASSERT_LE(k, kDrillBankLimit);
      drawn.insert(k);
      ASSERT_EQ(w.cells[static_cast<size_t>(i)].T, QString::number(i + 1) + bankProblemText(k));
    }
    ASSERT_EQ(drawn.size(), 6u);
  }
}

TEST_F(BankDrill, TheFourEntriesWithoutUnitAndTheRestAsTheBank) {
  EXPECT_EQ(drillAnswerText(9), QStringLiteral("16/25。"));
  EXPECT_EQ(drillAnswerText(15), QStringLiteral("18/7。"));
  EXPECT_EQ(drillAnswerText(17), QStringLiteral("9/8，15/8。"));
  EXPECT_EQ(drillAnswerText(30), QStringLiteral("72/7。"));
  EXPECT_EQ(bankAnswerText(9), QStringLiteral("16/25米。"));
  EXPECT_EQ(bankAnswerText(15), QStringLiteral("18/7公顷。"));
  EXPECT_EQ(bankAnswerText(17), QStringLiteral("9/8，15/8吨。"));
  EXPECT_EQ(bankAnswerText(30), QStringLiteral("72/7小时。"));
  EXPECT_EQ(drillAnswerText(47), QStringLiteral("60克。"));
  for (int k = 1; k <= kDrillBankLimit; ++k)
    if (k != 9 && k != 15 && k != 17 && k != 30) {
      ASSERT_EQ(drillAnswerText(k), bankAnswerText(k)) << k;
    }
  EXPECT_TRUE(drillAnswerText(0).isEmpty());
  EXPECT_TRUE(drillAnswerText(291).isEmpty());
}

// Answers belong only under the bank problems that 出题 put in the boxes: not in a window where it
// never ran, not after another command filled the grid, not under a box whose text was replaced.
TEST_F(BankDrill, SolveAnswersOnlyTheBankProblemsStillShown) {
  run("tufq");  // fresh window
  for (const GridCell& c : w.cells) EXPECT_TRUE(c.T.isEmpty());

  script({10, 20, 30, 40, 50, 60});
  run("tubm");
  // A one-step drill empties the boxes and leaves the slots alone.
  run("lkbm");
  run("tufq");
  for (const GridCell& c : w.cells) EXPECT_TRUE(c.T.isEmpty());

  // Template problems with their kinds in the slots.
  script({3, 20, 30, 40, 50, 60});
  run("tubm");
  for (int i = 0; i < kCellCount; ++i) {
    w.cells[static_cast<size_t>(i)].T = QString::number(i + 1) + QStringLiteral("、一个模板问题？");
    w.cellProblemNo[static_cast<size_t>(i)] = i + 1;
  }
  w.cellProblemNo[0] = 3;  // even the number 3 in the slot of the cell that showed entry 3
  run("tufq");
  for (int i = 0; i < kCellCount; ++i)
    EXPECT_EQ(w.cells[static_cast<size_t>(i)].T, QString::number(i + 1) + QStringLiteral("、一个模板问题？"));

  // Denominators kept as text by 有括号, boxes emptied.
  script({12, 20, 30, 40, 50, 60});
  run("tubm");
  for (int i = 0; i < kCellCount; ++i) {
    w.cells[static_cast<size_t>(i)].T.clear();
    w.cellProblemNo[static_cast<size_t>(i)] = QStringLiteral("12");
  }
  run("tufq");
  for (const GridCell& c : w.cells) EXPECT_TRUE(c.T.isEmpty());

  // The calculator's result replaces box 0 only: the other five keep their answers.
  script({2, 20, 30, 40, 50, 60});
  run("tubm");
  w.cells[0].T = QStringLiteral("3/4");
  run("tufq");
  EXPECT_EQ(w.cells[0].T, QStringLiteral("3/4"));
  EXPECT_EQ(w.cells[1].T, QStringLiteral("2") + bankProblemText(20) + kLabelLine + bankAnswerText(20));
}

TEST(BankDrillMenu, BothItemsAreBoundUnderTheirMenu) {
  registerBankProblems(FractionCommands::instance());
  const FractionMenuNode* node = nullptr;
  for (const FractionMenuNode& top : fractionMenuTree())
    if (top.caption == QStringLiteral("解决问题"))
      for (const FractionMenuNode& kind : top.children)
        if (kind.caption == QStringLiteral("复杂问题")) node = &kind;
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->children.size(), 2u);
  EXPECT_EQ(node->children[0].control, QStringLiteral("tubm"));
  EXPECT_EQ(node->children[1].control, QStringLiteral("tufq"));
  for (const FractionMenuNode& item : node->children) EXPECT_TRUE(FractionCommands::instance().enabled(item));
}

}  // namespace
}  // namespace kv
