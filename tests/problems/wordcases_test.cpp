#include "problems/builders.h"
#include "problems/support.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

QString solutionIn(const QString& mode, const WordArgs& a) {
  const NumberMode nm = numberModeFromText(mode);
  自动出题 w;
  return fiqe(w, a, nm);
}

struct KindFixture {
  const char* name;
  WordArgs args;
  const char16_t* sentence;
  const char16_t* line;
  const char16_t* decimalLine = nullptr;  // when the decimal mode writes it differently
};

// Whole numbers give the same texts in both modes.
class KindFixtureTest : public ::testing::TestWithParam<KindFixture> {};

TEST_P(KindFixtureTest, SentenceAndSolutionInBothModes) {
  const KindFixture& f = GetParam();
  for (const QString& mode : {kWhole, kDecimal}) {
    const NumberMode nm = numberModeFromText(mode);
    自动出题 w;
    w.docText = QStringLiteral("(1)  ");
    bmjg1(w, f.args);
    EXPECT_EQ(w.docText, QStringLiteral("(1)  ") + QString::fromUtf16(f.sentence) + QStringLiteral("\r\n")) << mode.toStdString();
    EXPECT_EQ(w.itemText[1][0].text(), QString::fromUtf16(f.sentence));
    const char16_t* line = mode == kDecimal && f.decimalLine ? f.decimalLine : f.line;
    EXPECT_EQ(fiqe(w, f.args, nm), QString::fromUtf16(line)) << mode.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindFixtureTest,
    ::testing::Values(
        KindFixture{"k1", withSlots({{11, 1}, {1, 40}, {3, 3}, {5, 120}}),
                    u"A、B两地相距120千米， 一辆车从A地开往B地，每小时行40千米，几小时到达B地？ ", u"120 ÷40=3"},
        KindFixture{"k15", withSlots({{11, 15}, {1, 25}, {3, 4}, {5, 100}}),
                    u"师傅要做100个机器零件， 每天做25个，几天可以做完？ ", u"100 ÷25=4"},
        KindFixture{"k29", withSlots({{11, 29}, {1, 40}, {3, 3}, {5, 120}}),
                    u"学校准备用120元现金购买课桌椅， 每套40元，能买几套？ ", u"120 ÷40=3"},
        KindFixture{"k54", withSlots({{11, 54}, {1, 12}, {3, 3}, {4, 5}, {13, 180}}),
                    u"3辆载重汽车5h运货180T，每辆载重汽车每h运货多少T？ ", u"180÷3÷5=12"},
        KindFixture{"k55", withSlots({{11, 55}, {1, 50}, {2, 40}, {3, 2}, {4, 3}}),
                    u"一列火车要达到平均速度为50千米/时。后3小时，速度为40千米/时。前2小时，平均每小时应该行多少千米？",
                    u"[50×(2+3)-40×3]÷2=65"},
        KindFixture{"k75", withSlots({{11, 75}, {1, 20}, {3, 3}, {5, 60}}),
                    u"甲、乙两店共有大米60千克。甲店是乙店的2倍，甲、乙两店各有大米多少千克？", u"60÷(2+1)=20    20×2=40",
                    u"60÷(2+1)=20.00    20.00×2=40"},
        KindFixture{"k88", withSlots({{11, 88}, {1, 12}, {3, 20}}), u"一根铁丝剪了19下，每段刚好12米,这根铁丝一共多少米？",
                    u"12×（19+1）=240"},
        KindFixture{"k62_two_hours", withSlots({{11, 62}, {1, 11}, {2, 12}, {3, 2}, {7, 14}, {8, 20}}),
                    u"一列火车行了2小时，每小时行的路程分别是：11千米、12千米。平均每小时行多少千米？", u"(11+12)÷2=11.5"},
        KindFixture{"k62_three_hours", withSlots({{11, 62}, {1, 11}, {2, 12}, {3, 3}, {7, 14}, {8, 20}}),
                    u"一列火车行了3小时，每小时行的路程分别是：11千米、12千米、14千米。平均每小时行多少千米？",
                    u"(11+12+14)÷3≈12.33333", u"(11+12+14)÷3≈12.33"},
        KindFixture{"k62_five_hours", withSlots({{11, 62}, {1, 11}, {2, 12}, {3, 5}, {7, 14}, {8, 20}}),
                    u"一列火车行了5小时，每小时行的路程分别是：11千米、12千米、14千米、20千米、21千米。平均每小时行多少千米？",
                    u"(11+12+14+20+21)÷5=15.6"},
        KindFixture{"k62_seven_hours", withSlots({{11, 62}, {1, 11}, {2, 12}, {3, 9}, {7, 14}, {8, 20}}),
                    u"一列火车行了7小时，每小时行的路程分别是：11千米、12千米、14千米、20千米、21千米、17千米、22千米。平均每小时行多少千米？",
                    // Seven digits of the exact value, not of its single (16.71428).
                    u"(11+12+14+20+21+17+22)÷7≈16.71429",
                    u"(11+12+14+20+21+17+22)÷7≈16.71"}),
    [](const auto& info) { return std::string(info.param.name); });

// Kind 75's first answer is written by the case with two decimals in decimal mode, the second by
// the tail without trailing zeros.
TEST(WordCases, BothShopsDecimalFirstAnswerKeepsTwoDecimals) {
  const WordArgs a = withSlots({{11, 75}, {1, 2.5f}, {3, 4}, {5, 10}});
  EXPECT_EQ(solutionIn(kDecimal, a), QStringLiteral("10÷(3+1)=2.50    2.50×3=7.5"));
  EXPECT_EQ(solutionIn(kWhole, a), QStringLiteral("10÷(3+1)=2.5    2.5×3=7.5"));
}

TEST(WordCases, SharedFormulaCasesGiveOneLine) {
  WordArgs a = withSlots({{1, 47}, {2, 13}, {3, 7}, {4, 9}, {5, 329}, {7, 60}, {8, 34}, {9, 420}});
  for (const auto& group : std::vector<std::vector<int>>{{1, 15, 29, 70}, {5, 8, 19, 22, 33, 36}, {13, 27, 41}}) {
    a[11] = group.front();
    const QString first = solutionIn(kWhole, a);
    for (int k : group) {
      a[11] = k;
      EXPECT_EQ(solutionIn(kWhole, a), first) << k;
    }
  }
}

// "甲店是乙店的1倍" (kind 75 with w3 = 2) is no multiple problem, in either mode.
TEST(WordCases, NoShopOnceTheOther) {
  for (const auto& mode : {kWhole, kDecimal}) {
    EXPECT_EQ(solutionIn(mode, withSlots({{11, 75}, {1, 20}, {3, 2}, {5, 40}})), QString());
    EXPECT_EQ(solutionIn(mode, withSlots({{11, 75}, {1, 2.5f}, {3, 2}, {5, 5}})), QString());
  }
}

// Kinds that compare the two speeds or shares write the larger first; the value is never negative.
TEST(WordCases, LargerFirstForms) {
  struct Row { WordArgs a; const char16_t* line; };
  const Row rows[] = {
      {withSlots({{11, 11}, {1, 30}, {2, 50}, {3, 4}, {8, 20}}), u"(50-30)×4=80"},
      // Equal speeds leave no one ahead: an answer of 0 is no problem to set.
      {withSlots({{11, 25}, {1, 30}, {2, 30}, {3, 4}, {8, 0}}), u""},
      {withSlots({{11, 14}, {1, 30}, {2, 30}, {7, 60}, {9, 240}}), u""},
      {withSlots({{11, 14}, {1, 30}, {2, 50}, {7, 80}, {9, 320}}), u"320 ÷(30+50)×50-[320 ÷(30+50)×30]=80"},
      {withSlots({{11, 42}, {1, 40}, {2, 20}, {7, 60}, {9, 180}}), u"180 ÷(40+20)×40-[180 ÷(40+20)×20]=60"},
  };
  for (const Row& r : rows) EXPECT_EQ(solutionIn(kWhole, r.a), QString::fromUtf16(r.line));
}

TEST(WordCases, MeetingSharesFirstAnswerByMode) {
  const WordArgs a = withSlots({{11, 13}, {1, 30}, {2, 20}, {7, 50}, {9, 250}});
  EXPECT_EQ(solutionIn(kWhole, a), QStringLiteral("250 ÷(30+20)×30=150    250 ÷(30+20)×20=100"));
  EXPECT_EQ(solutionIn(kDecimal, a), QStringLiteral("250 ÷(30+20)×30=150.00    250 ÷(30+20)×20=100"));
}

TEST(WordCases, AverageEmptyWhenTheAverageCannotBeReached) {
  EXPECT_EQ(solutionIn(kWhole, withSlots({{11, 55}, {1, 11}, {2, 99}, {3, 2}, {4, 7}})), QString());
  EXPECT_EQ(solutionIn(kWhole, withSlots({{11, 57}, {1, 12}, {2, 30}, {3, 13}})), QString());
  // Nothing left to drive, or a required speed of 0: no problem to set either.
  EXPECT_EQ(solutionIn(kWhole, withSlots({{11, 57}, {1, 12}, {2, 30}, {3, 12}})), QString());
  EXPECT_EQ(solutionIn(kWhole, withSlots({{11, 55}, {1, 30}, {2, 50}, {3, 2}, {4, 3}})), QString());
  // A rest that reads 0.00 with two decimals is an answer of 0 as well; 0.01 is an answer.
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 55}, {1, 1.1f}, {2, 5.8f}, {3, 30}, {4, 7}})), QString());
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 55}, {1, 1.1f}, {2, 12}, {3, 10}, {4, 1}})),
            QStringLiteral("[1.1×(10+1)-12×1]÷10=0.01"));
}

