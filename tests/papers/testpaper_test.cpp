// The shared paper model: header, headings, and the section builders with stub generators.
#include "papers/testpaper.h"
#include "core/numbers.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace kv {
namespace {

// The four labels take 12 characters and the blank runs 15+39+20+20+25 = 119, which gives 131 in
// all.
TEST(PaperHeader, IsTheFourFieldsWithTheirBlankRuns) {
  const QString h = paperHeaderLine();
  EXPECT_EQ(h.size(), 131);
  EXPECT_EQ(h, QString(15, u' ') + "编号：" + QString(39, u' ') + "学校：" + QString(20, u' ') + "年级：" +
                   QString(20, u' ') + "姓名：" + QString(25, u' '));
}

// Sections 1 to 6 must follow on from each other without a gap, so together they cover items 1 to
// kItemCount.
TEST(PaperNumbering, TheSectionsCoverItemsOneToAHundredInTurn) {
  int next = 1;
  for (int n = 1; n <= 6; ++n) {
    const PaperSection& s = paperSection(n);
    EXPECT_EQ(s.firstItem, next) << n;
    for (int k = s.firstItem; k <= s.lastItem(); ++k) EXPECT_EQ(sectionOfItem(k), n) << k;
    // placeOf counts from 1 within a section, so the last item's place equals the section's item
    // count.
    EXPECT_EQ(s.placeOf(s.lastItem()), s.items);
    // The keys' walk over the order opens sections 一 to 五 only.
    EXPECT_EQ(sectionStartingAt(s.firstItem), n <= 5 ? n : 0) << n;
    // Only a section's first item opens it. The item after it never does.
    EXPECT_EQ(sectionStartingAt(s.firstItem + 1), 0) << n;
    next = s.lastItem() + 1;
  }
  EXPECT_EQ(next, kItemCount + 1);
  // Item numbers outside 1..kItemCount belong to no section and give 0.
  EXPECT_EQ(sectionOfItem(0), 0);
  EXPECT_EQ(sectionOfItem(kItemCount + 1), 0);
}

// The two paper headings differ only in their bracket style. The key heading drops the percentage.
TEST(PaperHeadings, AsciiAndFullWidthBracketsAndTheKeyForm) {
  struct Case {
    int n;
    const char* ascii;
    const char* full;
    const char* key;
  };
  const Case cases[] = {
      {1, "一、口算下面各题(20%)：", "一、口算下面各题（20%）：", "一、口算下面各题："},
      {2, "二、简算下面各题(20%)：", "二、简算下面各题（20%）：", "二、简算下面各题："},
      {3, "三、脱式计算下面各题(20%)：", "三、脱式计算下面各题（20%）：", "三、脱式计算下面各题："},
      {4, "四、解下面各方程(20%)：", "四、解下面各方程（20%）：", "四、解下面各方程："},
      {5, "五、列式计算下面各题(10%)：", "五、列式计算下面各题（10%）：", "五、列式计算下面各题："},
      {6, "六、列式求解下面各题(10%)：", "六、列式求解下面各题（10%）：", "六、列式求解下面各题："},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sectionHeading(c.n, HeadingBrackets::Ascii), QString::fromUtf8(c.ascii));
    EXPECT_EQ(sectionHeading(c.n, HeadingBrackets::FullWidth), QString::fromUtf8(c.full));
    EXPECT_EQ(keyHeading(c.n), QString::fromUtf8(c.key));
  }
  // 六、 (2) + 列式求解下面各题 (8) + （10%） (5) + ： (1) = 16 characters.
  EXPECT_EQ(sectionHeading(6, HeadingBrackets::FullWidth).size(), 16);
}

// A stub generator that records the order of its calls and writes item k's texts.
struct Recorder {
  // The item numbers are recorded in the order the builder asked for them.
  std::vector<int> calls;
  // This must point at the builder's slots before the first call, since it is dereferenced without
  // a check.
  ItemSlots* target = nullptr;
  bool operator()(int k) {
    calls.push_back(k);
    target->shown[k] = QStringLiteral("S%1").arg(k);
    target->expr[k] = QStringLiteral("E%1").arg(k);
    return true;
  }
};

std::vector<int> block(const ItemSlots& s, int first, int places) {
  // This copies the places entries of the order, starting at index first.
  return std::vector<int>(s.order.begin() + first, s.order.begin() + first + places);
}

