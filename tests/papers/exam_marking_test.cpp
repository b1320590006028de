// The marking of the exam: when a typed answer of sections 一 to 五 earns the mark, run through
// the exam's own buttons, and the rule of a word answer of section 六.
#include "exam_support.h"
#include "papers/testpaper.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::ExamRig;
using Store = test::RecordingResults::Store;

TEST(ExamMarking, AnAnswerThatCouldNotBeWorkedOutIsNeverMatchedByAnEmptyBox) {
  ExamRig r;
  r.registerAs(QStringLiteral("甲"));
  r.press(1);
  // As an item whose expression cannot be evaluated leaves it.
  r.w.key.items[3] = QString();
  r.w.key.items[4] = QString();
  r.press(2);
  EXPECT_EQ(r.results.stores.back().count, 0);
  // Section 五's hidden boxes 10..19 earn nothing either.
  r.press(3);
  r.press(4);
  r.press(5);
  for (int k = 81; k <= 100; ++k) r.w.key.items[static_cast<std::size_t>(k)] = QString();
  r.press(6);
  EXPECT_EQ(r.results.stores.back(), (Store{42, 5, 0, std::nullopt}));
}

TEST(ExamMarking, TheTypedFormsOfARightAnswerThatCountAndThoseThatDoNot) {
  struct Case {
    int section;
    const char16_t* expected;
    const char16_t* typed;
    bool counts;
    bool decimalQuestion = false;  // the item is written with a decimal number ("3×X=1.8")
  };
  const Case cases[] = {
      {1, u"7/12", u"7/12", true},
      // Blanks before or after, full-width digits and slash: the same answer.
      {1, u"7/12", u" 7/12", true},
      {1, u"7/12", u"7/12  ", true},
      {2, u"7/12", u"\u30007/12\u3000", true},
      {3, u"7/12", u"７/１２", true},
      {1, u"7/12", u"7／12", true},
      {5, u"7/12", u"７／１２ ", true},
      {1, u"2", u"２", true},
      // In the equations, "X=" or "x=" before the value.
      {4, u"7/12", u"X=7/12", true},
      {4, u"7/12", u"x=7/12", true},
      {4, u"7/12", u" X= ７／１２", true},
      {4, u"3", u"X=3", true},
      // Blanks around "=", a full-width "=" or X: the same equation answer.
      {4, u"7/12", u"X = 7/12", true},
      {4, u"7/12", u"x = 7/12", true},
      {4, u"7/12", u"X＝7/12", true},
      {4, u"7/12", u"Ｘ＝７／１２", true},
      {4, u"7/12", u"ｘ ＝ 7/12", true},
      {4, u"7/12", u"X　=　7/12", true},
      // Still not the answer: another form of the value, or a blank inside it.
      {1, u"7/12", u"14/24", false},
      {4, u"7/12", u"X=14/24", false},
      {4, u"7/12", u"X = 14/24", false},
      {4, u"7", u"Ｘ＝７/1", false},
      {4, u"7", u"X = 7/1", false},
      {4, u"1/2", u"X＝0.5", false},
      {4, u"7/12", u"X = 5/12", false},
      {4, u"7/12", u"X = 7 /12", false},
      {4, u"7/12", u"X==7/12", false},
      {4, u"7/12", u"Y = 7/12", false},
      {4, u"7/12", u"X 7/12", false},
      {1, u"2", u"2/1", false},
      {3, u"7", u"７/1", false},
      {1, u"1/2", u"0.5", false},
      {2, u"7/12", u"0.5833", false},
      {1, u"7/12", u"7 /12", false},
      {1, u"7/12", u"7/ 12", false},
      // "X=" belongs to the equations only, and is no answer alone.
      {1, u"7/12", u"X=7/12", false},
      {5, u"7/12", u"x=7/12", false},
      {4, u"7/12", u"X=", false},
      {4, u"7/12", u"7/12X=", false},
      {1, u"7/12", u"   ", false},
      // A full stop after the answer ends the sentence, in every section.
      {1, u"7/12", u"7/12。", true},
      {2, u"2", u"２。", true},
      {3, u"7/12", u"7/12 。", true},
      {4, u"7/12", u"X＝7/12。", true},
      {4, u"7/12", u"x = ７／１２。", true},
      {5, u"7/12", u"7/12。", true},
      {1, u"7/12", u"7/12。。", false},
      {1, u"7/12", u"。7/12", false},
      {1, u"7/12", u"14/24。", false},
      {4, u"7/12", u"X＝5/12。", false},
      {4, u"7", u"X=7/1。", false},
      {1, u"7/12", u"。", false},
      // An item written with a decimal number ("3×X=1.8", "X－0.75=2", "2.5×X－0.4=0.6") may be
      // answered with the decimal of its exact value; a rounded decimal, an unreduced fraction or
      // another value still do not count, nor a decimal where the item is written in fractions.
      {4, u"3/5", u"0.6", true, true},
      {4, u"11/4", u"X=2.75", true, true},
      {4, u"2/5", u"x ＝ ０．４。", true, true},
      {4, u"2/5", u"0.40", true, true},
      {4, u"3", u"3.0", true, true},
      {3, u"7/4", u"1.75", true, true},
      {5, u"3/8", u"0.375", true, true},
      {4, u"3/5", u"3/5", true, true},
      {4, u"2/3", u"0.67", false, true},
      {4, u"1/3", u"0.3333333333333333", false, true},
      {4, u"3/5", u"6/10", false, true},
      {4, u"3/5", u"0.7", false, true},
      {4, u"3/5", u"0. 6", false, true},
      {4, u"3/5", u"0.6.", false, true},
      {4, u"3/5", u"0.6", false, false},
      {1, u"1/2", u"0.5", false, false},
  };
  for (const Case& c : cases) {
    ExamRig r;
    r.registerAs(QStringLiteral("乙"));
    r.press(1);
    for (int s = 1; s < c.section; ++s) r.press(s + 1);
    ASSERT_EQ(r.w.section(), c.section);
    const auto first = static_cast<std::size_t>(paperSection(c.section).firstItem);
    r.w.key.items[first] = QString::fromUtf16(c.expected);
    r.w.key.decimalCounts[first] = c.decimalQuestion;
    r.w.screen.answer.fill(QString());
    r.w.screen.answer[0] = QString::fromUtf16(c.typed);
    r.press(c.section + 1);
    EXPECT_EQ(r.results.stores.back().count, c.counts ? 1 : 0)
        << "section " << c.section << ": " << QString::fromUtf16(c.typed).toStdString();
  }
}