struct HardRow {
  const char* name;
  WordArgs a;
  const char16_t* line;  // "" for an empty solution
};
class HardKinds : public ::testing::TestWithParam<HardRow> {};
TEST_P(HardKinds, WholeNumberLine) { EXPECT_EQ(solutionIn(kWhole, GetParam().a), QString::fromUtf16(GetParam().line)); }
INSTANTIATE_TEST_SUITE_P(
    Table, HardKinds,
    ::testing::Values(
        HardRow{"k81", withSlots({{11, 81}, {1, 50}, {2, 20}, {3, 10}, {9, 700}, {12, 450}}), u"10×(50+20)=700    (1150-700)÷50=9"},
        HardRow{"k82_search", withSlots({{11, 82}, {1, 60}, {2, 40}, {3, 20}, {4, 15}, {15, 1250}}), u"[1250-58×20]÷15+58=64"},
        HardRow{"k82_exact", withSlots({{11, 82}, {1, 60}, {3, 20}, {4, 15}, {15, 1000}}), u"1000÷20=50"},
        // The count of dearer tickets that all seats allow is tried first: 60 + 5 people.
        HardRow{"k82_tries_all_seats", withSlots({{11, 82}, {1, 60}, {2, 40}, {3, 20}, {4, 10}, {15, 1250}}), u"[1250-60×20]÷10+60=65"},
        // More than the seats at the exact price: the search works from the seats down.
        HardRow{"k82_exact_over_seats", withSlots({{11, 82}, {1, 40}, {2, 40}, {3, 20}, {4, 10}, {15, 1000}}), u"[1000-40×20]÷10+40=60"},
        HardRow{"k82_cheaper_first_ticket", withSlots({{11, 82}, {1, 60}, {3, 10}, {4, 20}, {15, 1250}}), u""},
        HardRow{"k82_no_count", withSlots({{11, 82}, {1, 100}, {2, 40}, {3, 20}, {4, 10}, {15, 1255}}), u""},
        // The fewest 乙 tickets that make up the sum need more seats than 乙 has: no sale gives it.
        HardRow{"k82_more_tickets_than_seats", withSlots({{11, 82}, {1, 40}, {2, 5}, {3, 20}, {4, 10}, {15, 1250}}), u""},
        HardRow{"k82_tickets_fill_the_seats", withSlots({{11, 82}, {1, 40}, {2, 45}, {3, 20}, {4, 10}, {15, 1250}}),
                u"[1250-40×20]÷10+40=85"},
        HardRow{"k82_below_the_seats", withSlots({{11, 82}, {1, 47}, {2, 40}, {3, 28}, {4, 16}, {15, 1344}}),
                u"[1344-44×28]÷16+44=51"},
        // Takings of a few tickets or packages (the day count of the standard draw) set no puzzle;
        // from 99 yuan, the least the 疑难杂题 draw gives, they do.
        HardRow{"k82_one_spectator", withSlots({{11, 82}, {1, 27}, {2, 74}, {3, 29}, {4, 26}, {15, 29}}), u""},
        HardRow{"k82_a_few_spectators", withSlots({{11, 82}, {1, 12}, {2, 43}, {3, 14}, {4, 2}, {15, 26}}), u""},
        HardRow{"k82_least_takings", withSlots({{11, 82}, {1, 60}, {2, 11}, {3, 11}, {4, 9}, {15, 99}}), u"99÷11=9"},
        HardRow{"k83_two_packages", withSlots({{11, 83}, {1, 65}, {2, 11}, {15, 22}}), u""},
        HardRow{"k83_least_takings", withSlots({{11, 83}, {1, 15}, {2, 11}, {15, 99}}), u"99÷11=9"},
        HardRow{"k83_search", withSlots({{11, 83}, {1, 15}, {2, 12}, {15, 201}}), u"[201-13×12]÷15+13=16"},
        HardRow{"k83_exact", withSlots({{11, 83}, {1, 15}, {2, 12}, {15, 240}}), u"240÷12=20"},
        HardRow{"k83_dearer_searched", withSlots({{11, 83}, {1, 12}, {2, 15}, {15, 201}}), u""},
        HardRow{"k84", withSlots({{11, 84}, {3, 10}, {4, 9}, {5, 500}}), u"38×(1-1+9)×10=3420    500×10-3420=1580"},
        HardRow{"k84_day_zero", withSlots({{11, 84}, {3, 10}, {4, 8}, {5, 500}}), u""},
        HardRow{"k84_day_negative", withSlots({{11, 84}, {3, 10}, {4, 5}, {5, 500}}), u""},
        HardRow{"k84_second_pay_negative", withSlots({{11, 84}, {3, 10}, {4, 9}, {5, 300}}), u""},
        // A "大约" answer is the whole number nearest the formula's value, a half rounded up
        // (3.5 days ≈ 4, 7.78 ≈ 8, 3.25 ≈ 3), "≈" unless it is that value.
        HardRow{"k85", withSlots({{11, 85}, {1, 50}, {2, 20}, {4, 9}, {9, 700}}), u"[700-(50+20)×9]÷20≈4"},
        HardRow{"k85_rounds_down", withSlots({{11, 85}, {1, 50}, {2, 20}, {4, 9}, {9, 695}}), u"[695-(50+20)×9]÷20≈3"},
        HardRow{"k85_rounds_up", withSlots({{11, 85}, {1, 50}, {2, 20}, {4, 9}, {9, 705}}), u"[705-(50+20)×9]÷20≈4"},
        HardRow{"k85_exact", withSlots({{11, 85}, {1, 50}, {2, 20}, {4, 8}, {9, 700}}), u"[700-(50+20)×8]÷20=7"},
        HardRow{"k85_negative", withSlots({{11, 85}, {1, 50}, {2, 20}, {4, 11}, {9, 700}}), u""},
        // Together they finish the whole job: no days are left to ask for.
        HardRow{"k85_nothing_left", withSlots({{11, 85}, {1, 50}, {2, 20}, {4, 10}, {9, 700}}), u""},
        HardRow{"k86", withSlots({{11, 86}, {2, 20}, {3, 10}, {9, 700}}), u"700÷(700÷10+20)≈8"},
        HardRow{"k86_rounds_down", withSlots({{11, 86}, {2, 230}, {3, 10}, {9, 700}}), u"700÷(700÷10+230)≈2"},
        HardRow{"k86_half", withSlots({{11, 86}, {2, 130}, {3, 10}, {9, 700}}), u"700÷(700÷10+130)≈4"},
        HardRow{"k86_below_one", withSlots({{11, 86}, {2, 50}, {3, 2}, {9, 60}}), u"60÷(60÷2+50)≈1"},
        HardRow{"k86_exact", withSlots({{11, 86}, {2, 30}, {3, 10}, {9, 700}}), u"700÷(700÷10+30)=7"},
        HardRow{"k87", withSlots({{11, 87}, {3, 10}, {5, 600}, {6, 400}}), u"10×400-600=3400"},
        HardRow{"k87_no_bridge", withSlots({{11, 87}, {3, 2}, {5, 900}, {6, 400}}), u""},
        // The clock times are times of one day: 23时 is the last hour, 25时 none.
        HardRow{"k87_last_hour", withSlots({{11, 87}, {3, 10}, {4, 23}, {5, 600}, {6, 400}}), u"10×400-600=3400"},
        HardRow{"k87_past_the_day", withSlots({{11, 87}, {3, 10}, {4, 25}, {5, 600}, {6, 400}}), u""},
        HardRow{"k87_hour_24", withSlots({{11, 87}, {3, 10}, {4, 24}, {5, 600}, {6, 400}}), u""},
        HardRow{"k88", withSlots({{11, 88}, {1, 12}, {3, 20}}), u"12×（19+1）=240"}),
    [](const auto& info) { return std::string(info.param.name); });

