// 出题 and 计算 of the drill sheet Tallyvo.
#include "core/numbers.h"
#include "quickcalc/exactkey.h"
#include "quickcalc/tallyvo.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

#include <set>

namespace kv::test {
namespace {

// Sheet: one Tallyvo window with a random source scripted from seed 2024 and scripted dialogs;
// each command builds its ports anew, so the mode is given per call, not stored here.
struct Sheet {
  Tallyvo w;
  ScriptedRandom rnd = ScriptedRandom(std::uint64_t{2024});
  ScriptedDialogs dlg;
  void draw(NumberMode mode) {
    QuickCalcPorts p{rnd, dlg, mode};
    bmjg_Click(w, p);
  }
  void key(NumberMode mode) {
    QuickCalcPorts p{rnd, dlg, mode};
    yfth_Click(w, p);
  }
  // A sheet of hand-made items in the given order.
  void set(std::initializer_list<std::tuple<int, const char*, const char*>> items, NumberMode mode) {
    // Places in the order start at 1: the first item listed goes to order[1], as the tests read
    // order[1] to order[100].
    int i = 0;
    for (const auto& [k, shown, expr] : items) {
      w.items.order[static_cast<std::size_t>(++i)] = k;
      // Texts are kept by item number k, not by place; order maps a place to its k.
      w.items.shown[static_cast<std::size_t>(k)] = QString::fromUtf8(shown);
      w.items.expr[static_cast<std::size_t>(k)] = QString::fromUtf8(expr);
    }
    // No draw runs here, so the sheet's mode, which the key follows, is set by hand.
    w.sheetMode = mode;
  }
};

// A key line is the shown text, "=", the value, then blanks counted from the shown text alone: "2
// ×2" (4 characters) + "=" + "4" + 76 blanks makes 82 characters.
QString line(const QString& shown, const QString& value) {
  return shown + QStringLiteral("=") + value + blanks(80 - static_cast<int>(shown.size()));
}

TEST(Tallyvo, TheSheetHoldsTheHeadingAndOneCellOfEightyTwoCharactersPerItem) {
  Sheet s;
  s.draw(NumberMode::Whole);
  const QString& doc = s.w.docText;
  // The heading is 7 characters plus "\r\n", so the cells begin at character 9.
  ASSERT_TRUE(doc.startsWith(QStringLiteral("速算下面各题：\r\n")));
  // Cells carry no line breaks of their own; each is padded to 82 characters.
  EXPECT_EQ(doc.count(QStringLiteral("\r\n")), 1);
  const QString cells = doc.mid(9);
  ASSERT_EQ(cells.size(), 100 * 82);
  std::set<int> seen;
  for (int i = 1; i <= 100; ++i) {
    const int k = s.w.items.order[static_cast<std::size_t>(i)];
    seen.insert(k);
    EXPECT_EQ(cells.mid((i - 1) * 82, 82), itemCell(s.w.items.shown[static_cast<std::size_t>(k)])) << i;
  }
  // 100 distinct numbers from 1 to 100 mean the order is a permutation of every item.
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 100);
  EXPECT_EQ(s.w.boxText(), doc);
  EXPECT_EQ(s.rnd.reseeds, 100);  // each generator reseeds; the order itself does not
}

TEST(Tallyvo, TheOrderIsDrawnWithoutRepeatingAnItem) {
  Sheet s;
  // The first three places draw 5, 5 (a repeat, drawn again), 7, 5 again, then 9.
  for (int v : {5, 5, 7, 5, 9}) s.rnd.pushDraw(v, 100, 1);
  s.draw(NumberMode::Whole);
  EXPECT_EQ(s.w.items.order[1], 5);
  EXPECT_EQ(s.w.items.order[2], 7);
  EXPECT_EQ(s.w.items.order[3], 9);
}

// With no items drawn, the key has nothing but its heading.
TEST(Tallyvo, AKeyBeforeAnySheetHoldsOnlyItsHeading) {
  Sheet s;
  s.key(NumberMode::Whole);
  EXPECT_EQ(s.w.docText, QStringLiteral("参考答案：\r\n"));
  EXPECT_EQ(s.w.boxText(), s.w.docText);
}

TEST(Tallyvo, KeyLinesFollowTheSheetOrderAndSkipOnlyItemsWithoutText) {
  Sheet s;
  // Item 9 has an expression but no shown text, so it gets no line.
  s.set({{5, "3 ×0", "3 *0"}, {9, "", "2 *2"}, {1, "34 ×3.6", "34 *3.6"}, {4, "0.5 ×0.5", "0.5 *0.5"}},
        NumberMode::Decimal);
  s.key(NumberMode::Decimal);
  // A value of 0 gets its line like any other.
  EXPECT_EQ(s.w.docText, QStringLiteral("参考答案：\r\n") + line(QStringLiteral("3 ×0"), QStringLiteral("0")) +
                             line(QStringLiteral("34 ×3.6"), QStringLiteral("122.4")) +
                             line(QStringLiteral("0.5 ×0.5"), QStringLiteral(".25")));
  // Keying again rebuilds the document rather than adding to it.
  const QString first = s.w.docText;
  s.key(NumberMode::Decimal);
  EXPECT_EQ(s.w.docText, first);
  // Values are kept by item number: item 1 stands third in this order.
  EXPECT_EQ(s.w.items.value[1].text(), QStringLiteral("122.4"));
}

// 888888888 × 888888888 is about 7.9e17, past 2^53 (about 9.0e15), so a double would lose its last
// digits.
TEST(Tallyvo, KeyValuesAreExactBeyondDoublePrecision) {
  Sheet s;
  s.set({{62, "888888888 ×888888888", "888888888 *888888888"},
         {63, "999999999 ×999999999", "999999999 *999999999"}},
        NumberMode::Whole);
  s.key(NumberMode::Whole);
  EXPECT_EQ(s.w.docText, QStringLiteral("参考答案：\r\n") +
                             line(QStringLiteral("888888888 ×888888888"), QStringLiteral("790123455209876544")) +
                             line(QStringLiteral("999999999 ×999999999"), QStringLiteral("999999998000000001")));
  s.set({{62, "8888888.88 ×8888888.88", "8888888.88 *8888888.88"}}, NumberMode::Decimal);
  // set writes only order[1]; order[2] still holds 63 from the first sheet and is cleared here so
  // that only item 62 is keyed.
  s.w.items.order[2] = 0;
  s.key(NumberMode::Decimal);
  EXPECT_EQ(s.w.docText, QStringLiteral("参考答案：\r\n") +
                             line(QStringLiteral("8888888.88 ×8888888.88"), QStringLiteral("79012345520987.6544")));
}

TEST(Tallyvo, TheKeyKeepsTheModeOfItsSheet) {
  Sheet s;
  s.set({{1, "34 ×3.6", "34 *3.6"}}, NumberMode::Decimal);
  s.key(NumberMode::Whole);  // the window was reopened in whole-number mode in between
  EXPECT_EQ(s.w.docText, QStringLiteral("参考答案：\r\n") + line(QStringLiteral("34 ×3.6"), QStringLiteral("122.4")));

  Sheet drawn;
  drawn.draw(NumberMode::Decimal);
  drawn.key(NumberMode::Decimal);
  const QString decimalKey = drawn.w.docText;
  // A sheet drawn in decimal mode keeps its decimal key even when keyed in whole-number mode.
  drawn.key(NumberMode::Whole);
  EXPECT_EQ(drawn.w.docText, decimalKey);
}

TEST(Tallyvo, WholeModeRoundsHalvesAwayFromZeroAndDecimalModeToFourPlaces) {
  const struct {
    const char* expr;
    NumberMode mode;
    const char* text;
  } cases[] = {
      {"5/2", NumberMode::Whole, "3"},         {"7/2", NumberMode::Whole, "4"},
      {"-5/2", NumberMode::Whole, "-3"},       {"1/3", NumberMode::Decimal, ".3333"},
      {"2/3", NumberMode::Decimal, ".6667"},   {"0.00005", NumberMode::Decimal, ".0001"},
      {"0.00004", NumberMode::Decimal, "0"},   {"", NumberMode::Decimal, "0"},
      {"45 *-8", NumberMode::Whole, "-360"},   {"  (39 + 955) + 345", NumberMode::Whole, "1339"},
      {"1.50*2", NumberMode::Decimal, "3"},    {".57*2", NumberMode::Other, "1.14"},
  };
  for (const auto& c : cases) {
    const auto v = keyValueText(QString::fromUtf8(c.expr), c.mode);
    ASSERT_TRUE(v.has_value()) << c.expr;
    EXPECT_EQ(*v, QString::fromUtf8(c.text)) << c.expr;
  }
  // With LeadingZero::Yes the zero before the point stays: 2/3 at five places is 0.66667.
  EXPECT_EQ(exactRoundedText(QStringLiteral("0.00021/0.007"), 5, LeadingZero::Yes).value(), QStringLiteral("0.03"));
  EXPECT_EQ(exactRoundedText(QStringLiteral("2/3"), 5, LeadingZero::Yes).value(), QStringLiteral("0.66667"));
  EXPECT_EQ(exactRoundedText(QStringLiteral("-1/4"), 5, LeadingZero::Yes).value(), QStringLiteral("-0.25"));
  // Division by zero is told apart from malformed text (a trailing sign, an open bracket, a
  // letter).
  EXPECT_EQ(keyValueText(QStringLiteral("1/(2-2)"), NumberMode::Whole).error(), KeyFault::DivisionByZero);
  EXPECT_EQ(keyValueText(QStringLiteral("2 *"), NumberMode::Whole).error(), KeyFault::Syntax);
  EXPECT_EQ(keyValueText(QStringLiteral("(2"), NumberMode::Whole).error(), KeyFault::Syntax);
  EXPECT_EQ(keyValueText(QStringLiteral("2x"), NumberMode::Whole).error(), KeyFault::Syntax);
}

TEST(Tallyvo, AnItemThatCannotBeEvaluatedIsReportedAndLeftOutOfTheKey) {
  Sheet s;
  s.set({{3, "1 ÷0", "1 /0"}, {4, "2 ×2", "2 *2"}}, NumberMode::Whole);
  s.key(NumberMode::Whole);
  EXPECT_EQ(s.w.docText, QStringLiteral("参考答案：\r\n") + line(QStringLiteral("2 ×2"), QStringLiteral("4")));
  ASSERT_EQ(s.dlg.messages.size(), 1);
  // The report names the failing item by its number k, and the key goes on with the rest.
  EXPECT_TRUE(s.dlg.messages[0].contains(QStringLiteral("第3题")));
}

// Each Sheet owns its own Tallyvo, so drawing in b leaves a's slots as they were, and a new draw
// replaces the document, key included.
TEST(Tallyvo, ANewSheetDropsTheOldDocumentAndTwoWindowsKeepTheirOwnSlots) {
  Sheet a, b;
  a.draw(NumberMode::Whole);
  a.key(NumberMode::Whole);
  const ItemSlots before = a.w.items;
  b.draw(NumberMode::Decimal);
  EXPECT_EQ(a.w.items.shown, before.shown);
  EXPECT_EQ(a.w.items.order, before.order);
  a.draw(NumberMode::Whole);
  EXPECT_TRUE(a.w.docText.startsWith(QStringLiteral("速算下面各题：\r\n")));
  EXPECT_FALSE(a.w.docText.contains(QStringLiteral("参考答案")));
}

// Commands are found by control name; an unknown name runs nothing and returns false.
TEST(Tallyvo, MenuCommandsRunByControlName) {
  ASSERT_EQ(quickCalcMenu().size(), 2u);
  EXPECT_EQ(quickCalcMenu()[0].caption, QStringLiteral("出题"));
  EXPECT_EQ(quickCalcMenu()[0].control, QStringLiteral("bmjg"));
  EXPECT_EQ(quickCalcMenu()[1].caption, QStringLiteral("计算"));
  EXPECT_EQ(quickCalcMenu()[1].control, QStringLiteral("yfth"));
  Sheet s;
  QuickCalcPorts p{s.rnd, s.dlg, NumberMode::Whole};
  EXPECT_TRUE(runQuickCalcCommand(QStringLiteral("bmjg"), s.w, p));
  EXPECT_TRUE(s.w.docText.startsWith(kSheetHeading));
  EXPECT_TRUE(runQuickCalcCommand(QStringLiteral("yfth"), s.w, p));
  EXPECT_TRUE(s.w.docText.startsWith(kAnswerHeading));
  EXPECT_FALSE(runQuickCalcCommand(QStringLiteral("xylk"), s.w, p));
}

}  // namespace
}  // namespace kv::test
