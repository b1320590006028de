// The paper's item generators (试卷出题 items 1 to 80) on scripted draws: exact texts.
#include "quickcalc/qc_testing.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// Same shape as the drill cases: item number, mode, draws in order, then the shown text with its
// full-width ＋ and － and the evaluable text. For items 61 to 80 the shown text is an equation and
// the evaluable text is plain arithmetic, as in 14＋X=27 with "27 -14".
class PaperItems : public ::testing::TestWithParam<ItemCase> {};

TEST_P(PaperItems, WriteTheirTexts) {
  const ItemCase& c = GetParam();
  // paper runs item c.k on the scripted draws and returns a Drawn, which also carries the count of
  // unused draws and of reseeds checked in the tests further down.
  expectWritten(paper(c.k, c.mode, c.draws), c);
}

// Shorthand for the draw triple {v, 9, 1} that most cases here use; it only shortens the lists.
constexpr D d(long long v) { return {v, 9, 1}; }

// Section 一 (口算).
INSTANTIATE_TEST_SUITE_P(Oral, PaperItems, ::testing::Values(
    ItemCase{1, W, {d(3), d(7)}, "30＋70", "30+70"},
    ItemCase{1, Dm, {d(3), d(7)}, "0.3＋0.7", "0.3+0.7"},
    ItemCase{5, Dm, {d(3), d(7)}, "0.003＋0.07", "0.003+0.07"},
    ItemCase{6, W, {d(3), d(7)}, "300－70", "300-70"},
    ItemCase{6, Dm, {d(3), d(7)}, "3－0.7", "3-0.7"},
    ItemCase{7, W, {d(3), d(7)}, "70－30", "70-30"},
    ItemCase{7, Dm, {d(3), d(7)}, "0.7－0.3", "0.7-0.3"},
    // Equal operands would leave 0: the second is drawn again.
    ItemCase{7, W, {d(4), d(4), d(6)}, "60－40", "60-40"},
    ItemCase{8, Dm, {d(2), d(5)}, "0.05－0.02", "0.05-0.02"},
    ItemCase{10, W, {d(3), d(7)}, "3000－70", "3000-70"},
    ItemCase{10, Dm, {d(3), d(7)}, "0.3－0.007", "0.3-0.007"},
    ItemCase{14, W, {d(3), d(7)}, "3000×700", "3000*700"},
    ItemCase{14, Dm, {d(3), d(7)}, "0.003×0.07", "0.003*0.07"},
    ItemCase{16, W, {d(3), d(7)}, "2100÷70", "2100/70"},
    ItemCase{16, Dm, {d(3), d(7)}, "0.21÷0.7", "0.21/0.7"},
    ItemCase{16, Dm, {d(5), d(2)}, "0.10÷0.2", "0.10/0.2"},
    ItemCase{20, W, {d(3), d(7)}, "2100000÷700", "2100000/700"},
    ItemCase{20, Dm, {d(3), d(7)}, "0.00021÷0.007", "0.00021/0.007"},
    ItemCase{20, Dm, {d(4), d(5)}, "0.00020÷0.005", "0.00020/0.005"},
    ItemCase{20, W, {d(9), d(9)}, "8100000÷900", "8100000/900"}),
    itemCaseName);