// The "大约" kinds answer in whole days in decimal mode too: the formula's exact value rounded to
// the whole number, a half up, "=" only when the formula comes out whole.
TEST(WordCases, EstimatesInDecimalModeAreWholeDays) {
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 85}, {1, 9}, {2, 1.5f}, {4, 8}, {9, 210}})),
            QStringLiteral("[210-(9+1.5)×8]÷1.5=84"));
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 85}, {1, 3.8f}, {2, 1.5f}, {4, 2}, {9, 148.4f}})),
            QStringLiteral("[148.4-(3.8+1.5)×2]÷1.5≈92"));
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 86}, {2, 3.2f}, {3, 17}, {9, 130.9f}})),
            QStringLiteral("130.9÷(130.9÷17+3.2)≈12"));
  // 2.5 days: a half up.
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 85}, {1, 2}, {2, 2}, {4, 1}, {9, 9}})), QStringLiteral("[9-(2+2)×1]÷2≈3"));
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 85}, {1, 9}, {2, 1.5f}, {4, 20}, {9, 210}})), QString());
  // Less than half a day left is about no day: no problem to set.
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 85}, {1, 2}, {2, 2}, {4, 2}, {9, 8.5f}})), QString());
  EXPECT_EQ(solutionIn(kWhole, withSlots({{11, 85}, {1, 50}, {2, 20}, {4, 9}, {9, 635}})), QString());
}

