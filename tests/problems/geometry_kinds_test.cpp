// The geometry builders on given values: sentences and solution lines to the character.
#include "problems/geometry.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

#include <expected>

using namespace kv;

namespace {

// Aggregate initialisation fills the fields in order, so {5, 12, 0, 31.4} sets a1=5, a2=12, a3=0
// and a5=31.4; a1 to a3 are float and the rest double, matching GeometryArgs.
struct Values {
  float a1 = 0, a2 = 0, a3 = 0;
  double a5 = 0, a6 = 0, a7 = 0, a8 = 0;
};

GeometryArgs args(int kind, int unit, const Values& v) {
  GeometryArgs a;
  a.a1 = v.a1;
  a.a2 = v.a2;
  a.a3 = v.a3;
  a.a5 = v.a5;
  a.a6 = v.a6;
  a.a7 = v.a7;
  a.a8 = v.a8;
  a.kind = kind;
  a.unit = unit;
  return a;
}

// What the two builders write for one problem, through the window.
struct Built {
  QString sentence, solution;
};
// Each call uses a fresh window whose docText already holds the item number. mwjbj writes the
// sentence into itemText[1][0] and appends it to docText with "\r\n". Braced initialisation runs
// left to right, so the sentence is read before mwjfq builds the solution line for the given mode.
Built build(int kind, int unit, const Values& v, NumberMode mode) {
  自动出题 w;
  w.docText = QStringLiteral("(1)  ");
  const GeometryArgs a = args(kind, unit, v);
  mwjbj(w, a);
  Built b{w.itemText[1][0].text(), mwjfq(w, a, mode)};
  EXPECT_EQ(w.docText, QStringLiteral("(1)  ") + b.sentence + QStringLiteral("\r\n"));
  return b;
}

// Every mode a test loops over; tests that expect the same text in each mode go through all three.
constexpr NumberMode kModes[] = {NumberMode::Whole, NumberMode::Decimal, NumberMode::Other};

struct Example {
  int kind, unit;
  Values v;
  const char16_t* sentence;  // nullptr: not checked
  const char16_t* solution;
};

// Examples whose texts are the same in every number mode.
const Example kEveryMode[] = {
    {11, 0, {15}, u"一个长方形的宽是15米，长是宽的2倍，求它的面积。 ", u"15×(15×2)=450"},
    {11, 2, {15}, u"一个长方形的宽是15厘米，长是宽的4倍，求它的面积。 ", u"15×(15×4)=900"},
    {3, 0, {60, 20}, u"一个长方形的面积是1200平方米，宽是20米，求它的长。 ", u"1200÷20=60"},
    {7, 0, {50, 50}, u"一个长方形的长是50米，宽比长短50米，求它的面积。 ", u"50×(50-50)=0.00"},
    {50, 1, {5, 0, 0, 31.4}, u"一个圆形的周长是31.4分米，求它的半径。 ", u"31.4÷3.14÷ 2=5"},
    {46, 0, {5, 0, 0, 31.4, 78.5}, u"一个圆形的半径是5米，求它的面积。 ", u"5×5×3.14=78.5"},
    {1, 0, {12.34f, 5}, u"一个长方形的长是12.3米，宽是5米，求它的面积。 ", u"12.3×5=61.5"},
    {65, 0, {20, 15, 12, 3600, 300}, u"一个长方体的体积是3600立方米，底面积是300平方米，求它的高。 ", u"3600÷300=12"},
    {75, 1, {5, 0, 0, 125, 25}, u"一个正方体的表面积是150平方分米，侧面积是多少平方分米？ ", u"150÷6×4=100"},
    {76, 0, {5, 12, 0, 31.4, 78.5, 942, 376.8}, u"一个圆柱体的底面半径是5米，高是12米，求它的体积。 ", u"5×5×3.14×12=942"},
    {82, 0, {5, 12, 0, 31.4, 78.5, 942, 376.8}, nullptr, u"2×5×5×3.14+2× 3.14×5×12=533.8"},
    {85, 0, {5, 12, 0, 31.4, 78.5, 942, 376.8}, nullptr, u"2×5×3.14×12=376.8"},
    {88, 0, {5, 12, 0, 31.4, 78.5, 942, 376.8}, u"一个圆柱体的侧面积是376.8平方米，高是12米，它的半径是多少米?",
     u"376.8÷(2×3.14×12)=5"},
    {95, 0, {5, 12, 0, 31.4, 78.5, 942, 376.8}, u"一个圆锥体的底面半径是5米，高是36米，求它的体积。 ",
     u"5×5×3.14×36÷3=942"},
    {99, 0, {5, 12, 0, 31.4, 78.5, 942, 376.8}, u"一个圆锥体的体积是942立方米，高是12米，求它的底面积。 ", u"942×3÷12=235.5"},
    {100, 0, {5, 12, 0, 31.4, 78.5, 942, 376.8}, nullptr, u"942×3÷78.5=36"},
};

// Each example is built in all three modes. The solution is always compared; the sentence is
// compared only when one is given. A failure reports the kind and the mode's number.
TEST(GeometryKinds, ExamplesInEveryMode) {
  for (const Example& e : kEveryMode)
    for (NumberMode mode : kModes) {
      const Built b = build(e.kind, e.unit, e.v, mode);
      if (e.sentence) {
        EXPECT_EQ(b.sentence, QString::fromUtf16(e.sentence)) << e.kind;
      }
      EXPECT_EQ(b.solution, QString::fromUtf16(e.solution)) << e.kind << " mode " << static_cast<int>(mode);
    }
}

// Kind 77 states the diameter as twice a1 (5 gives 10) and first halves it back. In Decimal mode
// that radius step is written with one decimal.
TEST(GeometryKinds, CylinderRadiusFromDiameterInEachMode) {
  const Values v{5, 12, 0, 31.4, 78.5, 942, 376.8};
  for (NumberMode mode : kModes) {
    const Built b = build(77, 0, v, mode);
    EXPECT_EQ(b.sentence, QStringLiteral("一个圆柱体的底面直径是10米，高是12米，求它的体积。 "));
    // "小数" writes the radius with one decimal; every other mode as it is.
    EXPECT_EQ(b.solution, mode == NumberMode::Decimal ? QStringLiteral("10÷2 = 5.0    5.0×5.0×3.14×12=942")
                                                      : QStringLiteral("10÷2 = 5    5×5×3.14×12=942"));
  }
  // Diameter 2 gives radius 1, and 1×1×3.14×1.2 is 3.768, so Decimal and Other both write "≈3.77";
  // for Whole, only the start of the line is checked.
  const Values one{1, 1.2f};
  EXPECT_EQ(build(77, 0, one, NumberMode::Decimal).sentence, QStringLiteral("一个圆柱体的底面直径是2米，高是1.2米，求它的体积。 "));
  EXPECT_EQ(build(77, 0, one, NumberMode::Decimal).solution, QStringLiteral("2÷2 = 1.0    1.0×1.0×3.14×1.2≈3.77"));
  EXPECT_TRUE(build(77, 0, one, NumberMode::Whole).solution.startsWith(QStringLiteral("2÷2 = 1    1×1×3.14×1.2=")));
  EXPECT_EQ(build(77, 0, one, NumberMode::Other).solution, QStringLiteral("2÷2 = 1    1×1×3.14×1.2≈3.77"));
}

// 2.5×1.3 is exactly 3.25, which has two decimals, so the sign stays "=".
TEST(GeometryKinds, DecimalAnswers) {
  EXPECT_EQ(build(1, 0, {2.5f, 1.3f}, NumberMode::Decimal).solution, QStringLiteral("2.5×1.3=3.25"));
  EXPECT_EQ(build(25, 0, {1.2f, 1.1f}, NumberMode::Decimal).solution, QStringLiteral("1.2×1.1÷2=0.66"));
  // More than two decimals: "≈" in decimal mode, the whole answer in whole-number mode.
  EXPECT_EQ(build(52, 0, {1.2f, 1.1f, 1.3f}, NumberMode::Decimal).solution, QStringLiteral("1.2×1.1×1.3≈1.72"));
  EXPECT_EQ(build(52, 0, {1.2f, 1.1f, 1.3f}, NumberMode::Whole).solution, QStringLiteral("1.2×1.1×1.3=1.716"));
}

// Kind 62 states the edge sum 4×(20+15+12)=188 and recovers the width as 188÷4-(12+20)=15. The
// surface area is then (300+240+180)×2=1440.
TEST(GeometryKinds, DerivedEdgeFollowsTheMode) {
  const Built whole = build(62, 0, {20, 15, 12}, NumberMode::Whole);
  EXPECT_EQ(whole.sentence, QStringLiteral("一个长方体的棱长和是188米，长是20米，高是12米，求它的表面积。 "));
  EXPECT_EQ(whole.solution, QStringLiteral("188÷4-(12+20) = 15    (20×15+20×12+15×12)×2=1440"));
  // With 2.5, 2 and 1.5 the edge sum is 24. Kind 62 recovers a2, kind 63 recovers a3 and kind 64
  // recovers a1. Only Decimal mode writes a whole recovered value as "2.0".
  const Values v{2.5f, 2, 1.5f};
  EXPECT_EQ(build(62, 0, v, NumberMode::Decimal).solution,
            QStringLiteral("24÷4-(1.5+2.5) = 2.0    (2.5×2.0+2.5×1.5+2.0×1.5)×2=23.5"));
  EXPECT_EQ(build(62, 0, v, NumberMode::Other).solution, QStringLiteral("24÷4-(1.5+2.5) = 2    (2.5×2+2.5×1.5+2×1.5)×2=23.5"));
  EXPECT_EQ(build(63, 0, v, NumberMode::Decimal).solution,
            QStringLiteral("24÷4-(2+2.5) = 1.5    (2.5×2+2.5×1.5+2×1.5)×2=23.5"));
  EXPECT_EQ(build(64, 0, v, NumberMode::Decimal).solution,
            QStringLiteral("24÷4-(2+1.5) = 2.5    (2.5×2+2.5×1.5+2×1.5)×2=23.5"));
}

TEST(GeometryKinds, BelowOneForms) {
  // 0.3×0.3×3.14×1.5 is 0.4239, which is written "≈0.42". The second radius factor appears as
  // "0.30".
  const Values r03{0.3f, 1.5f};
  EXPECT_EQ(build(76, 0, r03, NumberMode::Decimal).sentence, QStringLiteral("一个圆柱体的底面半径是0.3米，高是1.5米，求它的体积。 "));
  EXPECT_EQ(build(76, 0, r03, NumberMode::Decimal).solution, QStringLiteral("0.3×0.30×3.14×1.5≈0.42"));

  // Here 0.2826×1.1 is 0.31086. The kind 80 sentence writes the volume as 0.310860, while its
  // formula writes 0.31086; 0.31086÷1.1 is 0.2826, shown "≈0.28". Kind 81 divides back exactly to
  // 1.1.
  const Values small{0.3f, 1.1f, 0, 1.884, 0.2826, 0.31086, 2.0724};
  // The formula states the base area as the sentence does (not 0.283, which lost a digit).
  EXPECT_EQ(build(79, 0, small, NumberMode::Decimal).sentence, QStringLiteral("一个圆柱体的底面积是0.2826平方米，高是1.1米，求它的体积。 "));
  EXPECT_EQ(build(79, 0, small, NumberMode::Decimal).solution, QStringLiteral("0.2826×1.1≈0.31"));
  EXPECT_EQ(build(80, 0, small, NumberMode::Decimal).sentence, QStringLiteral("一个圆柱体的体积是0.310860立方米，高是1.1米，求它的底面积。 "));
  EXPECT_EQ(build(80, 0, small, NumberMode::Decimal).solution, QStringLiteral("0.31086÷1.1≈0.28"));
  EXPECT_EQ(build(81, 0, small, NumberMode::Decimal).solution, QStringLiteral("0.31086÷0.2826=1.1"));
  EXPECT_EQ(build(100, 0, small, NumberMode::Decimal).sentence,
            QStringLiteral("一个圆锥体的体积是0.310860立方米，底面积是0.2826平方米，它的高是多少米?"));

  // A base area whose third decimal alone would change the answer: 0.0314×2.4 is 0.07536.
  const Values tiny{0.1f, 2.4f, 0, 0.628, 0.0314, 0.07536, 1.5072};
  EXPECT_EQ(build(79, 0, tiny, NumberMode::Decimal).solution, QStringLiteral("0.0314×2.4≈0.08"));

  // Unit 2 writes "厘米". Kind 92 states the diameter 0.2, twice a1. Kind 78 recovers the radius 0.1
  // from the circumference 0.628, and 0.1×0.1×3.14×1.1=0.03454 is shown "≈0.03".
  const Values thin{0.1f, 1.1f, 0, 0.628, 0.0314, 0.03454, 0.6908};
  EXPECT_EQ(build(92, 2, thin, NumberMode::Decimal).sentence,
            QStringLiteral("一个圆柱体的侧面积是0.6908平方厘米，直径是0.2厘米，它的高是多少厘米?"));
  EXPECT_EQ(build(92, 2, thin, NumberMode::Decimal).solution, QStringLiteral("0.6908÷(3.14×0.2)=1.1"));
  EXPECT_EQ(build(93, 2, thin, NumberMode::Decimal).sentence,
            QStringLiteral("一个圆柱体的侧面积是0.6908平方厘米，底面周长是0.628厘米，它的高是多少厘米?"));
  EXPECT_EQ(build(93, 2, thin, NumberMode::Decimal).solution, QStringLiteral("0.6908÷0.628=1.1"));
  EXPECT_EQ(build(78, 2, thin, NumberMode::Decimal).solution, QStringLiteral("0.628÷2÷3.14 = 0.1    0.1×0.1×3.14×1.1≈0.03"));
  // A text whose lead value is 1 or more keeps the plain form for a later number below 1.
  const Values lead{0.9f, 0.9f, 0, 5.652, 2.5434, 2.28906, 5.0868};
  EXPECT_EQ(build(91, 0, lead, NumberMode::Decimal).sentence,
            QStringLiteral("一个圆柱体的侧面积是5.0868平方米，半径是0.9米，它的高是多少米?"));
  // 5.0868÷5.652 is exactly 0.9, written here with two decimals as "0.90".
  EXPECT_EQ(build(91, 0, lead, NumberMode::Decimal).solution, QStringLiteral("5.0868÷(2×3.14×0.9)=0.90"));
}

// In every mode the volume keeps its two decimals, so 3046738.86÷99 comes out at exactly 30775.14,
// and each of kinds 76, 79 and 80 writes it in full.
TEST(GeometryKinds, LargeCylinderVolumeKeepsItsCents) {
  // 99·99·99·3.14: the single 3046739 would state a volume that the height does not divide.
  const Values v{99, 99, 0, 621.72, 30775.14, 3046738.86, 61550.28};
  for (NumberMode mode : kModes) {
    EXPECT_EQ(build(80, 0, v, mode).sentence, QStringLiteral("一个圆柱体的体积是3046738.86立方米，高是99米，求它的底面积。 "));
    EXPECT_EQ(build(80, 0, v, mode).solution, QStringLiteral("3046738.86÷99=30775.14"));
    EXPECT_EQ(build(79, 0, v, mode).solution, QStringLiteral("30775.14×99=3046738.86"));
    EXPECT_EQ(build(76, 0, v, mode).solution, QStringLiteral("99×99×3.14×99=3046738.86"));
  }
}

// Every kind is built in Whole mode. Kinds 81, 88 to 94 and 100 end with an ASCII "?" after "米".
// Kinds 74 and 75 end with a full-width "？" and a blank. All the others end with "。" and a blank.
TEST(GeometryKinds, SentenceEndings) {
  const Values v{20, 15, 12, 3600, 300, 942, 376.8};
  for (int kind = 1; kind <= kGeometryKindCount; ++kind) {
    const QString s = build(kind, 0, v, NumberMode::Whole).sentence;
    const bool question = kind == 81 || (kind >= 88 && kind <= 94) || kind == 100;
    const QString ending = kind == 74 || kind == 75 ? QStringLiteral("平方米？ ")
                           : question             ? QStringLiteral("米?")
                                                  : QStringLiteral("。 ");
    EXPECT_TRUE(s.endsWith(ending)) << kind;
  }
}

// No sentence is built first. mwjfq alone leaves the exact 1.716 as the number in itemNum[7][0]
// and the rounded text "1.72" in itemNum[8][0].
TEST(GeometryKinds, BuildersLeaveTheAnswerInElementZero) {
  自动出题 w;
  const GeometryArgs a = args(52, 0, Values{1.2f, 1.1f, 1.3f});
  EXPECT_EQ(mwjfq(w, a, NumberMode::Decimal), QStringLiteral("1.2×1.1×1.3≈1.72"));
  EXPECT_DOUBLE_EQ(w.itemNum[7][0].number(), 1.716);
  EXPECT_EQ(w.itemNum[8][0].text(), QStringLiteral("1.72"));
}

// The catalogue is the program's own data: every kind builds its sentence and formula in every
// mode without a template fault.
TEST(GeometryKinds, EveryKindBuildsWithoutATemplateFault) {
  // templateFaultCount is read before and after the loops, so a fault from any kind in any mode
  // shows as a difference.
  const int before = templateFaultCount();
  for (int kind = 1; kind <= kGeometryKindCount; ++kind)
    for (NumberMode mode : kModes) {
      const GeometryArgs a = args(kind, 1, {2.5f, 4, 3, 15.7, 19.625, 78.5, 62.8});
      EXPECT_FALSE(geometrySentence(a).isEmpty()) << kind;
      EXPECT_TRUE(geometryFormula(a, mode).has_value()) << kind;
    }
  EXPECT_EQ(templateFaultCount(), before);
}

// A faulty template is a value, never an exception: the builders keep it as written and count it.
TEST(GeometryKinds, AFaultyTemplateIsAValue) {
  // With a1=3, a2=4 and unit 0, "{u}" becomes "米" and "{a1*a2}" becomes 12. An unknown slot and a
  // sum are BadSlot, and a missing "}" is UnclosedPlaceholder.
  const GeometryArgs a = args(1, 0, {3, 4});
  const struct {
    const char16_t* tpl;
    std::expected<QString, TemplateFault> built;
  } cases[] = {
      {u"长{a1}{u}，宽{a2}{u}", QStringLiteral("长3米，宽4米")},
      {u"面积{a1*a2}", QStringLiteral("面积12")},
      {u"长{a9}{u}", std::unexpected(TemplateFault::BadSlot)},
      {u"长{a1+a2}", std::unexpected(TemplateFault::BadSlot)},
      {u"长{a1", std::unexpected(TemplateFault::UnclosedPlaceholder)},
  };
  for (const auto& c : cases) {
    // Labels every failure inside the loop with the template it came from.
    SCOPED_TRACE(QString::fromUtf16(c.tpl).toStdString());
    std::expected<QString, TemplateFault> built;
    // A throw fails this check instead of ending the test. The compared value includes the fault
    // itself when one is expected.
    EXPECT_NO_THROW(built = buildGeometryTemplate(QString::fromUtf16(c.tpl), a, false));
    EXPECT_EQ(built, c.built);
  }
}

}  // namespace