// Which items take a decimal answer: those written with a decimal number, except a question
// that asks for a fraction.
TEST(ExamMarking, ADecimalCountsWhereTheItemIsWrittenWithOneAndAsksNoFraction) {
  const struct {
    const char16_t* question;
    bool decimal;
  } rows[] = {
      {u"3×X=1.8", true},         {u"2.5×X－0.4=0.6", true},      {u"(2/3＋0.25)×4/5", true},
      {u"0.5与3/4的和是多少？", true}, {u"3/4×X=9/8", false},        {u"7/3是0.5的几分之几？", false},
      {u"2.4比1.5多几分之几？", false}, {u"2。5", false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(takesDecimalAnswer(QString::fromUtf16(r.question)), r.decimal) << QString::fromUtf16(r.question).toStdString();
}

TEST(WordAnswerMatch, NeedsANumberAndFindsItInTheAnswer) {
  struct Case {
    const char* typed;
    const char* expected;
    bool counts;
  };
  const Case cases[] = {
      {"40米。", "40米。", true},     {"40米", "40米。", true},        {"40", "40米。", true},
      {"0米", "40米。", false},       {"。", "40米。", false},         {"米", "40米。", false},
      {"米。", "40米。", false},      {"", "40米。", false},
      {"30+10", "40米。", false},     {"40米。。", "40米。", true},
      {"28万元。", "28万元", true},   {"28万元", "28万元", true},      {"42,63人", "42,63人。", true},
      {"400个。能完成。", "400个。能完成。", true},                    {"40米。", "", false},
      {"", "", false},                {"40米。", "41米。", false},
      {"460，532，368 米。", "460，532，368 米。", true},
      // a part of the answer counts only as whole numbers: not a piece of a number
      {"120人", "男生120人，女生32人。", false}, {"2人", "男生120人，女生32人。", false},
      {"20", "男生120人，女生32人。", false},   {"3", "3/8。", false},
      {"3/8", "3/8。", true},                 {"3", "3：2。", false},
      {"25", "25%。", false},                 {"1.5", "1.5米。", true},
      // read as the other sections read an answer: blanks before and after, full-width digits
      // and "／" are the same answer; the rule on parts of numbers stays
      {"４０米", "40米。", true},             {" 40", "40米。", true},
      {"40米。 ", "40米。", true},            {"\u3000４０米。\u3000", "40米。", true},
      {"４０", "40米。", true},               {"３／８", "3/8。", true},
      {" 3/8 ", "3/8。", true},               {"１２０人", "男生120人，女生32人。", false},
      {"０米", "40米。", false},              {" ０米 ", "40米。", false},
      {"２０", "男生120人，女生32人。", false}, {"３", "3/8。", false},
      {" 。 ", "40米。", false},
      {"  ", "40米。", false},                {"X=40米", "40米。", false},
      {"３０+１０", "40米。", false},
      // the signs in either width or form: per cent, the colon of a ratio, the comma
      {"20％", "20%。", true},                {"20%", "20%。", true},
      {"20％。", "20%。", true},              {"２０％", "20%。", true},
      {"6:5", "6：5。", true},                {"6∶5", "6：5。", true},
      {"6：5", "6：5。", true},               {"６:５。", "6：5。", true},
      {"1:1", "1：1。", true},                {"1∶1", "1：1。", true},
      {"8,12,20吨", "8，12，20吨。", true},   {"8，12，20吨", "8，12，20吨。", true},
      {"8,12，20吨。", "8，12，20吨。", true}, {"42，63人", "42,63人。", true},
      {"12,20吨", "8，12，20吨。", false},
      // a blank between number and unit in the stored answer
      {"368米", "460，532，368 米。", false}, {"368 米", "460，532，368 米。", false},
      {"460,532,368米。", "460，532，368 米。", true},
      {"460，532，368米", "460，532，368 米。", true},
      // still not the answer: another value, a reversed ratio, a cut number
      {"5:6", "6：5。", false},               {"5∶6", "6：5。", false},
      {"6:5", "1：1。", false},               {"2:2", "1：1。", false},
      {"0％", "20%。", false},                {"21％", "20%。", false},
      {"0.2", "20%。", false},                {"1/5", "20%。", false},
      {"8,12,21吨", "8，12，20吨。", false},  {"2,20吨", "8，12，20吨。", false},
      {"68米", "460，532，368 米。", false},  {"369米", "460，532，368 米。", false},
      {"6:5", "6/5。", false},
      {"6/16", "3/8。", false},              {"0.375", "3/8。", false},
      {"7/1", "7米。", false},                {"7/1米", "7米。", false},
      {"18/8", "9/8，15/8吨。", false},        {"9/8,15/8吨", "9/8，15/8吨。", true},
      // a blank between a number and its unit that the stored answer does not have
      {"40 米", "40米。", true},              {"４０ 米", "40米。", true},
      {"40　米。", "40米。", true},        {"4.5 小时", "60千米，4.5小时。", false},
      {"60 千米，4.5 小时", "60千米，4.5小时。", true}, {"28 万元", "28万元", true},
      {"37.68 升", "37.68升。", true},        {"20 %", "20%。", true},
      {"20 ％", "20%。", true},
      // ... and its wrong neighbours: another value, another unit, a number cut by a blank
      {"41 米", "40米。", false},             {"0 米", "40米。", false},
      {"40 厘米", "40米。", false},           {"4 0米", "40米。", false},
      {"4.6 小时", "60千米，4.5小时。", false}, {"5 小时", "60千米，4.5小时。", false},
      {"2 8万元", "28万元", false},           {"37.6 升", "37.68升。", false},
      {"68 升", "37.68升。", false},          {"0 %", "20%。", false},
      // the unit after each number of a list
      {"42人，63人", "42,63人。", true},      {"42人,63人。", "42,63人。", true},
      {"42 人，63 人", "42,63人。", true},    {"8吨，12吨，20吨", "8，12，20吨。", true},
      {"460米，532米，368米", "460，532，368 米。", true},
      {"9/8吨，15/8吨", "9/8，15/8吨。", true},
      {"63人，42人", "42,63人。", false},     {"42人，36人", "42,63人。", false},
      {"42人，63米", "42,63人。", false},     {"2人，63人", "42,63人。", false},
      {"8吨，12吨，21吨", "8，12，20吨。", false},
      // every number of the answer in its order, each with its unit, the list's unit or none;
      // the labels written or left out; "，" "," "、" or a blank between the numbers
      {"60人，40人", "男生60人，女生40人。", true},     {"男生 60 人，女生 40 人", "男生60人，女生40人。", true},
      {"男生60人，女生40人", "男生60人，女生40人。", true}, {"60，40", "男生60人，女生40人。", true},
      {"60人 40人", "男生60人，女生40人。", true},      {"60、40人", "男生60人，女生40人。", true},
      {"男生60，女生40人。", "男生60人，女生40人。", true}, {"60人40人", "男生60人，女生40人。", true},
      {"4，12天", "甲4天，乙12天。", true},             {"甲：4天，乙：12天", "甲4天，乙12天。", true},
      {"90，45，45度", "90度，45度，45度。", true},     {"90度 45度 45度", "90度，45度，45度。", true},
      {"600，750毫升", "600毫升，750毫升。", true},     {"400，140本", "甲400本，乙140本。", true},
      {"42 63人", "42,63人。", true},                  {"60 40", "男生60人，女生40人。", true},
      {"18，170米", "18米/秒,170米。", true},          {"18米/秒，170米", "18米/秒,170米。", true},
      {"3/20米，1/5", "3/20米，1/5。", true},          {"3/20，1/5", "3/20米，1/5。", true},
      {"400个，能完成", "400个。能完成。", true},      {"400个", "400个。能完成。", true},
      {"3444元", "到乙店买合算，只要3444元。", true},   {"到乙店买合算，只要3444元", "到乙店买合算，只要3444元。", true},
      {"还差20升", "不够，还差20升。", true},          {"不够，还差 20 升", "不够，还差20升。", true},
      {"4，10厘米或7.5，3厘米", "腰长4厘米，底长10厘米或腰长7.5厘米，底长3厘米。", true},
      // half an answer, a number missing, extra or different, a wrong unit or label or word
      {"60人", "男生60人，女生40人。", false},         {"40人", "男生60人，女生40人。", false},
      {"400本", "甲400本，乙140本。", false},          {"4天", "甲4天，乙12天。", false},
      {"42人", "42,63人。", false},                    {"90，45度", "90度，45度，45度。", false},
      {"60，40，0人", "男生60人，女生40人。", false},  {"60，400人", "男生60人，女生40人。", false},
      {"40，60人", "男生60人，女生40人。", false},     {"女生60人，男生40人", "男生60人，女生40人。", false},
      {"60人，40米", "男生60人，女生40人。", false},  {"60米，40人", "男生60人，女生40人。", false},
      {"60人人，40人", "男生60人，女生40人。", false}, {"604 0人", "男生60人，女生40人。", false},
      {"6040人", "男生60人，女生40人。", false},       {"60米40人", "男生60人，女生40人。", false},
      {"40米米", "40米。", false},                     {"4 0 米", "40米。", false},
      {"人", "男生60人，女生40人。", false},          {"，", "男生60人，女生40人。", false},
      {"40米，米", "40米。", false},                   {"36人，60人", "36，60。", false},
      {"400个，不能完成", "400个。能完成。", false},   {"8550元，不能", "8550元。能。", false},
      {"够，还差20升", "不够，还差20升。", false},     {"3/20米，1/5米", "3/20米，1/5。", false},
      {"4，10厘米", "腰长4厘米，底长10厘米或腰长7.5厘米，底长3厘米。", false},
      {"3 /8", "3/8。", false},                        {"6 : 5", "6：5。", true},
      {"：4天，12天", "甲4天，乙12天。", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WordAnswerMatch(QString::fromUtf8(c.typed), QString::fromUtf8(c.expected)), c.counts)
        << c.typed << " / " << c.expected;
}

}  // namespace
}  // namespace kv
