// Exact decimals of the item generators: their texts and fixed formats.
#include "quickcalc/decimal.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Dec, ValueTextsDropTrailingZerosAndTheZeroBeforeThePoint) {
  // shifted(2) moves the decimal point two places left, so 7 becomes .07; text() drops the leading
  // zero and text0() keeps it.
  EXPECT_EQ(Dec(7).shifted(2).text(), QStringLiteral(".07"));
  EXPECT_EQ(Dec(7).shifted(2).text0(), QStringLiteral("0.07"));
  EXPECT_EQ(Dec(1500).shifted(2).text(), QStringLiteral("15"));
  EXPECT_EQ(Dec(-5).shifted(1).text(), QStringLiteral("-.5"));
  EXPECT_EQ(Dec(0).text0(), QStringLiteral("0"));
  EXPECT_EQ((Dec(100) - Dec(47).shifted(1)).text(), QStringLiteral("95.3"));
  // All nine digits survive, more than a float could hold.
  EXPECT_EQ((Dec(888888888).shifted(2)).text(), QStringLiteral("8888888.88"));
  // 1.1×1.7 = 1.87 and 2.21×1.7 = 3.757; their sum, 5.627, keeps every digit.
  EXPECT_EQ((Dec(11).shifted(1) * Dec(17).shifted(1) + Dec(221).shifted(2) * Dec(17).shifted(1)).text(),
            QStringLiteral("5.627"));
}

TEST(Dec, FixedFormatsKeepTheirZerosAndRoundHalvesAwayFromZero) {
  EXPECT_EQ(Dec(9).fixed(2), QStringLiteral("9.00"));
  EXPECT_EQ(Dec(1).shifted(1).fixed(2), QStringLiteral("0.10"));
  EXPECT_EQ(Dec(2).shifted(5).fixed(5), QStringLiteral("0.00002"));
  // 2.675 rounds to 2.68 and -2.675 to -2.68: halves go away from zero.
  EXPECT_EQ(Dec(2675).shifted(3).fixed(2), QStringLiteral("2.68"));
  EXPECT_EQ(Dec(-2675).shifted(3).fixed(2), QStringLiteral("-2.68"));
  EXPECT_EQ(Dec(2674).shifted(3).rounded(2).text(), QStringLiteral("2.67"));
  // 0.995 carries into the units and gives 1.00.
  EXPECT_EQ(Dec(995).shifted(3).fixed(2), QStringLiteral("1.00"));
  EXPECT_EQ(Dec(12).fixed(0), QStringLiteral("12"));
}

TEST(Dec, ComparesByValue) {
  // 1.5 and 1.50 compare equal even though their scales differ.
  EXPECT_EQ(Dec(15).shifted(1), Dec(150).shifted(2));
  EXPECT_LT(Dec(12).shifted(1), Dec(13).shifted(1));
  EXPECT_GT(Dec(2), Dec(19).shifted(1));
}

}  // namespace
}  // namespace kv
