// The drill sheet's item generators on scripted draws: exact display and evaluable texts.
#include "quickcalc/qc_testing.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// Each ItemCase gives an item number k, a mode, the scripted draws in the order the generator
// takes them, the expected shown text, and an expected evaluable text or nullptr. Cases that need
// a redraw list the extra draws after the first set: for item 97, draws 45, 69 and 39 give 69 + 39
// = 108, so three more draws 45, 69 and 21 follow, and the third multiplier becomes 100 − 69 − 21
// = 10; with 69 and 31 the third would be 0, and the next draws 60 and 31 give 9.
class DrillItems : public ::testing::TestWithParam<ItemCase> {};

// The expected texts are compared as exact strings, blanks included, so they fix spacing as well
// as numbers: item 78 shows two blanks before its first plus in "345  + 27 + 155" while its
// evaluable text has one, and item 84's evaluable text begins with two blanks. The same draws in
// the other mode may add a decimal point (item 1: "34 ×36" against "34 ×3.6") or give the very
// same text (item 8: "39 ×30" both times), and both outcomes are pinned here.
TEST_P(DrillItems, WriteTheirTexts) {
  // One case per run; itemCaseName, passed to each instantiation below, gives every run its name.
  const ItemCase& c = GetParam();
  // drill runs item c.k on c.draws in c.mode, and expectWritten compares what was written with c.
  // The cases show how draws map onto the text: item 62 with draws 4 and 2 shows "8888 ×88", four
  // eights then two; item 69 with 3, 5 and 4502 shows "17985490 ÷4502", whose quotient 3995 reads
  // as the first draw, 99, then the second; item 91 with 3 and 4 shows "125 × 16", that is 5³ ×
  // 2⁴, and with 6 and 2 in the other mode "0.015625 × 4".
  expectWritten(drill(c.k, c.mode, c.draws), c);
}

// Products whose digits follow a rule (items 1 to 35).
INSTANTIATE_TEST_SUITE_P(DigitRule, DrillItems, ::testing::Values(
    ItemCase{1, W, {{3, 9, 1}, {4, 9, 1}}, "34 ×36", nullptr},
    ItemCase{1, Dm, {{3, 9, 1}, {4, 9, 1}}, "34 ×3.6", "34 *3.6"},
    ItemCase{8, W, {{3, 9, 1}, {4, 9, 1}}, "34 ×35", nullptr},
    ItemCase{8, W, {{3, 9, 1}, {9, 9, 1}}, "39 ×30", nullptr},
    ItemCase{8, Dm, {{3, 9, 1}, {9, 9, 1}}, "39 ×30", nullptr},
    ItemCase{10, W, {{5, 8, 1}, {3, 8, 1}}, "53 ×55", nullptr},
    ItemCase{20, Dm, {{3, 3, 1}, {1, 3, 1}}, "31 ×3.2", nullptr},
    ItemCase{22, W, {{7, 9, 1}, {4, 8, 2}}, "74 ×77", nullptr},
    ItemCase{22, Dm, {{7, 9, 1}, {4, 8, 2}}, "74 ×7.7", nullptr},
    ItemCase{34, W, {{3, 9, 1}, {8, 2, 8}}, "38 ×39", nullptr},
    ItemCase{3, W, {{3, 9, 1}, {4, 9, 1}}, "43 ×63", nullptr},
    ItemCase{3, Dm, {{3, 9, 1}, {4, 9, 1}}, "43 ×0.63", "43 *0.63"},
    ItemCase{9, Dm, {{2, 8, 1}, {4, 8, 1}}, "42 ×0.52", nullptr},
    ItemCase{21, W, {{1, 2, 1}, {2, 2, 1}}, "21 ×11", nullptr},
    ItemCase{35, W, {{5, 9, 1}, {8, 2, 8}}, "85 ×95", nullptr},
    ItemCase{35, Dm, {{5, 9, 1}, {8, 2, 8}}, "85 ×0.95", nullptr},
    ItemCase{2, W, {{47, 89, 11}, {3, 9, 1}}, "47 ×39", nullptr},
    ItemCase{2, Dm, {{47, 89, 11}, {3, 9, 1}}, "47 ×0.39", nullptr},
    ItemCase{4, W, {{3, 9, 1}, {4, 9, 1}}, "33 ×46", nullptr},
    ItemCase{4, Dm, {{3, 9, 1}, {4, 9, 1}}, "33 ×4.6", nullptr},
    ItemCase{5, W, {{3, 9, 1}, {4, 9, 1}}, "34 ×46", nullptr},
    ItemCase{5, W, {{9, 9, 1}, {4, 9, 1}}, "98 ×46", "98 *46"},
    ItemCase{5, Dm, {{3, 9, 1}, {4, 9, 1}}, "34 ×4.6", nullptr},
    ItemCase{6, W, {{3, 9, 1}, {4, 9, 1}}, "34 ×46", nullptr},
    ItemCase{6, W, {{9, 9, 1}, {4, 9, 1}}, "94 ×86", nullptr},
    ItemCase{6, Dm, {{9, 9, 1}, {4, 9, 1}}, "94 ×8.6", nullptr},
    ItemCase{7, W, {{3, 9, 1}, {4, 9, 1}}, "34 ×35", nullptr},
    ItemCase{7, W, {{3, 9, 1}, {9, 9, 1}}, "39 ×38", nullptr},
    ItemCase{7, Dm, {{3, 9, 1}, {4, 9, 1}}, "0.34 ×0.35", nullptr},
    ItemCase{7, Dm, {{3, 9, 1}, {9, 9, 1}}, "0.39 ×0.38", nullptr}),
    itemCaseName);

