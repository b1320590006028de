// Drawing distinct bank numbers: never a repeat within one draw, every number reachable, each
// position uniform over the numbers still free, one random value per position.
#include "fractions/bank.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace kv {
namespace {

TEST(DrawDistinctProblems, NeverRepeatsAndCoversEveryNumber) {
  for (int limit : {kDrillBankLimit, kBankSize}) {
    for (int count : {6, 10}) {
      test::ScriptedRandom rnd(static_cast<std::uint64_t>(limit * 100 + count));
      std::set<int> seen;
      for (int run = 0; run < 3000; ++run) {
        const std::vector<int> d = drawDistinctProblems(rnd, count, limit);
        ASSERT_EQ(d.size(), static_cast<size_t>(count));
        const std::set<int> distinct(d.begin(), d.end());
        ASSERT_EQ(distinct.size(), d.size());
        for (int k : d) {
          ASSERT_GE(k, 1);
          ASSERT_LE(k, limit);
        }
        seen.insert(d.begin(), d.end());
      }
      EXPECT_EQ(seen.size(), static_cast<size_t>(limit)) << limit << " " << count;
    }
  }
}

TEST(DrawDistinctProblems, ExtremeValuesStayInsideAndTakeOneValuePerPosition) {
  // r = 0 takes the smallest free number, r just below 1 the largest: the first and last entries
  // can be drawn, a repeat never, also when every value is the same.
  test::ScriptedRandom low{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(drawDistinctProblems(low, 6, kDrillBankLimit), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(low.pending(), 0u);
  const double top = 0.9999999999;
  test::ScriptedRandom high{top, top, top, top, top, top, top, top, top, top};
  EXPECT_EQ(drawDistinctProblems(high, 10, kBankSize),
            (std::vector<int>{356, 355, 354, 353, 352, 351, 350, 349, 348, 347}));
  EXPECT_EQ(high.pending(), 0u);
  test::ScriptedRandom over{1.0, 1.5, -0.5};
  const std::vector<int> d = drawDistinctProblems(over, 3, 5);
  EXPECT_EQ(d, (std::vector<int>{5, 4, 1}));
  EXPECT_EQ(low.reseeds + high.reseeds + over.reseeds, 0);  // the caller reseeds, not the draw
}

TEST(DrawDistinctProblems, CountAsLargeAsTheLimitIsAPermutation) {
  test::ScriptedRandom rnd(99);
  const std::vector<int> d = drawDistinctProblems(rnd, 12, 12);
  EXPECT_EQ(std::set<int>(d.begin(), d.end()).size(), 12u);
  EXPECT_EQ(drawDistinctProblems(rnd, 20, 12).size(), 12u);
  EXPECT_TRUE(drawDistinctProblems(rnd, 0, 12).empty());
  EXPECT_TRUE(drawDistinctProblems(rnd, 3, 0).empty());
}

// Drawing again on a repeat gives each ordered pair of different numbers the same chance; so
// must the draw.
TEST(DrawDistinctProblems, OrderedPairsAreEquallyLikely) {
  test::ScriptedRandom rnd(2024);
  std::map<std::pair<int, int>, int> count;
  const int runs = 60000;
  for (int run = 0; run < runs; ++run) {
    const std::vector<int> d = drawDistinctProblems(rnd, 2, 4);
    ++count[{d[0], d[1]}];
  }
  ASSERT_EQ(count.size(), 12u);
  for (const auto& [pair, c] : count) {
    EXPECT_NEAR(c, runs / 12, runs / 12 / 10) << pair.first << "," << pair.second;
  }
}

}  // namespace
}  // namespace kv