TEST(WordCases, HardKindsInDecimalMode) {
  // Pictures are counted: kind 81 states whole numbers in decimal mode too and is worked as
  // whole-number mode works it, its first part without two decimals.
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 81}, {1, 25}, {2, 27}, {3, 10}, {9, 520}, {12, 100}})),
            QStringLiteral("10×(25+27)=520    (620-520)÷25=4"));
  // Counts need whole prices and takings.
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 83}, {1, 4.5f}, {2, 3.2f}, {15, 500}})), QString());
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 82}, {1, 4.7f}, {3, 20}, {4, 10}, {15, 1250}})), QString());
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 82}, {1, 70}, {2, 30}, {3, 20}, {4, 10}, {15, 1250}})),
            QStringLiteral("[1250-62×20]÷10+62=63"));
  // Seats are whole: a decimal draw's seat counts make no theatre.
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 82}, {1, 70}, {2, 4.5f}, {3, 20}, {4, 10}, {15, 1250}})), QString());
  EXPECT_EQ(solutionIn(kDecimal, withSlots({{11, 82}, {1, 7.5f}, {2, 40}, {3, 20}, {4, 10}, {15, 1000}})), QString());
}

// Decimal mode decides "=" or "≈", and rounds a half, on the exact value of the formula shown.
TEST(WordCases, DecimalTailJudgesTheExactValue) {
  struct Row { WordArgs a; const char16_t* line; };
  const Row rows[] = {
      // (7.6+4.8)×6 is 74.4; its single lies beside it.
      {withSlots({{11, 6}, {1, 7.6f}, {2, 4.8f}, {3, 6}, {7, 12.4f}}), u"(7.6+4.8)×6=74.4"},
      {withSlots({{11, 20}, {1, 7.6f}, {2, 4.8f}, {3, 6}, {7, 12.4f}}), u"(7.6+4.8)×6=74.4"},
      // 55.925 exactly: the half rounds up.
      {withSlots({{11, 56}, {1, 65.2f}, {2, 70.5f}, {3, 7}, {4, 4}}), u"[65.2×(7+4)-493.5]÷4≈55.93"},
      // Two-part lines: the first answer from the exact value too.
      {withSlots({{11, 13}, {1, 3.3f}, {2, 4.1f}, {7, 7.4f}, {9, 51.8f}}), u"51.8 ÷(3.3+4.1)×3.3=23.10    51.8 ÷(3.3+4.1)×4.1=28.7"},
      {withSlots({{11, 41}, {1, 2.3f}, {2, 4.6f}, {7, 6.9f}, {9, 48.3f}}), u"48.3 ÷(2.3+4.6)×2.3=16.10    48.3 ÷(2.3+4.6)×4.6=32.2"},
      {withSlots({{11, 75}, {1, 2.7f}, {3, 9}, {5, 24.3f}}), u"24.3÷(8+1)=2.70    2.70×8=21.6"},
      // A difference taken as its size.
      {withSlots({{11, 14}, {1, 3.3f}, {2, 4.1f}, {7, 7.4f}, {9, 51.8f}}),
       u"51.8 ÷(3.3+4.1)×4.1-[51.8 ÷(3.3+4.1)×3.3]=5.6"},
  };
  for (const Row& r : rows) EXPECT_EQ(solutionIn(kDecimal, r.a), QString::fromUtf16(r.line));
}