// A shared part, the other parts adding up to whole tens or 100 (items 36 to 53).
INSTANTIATE_TEST_SUITE_P(SharedPart, DrillItems, ::testing::Values(
    ItemCase{38, W, {{3, 9, 1}, {23, 9, 21}}, "323 ×307", "323 *307"},
    ItemCase{38, Dm, {{3, 9, 1}, {23, 9, 21}}, "323 ×30.7", nullptr},
    ItemCase{40, W, {{5, 9, 1}, {34, 9, 31}}, "534 ×506", nullptr},
    ItemCase{50, W, {{4, 9, 1}, {81, 9, 81}}, "481 ×409", nullptr},
    ItemCase{50, Dm, {{4, 9, 1}, {81, 9, 81}}, "481 ×40.9", nullptr},
    ItemCase{36, W, {{3, 9, 1}, {7, 19, 1}}, "307 ×313", "307 *313"},
    ItemCase{36, Dm, {{3, 9, 1}, {7, 19, 1}}, "307 ×31.3", nullptr},
    ItemCase{36, W, {{3, 9, 1}, {13, 19, 1}}, "313 ×307", nullptr},
    ItemCase{36, Dm, {{3, 9, 1}, {13, 19, 1}}, "313 ×30.7", nullptr},
    ItemCase{36, W, {{3, 9, 1}, {10, 19, 1}}, "310 ×310", nullptr},
    ItemCase{36, Dm, {{3, 9, 1}, {10, 19, 1}}, "310 ×31", nullptr},
    ItemCase{52, W, {{3, 9, 1}, {37, 89, 11}}, "337 ×363", nullptr},
    ItemCase{52, W, {{3, 9, 1}, {95, 89, 11}}, "395 ×305", nullptr},
    ItemCase{52, Dm, {{3, 9, 1}, {37, 89, 11}}, "303.7 ×306.3", nullptr},
    ItemCase{52, Dm, {{3, 9, 1}, {20, 89, 11}}, "302 ×308", nullptr},
    ItemCase{37, W, {{7, 9, 1}, {13, 9, 11}}, "137 ×77", nullptr},
    ItemCase{37, Dm, {{7, 9, 1}, {13, 9, 11}}, "137 ×0.77", nullptr},
    ItemCase{51, W, {{3, 9, 1}, {88, 9, 81}}, "883 ×23", nullptr},
    ItemCase{53, W, {{3, 9, 1}, {37, 89, 11}}, "373 ×633", nullptr},
    ItemCase{53, W, {{3, 9, 1}, {95, 89, 11}}, "953 ×53", nullptr},
    ItemCase{53, Dm, {{3, 9, 1}, {37, 89, 11}}, "37.3 ×63.3", nullptr},
    ItemCase{53, Dm, {{3, 9, 1}, {95, 89, 11}}, "95.3 ×5.3", nullptr}),
    itemCaseName);