// Section 二 (简算).
INSTANTIATE_TEST_SUITE_P(Simplify, PaperItems, ::testing::Values(
    ItemCase{21, Dm, {{20, 89, 11}, d(3)}, "32 × 8×125", "32*8*125"},
    ItemCase{22, W, {{47, 89, 11}}, "47 × 99 + 47", "47*99+47"},
    ItemCase{25, W, {{95, 89, 11}, d(3), d(5)}, "(35 ＋55) + 395", "  (35+55) + 395"},
    ItemCase{25, Dm, {{47, 89, 11}, d(3), d(5)}, "(35 ＋595.3) + 34.7", "  (35+595.3) + 34.7"},
    ItemCase{27, W, {{47, 89, 11}, {23, 89, 11}, d(3)}, "7981 ÷ 23 - 1081 ÷ 23", "7981 / 23 - 1081 / 23"},
    ItemCase{27, Dm, {{47, 89, 11}, {23, 89, 11}, d(3)}, "79.81 ÷ 2.3 - 10.81 ÷ 2.3", "79.81 / 2.3 - 10.81 / 2.3"},
    ItemCase{27, Dm, {{40, 89, 11}, {20, 89, 11}, d(3)}, "68 ÷ 2 - 8 ÷ 2", "68 / 2 - 8 / 2"},
    ItemCase{28, W, {{47, 89, 11}, d(3)}, "2809 + 347 × 53", "2809 +347 * 53"},
    ItemCase{28, Dm, {{47, 89, 11}, d(3)}, "9082.09 + 34.7 × 95.3", "9082.09 +34.7 * 95.3"},
    ItemCase{28, Dm, {{20, 89, 11}, d(3)}, "9604.00 + 32 × 98", "9604.00 +32 * 98"},
    ItemCase{29, W, {{47, 89, 11}, d(3)}, "47 × 347 - 2209", "47 * 347 - 2209"},
    ItemCase{29, Dm, {{47, 89, 11}, d(3)}, "4.7 × 34.7 - 22.09", "4.7 * 34.7 - 22.09"},
    ItemCase{30, W, {{47, 89, 11}, {23, 89, 11}, d(3)}, "69 ÷ 23 +1081 ÷ 23", "69 / 23 + 1081 / 23"},
    ItemCase{30, Dm, {{47, 89, 11}, {23, 89, 11}, d(3)}, "6.90 ÷ 2.3 +10.81 ÷ 2.3", "6.90 / 2.3 + 10.81 / 2.3"},
    ItemCase{31, W, {{47, 89, 11}, {23, 89, 11}, d(3)}, "347 + 23 - 47", "347 + 23 - 47"},
    ItemCase{32, W, {{47, 89, 11}, {3, 8, 1}, {1, 2, 1}}, "47 ＋ 301", "47 + 301"},
    ItemCase{32, Dm, {{47, 89, 11}, {3, 8, 1}, {1, 2, 1}}, "47 ＋ 300.1", "47 + 300.1"},
    ItemCase{33, W, {{47, 89, 11}, {3, 8, 1}, {1, 2, 1}}, "47 ＋ 299", "47 + 299"},
    ItemCase{33, Dm, {{47, 89, 11}, {3, 8, 1}, {2, 2, 1}}, "47 ＋ 299.8", "47 + 299.8"},
    ItemCase{34, W, {{847, 89, 811}, {3, 8, 1}, {1, 2, 1}}, "847 -  299", "847 -  299"},
    ItemCase{34, Dm, {{847, 89, 811}, {3, 8, 1}, {1, 2, 1}}, "847 -  299.9", "847 -  299.9"},
    ItemCase{35, W, {{847, 89, 811}, {3, 8, 1}, {1, 2, 1}}, "847 -  301", "847 -  301"},
    ItemCase{35, Dm, {{847, 89, 811}, {3, 8, 1}, {1, 2, 1}}, "847 -  300.1", "847 -  300.1"},
    ItemCase{36, W, {{47, 89, 11}, d(3), d(9)}, "347 - (27 - 53)", "347 - (27 - 53)"},
    ItemCase{37, W, {{47, 89, 11}, d(3), d(5)}, "347 + (15 - 47)", "347 + (15 - 47)"},
    ItemCase{37, Dm, {{47, 89, 11}, d(3), d(5)}, "34.7 + (15.00 - 4.7)", "34.7 + (15.00 - 4.7)"},
    ItemCase{38, W, {{47, 89, 11}, {69, 59, 11}, {39, 29, 11}, {47, 89, 11}, {69, 59, 11}, {21, 29, 11}},
             "47 ×69 + 47 ×21 + 47 ×10", "47 *69 + 47 *21 + 47 *10"},
    ItemCase{39, W, {{47, 89, 11}, {30, 59, 11}, {25, 29, 11}}, "47 ×155 - 47 ×25 - 47 ×30", nullptr},
    ItemCase{40, W, {{47, 89, 11}, {30, 59, 11}, {25, 29, 11}}, "47 ×95 + 47 ×30 - 47 ×25", nullptr}),
    itemCaseName);