// Numbers a sentence computes from its slots are the exact results of the slots' decimals:
// every one-decimal amount times every count, and every two-decimal stock plus a count.
TEST(WordCases, DecimalSentenceNumbersHaveNoBinaryNoise) {
  auto tenths = [](long long n) {
    return n % 10 == 0 ? QString::number(n / 10) : QString::number(n / 10) + "." + QString::number(n % 10);
  };
  auto hundredths = [](long long n) {
    QString t = QString::number(n / 100) + "." + QStringLiteral("%1").arg(n % 100, 2, 10, QChar(u'0'));
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t;
  };
  EXPECT_EQ(wordSentence(withSlots({{11, 58}, {1, 52.9f}, {2, 17.7f}, {3, 5}})),
            QStringLiteral("一列火车要行936.33千米。前5小时，平均每时行17.7千米。以后平均每小时行52.9千米，还要几小时？"));
  for (long long p = 11; p <= 99; ++p)
    for (long long c = 2; c <= 30; ++c) {
      const WordArgs a = withSlots({{11, 56}, {1, 5}, {2, static_cast<float>(p / 10.0)}, {3, static_cast<float>(c)}, {4, 2}});
      ASSERT_TRUE(wordSentence(a).contains(QStringLiteral("共行") + tenths(p * c) + QStringLiteral("千米")))
          << wordSentence(a).toStdString();
    }
  for (long long k = 200; k <= 30000; k += 7)
    for (long long c : {2, 3, 9, 17, 30}) {
      const WordArgs a = withSlots({{11, 77}, {3, static_cast<float>(c)}, {5, static_cast<float>(k / 100.0)}});
      ASSERT_TRUE(wordSentence(a).contains(QStringLiteral("共有大米") + hundredths(k + 100 * c - 200) + QStringLiteral("千克")))
          << wordSentence(a).toStdString();
    }
  for (long long k = 1000; k <= 90000; k += 37) {
    const WordArgs a = withSlots({{11, 81}, {1, 2}, {2, 3}, {3, 4}, {9, static_cast<float>(k / 100.0)}, {12, 73.4f}});
    ASSERT_TRUE(wordSentence(a).contains(QStringLiteral("完成") + hundredths(k + 7340) + QStringLiteral("张图片")))
        << wordSentence(a).toStdString();
  }
}