// Special factors (items 54 to 77).
INSTANTIATE_TEST_SUITE_P(SpecialFactor, DrillItems, ::testing::Values(
    ItemCase{54, W, {{3, 9, 1}, {7, 9, 1}, {4, 9, 1}}, "347 ×343", nullptr},
    ItemCase{54, Dm, {{3, 9, 1}, {7, 9, 1}, {4, 9, 1}}, "347 ×34.3", nullptr},
    ItemCase{55, W, {{3, 9, 1}, {7, 9, 1}, {4, 9, 1}}, "473 ×433", nullptr},
    ItemCase{55, Dm, {{3, 9, 1}, {7, 9, 1}, {4, 9, 1}}, "47.3 ×43.3", nullptr},
    ItemCase{56, W, {{73, 9, 71}, {5, 9, 1}}, "73 ×105", nullptr},
    ItemCase{56, Dm, {{73, 9, 71}, {5, 9, 1}}, "7.3 ×105", nullptr},
    ItemCase{57, W, {{73, 9, 71}, {5, 9, 1}}, "73 ×95", nullptr},
    ItemCase{57, Dm, {{73, 9, 71}, {5, 9, 1}}, "7.3 ×95", nullptr},
    ItemCase{58, W, {{3, 9, 1}, {15, 9, 11}, {17, 9, 11}}, "315 ×317", nullptr},
    ItemCase{58, Dm, {{3, 9, 1}, {15, 9, 11}, {17, 9, 11}}, "301.5 ×301.7", nullptr},
    ItemCase{59, W, {{3, 9, 1}, {15, 9, 11}, {17, 9, 11}}, "285 ×283", nullptr},
    ItemCase{59, Dm, {{3, 9, 1}, {15, 9, 11}, {17, 9, 11}}, "298.5 ×298.3", nullptr},
    ItemCase{60, W, {{3, 9, 1}, {15, 9, 11}, {17, 9, 11}}, "315 ×283", nullptr},
    ItemCase{60, Dm, {{3, 9, 1}, {15, 9, 11}, {17, 9, 11}}, "301.5 ×298.3", nullptr},
    ItemCase{61, W, {{85, 9, 81}}, "85 ×85", nullptr},
    ItemCase{61, Dm, {{85, 9, 81}}, "8.5 ×8.5", nullptr},
    ItemCase{62, W, {{4, 9, 1}, {2, 9, 1}}, "8888 ×88", nullptr},
    ItemCase{62, Dm, {{4, 9, 1}, {2, 9, 1}}, "88.88 ×0.88", nullptr},
    ItemCase{62, W, {{1, 9, 1}, {3, 9, 1}}, "8 ×888", nullptr},
    ItemCase{62, Dm, {{1, 9, 1}, {3, 9, 1}}, "0.08 ×8.88", nullptr},
    ItemCase{62, W, {{9, 9, 1}, {9, 9, 1}}, "888888888 ×888888888", nullptr},
    ItemCase{62, Dm, {{9, 9, 1}, {9, 9, 1}}, "8888888.88 ×8888888.88", nullptr},
    ItemCase{63, W, {{3, 9, 1}, {5, 9, 1}}, "999 ×99999", nullptr},
    ItemCase{63, Dm, {{3, 9, 1}, {5, 9, 1}}, "9.99 ×999.99", nullptr},
    ItemCase{63, Dm, {{1, 9, 1}, {1, 9, 1}}, "0.09 ×0.09", nullptr},
    ItemCase{64, W, {{1537, 999, 1000}, {3, 9, 1}}, "1537 ×999", nullptr},
    ItemCase{64, Dm, {{1537, 999, 1000}, {3, 9, 1}}, "15.37 ×9.99", nullptr},
    ItemCase{64, Dm, {{1500, 999, 1000}, {1, 9, 1}}, "15 ×0.09", nullptr},
    ItemCase{65, W, {{1537, 999, 1000}, {8, 3, 7}, {7, 3, 7}, {9, 3, 7}}, "879 ×1537", nullptr},
    ItemCase{65, Dm, {{1537, 999, 1000}, {8, 3, 7}, {7, 3, 7}, {9, 3, 7}}, "879 ×15.37", nullptr},
    ItemCase{65, Dm, {{1000, 999, 1000}, {7, 3, 7}, {7, 3, 7}, {7, 3, 7}}, "777 ×10", nullptr},
    ItemCase{66, W, {{1537, 999, 1000}, {5, 3, 4}, {6, 3, 4}, {4, 3, 4}}, "564 ×1537", nullptr},
    ItemCase{67, W, {{1537, 999, 1000}, {2, 3, 1}, {1, 3, 1}, {3, 3, 1}}, "213 ×1537", nullptr},
    ItemCase{68, W, {{4521, 8999, 1001}, {7318, 8999, 1001}}, "4521 ×7318", nullptr},
    ItemCase{68, Dm, {{4521, 8999, 1001}, {7318, 8999, 1001}}, "45.21 ×73.18", nullptr},
    ItemCase{69, W, {{3, 9, 1}, {5, 9, 1}, {4502, 8999, 1001}}, "17985490 ÷4502", "17985490 /4502"},
    ItemCase{69, Dm, {{3, 9, 1}, {5, 9, 1}, {4502, 8999, 1001}}, "179854.9 ÷4502", nullptr},
    ItemCase{69, W, {{1, 9, 1}, {1, 9, 1}, {1001, 8999, 1001}}, "1992991 ÷1001", nullptr},
    ItemCase{69, Dm, {{9, 9, 1}, {9, 9, 1}, {9999, 8999, 1001}}, "999800.01 ÷9999", nullptr},
    ItemCase{70, W, {{3, 9, 1}, {7, 9, 1}, {4, 9, 1}, {5, 9, 1}}, "307 ×405", nullptr},
    ItemCase{70, Dm, {{3, 9, 1}, {7, 9, 1}, {4, 9, 1}, {5, 9, 1}}, "30.07 ×40.05", nullptr},
    ItemCase{71, W, {{347, 899, 101}, {6, 9, 1}}, "347 ×65", "347 *65"},
    ItemCase{71, Dm, {{347, 899, 101}, {6, 9, 1}}, "3.47 ×65", nullptr},
    ItemCase{71, Dm, {{200, 899, 101}, {1, 9, 1}}, "2 ×15", nullptr},
    ItemCase{72, W, {{347, 899, 101}, {6, 9, 1}}, "347 ×56", nullptr},
    ItemCase{73, W, {{347, 899, 101}, {12, 19, 1}}, "347 ×1212", nullptr},
    ItemCase{73, W, {{347, 899, 101}, {19, 19, 1}}, "347 ×1919", nullptr},
    ItemCase{74, Dm, {{347, 899, 101}, {12, 19, 1}}, "3.47 ×1188", nullptr},
    ItemCase{75, W, {{347, 899, 101}, {12, 19, 1}}, "347 ×132", nullptr},
    ItemCase{76, W, {{347, 899, 101}, {12, 19, 1}}, "347 ×108", nullptr},
    ItemCase{77, W, {{347, 899, 101}, {4, 6, 1}}, "347 ×36", nullptr},
    ItemCase{77, Dm, {{347, 899, 101}, {4, 6, 1}}, "3.47 ×36", nullptr}),
    itemCaseName);