// Because the exam layout is used, the builder must leave the document untouched even though it is
// given one. order[0] is unused and stays 0.
TEST(SectionBuilder, TheExamFillsEveryBlockWithAPermutationAndWritesNoDocument) {
  ItemSlots s;
  s.expr[102] = "left over";
  s.value[5] = 7;
  QString doc = "untouched";
  test::ScriptedRandom rnd(7);
  SectionBuilder b(s, &doc, examLayout(), rnd);
  Recorder rec{{}, &s};
  ASSERT_TRUE(b.sectionsOneToFive([&](int k) { return rec(k); }));
  EXPECT_EQ(doc, "untouched");
  EXPECT_EQ(s.order[0], 0);
  for (int sec = 0; sec < 5; ++sec) {
    std::vector<int> got = block(s, 20 * sec + 1, 20);
    // Generators ran in the order of the block.
    EXPECT_EQ(std::vector<int>(rec.calls.begin() + 20 * sec, rec.calls.begin() + 20 * sec + 20), got);
    std::sort(got.begin(), got.end());
    // After sorting, a block must be exactly its own 20 item numbers, so each one appears once.
    for (int j = 0; j < 20; ++j) EXPECT_EQ(got[static_cast<std::size_t>(j)], 20 * sec + 1 + j);
  }
  EXPECT_EQ(rec.calls.size(), 100u);
  // The builder clears the leftover text in slot 102.
  EXPECT_TRUE(s.expr[102].isEmpty()) << "slots 101..103 belong to the paper before";
  EXPECT_EQ(s.value[5].number(), 7) << "values are the key's, not the builder's";
  // Section orders keep drawing from the same sequence, without any reseed.
  EXPECT_EQ(rnd.reseeds, 0) << "section orders continue the generator's sequence";
}

TEST(SectionBuilder, TheOrderDrawRedrawsRepeatsOnly) {
  ItemSlots s;
  test::ScriptedRandom rnd;
  // Section 二: 21, 21 again (redrawn), 40, then the engine.
  rnd.pushDraw(21, 20, 21);
  rnd.pushDraw(21, 20, 21);
  rnd.pushDraw(40, 20, 21);
  SectionBuilder b(s, nullptr, examLayout(), rnd);
  ASSERT_TRUE(b.drawOrder(21, 20));
  EXPECT_EQ(s.order[21], 21);
  // The repeated 21 is dropped, so the second place takes 40, which is the third scripted draw.
  EXPECT_EQ(s.order[22], 40);
  // Places 21 to 40 must still hold each of 21..40 exactly once.
  std::set<int> seen(s.order.begin() + 21, s.order.begin() + 41);
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(*seen.begin(), 21);
  EXPECT_EQ(*seen.rbegin(), 40);
}

TEST(SectionBuilder, AGeneratorThatGivesUpEndsTheSectionWithAFault) {
  ItemSlots s;
  QString doc;
  test::ScriptedRandom rnd;
  SectionBuilder b(s, &doc, wholePaperLayout(), rnd);
  int calls = 0;
  // The generator succeeds twice and gives up on its third call.
  const auto r = b.gtbj([&](int) { return ++calls < 3; });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), PaperFault::RedrawCap);
  // The builder stops at the first refusal, so there is no fourth call.
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(paperFaultText(r.error()).isEmpty());
}

// An empty shown text adds no cell at all, not even padding.
TEST(SectionBuilder, WholePaperCellsArePaddedTo82AndEmptyShownTextsAddNothing) {
  ItemSlots s;
  QString doc;
  test::ScriptedRandom rnd(3);
  SectionBuilder b(s, &doc, wholePaperLayout(), rnd);
  ASSERT_TRUE(b.gtbj([&](int k) {
    s.shown[k] = k == 7 ? QString() : QStringLiteral("%1＋%1").arg(k);
    return true;
  }));
  const QString head = paperHeaderLine() + "\r\n\r\n一、口算下面各题(20%)：\r\n";
  ASSERT_TRUE(doc.startsWith(head));
  const QString cells = doc.mid(head.size());
  // Twenty items minus item 7 gives 19 cells, each padded to 82 characters.
  ASSERT_EQ(cells.size(), 19 * 82);
  QString expected;
  for (int p = 1; p <= 20; ++p) {
    const int k = s.order[p];
    if (k != 7) expected += padTo(QStringLiteral("%1＋%1").arg(k), 82);
  }
  EXPECT_EQ(cells, expected);
}

}  // namespace
}  // namespace kv