TEST(WordCases, ResultTextAfterTheFormula) {
  struct Row { bool whole; ResultNumber v; const char16_t* text; };
  const Row rows[] = {
      {true, 100.0f / 3.0f, u"=33.33333"}, {true, 0.5f, u"=0.50"}, {true, 12.0f, u"=12"},
      {true, 0.0f, u"=0.00"},              {true, 7.5f, u"=7.5"},  {true, -4.0f, u"=4"},
      {false, 100.0f / 3.0f, u"≈33.33"},   {false, 2.5f, u"=2.5"}, {false, 0.5f, u"=0.50"},
      {false, 0.333f, u"≈0.33"},           {false, 12.0f, u"=12"}, {false, 0.0f, u"=0.00"},
      {false, 64.0, u"=64"},               {true, 3LL, u"=3"},
  };
  for (const Row& r : rows) {
    const TailResult t = solutionTail(QStringLiteral("F"), r.v, true, r.whole ? BuilderMode::wholeNumbers() : BuilderMode::decimals());
    EXPECT_EQ(t.line, QStringLiteral("F") + QString::fromUtf16(r.text));
  }
}

TEST(WordCases, SolutionBuilderKeepsItsWorkingValues) {
  const NumberMode nm = numberModeFromText(kDecimal);
  自动出题 w;
  w.itemText[2][0] = QStringLiteral("old");
  const QString line = fiqe(w, withSlots({{11, 1}, {1, 3}, {5, 10}}), nm);
  EXPECT_EQ(line, QStringLiteral("10 ÷3≈3.33"));
  EXPECT_NEAR(w.itemNum[7][0].number(), 3.333333, 1e-6);
  EXPECT_EQ(w.itemNum[8][0].text(), QStringLiteral("3.33"));
  EXPECT_EQ(w.itemText[2][0].text(), QStringLiteral("old"));  // only kinds 11, 25, 39 use it
  fiqe(w, withSlots({{11, 39}, {1, 30}, {2, 50}, {3, 4}, {8, 20}}), nm);
  EXPECT_EQ(w.itemText[2][0].text(), QStringLiteral("(50-30)×4"));
}

