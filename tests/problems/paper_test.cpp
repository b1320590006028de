/*
 * Compares the paper:: builders, which write into a PaperBuilderState, with the window builders of
 * the same name, which write into a 自动出题, when both get the same slot arguments from withSlots.
 * Slot 11 carries the kind. The tests pin down where the two sides differ: the ending of kind 51,
 * verbal kinds numbered from 81 on the paper, and a verbal kind that does not fit its numbers. The
 * solution builder fiqe is checked to write only element 0 of the state's arrays and, in decimal
 * mode, to choose "=" or "≈" from the exact value.
 */
#include "problems/builders.h"
#include "problems/support.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString CR = QStringLiteral("\r\n");

// Fixed truck values; only the kind in slot 11 varies.
WordArgs truckArgs(int kind) {
  return withSlots({{11, static_cast<float>(kind)}, {1, 12}, {3, 3}, {4, 5}, {13, 180}, {14, 240}, {15, 4}, {16, 5}});
}

TEST(PaperBuilders, KindFiftyOneHasItsOwnEnding) {
  const NumberMode nm = numberModeFromText(kWhole);
  PaperBuilderState s;
  自动出题 w;
  paper::bmjg1(s, truckArgs(51));
  bmjg1(w, truckArgs(51));
  // For kind 51 the paper text reads 240T货 while the window writes 240T吨货. Kind 48 keeps 吨 on both
  // sides.
  EXPECT_EQ(s.itemShown[0].text(), QStringLiteral("3辆载重汽车5h运货180T，照这样计算，1辆载重汽车运240T货，需要多少h？ "));
  EXPECT_EQ(w.itemText[1][0].text(), QStringLiteral("3辆载重汽车5h运货180T，照这样计算，1辆载重汽车运240T吨货，需要多少h？ "));
  // The paper builder appends its sentence and CR LF to docText.
  EXPECT_EQ(s.docText, s.itemShown[0].text() + CR);
  PaperBuilderState s48;
  自动出题 w48;
  paper::bmjg1(s48, truckArgs(48));
  bmjg1(w48, truckArgs(48));
  EXPECT_TRUE(s48.docText.endsWith(QStringLiteral("T吨货，需要多少h？ ") + CR));
  EXPECT_EQ(s48.docText, w48.docText);
  // Both builders give the same solution even where their sentences differ.
  EXPECT_EQ(paper::fiqe(s, truckArgs(51), nm), fiqe(w, truckArgs(51), nm));
}

TEST(PaperBuilders, VerbalKindsAreNumberedFrom81) {
  const WordArgs base = withSlots({{1, 30}, {2, 15}, {3, 20}, {4, 29}, {5, 2205}, {7, 45}, {8, 15}, {13, 49}});
  // Difference texts passed to ypjfq, spelled as the window keeps them.
  const QString d34 = QStringLiteral("29 -20"), d12 = QStringLiteral("30 -15");
  for (const QString& mode : {kWhole, kDecimal}) {
    const NumberMode nm = numberModeFromText(mode);
    for (int k = 1; k <= kVerbalKinds; ++k) {
      WordArgs here = base, there = base;
      here[11] = k;
      // Window kind k corresponds to paper kind 80+k; both must produce the same document and the
      // same solution.
      there[11] = 80 + k;
      自动出题 w;
      PaperBuilderState s;
      ypjbj(w, here);
      paper::ypjbj(s, there);
      EXPECT_EQ(s.docText, w.docText) << k;
      EXPECT_FALSE(s.itemShown[0].text().isEmpty()) << k;
      EXPECT_EQ(paper::ypjfq(s, there, d34, d12, nm).text(), ypjfq(w, here, d34, d12, nm).text()) << k;
    }
  }
  // The exercise window's numbering selects nothing here.
  PaperBuilderState s;
  WordArgs one = base;
  one[11] = 1;
  paper::ypjbj(s, one);
  // docText receives only the line break, with no sentence before it.
  EXPECT_EQ(s.docText, CR);
}