// Quick multiplications 41 to 60 (kept, although no section calls them).
INSTANTIATE_TEST_SUITE_P(QuickProduct, PaperItems, ::testing::Values(
    ItemCase{41, W, {d(7), {35, 9, 31}}, "357 ×57", "357 *57"},
    ItemCase{41, Dm, {d(7), {35, 9, 31}}, "357 ×.57", "357 *.57"},
    ItemCase{42, W, {d(3), {45, 9, 41}}, "345 ×305", nullptr},
    ItemCase{42, Dm, {d(3), {45, 9, 41}}, "345 ×30.5", nullptr},
    ItemCase{50, W, {d(2), {89, 9, 81}}, "289 ×201", nullptr},
    ItemCase{51, W, {d(2), {89, 9, 81}}, "892 ×12", nullptr},
    ItemCase{52, W, {d(3), {95, 89, 11}}, "395 ×305", nullptr},
    ItemCase{52, Dm, {d(3), {45, 89, 11}}, "304.5 ×305.5", nullptr},
    ItemCase{53, W, {d(3), {99, 89, 11}}, "993 ×13", nullptr},
    ItemCase{53, Dm, {d(3), {99, 89, 11}}, "99.3 ×1.3", nullptr},
    ItemCase{54, W, {d(3), d(6), d(4)}, "346 ×344", nullptr},
    ItemCase{54, Dm, {d(3), d(6), d(4)}, "346 ×34.4", nullptr},
    ItemCase{55, W, {d(7), d(6), d(3)}, "367 ×347", nullptr},
    ItemCase{55, Dm, {d(7), d(6), d(3)}, "36.7 ×34.7", nullptr},
    ItemCase{56, W, {{75, 9, 71}, d(3)}, "75 ×103", nullptr},
    ItemCase{56, Dm, {{75, 9, 71}, d(3)}, "7.5 ×103", nullptr},
    ItemCase{57, W, {{75, 9, 71}, d(3)}, "75 ×97", nullptr},
    ItemCase{57, Dm, {{75, 9, 71}, d(3)}, "7.5 ×97", nullptr},
    ItemCase{58, W, {d(3), {15, 9, 11}, {17, 9, 11}}, "315 ×317", nullptr},
    ItemCase{58, Dm, {d(3), {15, 9, 11}, {17, 9, 11}}, "301.5 ×301.7", nullptr},
    ItemCase{59, W, {d(3), {15, 9, 11}, {17, 9, 11}}, "285 ×283", nullptr},
    ItemCase{60, W, {d(3), {15, 9, 11}, {17, 9, 11}}, "315 ×283", nullptr}),
    itemCaseName);

// Shorthand for the triple {v, 9, 11}; every o() value in the equation cases lies between 11 and
// 19. For items 71 and 72 the third draw comes back as X: 15X＋12X=351 gives X = 351 / 27 = 13, and
// 17X－12X=65 gives X = 65 / 5 = 13.
constexpr D o(long long v) { return {v, 9, 11}; }

// Section 四: equations in X; the evaluable text is the value of X.
INSTANTIATE_TEST_SUITE_P(Equations, PaperItems, ::testing::Values(
    ItemCase{61, W, {o(13), o(14)}, "14＋X=27", "27 -14"},
    ItemCase{61, Dm, {{83, 9, 81}, {85, 9, 81}}, "8.5＋X=16.8", "16.8 -8.5"},
    ItemCase{62, W, {o(15), o(12)}, "27－X=12", "27-12"},
    ItemCase{62, Dm, {o(15), o(15)}, "3－X=1.5", "3-1.5"},
    ItemCase{63, W, {o(16), o(12)}, "X－12=16", "16+12"},
    ItemCase{64, W, {o(13), o(12)}, "12X=156", "156/12"},
    ItemCase{65, W, {o(17), o(11)}, "187÷X=11", "187/11"},
    ItemCase{66, W, {o(12), o(14)}, "X÷12=14", "12*14"},
    ItemCase{67, W, {o(12), o(15), o(13)}, "13X＋195=2691", "(2691-195)/13"},
    ItemCase{68, W, {o(12), o(15), o(13)}, "2691－13X=195", "(2691-195)/13"},
    ItemCase{69, W, {o(12), o(15), o(13)}, "195＋13X=2691", "(2691-195)/13"},
    // S stays exact in decimal mode: 1.1*1.7 + 2.21*1.7 = 5.627, and X = 2.01.
    ItemCase{67, Dm, {o(11), o(13), o(17)}, "1.7X＋2.21=5.627", "(5.627-2.21)/1.7"},
    ItemCase{70, W, {o(12), o(15), o(13)}, "13X－156=195", "(156+195)/13"},
    ItemCase{71, W, {o(12), o(15), o(13)}, "15X＋12X=351", "351/(12+15)"},
    ItemCase{72, W, {o(12), o(17), o(13)}, "17X－12X=65", "65/(17-12)"},
    ItemCase{72, Dm, {o(14), o(12), o(13)}, "1.4X－1.2X=0.26", "0.26/(1.4-1.2)"},
    ItemCase{73, W, {o(12), o(17), o(13)}, "17X－65=12X", "65/(17-12)"},
    ItemCase{74, W, {o(12), o(17), o(13)}, "17X=65＋12X", "65/(17-12)"},
    ItemCase{75, W, {o(12), o(15), o(13)}, "351－12X=15X", "351/(12+15)"},
    ItemCase{76, W, {o(12), o(15), o(13)}, "15X=351－12X", "351/(12+15)"},
    ItemCase{77, W, {o(14), o(18), o(13)}, "13＋X÷14=18", "(18-13)*14"},
    // A = C would make X 0: all three are drawn again.
    ItemCase{77, W, {o(14), o(15), o(15), o(14), o(18), o(13)}, "13＋X÷14=18", "(18-13)*14"},
    ItemCase{78, W, {o(14), o(18), o(13)}, "18－X÷14=13", "(18-13)*14"},
    ItemCase{79, W, {o(14), o(16), o(12)}, "X÷14－12=16", "(12+16)*14"},
    ItemCase{80, W, {o(12), o(17), o(15)}, "X÷24+15=17", "24*(17-15)"},
    ItemCase{80, Dm, {o(13), o(15), o(19)}, "X÷0.52+1.5=1.9", "0.52*(1.9-1.5)"}),
    itemCaseName);

