// Worked examples of the fraction item kinds, with the random draws scripted.
#include "fractions/items.h"
#include "fractions/woyt.h"
#include "items_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kv {
namespace {

using test::pushDraws;
using test::pushOperands;
using test::ScriptedRandom;

// Converts a UTF-16 literal to QString. The expected texts use full-width signs such as ＋－×÷ and
// are written as u"" literals.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// ---------------------------------------------------------------- kinds drawing their own numbers

struct Draw {
  // One scripted draw: v is the value to hand back, and K and B are passed on unchanged as the
  // last two arguments of rnd.pushDraw.
  long long v, K, B;
};
// Shorthands that keep the case tables readable. d9 and d92 differ only in the third pushDraw
// argument, and d19 passes 19 as the second.
constexpr Draw d9(long long v) { return {v, 9, 1}; }
constexpr Draw d92(long long v) { return {v, 9, 2}; }
constexpr Draw d19(long long v) { return {v, 19, 1}; }

// One worked example for a kind that draws its own numbers: the kind k, its scripted draws and the
// text it must write in slot k.
struct OwnDrawCase {
  const char* name;
  int k;
  std::vector<Draw> draws;  // every pass, rejected ones first
  const char16_t* expr;
  const char16_t* evaluable = nullptr;  // slot 101–103 of kinds 38–40
};

// Lets gtest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const OwnDrawCase& c, std::ostream* os) { *os << c.name; }

class OwnDrawExamples : public ::testing::TestWithParam<OwnDrawCase> {};

// Feeds kind k exactly the scripted draws. Each rejected pass must consume its draws and the kept
// pass must end the script, so one redraw too many or too few shifts every later value and fails
// the pending() check.
TEST_P(OwnDrawExamples, WritesTheItemOfTheScriptedDraws) {
  const OwnDrawCase& c = GetParam();
  ScriptedRandom rnd;
  for (const Draw& d : c.draws) rnd.pushDraw(d.v, d.K, d.B);
  FractionItemState st;
  // A fresh FractionItemState starts with every slot empty, which the emptiness checks below rely
  // on.
  ASSERT_TRUE(fractionItem(c.k, st, rnd, FractionItemWindow::Paper));
  EXPECT_EQ(st.items.expr[static_cast<size_t>(c.k)], q(c.expr));
  EXPECT_EQ(rnd.pending(), 0u) << "the item should have used exactly the scripted draws";
  EXPECT_EQ(rnd.reseeds, 1) << "one reseed when the generator starts";
  if (c.evaluable) {
    // Kinds 38 to 40 also write an evaluable form at 100 + k − 37, so kind 38 uses slot 101 and
    // kind 40 uses slot 103.
    EXPECT_EQ(st.items.expr[static_cast<size_t>(100 + c.k - 37)], q(c.evaluable));
  }
  // Nothing but the item's own slots is written.
  for (size_t i = 0; i < st.items.expr.size(); ++i) {
    // Skips the kind's own slot and, for kinds 38 to 40, its evaluable slot; every other expr slot
    // must stay empty.
    if (static_cast<int>(i) == c.k || (c.evaluable && static_cast<int>(i) == 100 + c.k - 37)) continue;
    EXPECT_TRUE(st.items.expr[i].isEmpty()) << "slot " << i;
  }
  // These kinds write neither shown text nor a value, so both arrays must stay wholly empty.
  for (const QString& s : st.items.shown) EXPECT_TRUE(s.isEmpty());
  for (const ItemValue& v : st.items.value) EXPECT_TRUE(v.isEmpty());
}

// Single-operation kinds. In k6_larger_first, 3 and 4 give 3/4, and 2 and 6 give 2/6, written
// reduced as 1/3. In the next case the same fractions come in the other order, and the larger one
// is still written first. In k1, 2/4 and 3/6 are equal, 4/2 is whole and 3/3 is one, so three
// passes are rejected before 1/3 and 1/4 are kept. In k2, the first pass gives 4/2, reduced to
// 2/1, which is redrawn.
INSTANTIATE_TEST_SUITE_P(Oral, OwnDrawExamples, ::testing::Values(
    OwnDrawCase{"k6_larger_first", 6, {d9(3), d9(4), d9(2), d9(6)}, u"3/4－1/3"},
    OwnDrawCase{"k6_drawn_the_other_way", 6, {d9(1), d9(3), d9(3), d9(4)}, u"3/4－1/3"},
    OwnDrawCase{"k1_equal_then_whole_then_one", 1,
                {d9(2), d9(4), d9(3), d9(6), d9(4), d9(2), d9(1), d9(3), d9(3), d9(3), d9(1), d9(2),
                 d9(1), d9(3), d9(1), d9(4)},
                u"1/4＋1/3"},
    OwnDrawCase{"k11_equal_denominators_allowed", 11, {d9(2), d9(3), d9(1), d9(3)}, u"1/3×2/3"},
    OwnDrawCase{"k16", 16, {d9(2), d9(3), d9(1), d9(2)}, u"1/2÷2/3"},
    // A whole number written as a fraction ("2/1", "1/1") is drawn again.
    OwnDrawCase{"k2_whole_fraction_over_1_redrawn", 2, {d9(5), d9(4), d92(2), d9(5), d9(3), d92(4)}, u"5＋3/4"},
    OwnDrawCase{"k2_one_over_1_redrawn", 2, {d9(5), d9(3), d92(3), d9(5), d9(3), d92(4)}, u"5＋3/4"},
    OwnDrawCase{"k3_whole_fraction_redrawn", 3, {d9(5), d9(4), d92(2), d9(5), d9(3), d92(4)}, u"3/4＋5"},
    OwnDrawCase{"k12", 12, {d9(5), d9(3), d92(4)}, u"5×3/4"},
    OwnDrawCase{"k13", 13, {d9(5), d9(3), d92(4)}, u"3/4×5"},
    OwnDrawCase{"k17", 17, {d9(5), d9(3), d92(4)}, u"5÷3/4"},
    OwnDrawCase{"k18", 18, {d9(5), d9(3), d92(4)}, u"3/4÷5"},
    OwnDrawCase{"k7_too_small_then_whole_then_kept", 7,
                {d9(1), d9(3), d9(2), d9(5), d9(6), d9(3), d9(2), d9(3), d9(2)}, u"2－3/2"},
    OwnDrawCase{"k8_too_large_then_kept", 8, {d9(3), d9(5), d9(2), d9(3), d9(7), d9(2)}, u"7/2－3"},
    OwnDrawCase{"k9_difference_zero_redrawn", 9, {d92(5), d9(3), d9(3), d92(5), d9(3), d9(2)}, u"3/5－2/5"},
    OwnDrawCase{"k9_larger_second_redrawn", 9, {d92(5), d9(2), d9(3), d92(5), d9(3), d9(2)}, u"3/5－2/5"},
    OwnDrawCase{"k10", 10, {d9(3), d92(5), d92(4), d9(3), d92(5), d92(5), d9(3), d92(4), d92(5)}, u"3/4－3/5"},
    OwnDrawCase{"k4_unreduced", 4, {d92(4), d9(4), d9(1), d92(4), d9(2), d9(3)}, u"2/4＋3/4"},
    // As drawn, unreduced; but 4/2 is the whole number 2 and is drawn again.
    OwnDrawCase{"k5_unreduced", 5, {d9(4), d92(2), d92(3), d9(4), d92(6), d92(3)}, u"4/6＋4/3"},
    OwnDrawCase{"k14", 14, {d92(5), d9(2), d9(3)}, u"2/5×3/5"},
    OwnDrawCase{"k15", 15, {d9(2), d92(3), d92(5)}, u"2/3×2/5"},
    OwnDrawCase{"k19", 19, {d92(5), d9(2), d9(3)}, u"2/5÷3/5"},
    OwnDrawCase{"k20", 20, {d9(2), d92(3), d92(5)}, u"2/3÷2/5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Items built around a common factor. In k25 the draws 2, 3, 1 and 4 give the factor 2/3 and the
// fraction 1/4 together with its complement 3/4. In k22 the multiplier 12 is the least common
// multiple of 4 and 6.
INSTANTIATE_TEST_SUITE_P(CommonFactor, OwnDrawExamples, ::testing::Values(
    OwnDrawCase{"k25", 25, {d19(2), d19(3), d19(1), d19(4)}, u"2/3×1/4＋3/4×2/3"},
    OwnDrawCase{"k25_whole_then_one_then_kept", 25,
                {d19(6), d19(3), d19(1), d19(4), d19(7), d19(7), d19(1), d19(4), d19(4), d19(8), d19(1), d19(4)},
                u"1/2×1/4＋3/4×1/2"},
    OwnDrawCase{"k21_unreduced_products", 21, {d19(2), d19(3), d19(1), d19(4)}, u"2/4×1/3＋3/4×2/3"},
    OwnDrawCase{"k22_lcm", 22, {d19(1), d19(4), d19(5), d19(6)}, u"12×(1/4＋5/6)"},
    OwnDrawCase{"k23", 23, {d9(6), {12, 19, 11}}, u"1×1/2＋1/2"},
    OwnDrawCase{"k24", 24, {d9(3), {27, 19, 11}}, u"10×1/9－1/9"},
    OwnDrawCase{"k26", 26, {d19(2), d19(3), d19(5), d19(4)}, u"2/3×5/4－1/4×2/3"},
    OwnDrawCase{"k27_below_one", 27, {d19(2), d19(3), d19(1), d19(4)}, u"2/3×1/4＋3/4÷3/2"},
    OwnDrawCase{"k27_above_one", 27, {d19(2), d19(5), d19(4), d19(3)}, u"2/5×4/3＋2/3÷5/2"},
    // Past 2·D the partner would be negative: drawn again.
    OwnDrawCase{"k27_negative_partner_redrawn", 27, {d19(2), d19(5), d19(7), d19(3), d19(2), d19(5), d19(4), d19(3)},
                u"2/5×4/3＋2/3÷5/2"},
    OwnDrawCase{"k28", 28, {d19(2), d19(3)}, u"4/9＋1/3×2/3"},
    OwnDrawCase{"k29", 29, {d19(2), d19(3), d19(1), d19(4)}, u"2/12＋3/4×2/3"},
    OwnDrawCase{"k30", 30, {d19(5), d19(3)}, u"25/9－2/3×5/3"},
    OwnDrawCase{"k31", 31, {d19(2), d19(3), d19(1), d19(4)}, u"10/12－1/4×2/3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Regrouping kinds. For k38 the second factors 3/8, 1/8 and 1/2 add up to 1, so the item's value
// is the common factor 1/2. The evaluable slot folds the first two products into 1/4, giving
// 1/4＋1/2×1/2 = 1/2. For k39, 11/3 − 5/3 − 1/1 = 1, so its value is also 1/2.
INSTANTIATE_TEST_SUITE_P(Regrouping, OwnDrawExamples, ::testing::Values(
    OwnDrawCase{"k32", 32, {d19(1), d19(2), d19(1), d19(3)}, u"1/2＋1/3＋2/3"},
    OwnDrawCase{"k33", 33, {{12, 19, 11}, d9(8), d19(1), d19(4)}, u"3/2－1/4－3/4"},
    OwnDrawCase{"k34", 34, {{12, 19, 11}, d9(8), d19(1), d19(4)}, u"3/2－(1/4＋1/2)"},
    OwnDrawCase{"k35", 35, {d19(2), d19(3), d19(1), d19(4)}, u"1/4÷2/3＋3/4÷2/3"},
    OwnDrawCase{"k36", 36, {d19(2), d19(3), d19(1), d19(4)}, u"1/4÷2/3＋3/4×3/2"},
    OwnDrawCase{"k37", 37, {d19(5), d19(2), d19(1), d19(3)}, u"5/2＋(1/3－3/2)"},
    OwnDrawCase{"k38", 38, {d19(1), d19(2), {8, 19, 8}}, u"1/2×3/8＋1/8×1/2＋1/2×1/2", u"1/4＋1/2×1/2"},
    OwnDrawCase{"k38_redraws", 38,
                {d19(1), d19(2), {10, 19, 8}, d19(1), d19(8), {8, 19, 8}, d19(1), d19(2), {12, 19, 8}},
                u"1/2×7/12＋1/12×1/2＋1/3×1/2", u"1/3＋1/3×1/2"},
    OwnDrawCase{"k39", 39, {d19(1), d19(2), d19(3), {8, 19, 8}}, u"1/2×11/3－5/3×1/2－1/1×1/2", u"1－1/1×1/2"},
    OwnDrawCase{"k39_five_over_five", 39, {d19(2), d19(3), d19(5), {9, 19, 8}}, u"2/3×14/5－1/1×2/3－4/5×2/3",
                u"6/5－4/5×2/3"},
    OwnDrawCase{"k40_redraws", 40,
                {d19(1), d19(2), d19(9), d19(2), d19(1), d19(2), d19(3), d19(2), d19(1), d19(2), d19(3), d19(1)},
                u"1/2×1/3＋5/3×1/2－1/1×1/2", u"1－1/1×1/2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Kind 77 in the Exam window. Its shown equation differs from the expression it evaluates: 1/15 +
// 1/12 = 3/20, and 17 ÷ 3/20 = 340/3, which woyt must return as text.
TEST(FractionItems, ReciprocalSumEquationOwnDraws) {
  ScriptedRandom rnd;
  pushDraws(rnd, 9, 11, {15, 12, 17});  // b, a, c
  FractionItemState st;
  ASSERT_TRUE(fractionItem(77, st, rnd, FractionItemWindow::Exam));
  EXPECT_EQ(st.items.shown[77], q(u"X/12＋X/15=17"));
  EXPECT_EQ(st.items.expr[77], q(u"17÷(1/15＋1/12)"));
  EXPECT_EQ(woyt(st.items.expr[77]).value_or(QString()), q(u"340/3"));
  EXPECT_EQ(rnd.reseeds, 1);
  EXPECT_EQ(rnd.pending(), 0u);
}

// ---------------------------------------------------------------- kinds built from the operand source

struct Ops {
  // The four operand texts of one pass of the operand source, pushed in the order A, B, C, D.
  const char16_t *a, *b, *c, *d;
};

// One worked example for a kind built from the operand source. Every pass is scripted, and the
// last pass in the list is the one the kind keeps.
struct OperandCase {
  const char* name;
  int k;
  std::vector<Ops> passes;  // rejected passes first, the kept one last
  const char16_t* shown;    // nullptr: kinds 41–60 write no shown text
  const char16_t* expr;
  const char16_t* value = nullptr;  // expected value slot; nullptr: left empty
  // Only kind 90 behaves differently between windows here, so only its exam case overrides this
  // default.
  FractionItemWindow window = FractionItemWindow::Paper;
};

void PrintTo(const OperandCase& c, std::ostream* os) { *os << c.name; }

class OperandExamples : public ::testing::TestWithParam<OperandCase> {};

// Scripts every pass and checks that the kind stops at the first pass its rules accept. The
// operand fields must then hold that kept pass, and nothing from the rejected ones.
TEST_P(OperandExamples, KeepsTheFirstPassingDraw) {
  const OperandCase& c = GetParam();
  ScriptedRandom rnd;
  for (const Ops& o : c.passes) pushOperands(rnd, q(o.a), q(o.b), q(o.c), q(o.d));
  FractionItemState st;
  const auto k = static_cast<size_t>(c.k);
  ASSERT_TRUE(fractionItem(c.k, st, rnd, c.window));
  EXPECT_EQ(rnd.pending(), 0u) << "every scripted pass should have been drawn, none more";
  EXPECT_EQ(st.items.expr[k], q(c.expr));
  EXPECT_EQ(st.items.shown[k], c.shown ? q(c.shown) : QString());
  EXPECT_EQ(st.items.value[k].text(), c.value ? q(c.value) : QString());
  const Ops& kept = c.passes.back();
  EXPECT_EQ(st.operandA, q(kept.a));
  EXPECT_EQ(st.operandB, q(kept.b));
  EXPECT_EQ(st.operandC, q(kept.c));
  EXPECT_EQ(st.operandD, q(kept.d));
  // The operand source reseeds on every pass; kinds 61 to 76 once more when they start.
  const int own = c.k >= 61 && c.k <= 76 ? 1 : 0;
  // For example, k73 has three passes and falls within 61 to 76, so it expects 1 + 3 = 4 reseeds;
  // k41 with two passes expects 2.
  EXPECT_EQ(rnd.reseeds, own + static_cast<int>(c.passes.size()));
}

// Multi-step expressions; a blank follows the first operand. For k41, 0.5 ÷ 7 × 1.25 = 5/56, and
// 2/3 − 5/56 = 97/168. In k55 the first pass divides by a negative (1/3 − 0.5) × 2, the second
// divides by (2 − 2) × 2 = 0, and only the third is kept, with no value written. In k47, 5 − 2 − 3
// = 0 is rejected and 6 − 2 − 3 = 1 is kept.
INSTANTIATE_TEST_SUITE_P(Steps, OperandExamples, ::testing::Values(
    OperandCase{"k41", 41, {{u"1/3", u"4", u"0.5", u"2"}, {u"2/3", u"0.5", u"7", u"1.25"}}, nullptr,
                u"2/3 －0.5÷7×1.25", u"97/168"},
    // An answer of 0 is drawn again, and so is a value below 0 on the way.
    OperandCase{"k42_zero_value_redrawn", 42, {{u"2/3", u"2/3", u"3", u"4"}, {u"3", u"2/3", u"3", u"4"}}, nullptr,
                u"(3 －2/3)÷3×4", u"28/9"},
    OperandCase{"k45_zero_value_redrawn", 45, {{u"2", u"0.5", u"7/3", u"7/3"}, {u"2", u"0.5", u"7/3", u"2"}}, nullptr,
                u"(2 ＋0.5)×(7/3－2)", u"5/6"},
    OperandCase{"k49_below_zero_on_the_way_redrawn", 49, {{u"7", u"0.5", u"2", u"3"}, {u"2", u"2", u"0.5", u"3"}},
                nullptr, u"2 ＋(2－0.5)×3", u"13/2"},
    OperandCase{"k54", 54, {{u"3", u"1/3", u"0.5", u"2"}}, nullptr, u"(3 －1/3)÷0.5＋2", u"22/3"},
    OperandCase{"k55_negative_then_zero_divisor", 55,
                {{u"3", u"1/3", u"0.5", u"2"}, {u"3", u"2", u"2", u"2"}, {u"0.5", u"7/3", u"2", u"4"}}, nullptr,
                u"0.5÷[(7/3－2)×4]"},
    OperandCase{"k47_divisor_zero", 47, {{u"3", u"5", u"2", u"3"}, {u"3", u"6", u"2", u"3"}}, nullptr, u"3 ÷(6－2－3)"},
    OperandCase{"k48", 48, {{u"3", u"2", u"5", u"3"}, {u"3", u"2", u"4", u"3"}}, nullptr, u"3 ÷[2－(4－3)]"},
    OperandCase{"k50_value_without_test", 50, {{u"2", u"0.5", u"1/3", u"3"}}, nullptr, u"2 ×0.5＋1/3×3", u"2"},
    OperandCase{"k51_no_value", 51, {{u"2", u"0.5", u"1/3", u"3"}}, nullptr, u"2 ÷0.5＋(1/3＋3)"},
    OperandCase{"k58", 58, {{u"2", u"0.5", u"1/3", u"3"}}, nullptr, u"2×[(0.5＋1/3)×3]", u"5"},
    OperandCase{"k60", 60, {{u"2", u"3", u"1/3", u"3"}, {u"5", u"3", u"1/3", u"2"}}, nullptr, u"5－3－1/3÷2",
                u"11/6"}),
    [](const auto& info) { return std::string(info.param.name); });

// Equation kinds: the shown slot holds the equation and the expr slot holds its solution. In k73
// the first pass gives the coefficient difference 2/3 − 5/3, which is negative, and the second
// gives 0. The third gives X = 2 ÷ (5/3 − 2/3) = 2, and indeed 5/3 × 2 − 2 = 4/3 = 2/3 × 2. In
// k61, 2/3 + X = 2/3 would make X zero, so that pass is redrawn.
INSTANTIATE_TEST_SUITE_P(Equations, OperandExamples, ::testing::Values(
    OperandCase{"k73", 73, {{u"2/3", u"5/3", u"2", u"3"}, {u"2/3", u"2/3", u"2", u"3"}, {u"5/3", u"2/3", u"2", u"3"}},
                u"5/3×X－2=2/3×X", u"2÷(5/3－2/3)"},
    OperandCase{"k61_solution_zero_redrawn", 61, {{u"2/3", u"2/3", u"2", u"3"}, {u"2/3", u"3", u"2", u"3"}},
                u"2/3＋X=3", u"3－2/3", u"7/3"},
    OperandCase{"k62", 62, {{u"2", u"3", u"2", u"3"}, {u"3", u"0.5", u"2", u"3"}}, u"3－X=0.5", u"3－0.5", u"5/2"},
    OperandCase{"k63", 63, {{u"2", u"3", u"4", u"5"}}, u"X－2=3", u"2＋3"},
    OperandCase{"k67", 67, {{u"2", u"3", u"3", u"5"}, {u"2", u"3", u"4", u"5"}}, u"2×X＋3=4", u"(4－3)÷2"},
    OperandCase{"k69_zero_redrawn", 69, {{u"2", u"2", u"4", u"5"}, {u"2", u"3", u"4", u"5"}}, u"2＋4×X=3", u"(3－2)÷4"},
    OperandCase{"k72", 72, {{u"3", u"3", u"4", u"5"}, {u"2", u"3", u"4", u"5"}}, u"X×3－X×2=4", u"4÷(3－2)"},
    OperandCase{"k78", 78, {{u"2", u"3", u"4", u"5"}}, u"3：X=4：2", u"3×2÷4"},
    OperandCase{"k79", 79, {{u"2", u"3", u"4", u"5"}}, u"3：5=(4＋2)：X", u"5×(2＋4)÷3"},
    OperandCase{"k80_no_zero_ratio", 80, {{u"2/3", u"2", u"2/3", u"3"}, {u"0.5", u"2", u"3", u"4"}},
                u"2：4=(3－0.5)：X", u"4×(3－0.5)÷2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sentence kinds. In k86 the first pass gives 2/3 × 3 − (3 − 0.5) < 0, and the second names the
// difference of 0.5 and 5/6 with the smaller first. The third gives 2 − 1/3. k84 and k85 word
// their sentences differently but yield the same expression. In k98, (7/3 − 7/9) ÷ 7/9 = 2 is
// redrawn, while (7/6 − 7/9) ÷ 7/9 = 1/2 is kept. For k90 the pass 2, 3, 4, 5 is kept on Paper but
// rejected in the Exam window.
INSTANTIATE_TEST_SUITE_P(Verbal, OperandExamples, ::testing::Values(
    // A difference a sentence names is drawn larger first; an answer below 0, or of 0, is drawn again.
    OperandCase{"k86", 86, {{u"2/3", u"3", u"3", u"0.5"}, {u"2/3", u"3", u"0.5", u"5/6"}, {u"2/3", u"3", u"5/6", u"0.5"}},
                u"2/3与3的积，减去 5/6与0.5的差，结果是多少？", u"2/3×3－(5/6－0.5)"},
    OperandCase{"k81_zero_difference_redrawn", 81, {{u"2", u"3", u"0.5", u"2"}, {u"2", u"3", u"2", u"2"}, {u"2", u"3", u"4", u"2"}},
                u"2与3的和，乘 4与2的差，积是多少？", u"(2＋3)×(4－2)"},
    OperandCase{"k82_zero_divisor", 82, {{u"2", u"3", u"2", u"2"}, {u"2", u"3", u"4", u"2"}},
                u"2与3的和，除以 4与2的差，商是多少？", u"(2＋3)÷(4－2)"},
    OperandCase{"k83", 83, {{u"2", u"3", u"4", u"2"}}, u"4与2的差，除以2与3的和，商是多少？", u"(4－2)÷(2＋3)"},
    OperandCase{"k84_smaller_first_redrawn", 84, {{u"2", u"2", u"4", u"2"}, {u"0.5", u"2", u"4", u"2"}, {u"2", u"0.5", u"4", u"2"}},
                u"2与0.5的和，除以它们的差，商是多少？", u"(2＋0.5)÷(2－0.5)"},
    OperandCase{"k85_larger_first", 85, {{u"2", u"0.5", u"4", u"2"}}, u"2与0.5的差，除它们的和，商是多少？",
                u"(2＋0.5)÷(2－0.5)"},
    OperandCase{"k88_smaller_first_redrawn", 88, {{u"0.5", u"2", u"3", u"4"}, {u"2", u"0.5", u"3", u"4"}},
                u"4加上2与0.5的差乘3的积，和是多少？", u"4＋[(2－0.5)×3]"},
    OperandCase{"k89", 89, {{u"2", u"3", u"2/3", u"3"}, {u"4/3", u"3", u"2", u"3"}, {u"4/3", u"3", u"2/3", u"3"}},
                u"一个数的4/3是3，这个数的2/3是多少？", u"3÷4/3×2/3"},
    OperandCase{"k90_paper_any_form", 90, {{u"2", u"3", u"4", u"5"}}, u"4与5的积，除以2与3的和，商是多少？",
                u"4×5÷(2＋3)"},
    OperandCase{"k90_exam_slash_fractions", 90, {{u"2", u"3", u"4", u"5"}, {u"2/3", u"3", u"4/3", u"5"}},
                u"4/3与5的积，除以2/3与3的和，商是多少？", u"4/3×5÷(2/3＋3)", nullptr, FractionItemWindow::Exam},
    // "几分之几" asks for a proper fraction: a whole answer or one above 1 is drawn again.
    OperandCase{"k93_whole_and_above_one_redrawn", 93,
                {{u"2", u"3", u"4", u"2"}, {u"2", u"3", u"4", u"3"}, {u"2", u"3", u"3", u"4"}}, u"3是4的几分之几？",
                u"3÷4"},
    OperandCase{"k98_above_one_redrawn", 98, {{u"2", u"3", u"7/9", u"7/3"}, {u"2", u"3", u"7/9", u"7/6"}},
                u"7/6比7/9多几分之几？", u"(7/6－7/9)÷7/9"},
    OperandCase{"k95", 95, {{u"2", u"3", u"4", u"0.5"}, {u"2", u"3", u"4", u"4/3"}, {u"2", u"3", u"4", u"2/3"}},
                u"比4少2/3的数是多少？", u"4×(1－2/3)"},
    OperandCase{"k96", 96, {{u"2", u"3", u"4", u"7/3"}, {u"2", u"3", u"4", u"2/9"}}, u"比一个数少2/9的数是4，这个数多少？",
                u"4÷(1－2/9)"},
    OperandCase{"k98_equal_redrawn", 98, {{u"2", u"3", u"4", u"4"}, {u"2", u"3", u"4", u"5"}}, u"5比4多几分之几？", u"(5－4)÷4"},
    OperandCase{"k100", 100, {{u"2", u"3", u"4", u"5"}, {u"2", u"3", u"4", u"5/6"}},
                u"比一个数多5/6的数是2与3的和，这个数多少？", u"(2＋3)÷(1＋5/6)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- operand source

TEST(FractionOperandSource, WritesEachDrawnPairInItsForm) {
  // One pair scripted for every operand, with the text it must produce. The first value passed to
  // pushDraw is d and the second is n, and the text is n over d: for example, 6 and 4 give 4/6,
  // written 2/3.
  struct Pair {
    int d, n;
    const char16_t* text;
  };
  // The reduced fraction becomes a decimal where its denominator has only the factors 2 and 5: 6/4
  // becomes 1.5 and 3/8 becomes 0.375. Where the denominator has another factor the slash stays,
  // so 3/9 is written 1/3. Whole values print bare, as with 7 and 2.
  const Pair pairs[] = {{6, 4, u"2/3"}, {4, 6, u"1.5"}, {8, 3, u"0.375"}, {4, 2, u"0.5"}, {8, 10, u"1.25"},
                        {6, 9, u"1.5"},  {9, 3, u"1/3"},   {1, 7, u"7"},   {5, 10, u"2"}};
  for (const Pair& p : pairs) {
    ScriptedRandom rnd;
    // Each operand takes one d and one n, so pushing the pair four times makes all four texts the
    // same. Equal operands are accepted, unless the text is "1".
    for (int i = 0; i < 4; ++i) {
      rnd.pushDraw(p.d, 9, 1);
      rnd.pushDraw(p.n, 9, 2);
    }
    FractionItemState st;
    ASSERT_TRUE(drawFractionOperands(st, rnd));
    EXPECT_EQ(st.operandA, q(p.text));
    EXPECT_EQ(st.operandD, q(p.text)) << "four equal texts are possible";
    EXPECT_EQ(rnd.pending(), 0u);
    EXPECT_EQ(rnd.reseeds, 1);
  }
}

// A pass in which any operand reads "1" (here 6 over 6) is rejected as a whole. All four operands
// are drawn again, and the redraw happens without a second reseed.
TEST(FractionOperandSource, EqualDrawsGiveOneAndAllFourAreDrawnAgain) {
  ScriptedRandom rnd;
  // First pass: 2/3, 0.375, "1" (6 over 6), 7; second pass: 0.5, 1.25, 1.5, 2.
  for (auto [d, n] : {std::pair{6, 4}, {8, 3}, {6, 6}, {1, 7}, {4, 2}, {8, 10}, {6, 9}, {5, 10}}) {
    rnd.pushDraw(d, 9, 1);
    rnd.pushDraw(n, 9, 2);
  }
  FractionItemState st;
  ASSERT_TRUE(drawFractionOperands(st, rnd));
  EXPECT_EQ(QStringList({st.operandA, st.operandB, st.operandC, st.operandD}).join(u' '), q(u"0.5 1.25 1.5 2"));
  EXPECT_EQ(rnd.reseeds, 1) << "the redraw does not reseed again";
}

// The 81 pairs with d in 1..9 and n in 2..10, less those that give "1", collapse to 53 distinct
// texts. A long seeded run must produce all of them and nothing else.
TEST(FractionOperandSource, DrawsExactlyTheFiftyThreeTexts) {
  std::set<QString> expected;
  for (int d = 1; d <= 9; ++d)
    for (int n = 2; n <= 10; ++n)
      if (test::expectedOperandText(d, n) != u"1") expected.insert(test::expectedOperandText(d, n));
  // Checks the helper's own table first, so that a wrong expected set fails here rather than in
  // the comparison below.
  ASSERT_EQ(expected.size(), 53u);
  std::set<QString> seen;
  // A seeded ScriptedRandom rather than a scripted one, so the 3000 passes are repeatable.
  ScriptedRandom rnd(2026);
  FractionItemState st;
  for (int i = 0; i < 3000; ++i) {
    ASSERT_TRUE(drawFractionOperands(st, rnd));
    for (const QString& t : {st.operandA, st.operandB, st.operandC, st.operandD}) {
      EXPECT_TRUE(expected.count(t)) << t.toStdString();
      seen.insert(t);
    }
  }
  EXPECT_EQ(seen, expected);
}

// ebio strips the factors 2 and 5 from n: 40 = 2·2·2·5 gives 1, 30 gives 3, and 1, 7 and 9 come
// back unchanged.
TEST(FractionOperandSource, EbioKeepsWhatIsNotTwoOrFive) {
  const std::pair<int, int> cases[] = {{8, 1}, {10, 1}, {25, 1}, {6, 3}, {9, 9}, {1, 1}, {7, 7}, {40, 1}, {30, 3}};
  for (auto [n, r] : cases) EXPECT_EQ(ebio(n), r) << n;
}

// ---------------------------------------------------------------- cells

TEST(FractionItemCell, PadsThePrintedTextAndEndsVerbalLines) {
  ItemSlots s;
  s.expr[6] = q(u"3/4×2－1/3");  // 9 characters
  s.shown[6] = q(u"not printed");
  const QString cell6 = fractionItemCell(6, s);
  // For kinds up to 60 the cell prints expr and ignores shown. Nine characters plus 73 blanks make
  // a cell of 82.
  EXPECT_EQ(cell6, s.expr[6] + QString(73, u' '));
  s.shown[73] = q(u"5/3×X－2=2/3×X");
  s.expr[73] = q(u"2÷(5/3－2/3)");
  // From kind 61 on, the cell prints the shown equation, padded to the same 82 characters.
  EXPECT_EQ(fractionItemCell(73, s), s.shown[73] + QString(82 - s.shown[73].size(), u' '));
  s.shown[91] = q(u"C的D是多少？");
  // Kind 91 is padded like the others and then also ends with CRLF.
  EXPECT_EQ(fractionItemCell(91, s), s.shown[91] + QString(82 - s.shown[91].size(), u' ') + QStringLiteral("\r\n"));
  // Kind 92 gives the CRLF even when its slot is empty.
  EXPECT_EQ(fractionItemCell(92, s), QStringLiteral("\r\n")) << "a verbal line break stands even without text";
  // An empty printed slot gives an empty cell with no padding, and kinds 0 and 101 lie outside the
  // catalogue.
  EXPECT_EQ(fractionItemCell(5, s), QString());
  EXPECT_EQ(fractionItemCell(0, s), QString());
  EXPECT_EQ(fractionItemCell(101, s), QString());
}

// Kinds 0 and 101 make fractionItem return false and leave every expr slot empty.
TEST(FractionItems, KindOutsideTheCatalogueWritesNothing) {
  ScriptedRandom rnd;
  FractionItemState st;
  EXPECT_FALSE(fractionItem(0, st, rnd, FractionItemWindow::Paper));
  EXPECT_FALSE(fractionItem(101, st, rnd, FractionItemWindow::Paper));
  for (const QString& s : st.items.expr) EXPECT_TRUE(s.isEmpty());
}

}  // namespace
}  // namespace kv