TEST(PaperBuilders, MissingTriangleIsReportedBeforeThePrefix) {
  const NumberMode nm = numberModeFromText(kWhole);
  const WordArgs a = withSlots({{1, 95}, {2, 85}, {3, 20}, {4, 29}, {11, 91}});
  // With 95 and 85 in slots 1 and 2, kind 91 does not fit, while kind 81 with the same slots does.
  EXPECT_FALSE(paper::verbalKindFits(a));
  WordArgs b = a;
  b[11] = 81;
  EXPECT_TRUE(paper::verbalKindFits(b));
  PaperBuilderState s;
  s.itemShown[0] = QStringLiteral("old");
  paper::ypjbj(s, a);
  // The stale "old" is replaced by an empty sentence, and docText receives only CR LF.
  EXPECT_EQ(s.itemShown[0].text(), QString());
  EXPECT_EQ(s.docText, CR);
  EXPECT_TRUE(paper::ypjfq(s, a, {}, {}, nm).isEmpty());
}

TEST(PaperBuilders, SolutionBuilderWritesOnlyElementZero) {
  const NumberMode nm = numberModeFromText(kDecimal);
  PaperBuilderState s;
  // 10÷3 is 3.333…, which has more than two decimals, so the line shows ≈ and the rounding 3.33.
  EXPECT_EQ(paper::fiqe(s, withSlots({{11, 1}, {1, 3}, {5, 10}}), nm), QStringLiteral("10 ÷3≈3.33"));
  // paperNum7[0] keeps the unrounded quotient; itemValue[0] keeps the two-decimal text.
  EXPECT_NEAR(s.paperNum7[0].number(), 3.333333, 1e-6);
  EXPECT_EQ(s.itemValue[0].text(), QStringLiteral("3.33"));
  EXPECT_TRUE(s.itemExpr[0].isEmpty());
  // Kinds 11, 25 and 39 keep their formula in the scratch element.
  EXPECT_EQ(paper::fiqe(s, withSlots({{11, 25}, {1, 4.5f}, {2, 6.5f}, {3, 4}, {8, 2}}), nm), QStringLiteral("(6.5-4.5)×4=8"));
  EXPECT_EQ(s.itemExpr[0].text(), QStringLiteral("(6.5-4.5)×4"));
  EXPECT_EQ(s.itemValue[0].text(), QStringLiteral("8.00"));
  // An empty case leaves the working values of the previous call.
  EXPECT_EQ(paper::fiqe(s, withSlots({{11, 84}, {3, 10}, {4, 5}, {5, 500}}), nm), QString());
  EXPECT_EQ(s.itemValue[0].text(), QStringLiteral("8.00"));
  EXPECT_EQ(s.paperNum7[0].number(), 8.0);
  // Elements 1 to 100 stay empty, and no fiqe call writes to docText.
  for (int i = 1; i <= 100; ++i) {
    EXPECT_TRUE(s.itemShown[i].isEmpty() && s.itemExpr[i].isEmpty() && s.itemValue[i].isEmpty() && s.paperNum7[i].isEmpty()) << i;
  }
  EXPECT_TRUE(s.docText.isEmpty());
}

}  // namespace

namespace {

// The test paper's copy of the solution builder keys decimal lines on the exact value as well.
TEST(PaperBuilders, DecimalSolutionsJudgeTheExactValue) {
  const NumberMode nm = numberModeFromText(kDecimal);
  PaperBuilderState s;
  // Slots are floats, so 7.6f and 4.8f are not exactly 7.6 and 4.8. The line still shows "="
  // because the decimal value (7.6+4.8)×6 is exactly 74.4.
  EXPECT_EQ(paper::fiqe(s, withSlots({{11, 6}, {1, 7.6f}, {2, 4.8f}, {3, 6}, {7, 12.4f}}), nm),
            QStringLiteral("(7.6+4.8)×6=74.4"));
  EXPECT_EQ(s.itemValue[0].text(), QStringLiteral("74.40"));
  // 65.2×11 less 493.5 is 223.7, and dividing by 4 gives 55.925, which has three decimals and
  // rounds to ≈55.93.
  EXPECT_EQ(paper::fiqe(s, withSlots({{11, 56}, {1, 65.2f}, {2, 70.5f}, {3, 7}, {4, 4}}), nm),
            QStringLiteral("[65.2×(7+4)-493.5]÷4≈55.93"));
  // Kind 87 with these slots produces no line.
  EXPECT_EQ(paper::fiqe(s, withSlots({{11, 87}, {3, 10}, {4, 25}, {5, 600}, {6, 400}}), nm), QString());
}

}  // namespace