// Regrouping (items 78 to 100): kinds A to D, with their own blanks around each sign.
INSTANTIATE_TEST_SUITE_P(Regrouping, DrillItems, ::testing::Values(
    ItemCase{94, W, {{45, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "345 - 27 + 55", "345 - 27+55"},
    ItemCase{94, Dm, {{50, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "35 - 27 + 95", "35 - 27+95"},
    ItemCase{78, W, {{45, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "345  + 27 + 155", "345 +27+155"},
    ItemCase{78, Dm, {{45, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "34.5  + 27 + 195.5", "34.5 +27+195.5"},
    ItemCase{95, W, {{45, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "345 - (27 - 55)", "345 - (27 - 55)"},
    ItemCase{96, W, {{45, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "345 + (27 - 45)", "345 + (27 - 45)"},
    ItemCase{84, W, {{45, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "(39 + 955) + 345", "  (39 + 955) + 345"},
    ItemCase{84, W, {{95, 89, 11}, {3, 9, 1}, {7, 9, 1}}, "(37 + 75) + 395", "  (37 + 75) + 395"},
    ItemCase{84, Dm, {{45, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "(39 + 995.5) + 34.5", "  (39 + 995.5) + 34.5"},
    ItemCase{90, W, {{45, 89, 11}, {67, 89, 11}, {3, 9, 1}}, "345 + 67 - 45", "345 + 67 - 45"},
    ItemCase{90, Dm, {{45, 89, 11}, {67, 89, 11}, {3, 9, 1}}, "34.5 + 6.7 - 4.5", "34.5 + 6.7 - 4.5"},
    ItemCase{81, W, {{45, 89, 11}}, "45 × 99 + 45", "45*99+45"},
    ItemCase{82, W, {{45, 89, 11}, {3, 9, 1}, {9, 9, 1}}, "345 × 9 + 55 × 9", "345 * 9 + 55*9"},
    ItemCase{83, Dm, {{45, 89, 11}}, "4.5 × 101 - 4.5", "4.5*101-4.5"},
    ItemCase{85, W, {{45, 89, 11}, {67, 89, 11}, {3, 9, 1}}, "345 ×67 - 45 ×67", "345 *67 - 45 *67"},
    ItemCase{87, W, {{45, 89, 11}, {3, 9, 1}}, "3025 + 345 × 55", "3025 +345 * 55"},
    ItemCase{87, Dm, {{20, 89, 11}, {3, 9, 1}}, "9604.00 + 32 × 98", "9604.00 +32 * 98"},
    ItemCase{88, W, {{45, 89, 11}, {3, 9, 1}}, "45 × 345 - 2025", "45 * 345 - 2025"},
    ItemCase{88, Dm, {{20, 89, 11}, {3, 9, 1}}, "2 × 32 - 4.00", "2 * 32 - 4.00"},
    ItemCase{97, W, {{45, 89, 11}, {30, 59, 11}, {25, 29, 11}}, "45 ×30 + 45 ×25 + 45 ×45", nullptr},
    // b + c of 100 or more would leave a third multiplier of 0 or below: drawn again.
    ItemCase{97, W, {{45, 89, 11}, {69, 59, 11}, {39, 29, 11}, {45, 89, 11}, {69, 59, 11}, {21, 29, 11}},
             "45 ×69 + 45 ×21 + 45 ×10", "45 *69 + 45 *21 + 45 *10"},
    ItemCase{97, W, {{45, 89, 11}, {69, 59, 11}, {31, 29, 11}, {45, 89, 11}, {60, 59, 11}, {31, 29, 11}},
             "45 ×60 + 45 ×31 + 45 ×9", nullptr},
    ItemCase{98, W, {{45, 89, 11}, {30, 59, 11}, {25, 29, 11}}, "45 ×155 - 45 ×25 - 45 ×30", nullptr},
    ItemCase{99, Dm, {{45, 89, 11}, {30, 59, 11}, {25, 29, 11}}, "4.5 ×95 + 4.5 ×30 - 4.5 ×25", nullptr},
    ItemCase{100, W, {{45, 89, 11}, {30, 59, 11}, {25, 29, 11}}, "45 ×105 - 45 ×30 + 45 ×25", nullptr},
    ItemCase{79, W, {{45, 89, 11}, {3, 9, 1}}, "345 × 55", "345*55"},
    ItemCase{80, W, {{45, 89, 11}, {3, 9, 1}}, "345 × 8×125", "345*8*125"},
    ItemCase{80, Dm, {{20, 89, 11}, {3, 9, 1}}, "32 × 8×125", "32*8*125"},
    ItemCase{91, W, {{3, 5, 2}, {4, 5, 2}}, "125 × 16", "125 * 16"},
    ItemCase{91, Dm, {{3, 5, 2}, {4, 5, 2}}, "0.125 × 16", "0.125 * 16"},
    ItemCase{91, Dm, {{6, 5, 2}, {2, 5, 2}}, "0.015625 × 4", "0.015625 * 4"},
    ItemCase{92, W, {{45, 89, 11}, {5, 9, 3}}, "45 ×32", nullptr},
    ItemCase{92, Dm, {{45, 89, 11}, {5, 9, 3}}, "0.45 ×32", nullptr},
    ItemCase{86, W, {{45, 89, 11}, {67, 89, 11}, {3, 9, 1}}, "9045 ÷ 67 - 3015 ÷ 67", "9045 / 67 - 3015 / 67"},
    ItemCase{86, Dm, {{45, 89, 11}, {20, 89, 11}, {3, 9, 1}}, "27 ÷ 2 - 9.00 ÷ 2", "27 / 2 - 9.00 / 2"},
    // c = 1 would make the two quotients equal and the answer 0: c is drawn again.
    ItemCase{86, W, {{45, 89, 11}, {67, 89, 11}, {1, 9, 1}, {3, 9, 1}}, "9045 ÷ 67 - 3015 ÷ 67", "9045 / 67 - 3015 / 67"},
    ItemCase{89, W, {{45, 89, 11}, {67, 89, 11}, {3, 9, 1}}, "201 ÷ 67 +3015 ÷ 67", "201 / 67 + 3015 / 67"},
    ItemCase{89, Dm, {{45, 89, 11}, {20, 89, 11}, {3, 9, 1}}, "6 ÷ 2 +9.00 ÷ 2", "6 / 2 + 9.00 / 2"},
    ItemCase{93, W, {{45, 89, 11}, {3, 9, 1}, {4, 9, 1}}, "540 ÷12", "540 /12"},
    ItemCase{93, Dm, {{45, 89, 11}, {3, 9, 1}, {4, 9, 1}}, "54 ÷12", "54 /12"}),
    itemCaseName);

// Item numbers outside 1 to 100, here 0 just below, 101 just above and −3 negative, must be
// accepted without writing any shown text or restarting the random source.
TEST(DrillItemNumbers, OutsideTheSheetWriteNothing) {
  for (int k : {0, 101, -3}) {
    // A fresh source and fresh slots for each number, so a write or reseed made for one number
    // cannot be hidden by another.
    ScriptedRandom rnd;
    ItemSlots s;
    // sheetItem returns true for such a number as well, so its result alone does not tell a number
    // on the sheet from one outside it.
    EXPECT_TRUE(sheetItem(k, s, rnd, W));
    // Every entry of s.shown, whatever its index, must still be empty afterwards, not only slot k.
    for (const QString& t : s.shown) EXPECT_TRUE(t.isEmpty());
    // reseeds counts the reseed calls the source received; 0 means nothing started over for a
    // number outside the sheet.
    EXPECT_EQ(rnd.reseeds, 0);
  }
}

}  // namespace
}  // namespace kv::test