// Item 72's first triple 12, 12, 13 makes both coefficients 12, which would leave 0X; the item
// takes three new draws 12, 17, 13 and shows 17X－12X=65, so X = 13. leftOver 0 shows all six draws
// were used, and reseeds must be exactly 1, one fewer than in the item 80 case below where the
// item starts over.
TEST(PaperEquations, EqualCoefficientsAreDrawnAgainWithoutAReseed) {
  const Drawn dr = paper(72, W, {o(12), o(12), o(13), o(12), o(17), o(13)});
  EXPECT_EQ(dr.shown, QStringLiteral("17X－12X=65"));
  EXPECT_EQ(dr.leftOver, 0u);
  EXPECT_EQ(dr.reseeds, 1);
}

// The first triple 12, 15, 15 repeats 15 in its second and third draws, so item 80 starts over
// with a reseed; the second triple 12, 17, 15 gives X÷24+15=17, whose X is 24 × (17 − 15) = 48.
TEST(PaperEquations, Item80StartsAgainWithAReseedWhenItWouldDivideByZero) {
  const Drawn dr = paper(80, W, {o(12), o(15), o(15), o(12), o(17), o(15)});
  EXPECT_EQ(dr.shown, QStringLiteral("X÷24+15=17"));
  EXPECT_EQ(dr.leftOver, 0u);
  EXPECT_EQ(dr.reseeds, 2);
}

// A source that always gives the same value: the redraw loops must stop at their cap.
class StuckRandom final : public RandomSource {
public:
  double next() override { return 0.5; }
  // Reseeding changes nothing either, so starting over yields the same draws again.
  void reseed() override {}
};

// For items 72, 73, 74 and 80 the stuck source must end in failure: paperItem returns false and
// leaves both the shown and the evaluable slot of k empty.
TEST(PaperEquations, ARedrawThatNeverSucceedsStopsAtTheCapAndLeavesTheSlotEmpty) {
  for (int k : {72, 73, 74, 80}) {
    StuckRandom rnd;
    ItemSlots s;
    // The slot starts as "old" so the check proves it is cleared, not merely left unwritten.
    s.shown[static_cast<std::size_t>(k)] = QStringLiteral("old");
    EXPECT_FALSE(paperItem(k, s, rnd, W)) << k;
    EXPECT_TRUE(s.shown[static_cast<std::size_t>(k)].isEmpty()) << k;
    EXPECT_TRUE(s.expr[static_cast<std::size_t>(k)].isEmpty()) << k;
  }
}

// Each of items 1 to 80 must fill only slot k: the other slots among indexes 0 to 103 stay empty
// in both shown and expr. The ScriptedRandom is built from k, so each item runs on a source of its
// own.
TEST(PaperItemNumbers, EachWritesOnlyItsOwnSlot) {
  for (int k = 1; k <= 80; ++k) {
    ScriptedRandom rnd(static_cast<std::uint64_t>(k));
    ItemSlots s;
    ASSERT_TRUE(paperItem(k, s, rnd, Dm));
    for (int i = 0; i < 104; ++i) {
      if (i == k) continue;
      EXPECT_TRUE(s.shown[static_cast<std::size_t>(i)].isEmpty()) << k << " wrote " << i;
      EXPECT_TRUE(s.expr[static_cast<std::size_t>(i)].isEmpty()) << k << " wrote " << i;
    }
  }
  ScriptedRandom rnd;
  ItemSlots s;
  // Item 81 lies past the paper's items: paperItem still returns true but writes no shown text.
  EXPECT_TRUE(paperItem(81, s, rnd, W));
  EXPECT_TRUE(s.shown[81].isEmpty());
}

}  // namespace
}  // namespace kv::test