// ---- verbal problems ----

const WordArgs kExample = withSlots({{1, 30}, {2, 15}, {3, 20}, {4, 29}, {5, 2205}, {7, 45}, {8, 15}, {13, 49}});
const QString kDiff34 = QStringLiteral("29 -20");
const QString kDiff12 = QStringLiteral("30 -15");

QString verbalLine(const QString& mode, WordArgs a, int kind, const QString& d34, const QString& d12) {
  const NumberMode nm = numberModeFromText(mode);
  自动出题 w;
  a[11] = kind;
  return ypjfq(w, a, d34, d12, nm).text();
}

TEST(VerbalCases, WorkedExampleLines) {
  const char16_t* lines[17] = {u"",
                               u"(30+15)× (29 -20)=405",
                               u"(30+15)÷ (29 -20)=5",
                               u"(30+15)÷ (29 -20)=5",
                               u"(30+15)÷ (30 -15)=3",
                               u"(30+15)÷ (30 -15)=3",
                               u"(30×15) -(29 -20)=441",
                               u"2205 ÷(30+15)-29=20",
                               u"29+20×(30 -15) =329",
                               u"2205 ÷45×29=1421",
                               u"45×49÷(30+15) =49",
                               u"180-15-30=135",
                               u"90-15=75",
                               u"（180-30） ÷2  =75",
                               u"180-30×2 =120",
                               u"可以围成一个三角形",
                               u"30、15、135可以组成三角形的内角 "};
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(verbalLine(kWhole, kExample, k, kDiff34, kDiff12), QString::fromUtf16(lines[k])) << k;
  EXPECT_EQ(verbalSentence(kExample, 1), QStringLiteral("30与15的和，乘 20与29的差，积是多少？"));
  EXPECT_EQ(differenceText(30, 15), kDiff12);
  EXPECT_EQ(differenceText(20, 29), kDiff34);
}

