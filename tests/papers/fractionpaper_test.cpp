// The fraction paper 分数试卷: the paper composed from stub generators and the key written from
// hand-made slots.
#include "fractions/bank.h"
#include "fractions/fraction.h"
#include "papers/fractionpaper.h"
#include "core/numbers.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

#include <set>

namespace kv {
namespace {

// Each line of the paper and the key ends with this pair, so the expected texts below are built
// with it rather than with a bare newline.
const QString CR = QStringLiteral("\r\n");

// Stub generator: items 1..60 show and evaluate "k/7＋1/7", items 61..80 an equation, 81..100 a
// sentence; items 38..40 keep their evaluable form in 101..103.
bool stubItem(int k, FractionItemState& st, RandomSource&) {
  // Items up to 60 set only expr and leave shown empty; the golden layout below prints expr for
  // sections 一 to 三 and shown for 四 and 五.
  ItemSlots& s = st.items;
  if (k <= 60) {
    s.expr[k] = QStringLiteral("%1/7＋1/7").arg(k);
  } else if (k <= 80) {
    s.shown[k] = QStringLiteral("X－1/2=%1").arg(k);
    s.expr[k] = QStringLiteral("%1＋1/2").arg(k);
  } else {
    s.shown[k] = QStringLiteral("%1与1/2的和是多少？").arg(k);
    s.expr[k] = QStringLiteral("%1＋1/2").arg(k);
  }
  // Items 38, 39 and 40 also write their evaluable form 63 slots higher, into 101, 102 and 103.
  if (k >= 38 && k <= 40) s.expr[k + 63] = QStringLiteral("%1/7×1＋1/7").arg(k);
  return true;
}

TEST(FractionPaper, GoldenLayoutFromStubGenerators) {
  分数试卷 w;
  test::ScriptedRandom rnd(77);
  // The scripted draws keep section 一 in item order 1..20, which the expected text assumes for its
  // first block.
  for (int k = 1; k <= 20; ++k) rnd.pushDraw(k, 20, 1);  // section 一 in order
  test::ScriptedDialogs dlg;
  FractionPaperPorts p{rnd, dlg, stubItem};
  bmjg_Click(w, p);
  ASSERT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(w.boxText(), w.docText);
  const ItemSlots& s = w.paper.itemState.items;

  QString expected = paperHeaderLine() + CR + CR + "一、口算下面各题（20%）：" + CR;
  // Items of sections 一 to 四 are padded to 82 characters with no line break between them; only
  // section 五 ends each item with CR.
  for (int k = 1; k <= 20; ++k) expected += padTo(QStringLiteral("%1/7＋1/7").arg(k), 82);
  const char* headings[] = {"二、简算下面各题（20%）：", "三、脱式计算下面各题（20%）：", "四、解下面各方程（20%）："};
  for (int sec = 1; sec <= 3; ++sec) {
    expected += CR + CR + QString::fromUtf8(headings[sec - 1]) + CR;
    // For sec 1, p2 runs 21..40; order[p2] maps each position to the item placed there, and
    // section 四 (sec 3) prints the equation text.
    for (int p2 = 20 * sec + 1; p2 <= 20 * sec + 20; ++p2)
      expected += padTo(sec == 3 ? s.shown[s.order[p2]] : s.expr[s.order[p2]], 82);
  }
  expected += CR + CR + "五、列式计算下面各题（10%）：" + CR;
  for (int p5 = 81; p5 <= 90; ++p5) expected += padTo(s.shown[s.order[p5]], 82) + CR;
  expected += QString(CR).repeated(10) + "六、列式求解下面各题（10%）：" + CR;
  for (int i = 0; i < 10; ++i) expected += QString::number(i + 1) + bankProblemText(w.paper.drawnProblems[i]) + CR;
  EXPECT_EQ(w.docText, expected);

  // Blocks: permutations of 1..80, ten distinct numbers of 81..100, then zeros; undrawn items
  // of 五 stay empty.
  for (int b = 0; b < 4; ++b) {
    // Twenty distinct numbers whose least is 20b+1 and greatest is 20b+20 can only be a
    // permutation of that block.
    std::set<int> seen(s.order.begin() + 20 * b + 1, s.order.begin() + 20 * b + 21);
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(*seen.begin(), 20 * b + 1);
    EXPECT_EQ(*seen.rbegin(), 20 * b + 20);
  }
  const std::set<int> five(s.order.begin() + 81, s.order.begin() + 91);
  EXPECT_EQ(five.size(), 10u);
  EXPECT_GE(*five.begin(), 81);
  EXPECT_LE(*five.rbegin(), 100);
  // Only ten items are drawn for 五, so positions 91..100 of the order stay zero.
  for (int p6 = 91; p6 <= 100; ++p6) EXPECT_EQ(s.order[p6], 0);
  for (int k = 81; k <= 100; ++k)
    if (!five.count(k)) {
      EXPECT_TRUE(s.expr[k].isEmpty() && s.shown[k].isEmpty()) << k;
    }
  const std::set<int> drawn(w.paper.drawnProblems.begin(), w.paper.drawnProblems.begin() + 10);
  EXPECT_EQ(drawn.size(), 10u);
  EXPECT_GE(*drawn.begin(), 1);
  EXPECT_LE(*drawn.rbegin(), kBankSize);
  // drawnProblems holds eleven entries, and the one after the ten drawn problems stays zero.
  EXPECT_EQ(w.paper.drawnProblems[10], 0);
}

TEST(FractionPaperKey, BeforeAnyPaperItIsTheFrameAlone) {
  分数试卷 w;
  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  FractionPaperPorts p{rnd, dlg, stubItem};
  yfth_Click(w, p);
  // With no paper, the key is the numbered header, the 列式求解 heading and ten empty lines.
  EXPECT_EQ(w.docText, "                编号:\r\n参考答案：\r\n列式求解下面各题：" + QString(CR).repeated(10));
  EXPECT_EQ(w.boxText(), w.docText);
}

TEST(FractionPaperKey, LinesByBlockWithTheBankAnswers) {
  分数试卷 w;
  ItemSlots& s = w.paper.itemState.items;
  for (int p = 1; p <= 80; ++p) s.order[p] = p;
  // Positions 81..90 map to items 91..100, so section 五 of the key lists those ten items.
  for (int p = 81; p <= 90; ++p) s.order[p] = p + 10;  // items 91..100 in section 五
  for (int k = 1; k <= 100; ++k) {
    FractionItemState& st = w.paper.itemState;
    test::ScriptedRandom r;
    stubItem(k, st, r);
  }
  // At 78 characters the line already fills the key's width, so blanks(0) adds nothing after its
  // value.
  s.expr[2] = QStringLiteral("1＋") + QString(76, u'1');  // 78 characters
  // Here 1/2－2/4 is zero, so the key prints the fault text in place of a value.
  s.expr[3] = QStringLiteral("1÷(1/2－2/4)");                                   // a zero divisor
  s.value[3] = QStringLiteral("stale");
  // With expr[38] empty, item 38 gets no key line, yet its value still comes from slot 101.
  s.expr[38].clear();  // no line, but a value from its evaluable form in 101
  w.paper.drawnProblems = {2, 166, 45, 1, 356, 24, 190, 52, 92, 191, 0};

  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  FractionPaperPorts p{rnd, dlg, stubItem};
  yfth_Click(w, p);

  auto third = [](int k) { return QString::number(k + 1) + "/7"; };
  QString expected = QString(16, u' ') + "编号:" + CR + "参考答案：" + CR;
  for (int k = 1; k <= 80; ++k) {
    if (k == 1) expected += QStringLiteral("一、口算下面各题：") + CR;
    if (k == 21) expected += QStringLiteral("二、简算下面各题：") + CR;
    if (k == 41) expected += QStringLiteral("三、脱式计算下面各题：") + CR;
    if (k == 61) expected += QStringLiteral("四、解下面各方程：") + CR;
    if (k == 38) continue;
    if (k == 2) {
      // 78 characters: no blanks follow its value (whatever its long number gives).
      expected += s.expr[2] + "=" + fractionpaper::keyValue(s.expr[2]).text;
      continue;
    }
    if (k == 3) {
      expected += s.expr[3] + "=" + faultText(FractionFault::ZeroDivisor) + blanks(78 - static_cast<int>(s.expr[3].size()));
      continue;
    }
    // For example, k=6 gives 7/7, printed as 1; k=5 gives 6/7; k=61 gives 61＋1/2, printed as
    // 123/2.
    const QString value = k > 60 ? QString::number(2 * k + 1) + "/2" : (k + 1) % 7 == 0 ? QString::number((k + 1) / 7) : third(k);
    const QString& text = k > 60 ? s.shown[k] : s.expr[k];
    // Equation items print their shown text followed by "  X=". Every line is padded with blanks
    // to 78 characters.
    expected += text + (k > 60 ? "  X=" : "=") + value + blanks(78 - static_cast<int>(text.size()));
  }
  expected += QStringLiteral("五、列式计算下面各题：") + CR;
  // Each 五 line ends with CR and has no padding; k=91 gives 183/2.
  for (int k = 91; k <= 100; ++k) expected += s.expr[k] + "=" + QString::number(2 * k + 1) + "/2" + CR;
  expected += QStringLiteral("列式求解下面各题：");
  // CR comes before each answer, so the key ends with the tenth answer and no line break.
  for (int i = 0; i < 10; ++i)
    expected += CR + QString::number(i + 1) + "、" + bankAnswerText(w.paper.drawnProblems[static_cast<std::size_t>(i)]);
  EXPECT_EQ(w.docText, expected);
  EXPECT_FALSE(w.docText.contains("/0"));
  EXPECT_TRUE(s.value[3].isEmpty()) << "no value is kept for an item that cannot be evaluated";
  // Items 38..40 are evaluated from their evaluable forms (k/7×1＋1/7, the same value).
  EXPECT_EQ(s.value[38].text(), "39/7");
  EXPECT_EQ(s.value[39].text(), "40/7");
  EXPECT_EQ(bankAnswerText(45), "28万元");
  EXPECT_TRUE(w.docText.endsWith(QStringLiteral("\r\n10、") + bankAnswerText(191)));

  const QString first = w.docText;
  // A second click rebuilds the key from scratch, giving the same text instead of appending to it.
  yfth_Click(w, p);
  EXPECT_EQ(w.docText, first);
}

TEST(FractionPaperKey, NeverReadsTheEvaluableFormsOfAnEarlierPaper) {
  分数试卷 w;
  test::ScriptedRandom rnd(8);
  test::ScriptedDialogs dlg;
  FractionPaperPorts p{rnd, dlg, stubItem};
  bmjg_Click(w, p);
  // The first paper, built with stubItem, filled slot 101 from item 38.
  EXPECT_FALSE(w.paper.itemState.items.expr[101].isEmpty());
  // A generator that writes no evaluable forms: 101..103 are empty after the paper.
  p.items = [](int k, FractionItemState& st, RandomSource& r) {
    const bool ok = stubItem(k, st, r);
    for (int e = 101; e <= 103; ++e) st.items.expr[e].clear();
    return ok;
  };
  bmjg_Click(w, p);
  // The wrapper clears 101..103 after every item, so anything found there would have come from the
  // earlier paper.
  for (int e = 101; e <= 103; ++e) EXPECT_TRUE(w.paper.itemState.items.expr[e].isEmpty());
}

TEST(FractionPaperCommand, AGeneratorThatGivesUpLeavesTheWindowAsItWas) {
  分数试卷 w;
  test::ScriptedRandom rnd(4);
  test::ScriptedDialogs dlg;
  FractionPaperPorts p{rnd, dlg, stubItem};
  bmjg_Click(w, p);
  const QString paper = w.docText;
  const auto drawn = w.paper.drawnProblems;
  // The generator fails at item 44; one message is expected, and the text, the drawn problems and
  // the box must match the earlier paper.
  p.items = [](int k, FractionItemState& st, RandomSource& r) { return k != 44 && stubItem(k, st, r); };
  bmjg_Click(w, p);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(w.docText, paper);
  EXPECT_EQ(w.paper.drawnProblems, drawn);
  EXPECT_EQ(w.boxText(), paper);
}

}  // namespace
}  // namespace kv
