// The marking of the exam: when a typed answer of sections 一 to 五 earns the mark, run through
// the exam's own buttons, and the rule of a word answer of section 六.
#include "exam_support.h"
#include "fractions/bank.h"
#include "papers/testpaper.h"

#include <gtest/gtest.h>

#include <span>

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

// A typed answer to the first item of a section, marked by the exam's own buttons.
struct TypedCase {
  int section;
  const char16_t* expected;
  const char16_t* typed;
  bool counts;
  bool decimalQuestion = false;  // the item is written with a decimal number ("3×X=1.8")
};

void expectMarked(std::span<const TypedCase> cases) {
  for (const TypedCase& c : cases) {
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

TEST(ExamMarking, TheTypedFormsOfARightAnswerThatCountAndThoseThatDoNot) {
  const TypedCase cases[] = {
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
  };
  expectMarked(cases);
}

TEST(ExamMarking, AFullStopAfterTheAnswerEndsTheSentence) {
  const TypedCase cases[] = {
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
      // ... and typed in English mode, a "."
      {1, u"7/12", u"7/12.", true},
      {5, u"3/5", u"3/5.", true},
      {4, u"7/12", u"X=7/12 .", true},
      {1, u"7/12", u"14/24.", false},
      {1, u"7/12", u"7/12..", false},
      {1, u"7/12", u".7/12", false},
      {4, u"7", u"X=7/1.", false},
  };
  expectMarked(cases);
}

TEST(ExamMarking, TheDecimalOfTheExactValueCountsWhereTheItemIsWrittenWithADecimal) {
  const TypedCase cases[] = {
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
      {4, u"3/5", u"0.6.", true, true},
      {4, u"3/5", u"0.6..", false, true},
      {4, u"3/5", u"0.7.", false, true},
      {4, u"3/5", u"0.6", false, false},
      {1, u"1/2", u"0.5", false, false},
  };
  expectMarked(cases);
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

// A word answer typed, and the stored answer it is marked against.
struct WordCase {
  const char* typed;
  const char* expected;
  bool counts;
};

void expectWordMatches(std::span<const WordCase> cases) {
  for (const WordCase& c : cases)
    EXPECT_EQ(WordAnswerMatch(QString::fromUtf8(c.typed), QString::fromUtf8(c.expected)), c.counts)
        << c.typed << " / " << c.expected;
}

TEST(WordAnswerMatch, NeedsANumberAndFindsItInTheAnswer) {
  const WordCase cases[] = {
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
  };
  expectWordMatches(cases);
}

TEST(WordAnswerMatch, ReadsTheAnswerAsTheOtherSectionsDo) {
  const WordCase cases[] = {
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
  };
  expectWordMatches(cases);
}

TEST(WordAnswerMatch, TakesTheSignsInEitherWidthOrForm) {
  const WordCase cases[] = {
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
  };
  expectWordMatches(cases);
}

TEST(WordAnswerMatch, TakesABlankBeforeAUnitAndAUnitAfterEachNumber) {
  const WordCase cases[] = {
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
  };
  expectWordMatches(cases);
}

TEST(WordAnswerMatch, NeedsEveryNumberOfTheAnswerInItsOrder) {
  const WordCase cases[] = {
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
      {"18，170", "18米/秒,170米。", true},            {"18米/秒，170米", "18米/秒,170米。", true},
      {"3/20米，1/5", "3/20米，1/5。", true},          {"3/20，1/5", "3/20米，1/5。", true},
      {"400个，能完成", "400个。能完成。", true},      {"到乙店买合算，只要3444元", "到乙店买合算，只要3444元。", true},
      {"不够，还差 20 升", "不够，还差20升。", true},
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
      // the conclusion left out where the answer states one; a closing unit that is not the
      // first number's ("18" is a speed)
      {"400个", "400个。能完成。", false},             {"3444元", "到乙店买合算，只要3444元。", false},
      {"还差20升", "不够，还差20升。", false},         {"18，170米", "18米/秒,170米。", false},
      {"够，还差20升", "不够，还差20升。", false},     {"3/20米，1/5米", "3/20米，1/5。", false},
      {"4，10厘米", "腰长4厘米，底长10厘米或腰长7.5厘米，底长3厘米。", false},
      {"3 /8", "3/8。", false},                        {"6 : 5", "6：5。", true},
      {"：4天，12天", "甲4天，乙12天。", false},
      // "答：" before the answer is no part of it
      {"答：40米。", "40米。", true},                 {"答： 4 0米", "40米。", false},
  };
  expectWordMatches(cases);
}


// Answers to real problems of the bank, marked with their question: where the question asks for a
// conclusion (能/不能, 够/不够, 赚/亏, which shop) the answer must state it, in the answer's words,
// the question's or a short form of them; labels the pupil writes name the question's quantities,
// each with its own number; a speed's unit where the question asks a speed; a closing unit stands
// for every bare number before it.
struct BankCase {
  int problem;
  const char* typed;
  bool counts;
};

const BankCase kBankCases[] = {
    // 46: 400个。能完成。 (…还要生产多少个？…能按时完成吗？)
    {46, "400个。能完成。", true},    {46, "400个，能完成", true},     {46, "400个，能按时完成", true},
    {46, "400个，能", true},          {46, "400个 能", true},          {46, "400个 能完成", true},
    {46, "400个能完成", true},        {46, "400个。能按时完成。", true}, {46, "能完成，400个", true},
    {46, "400个", false},             {46, "400", false},              {46, "400个，不能", false},
    {46, "400个，不能完成", false},   {46, "400个 不能按时完成", false}, {46, "能完成", false},
    {46, "300个，能完成", false},     {46, "400个，按时完成", false},   {46, "400个，能，不能", false},
    // 63: 亏了10元。 (…是赚了还是亏了？赚或亏多少元？)
    {63, "亏了10元。", true},         {63, "亏10元", true},            {63, "亏 10元", true},
    {63, "10元，亏了", true},         {63, "亏了，10元", true},        {63, "10元 亏", true},
    {63, "10元", false},              {63, "10", false},               {63, "赚了10元", false},
    {63, "赚10元", false},            {63, "亏了20元", false},         {63, "亏了", false},
    {63, "不亏10元", false},
    // 119: 不够，还差20升。 (…够行完全程吗？如果不够，还差多少升？)
    {119, "不够，还差20升。", true},  {119, "不够，20升", true},       {119, "不够 还差20升", true},
    {119, "不够还差20升", true},      {119, "还差20升，不够", true},   {119, "20升，不够", true},
    {119, "还差20升", false},         {119, "20升", false},            {119, "够，还差20升", false},
    {119, "不够，还差30升", false},   {119, "不够", false},            {119, "能，还差20升", false},
    // 144: 8550元。能。 (现价是多少元？…能买这台电视机吗？)
    {144, "8550元。能。", true},      {144, "8550元，能", true},       {144, "8550元，能买", true},
    {144, "8550元 能", true},         {144, "8550元能买", true},       {144, "8550元，能买这台电视机", true},
    {144, "8550元", false},           {144, "8550", false},            {144, "8550元，不能", false},
    {144, "8550元，不能买", false},   {144, "能", false},              {144, "能买", false},
    {144, "8500元，能", false},       {144, "8550元，够", false},
    // 356: 到乙店买合算，只要3444元。 (到哪店购买合算？): the shop is the whole answer
    {356, "到乙店买合算，只要3444元。", true}, {356, "乙店", true},     {356, "到乙店买合算", true},
    {356, "到乙店购买合算", true},    {356, "乙店，3444元", true},     {356, "乙店 3444元", true},
    {356, "到乙店买合算，3444元", true}, {356, "到乙店买合算只要3444元", true}, {356, "3444元，乙店", true},
    {356, "3444元", false},           {356, "3444", false},            {356, "甲店", false},
    {356, "丙店，3444元", false},     {356, "到甲店买合算", false},     {356, "乙店，3440元", false},
    {356, "乙", false},               {356, "乙店，丙店", false},
    // 341: 72人，60人。 (第一车间…第二车间…两个车间原来各有多少人?)
    {341, "第一车间72人，第二车间60人", true}, {341, "第二车间60人，第一车间72人", true},
    {341, "第一车间：72人，第二车间：60人", true}, {341, "72人和60人", true}, {341, "72和60人", true},
    {341, "72人，60人", true},
    {341, "第一车间60人，第二车间72人", false}, {341, "第二车间72人，第一车间60人", false},
    {341, "第一车间72人", false},     {341, "60人和72人", false},      {341, "第一车间72人，第一车间60人", false},
    // 51: 42,63人。 (男、女生人数的比是2：3，男、女生各有多少人？)
    {51, "男生42人，女生63人", true}, {51, "女生63人，男生42人", true}, {51, "男42人，女63人", true},
    {51, "42人和63人", true},         {51, "男生42，女生63人", true},
    {51, "男生63人，女生42人", false}, {51, "女生42人，男生63人", false}, {51, "男生42人，男生63人", false},
    {51, "男孩42人，女孩63人", false}, {51, "学生42人，学生63人", false},
    // 1: 男生120人，女生32人。: the key's own labels in either order
    {1, "女生32人，男生120人", true}, {1, "男生120人，女生32人", true},
    {1, "女生120人，男生32人", false}, {1, "男生32人，女生120人", false}, {1, "女生32人，120人", false},
    // 12: 460，532，368 米。 (甲、乙、丙三个工程队…三个队各修了多少米？)
    {12, "甲队460米，乙队532米，丙队368米", true}, {12, "丙队368米，甲队460米，乙队532米", true},
    {12, "甲队532米，乙队460米，丙队368米", false},
    // 324: 36米，12米。 (第二根的长度是第一根的1/3…两根绳子原来各长多少米？)
    {324, "第一根36米，第二根12米", true}, {324, "第二根12米，第一根36米", true},
    {324, "第二根36米，第一根12米", false},
    // 17, 57, 115, 185, 297: the quantities as the question lists them (甲、乙两个施工队; 水泥、沙子、石子;
    // 甲、乙两数; 一班、二班、三班; 甲、乙两个车间)
    {17, "甲队9/8吨，乙队15/8吨", true}, {17, "甲施工队9/8吨，乙施工队15/8吨", true},
    {17, "乙队9/8吨，甲队15/8吨", false},
    {57, "水泥8吨，沙子12吨，石子20吨", true}, {57, "石子20吨，水泥8吨，沙子12吨", true},
    {57, "水泥12吨，沙子8吨，石子20吨", false}, {57, "泥沙8吨，沙子12吨，石子20吨", false},
    {115, "甲数30，乙数60", true},      {115, "乙60，甲30", true},        {115, "甲60，乙30", false},
    {185, "一班120棵，二班90棵，三班60棵", true}, {185, "三班120棵，二班90棵，一班60棵", false},
    {297, "甲车间155个，乙车间145个", true}, {297, "乙车间155个，甲车间145个", false},
    // 343: each number named by the clause that asks for it (这个水箱高多少米？…水深多少米？)
    {343, "高1米，水深0.9米", true},  {343, "水深0.9米，高1米", true},  {343, "高0.9米，水深1米", false},
    {343, "米1米，米0.9米", false},
    // 313: 甲4天，乙12天。
    {313, "乙12天，甲4天", true},     {313, "乙4天，甲12天", false},
    // 271: 6厘米，15平方厘米。 (高是多少厘米？…面积增加多少平方厘米？)
    {271, "高6厘米，面积增加15平方厘米", true}, {271, "6，15", true},   {271, "6厘米，15", true},
    {271, "6厘米，15平方厘米", true}, {271, "面积增加15平方厘米，高6厘米", true},
    {271, "6，15平方厘米", false},    {271, "6 15平方厘米", false},     {271, "高15平方厘米，面积增加6厘米", false},
    {271, "高15，面积增加6", false},
    // 254: 28升，262.5千米。
    {254, "28升，262.5", true},       {254, "28，262.5", true},        {254, "28，262.5千米", false},
    {254, "28、262.5千米", false},
    // 344: 60千米，8小时。 (…每小时行多少千米？行完全程共要几小时？)
    {344, "60千米/时，8小时", true},  {344, "60千米/小时，8小时", true}, {344, "60千米每小时，8小时", true},
    {344, "60千米，8小时", true},
    {344, "60，8小时", false},        {344, "60米/秒，8小时", false},  {344, "60千米/分，8小时", false},
    {344, "60千米，8千米/时", false}, {344, "60小时，8小时", false},
    // 155, 148, 34: a speed asked in 千米 (…每小时行驶多少千米？)
    {155, "60千米/时", true},         {155, "60千米每小时", true},     {155, "60千米/小时", true},
    {155, "60千米", true},            {155, "60米/秒", false},         {155, "60千米/分", false},
    {155, "60米每秒", false},         {155, "50千米/时", false},
    {148, "60千米/时", true},         {34, "75千米/小时", true},
    // 109: a distance asked, though a speed is given (…两地相距多少千米?)
    {109, "324千米", true},           {109, "324千米/时", false},
    // 190: 18米/秒,170米。: the speed in another spelling; not a closing unit
    {190, "18米每秒，170米", true},   {190, "18，170", true},          {190, "18千米/时，170米", false},
    {190, "18，170米", false},        {190, "18米，170米", false},
    // A final "." as the full stop: 2 (40米。), 1 (男生120人，女生32人。), 110 (3/10。)
    {2, "40米.", true},                {2, "40米 .", true},             {2, "41米.", false},
    {2, "40米..", false},
    {1, "男生120,女生32.", true},      {1, "男生120,女生23.", false},   {110, "3/10.", true},
    {110, "3/100.", false},
    // The question's words before a single number: 3 (这本书共有多少页？), 151 (还剩多少米没有修？),
    // 34 (乙车每小时行多少千米？), 63, 144, 119
    {3, "这本书共有390页", true},      {3, "共有390页", true},          {3, "这本书390页", true},
    {3, "这本书共有380页", false},     {3, "这本书共有390米", false},   {3, "第一天看了390页", false},
    {151, "还剩900米", true},          {151, "已经修了900米", false},   {151, "还剩900千米", false},
    {34, "每小时行75千米", true},      {34, "乙车每小时行75千米", true}, {34, "每小时行75米", false},
    {34, "甲车每小时行75千米", false}, {181, "乙队比甲队多修了60米", true}, {181, "甲队多修了60米", false},
    {63, "商店亏了10元", true},        {63, "商店是亏了10元", true},     {63, "商店赚了10元", false},
    {63, "商店亏了20元", false},       {63, "商店不亏10元", false},
    {144, "现价是8550元，能买", true}, {144, "现价8550元 能", true},     {144, "现价是8550元", false},
    {144, "现价是8550元，不能买", false}, {144, "原价是8550元，能买", false},
    {119, "不够，差20升", true},       {119, "不够 差20升", true},       {119, "够，差20升", false},
    {119, "差20升", false},            {119, "不够，有20升", false},
    // A speed's other spellings where the question asks a speed (34, 344), never for a distance (109)
    {34, "75km/h", true},              {34, "75公里/小时", true},        {34, "75公里每小时", true},
    {34, "75千米/h", true},            {34, "75公里", true},             {34, "75 km/h", true},
    {34, "75m/s", false},              {34, "75公里/分", false},         {34, "57km/h", false},             {344, "60km/h，8小时", true},     {344, "60公里，8小时", true},
    {344, "60千米，8km/h", false},     {344, "60小时，8公里", false},
    {109, "324公里", false},           {109, "324km/h", false},
    // 254 (28升，262.5千米。): a blank between two labelled quantities parts them as "，" does
    {254, "可以行驶262.5千米 耗油28升", true}, {254, "耗油28升 可以行驶262.5千米", true},
    {254, "可以行驶28升 耗油262.5千米", false}, {254, "可以行驶262.5升 耗油28千米", false},
    {254, "可以行驶262.5千米 耗油26升", false},
    // 336 (应付车费多少元？这些车费中起步价占几分之几？), 330 (这个班有多少人？良好的有多少人？): a
    // label the question uses in both clauses, or outside the asking one, placed by the others,
    // the units and the order
    {336, "车费20元，起步价占1/2", true}, {336, "起步价占1/2，车费20元", true},
    {336, "车费20元，起步价1/2", true}, {336, "车费1/2，起步价占20元", false},
    {336, "车费20元，起步价占1/3", false}, {336, "车费20千米，起步价占1/2", false},
    {336, "起步价占20元，车费1/2", false},
    {330, "全班40人，良好20人", true}, {330, "良好20人，全班40人", true},
    {330, "全班20人，良好40人", false}, {330, "及格40人，良好20人", false},
    {330, "全班40人，及格20人", false}, {330, "良好40人，全班20人", false},
    // "答：" before the answer, with either colon or a blank: 3 (390页。), 1, 46, 24 (6：5。)
    {3, "答：390页。", true},          {3, "答:390页", true},            {3, "答 390页", true},
    {3, "答：这本书共有390页。", true}, {3, "答：380页。", false},        {3, "答：182页", false},
    {3, "答：", false},
    {1, "答：男生120人，女生32人。", true}, {1, "答：男生32人，女生120人。", false},
    {46, "答：400个，能完成。", true}, {46, "答：400个，不能完成。", false},
    {24, "答：6：5", true},            {24, "答:5:6", false},
    // The question's words before what it asks, holding "、" or a number, in place of 多少: 16
    // (A、B两地相距多少千米？), 207, 25 (行完180千米需要多少小时？), 66 (第二天看了多少页？), 85, 281;
    // beside them the question's own numbers taken as the answer
    {16, "A、B两地相距210千米", true}, {16, "答：A、B两地相距210千米。", true},
    {16, "A、B两地相距84千米", false}, {16, "A、B两地相距201千米", false},
    {207, "甲、乙两地相距450千米", true}, {207, "甲、乙两地相距330千米", false},
    {207, "两天共行了330千米", false},
    {25, "行完180千米需要3小时", true}, {25, "行完 180 千米需要 3 小时", true},
    {25, "行完180千米", false},       {25, "行完180千米需要45小时", false}, {25, "行完3千米需要180小时", false},
    {25, "行完180千米需要3千米", false},
    {66, "第2天看了40页", true},       {66, "第二天看了40页", true},     {66, "第2天看了160页", false},
    {66, "第2天看了1/3", false},
    {85, "这种茶叶每千克80元，买这种茶叶2/5千克要付32元", true},
    {85, "这种茶叶每千克80元，买这种茶叶2/5千克要付60元", false},
    {85, "买这种茶叶2/5千克要付80元，这种茶叶每千克32元", false},
    {281, "这个圆面积的2/3是18.84平方厘米", true}, {281, "这个圆面积的18.84是2/3平方厘米", false},
    // ... and without their "、"
    {207, "甲乙两地相距450千米", true}, {207, "答：甲乙两地相距450千米。", true}, {207, "甲乙两地相距330千米", false},
    // Words that ask for two quantities at once (男、女生各有多少人？) written once before both, in the
    // question's order: 51 (42,63人。), 354 (男生60人，女生40人。)
    {51, "男、女生各有42人、63人", true}, {51, "答：男、女生各有42、63人。", true}, {51, "男、女生各有63人、42人", false},
    {51, "男、女生各有42人、36人", false}, {51, "男、女生各有42人", false}, {51, "42人，男、女生各有63人", false},
    {51, "女生各有42人、63人", false},
    {354, "参加植树的男、女生各有60人，40人", true}, {354, "参加植树的男、女生各有40人、60人", false},
    {354, "参加植树的男、女生各有260人、40人", false},
    {12, "三个队各修了460米、532米、368米", true}, {12, "三个队各修了532米、460米、368米", false},
    {12, "队各修了460米、532米、368米", false},
    // ... with the words after the unit (297: 155，145个。 for 甲、乙两个车间各做了多少个零件？), without
    // their "、", after the other clauses' sentences (348: 这批图书共有多少本？三个班各分得多少本？), and
    // one sentence for each quantity in the question's words (297, 354, 157: 课桌和椅子的单价各是多少元？)
    {297, "答：甲、乙两个车间各做了155个、145个零件。", true}, {297, "甲、乙两个车间各做了155个，145个零件", true},
    {297, "甲、乙两个车间各做了145个、155个零件", false}, {297, "甲、乙两个车间各做了155个零件", false},
    {297, "甲、乙两个车间各做了300个、145个零件", false}, {297, "155个，甲、乙两个车间各做了145个零件", false},
    {297, "甲乙两个车间各做了155个、145个零件", true}, {297, "乙两个车间各做了155个、145个零件", false},
    {51, "男女生各有42人、63人", true},   {51, "男女生各有63人、42人", false},
    {348, "答：这批图书共有240本，三个班各分得60本、80本、100本。", true},
    {348, "这批图书共有240本，三个班各分得80本、60本、100本", false},
    {348, "这批图书共有60本，三个班各分得240本、80本、100本", false},
    {348, "这批图书共有240本，三个班各分得60本、80本", false},
    {348, "这批图书共有240本，两个班各分得60本、80本、100本", false},
    {297, "答：甲车间做了155个零件，乙车间做了145个零件。", true}, {297, "乙车间做了145个零件，甲车间做了155个零件", true},
    {297, "甲车间做了145个零件，乙车间做了155个零件", false}, {297, "甲车间做了155个零件", false},
    {297, "甲车间生产了155个零件，乙车间生产了145个零件", false},
    {354, "参加植树的男生有60人，女生有40人", true}, {354, "参加植树的男生有40人，女生有60人", false},
    {32, "男生有18人，女生有30人", true},  {32, "男生有18人，是女生有30人", false},
    {157, "课桌的单价是150元，椅子的单价是90元", true}, {157, "课桌的单价是90元，椅子的单价是150元", false},
    {157, "课桌150元，课椅子90元", false},
    // The question's words before a 百分之几: 19 (…现价是原价的百分之几？), 200 (半径增加1/4…), 55
    {19, "答：现价是原价的99%。", true}, {19, "现价是原价的99%", true},   {19, "现价是原价的90%", false},
    {19, "原价是现价的99%", false},
    {200, "答：面积增加了56.25%。", true}, {200, "面积增加了1/4", false}, {200, "面积增加了4%", false},
    {55, "今年的产值比去年增长了6.1%", true}, {55, "今年的产值比去年增长了61%", false},
    {55, "去年的产值比今年增长了6.1%", false},
    // The question's asking sentence with words after the value, one for each quantity in its order;
    // beside it the question's numbers, another value, the values swapped, words not the question's
    {39, "答：还要5小时完成。", true},  {39, "还要5小时完成", true},     {39, "还要3小时完成", false},
    {39, "还要6小时完成", false},     {39, "还要5天完成", false},       {39, "还要5小时完成任务", false},
    {39, "还要5小时完", false},
    {201, "答：3小时后两车相遇。", true}, {201, "65小时后两车相遇", false}, {201, "3小时后两车相距", false},
    {132, "答：每人要加工180个零件。", true}, {132, "每人要加工15个零件", false},
    {236, "答：还剩3吨沙。", true},   {236, "还剩1.5吨沙", false},
    {310, "答：需要蒸发掉120克水。", true}, {310, "需要蒸发掉600克水", false},
    {272, "答：甲、乙、丙三人合作8天完成。", true}, {272, "甲乙丙三人合作8天完成", true},
    {272, "甲、乙、丙三人合作10天完成", false},
    {246, "答：他还要读20页才能读完这本书的一半。", true}, {246, "他还要读280页才能读完这本书的一半", false},
    {246, "他还要读20页才能读完这本书", false},
    {270, "答：需要加水600毫升，能配成750毫升的饮料。", true}, {270, "需要加水600毫升 能配成750毫升的饮料", true},
    {270, "需要加水750毫升，能配成600毫升的饮料", false}, {270, "需要加水600毫升的饮料，能配成750毫升", false},
    {270, "需要加水150毫升，能配成750毫升的饮料", false},
    {347, "答：池内有水2000立方米，4小时可以抽去一半。", true}, {347, "池内有水2000立方米，8小时可以抽去一半", false},
    {347, "池内有水4立方米，2000小时可以抽去一半", false},
    // ... holding a number of the question's own (再修多少米刚好修了这条水渠的3/5？)
    {2, "再修40米刚好修了这条水渠的3/5", true}, {2, "再修40米刚好修了这条水渠的2/5", false},
    {2, "再修3/5米刚好修了这条水渠的3/5", false}, {2, "再修80米刚好修了这条水渠的3/5", false},
    {11, "点燃10小时后这支蜡烛还剩12厘米", true}, {11, "点燃12小时后这支蜡烛还剩10厘米", false},
    // The colons that look like "："
    {3, "答︰390页。", true},          {3, "答∶390页", true},           {3, "答︰380页", false},
    {24, "答∶6∶5", true},            {24, "答∶5∶6", false},
    // A blank after a speed's unit between two answers (344 asks a speed, 349 a distance)
    {344, "60千米/时 8小时", true},    {344, "60km/h 8小时", true},       {344, "60公里/小时　8小时", true},
    {344, "8千米/时 60小时", false},   {344, "60千米/时 8千米/时", false}, {349, "60千米/时 4.5小时", false},
    // The quantities in the reverse order, one named by the question's words, the other told by
    // its unit: 344 (每小时行多少千米？…几小时？), 254, 349
    {344, "8小时 每小时行60千米", true}, {344, "8小时，这辆汽车每小时行60千米", true},
    {344, "60小时 每小时行8千米", false}, {344, "8 每小时行60千米", false},
    {344, "8千米 每小时行60千米", false},
    {254, "262.5千米 耗油28升", true},  {254, "28千米 耗油262.5升", false},
    {349, "4.5小时 甲、乙两地相距60千米", true}, {349, "60小时 甲、乙两地相距4.5千米", false},
    {349, "4.5千米 甲、乙两地相距60千米", false},
    // A unit written on the first of two numbers is its own, whatever parts it from the next: 271
    // (6厘米，15平方厘米。), 347 (2000立方米，4小时。), 349 (60千米，4.5小时。)
    {271, "6厘米 15平方厘米", true},   {271, "6厘米15平方厘米", true},    {271, "6 面积增加15平方厘米", true},
    {271, "6平方厘米 15平方厘米", false}, {271, "6平方厘米15平方厘米", false}, {271, "高6平方厘米 15平方厘米", false},
    {271, "答：6平方厘米 15平方厘米。", false}, {271, "6平方厘米，15平方厘米", false},
    {347, "2000立方米 4小时", true},   {347, "2000小时 4小时", false},    {347, "2000小时4小时", false},
    {349, "60千米 4.5小时", true},     {349, "60千米4.5小时", true},      {349, "60小时 4.5小时", false},
    {349, "60时 4.5小时", false},      {349, "60千米/时 4.5小时", false},
};

TEST(WordAnswerMatch, ABankAnswerCountsAsItsQuestionAsksIt) {
  for (const BankCase& c : kBankCases) {
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(WordAnswerMatch(typed, bankAnswerText(c.problem), bankProblemText(c.problem)), c.counts)
        << c.problem << ": " << c.typed << " for " << bankAnswerText(c.problem).toStdString();
  }
}

// The same answers through the exam: the hand-in marks each against its own problem and question.
TEST(ExamMarking, SectionSixMarksEachAnswerAgainstItsOwnQuestion) {
  std::vector<const BankCase*> right, wrong;
  for (const BankCase& c : kBankCases) (c.counts ? right : wrong).push_back(&c);
  // Ten boxes at a time, right and wrong answers in turn.
  for (std::size_t from = 0; from < std::max(right.size(), wrong.size()); from += 5) {
    ExamRig r;
    r.registerAs(QStringLiteral("丁"));
    r.press(1);
    for (int k = 2; k <= 6; ++k) r.press(k);
    ASSERT_EQ(r.w.section(), 6);
    int expected = 0;
    for (std::size_t j = 0; j < 10; ++j) {
      const auto& pool = j % 2 == 0 ? right : wrong;
      const BankCase& c = *pool[(from + j / 2) % pool.size()];
      r.w.key.wordProblems[j] = bankAnswerText(c.problem);
      r.w.key.wordQuestions[j] = bankProblemText(c.problem);
      r.w.screen.answer[j] = QString::fromUtf8(c.typed);
      expected += c.counts;
    }
    r.press(7);
    EXPECT_EQ(r.results.stores.back().section, 6);
    EXPECT_EQ(r.results.stores.back().count, expected) << from;
  }
}

}  // namespace
}  // namespace kv