TEST(VerbalCases, EdgeRows) {
  // A triangle that cannot exist has neither sentence nor solution.
  const struct { float a, b; int kind; } noTriangle[] = {{95, 85, 11}, {30, 90, 12}, {90, 30, 14}, {99, 90, 16}, {90, 90, 16}};
  for (const auto& r : noTriangle) {
    const WordArgs a = withSlots({{1, r.a}, {2, r.b}, {3, 20}, {4, 29}});
    EXPECT_EQ(verbalSentence(a, r.kind), QString()) << r.kind;
    const NumberMode nm = numberModeFromText(kWhole);
    自动出题 w;
    WordArgs k = a;
    k[11] = r.kind;
    EXPECT_TRUE(ypjfq(w, k, kDiff34, kDiff12, nm).isEmpty()) << r.kind;
  }
  EXPECT_EQ(verbalSentence(withSlots({{1, 89}, {2, 90}, {3, 20}}), 16),
            QStringLiteral("下面4个数：89、90、20、1。哪3个数可以组成三角形的三个内角？ "));
  EXPECT_EQ(verbalLine(kWhole, withSlots({{1, 31}}), 13, {}, {}), QStringLiteral("（180-31） ÷2  =74.5"));
  EXPECT_EQ(verbalLine(kWhole, withSlots({{1, 20}, {2, 30}, {3, 50}}), 15, {}, {}), QStringLiteral("不可以围成一个三角形"));
  EXPECT_EQ(verbalLine(kDecimal, withSlots({{1, 5.7f}, {2, 4.6f}, {3, 3.1f}, {4, 5.3f}}), 2, QStringLiteral("5.3 -3.1"), {}),
            QStringLiteral("(5.7+4.6)÷ (5.3 -3.1)≈4.68"));
  // A result below 0, or of 0, is no problem to set: no sentence and no solution.
  EXPECT_EQ(verbalLine(kDecimal, withSlots({{1, 1.1f}, {2, 1.2f}, {3, 9.9f}, {4, 1.1f}}), 6, QStringLiteral("9.9 -1.1"), {}),
            QString());
  EXPECT_EQ(verbalSentence(withSlots({{1, 1.1f}, {2, 1.2f}, {3, 9.9f}, {4, 1.1f}}), 6), QString());
  EXPECT_EQ(verbalSentence(withSlots({{1, 2}, {2, 1.5f}, {3, 4}, {4, 1}}), 6), QString());
  EXPECT_EQ(verbalLine(kDecimal, withSlots({{1, 3.1f}, {2, 1.2f}, {3, 4}, {4, 1}}), 6, QStringLiteral("4 -1"), {}),
            QStringLiteral("(3.1×1.2) -(4 -1)=0.72"));
  // 4.5÷0.1 is 45 exactly, though its single is 44.99998: "=" on the exact value.
  EXPECT_EQ(verbalLine(kDecimal, withSlots({{1, 2.2f}, {2, 2.3f}}), 5, {}, QStringLiteral("2.3 -2.2")),
            QStringLiteral("(2.2+2.3)÷ (2.3 -2.2)=45"));
  // Kind 7 says "与{w4}的差": a quotient not above w4 (or reading 0.00 above it) has no problem.
  EXPECT_EQ(verbalLine(kDecimal, withSlots({{1, 2}, {2, 3}, {4, 6}, {5, 20}, {7, 5}}), 7, {}, {}), QString());
  EXPECT_EQ(verbalSentence(withSlots({{1, 2}, {2, 3}, {4, 4}, {5, 20}, {7, 5}}), 7), QString());
  EXPECT_EQ(verbalSentence(withSlots({{1, 2}, {2, 3}, {4, 3.996f}, {5, 20}, {7, 5}}), 7), QString());
  EXPECT_EQ(verbalLine(kDecimal, withSlots({{1, 2}, {2, 3}, {4, 3.9f}, {5, 20}, {7, 5}}), 7, {}, {}),
            QStringLiteral("20 ÷(2+3)-3.9=0.10"));
  EXPECT_EQ(verbalLine(kDecimal, kExample, 16, kDiff34, kDiff12), QStringLiteral("30、15、135可以组成三角形的内角 "));
}

}  // namespace
