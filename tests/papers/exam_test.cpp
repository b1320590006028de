// The exam window's logic without a display: registration, the six sections, the marking, the
// countdown on a hand-moved clock, and what reaches the results table.
#include "exact_oracle.h"
#include "exam_support.h"
#include "fractions/bank.h"
#include "papers/testpaper.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace kv {
namespace {

using test::ExamRig;
using Store = test::RecordingResults::Store;

TEST(ExamRegistration, AnEmptyOrBlankNameIsRefusedAndAddsNoRow) {
  ExamRig r;
  for (const QString& name : {QString(), QStringLiteral("   "), QStringLiteral(" \t")}) {
    r.registerAs(name);
    EXPECT_EQ(r.w.session(), ExamSession::NameEntry);
    EXPECT_FALSE(r.w.screen.enabled[1]);
    EXPECT_TRUE(r.w.screen.registerVisible);
  }
  EXPECT_TRUE(r.results.appended.isEmpty());
  EXPECT_EQ(r.dlg.messages, QStringList(3, kExamNameMissing));

  r.registerAs(QStringLiteral("李明"));
  EXPECT_EQ(r.results.appended, QStringList{QStringLiteral("李明")});
  EXPECT_EQ(r.w.session(), ExamSession::Registered);
  EXPECT_EQ(r.w.row(), std::optional<qint64>(42));
  EXPECT_TRUE(r.w.screen.enabled[1]);
  EXPECT_FALSE(r.w.screen.registerVisible);
  // Only 一题 is open; the later buttons do nothing yet.
  r.press(2);
  r.press(7);
  EXPECT_EQ(r.w.session(), ExamSession::Registered);
  EXPECT_TRUE(r.results.stores.empty());
}

TEST(ExamOpening, BuildsEveryItemOnceAndEachExpectedAnswerIsTheItemsExactValue) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    ExamRig r(seed);
    r.registerAs(QStringLiteral("王"));
    r.press(1);
    ASSERT_EQ(r.w.session(), ExamSession::SectionShown) << r.dlg.messages.join(' ').toStdString();
    ASSERT_EQ(r.w.section(), 1);
    const ItemSlots& s = r.w.itemState.items;
    for (int b = 0; b < 5; ++b) {
      std::set<int> block;
      for (int j = 1; j <= 20; ++j) block.insert(s.order[static_cast<std::size_t>(20 * b + j)]);
      EXPECT_EQ(block.size(), 20u);
      EXPECT_EQ(*block.begin(), 20 * b + 1);
      EXPECT_EQ(*block.rbegin(), 20 * b + 20);
    }
    for (int k = 1; k <= 100; ++k) {
      const QString shown = k > 60 ? s.shown[k] : s.expr[k];
      ASSERT_FALSE(shown.isEmpty()) << k;
      const auto exact = k > 80 ? test::exactValue(s.expr[k]) : k > 60 ? test::exactSolution(shown) : test::exactValue(shown);
      ASSERT_TRUE(exact) << k << " " << shown.toStdString();
      ASSERT_FALSE(r.expected(k).isEmpty()) << k;
      const auto typedForm = test::readExact(r.expected(k));
      ASSERT_TRUE(typedForm) << k << " " << r.expected(k).toStdString();
      EXPECT_EQ(*typedForm, *exact) << k << " " << shown.toStdString();
      // No item shows a negative number; one written with a decimal takes an exact decimal too,
      // unless it asks for a fraction.
      EXPECT_FALSE(shown.contains(u'-')) << k << " " << shown.toStdString();
      static const QRegularExpression decimal(QStringLiteral("\\d\\.\\d"));
      const bool asksFraction = shown.contains(QStringLiteral("几分之几"));
      EXPECT_EQ(r.w.key.decimalCounts[static_cast<std::size_t>(k)], shown.contains(decimal) && !asksFraction)
          << shown.toStdString();
    }
    // Items by number, not in the drawn order.
    EXPECT_EQ(r.w.screen.heading, QStringLiteral("一、口算下面各题（20%）："));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r.w.screen.question[static_cast<std::size_t>(i)], s.expr[i + 1]);
    EXPECT_TRUE(r.w.countdownRunning());
    EXPECT_TRUE(r.w.screen.countdownVisible);
    EXPECT_FALSE(r.w.screen.enabled[1]);
    EXPECT_TRUE(r.w.screen.enabled[2]);
  }
}

// Types into the answer boxes of the section shown: box i gets answers[i].
void typeAnswers(ExamRig& r, const std::vector<QString>& answers) {
  for (std::size_t i = 0; i < answers.size(); ++i) r.w.screen.answer[i] = answers[i];
}

// Section 六 shows ten distinct problems of the bank, numbered, and expects the bank's answers.
void expectTenBankProblems(ExamRig& r) {
  std::set<int> drawn;
  for (int i = 0; i < 10; ++i) {
    const int n = r.w.drawnProblems[static_cast<std::size_t>(i)];
    ASSERT_TRUE(n >= 1 && n <= kBankSize);
    drawn.insert(n);
    EXPECT_EQ(r.w.screen.question[static_cast<std::size_t>(i)], QString::number(i + 1) + bankProblemText(n));
    EXPECT_EQ(r.wordExpected(i), bankAnswerText(n));
  }
  EXPECT_EQ(drawn.size(), 10u);
  EXPECT_EQ(r.w.drawnProblems[10], 0);
}

// After the hand-in: the session is over, its totals reset, and the window shows the results
// table with 下一个 in place of the exam.
void expectHandedIn(ExamRig& r) {
  EXPECT_EQ(r.w.session(), ExamSession::HandedIn);
  EXPECT_EQ(r.w.examTotal, 0);
  EXPECT_EQ(r.w.sectionCount, 0);
  EXPECT_FALSE(r.w.countdownRunning());
  EXPECT_EQ(r.w.screen.heading, kExamResultsTitle);
  EXPECT_TRUE(r.w.screen.resultsVisible);
  EXPECT_TRUE(r.w.screen.nextVisible);
  EXPECT_FALSE(r.w.screen.buttonsVisible);
  EXPECT_FALSE(r.w.screen.entryVisible);
  EXPECT_FALSE(r.w.screen.countdownVisible);
  EXPECT_FALSE(r.w.screen.wide);
  for (bool v : r.w.screen.boxVisible) EXPECT_FALSE(v);
  EXPECT_EQ(r.w.handIns(), 1);
}

TEST(ExamRun, EverySectionIsMarkedWhenTheNextOpensAndTheHandInStoresSixAndTheTotal) {
  ExamRig r;
  r.registerAs(QStringLiteral("张三"));
  r.press(1);
  ASSERT_EQ(r.w.section(), 1);
  // Section 一: seven right, one with a blank before it and one with a blank after it (both
  // count), one wrong form of a whole number.
  std::vector<QString> a(20);
  for (int i = 0; i < 7; ++i) a[static_cast<std::size_t>(i)] = r.expected(i + 1);
  a[7] = QStringLiteral(" ") + r.expected(8);
  a[8] = r.expected(9) + QStringLiteral(" ");
  a[9] = r.expected(10) + QStringLiteral("/1");
  typeAnswers(r, a);
  r.press(3);  // not open: nothing happens
  EXPECT_EQ(r.w.section(), 1);
  r.press(2);
  EXPECT_EQ(r.w.section(), 2);
  EXPECT_EQ(r.w.screen.heading, QStringLiteral("二、简算下面各题（20%）："));
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(r.w.screen.answer[static_cast<std::size_t>(i)].isEmpty());
    EXPECT_EQ(r.w.screen.question[static_cast<std::size_t>(i)], r.w.itemState.items.expr[21 + i]);
  }
  ASSERT_EQ(r.results.stores.size(), 1u);
  EXPECT_EQ(r.results.stores[0], (Store{42, 1, 9, std::nullopt}));

  // Section 二: nothing right stores 0.
  r.press(3);
  EXPECT_EQ(r.results.stores.back(), (Store{42, 2, 0, std::nullopt}));
  EXPECT_EQ(r.w.screen.heading, QStringLiteral("三、脱式计算下面各题（20%）："));

  // Section 三: all twenty.
  for (int i = 0; i < 20; ++i) a[static_cast<std::size_t>(i)] = r.expected(41 + i);
  typeAnswers(r, a);
  r.press(4);
  EXPECT_EQ(r.results.stores.back(), (Store{42, 3, 20, std::nullopt}));
  EXPECT_EQ(r.w.screen.heading, QStringLiteral("四、解下面各方程（20%）："));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r.w.screen.question[static_cast<std::size_t>(i)], r.w.itemState.items.shown[61 + i]);

  // Section 四: the last box, and two more with "X=" or "x=" before the value.
  a.assign(20, QString());
  a[19] = r.expected(80);
  a[0] = QStringLiteral("X=") + r.expected(61);
  a[1] = QStringLiteral("x=") + r.expected(62);
  typeAnswers(r, a);
  r.press(5);
  EXPECT_EQ(r.results.stores.back(), (Store{42, 4, 3, std::nullopt}));
  EXPECT_EQ(r.w.screen.heading, QStringLiteral("五、列式计算下面各题（10%）："));
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(r.w.screen.question[static_cast<std::size_t>(i)], r.w.itemState.items.shown[81 + i]);
    EXPECT_EQ(r.w.screen.boxVisible[static_cast<std::size_t>(i)], i < 10) << i;
  }
  EXPECT_FALSE(r.w.screen.rightCaptionsVisible);

  // Section 五: the ten visible boxes right.
  a.assign(20, QString());
  for (int i = 0; i < 10; ++i) a[static_cast<std::size_t>(i)] = r.expected(81 + i);
  typeAnswers(r, a);
  r.press(6);
  EXPECT_EQ(r.results.stores.back(), (Store{42, 5, 10, std::nullopt}));

  // Section 六: ten distinct bank problems, their answers expected.
  EXPECT_EQ(r.w.screen.heading, QStringLiteral("六、列式求解下面各题（10%）："));
  EXPECT_TRUE(r.w.screen.wide);
  EXPECT_TRUE(r.w.screen.enabled[7]);
  EXPECT_FALSE(r.w.screen.enabled[6]);
  ASSERT_NO_FATAL_FAILURE(expectTenBankProblems(r));
  EXPECT_EQ(r.w.examTotal, 9 + 0 + 20 + 3 + 10);

  a.assign(20, QString());
  a[0] = r.wordExpected(0);  // the answer as the bank writes it
  a[1] = QStringLiteral("。");  // no number: nothing
  a[2] = QString();
  a[3] = QStringLiteral("30+10");
  typeAnswers(r, a);
  r.press(7);
  EXPECT_EQ(r.results.stores.back(), (Store{42, 6, 1, 9 + 0 + 20 + 3 + 10 + 1}));
  EXPECT_EQ(r.results.stores.size(), 6u);
  expectHandedIn(r);

  // No second hand-in of the same exam.
  r.press(7);
  r.at(10'000'000);
  EXPECT_EQ(r.results.stores.size(), 6u);
  EXPECT_TRUE(r.dlg.messages.isEmpty());

  // 下一个: the next pupil; an empty name box, all boxes back in their places.
  r.w.next();
  EXPECT_EQ(r.w.session(), ExamSession::NameEntry);
  EXPECT_TRUE(r.w.screen.name.isEmpty());
  EXPECT_EQ(r.w.screen.duration, kExamDefaultDuration);
  for (bool v : r.w.screen.boxVisible) EXPECT_TRUE(v);
  for (const QString& q : r.w.screen.question) EXPECT_TRUE(q.isEmpty());
  EXPECT_TRUE(r.w.screen.leftCaptionsVisible && r.w.screen.rightCaptionsVisible);
  EXPECT_FALSE(r.w.screen.resultsVisible);
  r.registerAs(QStringLiteral("张三"));
  EXPECT_EQ(r.results.appended, (QStringList{QStringLiteral("张三"), QStringLiteral("张三")}));
  EXPECT_EQ(r.w.row(), std::optional<qint64>(43));
}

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

TEST(ExamDuration, ReadsATimeOfDayAboveZero) {
  struct Case {
    const char* text;
    std::optional<int> seconds;
  };
  const Case cases[] = {{"01:40:00", 6000}, {"1:40", 6000},     {" 00:00:05 ", 5},  {"23:59:59", 86399},
                        {"9:06:08", 32768}, {"00:00:00", {}},  {"24:00:00", {}},   {"10:60:00", {}},
                        {"-1:00:00", {}},   {"", {}},          {"abc", {}},        {"01:40:00:00", {}},
                        {"１:40:00", {}}};
  for (const Case& c : cases) EXPECT_EQ(parseExamDuration(QString::fromUtf8(c.text)), c.seconds) << c.text;
  EXPECT_EQ(examClockText(6000), QStringLiteral("01:40:00"));
  EXPECT_EQ(examClockText(86399), QStringLiteral("23:59:59"));
  EXPECT_EQ(examClockText(-3), QStringLiteral("00:00:00"));
}

TEST(ExamDuration, AnUnreadableDurationIsRefusedBeforeAnythingIsDrawn) {
  for (const QString& d : {QStringLiteral("00:00:00"), QStringLiteral("一小时"), QString()}) {
    ExamRig r;
    r.registerAs(QStringLiteral("乙"));
    r.w.screen.duration = d;
    r.press(1);
    EXPECT_EQ(r.dlg.messages, QStringList{kExamDurationInvalid});
    EXPECT_EQ(r.w.session(), ExamSession::Registered);
    EXPECT_TRUE(r.w.screen.enabled[1]);
    EXPECT_FALSE(r.w.countdownRunning());
    EXPECT_EQ(r.w.itemState.items.order[1], 0);
    EXPECT_TRUE(r.w.itemState.items.expr[1].isEmpty());
  }
}

TEST(ExamCountdown, ShowsTheTimeLeftAndHandsInWhenNoneIsLeftEvenAfterASkippedSecond) {
  ExamRig r;
  r.registerAs(QStringLiteral("丙"));
  r.w.screen.duration = QStringLiteral("00:00:05");
  r.clock.now = 1'000'000;
  r.press(1);
  r.at(1'001'000);
  EXPECT_EQ(r.w.screen.countdown, QStringLiteral("剩余时间：00:00:04"));
  r.at(1'002'013);  // a late tick
  EXPECT_EQ(r.w.screen.countdown, QStringLiteral("剩余时间：00:00:03"));
  r.at(1'004'990);
  EXPECT_EQ(r.w.session(), ExamSession::SectionShown);
  EXPECT_EQ(r.w.screen.countdown, QStringLiteral("剩余时间：00:00:01"));
  // The tick with 0 left never came (a long step in between): the next one hands in.
  r.at(1'006'400);
  EXPECT_EQ(r.w.session(), ExamSession::HandedIn);
  EXPECT_FALSE(r.w.countdownRunning());
  EXPECT_FALSE(r.w.screen.countdownVisible);
  ASSERT_EQ(r.results.stores.size(), 1u);
  EXPECT_EQ(r.results.stores[0], (Store{42, 1, 0, 0}));
}

TEST(ExamCountdown, ALongDurationCountsPastSixteenBitsAndPastMidnight) {
  ExamRig r;
  r.registerAs(QStringLiteral("丁"));
  r.w.screen.duration = QStringLiteral("23:59:59");
  r.clock.now = 0;
  r.press(1);
  r.at(1000);
  EXPECT_EQ(r.w.screen.countdown, QStringLiteral("剩余时间：23:59:58"));
  r.at(86'398'500);
  EXPECT_EQ(r.w.screen.countdown, QStringLiteral("剩余时间：00:00:01"));
  EXPECT_EQ(r.w.session(), ExamSession::SectionShown);
  r.at(86'399'000);
  EXPECT_EQ(r.w.session(), ExamSession::HandedIn);
}

TEST(ExamCountdown, AHandInBeforeSectionSixMarksTheShownSectionByItsOwnRule) {
  for (int shown : {1, 3, 5}) {
    ExamRig r;
    r.registerAs(QStringLiteral("戊"));
    r.w.screen.duration = QStringLiteral("00:10:00");
    r.press(1);
    for (int k = 2; k <= shown; ++k) r.press(k);
    ASSERT_EQ(r.w.section(), shown);
    const int first = 20 * (shown - 1) + 1;
    r.w.screen.answer[0] = r.expected(first);
    r.w.screen.answer[1] = r.expected(first + 1);
    r.w.screen.answer[2] = QStringLiteral("。");
    r.at(600'000);
    ASSERT_EQ(r.w.session(), ExamSession::HandedIn) << shown;
    EXPECT_EQ(r.results.stores.back(), (Store{42, shown, 2, 2})) << shown;
    EXPECT_EQ(static_cast<int>(r.results.stores.size()), shown);
    EXPECT_FALSE(r.w.screen.wide);
    r.w.next();
    EXPECT_FALSE(r.w.screen.wide);
    for (bool v : r.w.screen.boxVisible) EXPECT_TRUE(v);
    EXPECT_TRUE(r.w.screen.rightCaptionsVisible);
  }
}

TEST(ExamAbandoned, ClosingStopsTheCountdownWritesNothingMoreAndTheNextExamStartsFromNothing) {
  ExamRig r;
  r.registerAs(QStringLiteral("己"));
  r.press(1);
  for (int i = 0; i < 20; ++i) r.w.screen.answer[static_cast<std::size_t>(i)] = r.expected(i + 1);
  r.press(2);
  EXPECT_EQ(r.w.examTotal, 20);
  const std::size_t stored = r.results.stores.size();
  r.w.close();
  EXPECT_FALSE(r.w.countdownRunning());
  r.at(100'000'000);
  r.press(3);
  EXPECT_EQ(r.results.stores.size(), stored);

  // Opened again: a new pupil, whose total owes nothing to the abandoned exam.
  r.w.reset();
  r.registerAs(QStringLiteral("庚"));
  r.w.screen.duration = QStringLiteral("00:00:01");
  r.clock.now = 200'000'000;
  r.press(1);
  r.w.screen.answer[0] = r.expected(1);
  r.at(200'001'000);
  EXPECT_EQ(r.results.stores.back(), (Store{43, 1, 1, 1}));
}

// Closing the window asks only while a pupil's exam is under way; 取消 keeps it running.
TEST(ExamClosing, AsksMidExamOnlyAndCancelKeepsTheExam) {
  ExamRig r;
  EXPECT_TRUE(r.w.mayClose(r.dlg));  // name entry
  r.registerAs(QStringLiteral("辛"));
  EXPECT_TRUE(r.w.mayClose(r.dlg));  // registered, nothing begun
  EXPECT_TRUE(r.dlg.prompts.isEmpty());

  r.press(1);
  r.dlg.okAnswers = {false};
  EXPECT_FALSE(r.w.mayClose(r.dlg));
  EXPECT_EQ(r.dlg.prompts, QStringList{kExamCloseQuestion});
  EXPECT_TRUE(r.w.countdownRunning());
  EXPECT_EQ(r.w.section(), 1);
  r.dlg.okAnswers = {true};
  EXPECT_TRUE(r.w.mayClose(r.dlg));

  for (int k = 2; k <= 7; ++k) r.press(k);
  ASSERT_EQ(r.w.session(), ExamSession::HandedIn);
  r.dlg.prompts.clear();
  EXPECT_TRUE(r.w.mayClose(r.dlg));
  EXPECT_TRUE(r.dlg.prompts.isEmpty());
}

// Opened again after an exam was left mid-way, the window is as for a new exam: no countdown of
// the old one stands on it, no step button but the registration is usable, every box is empty.
TEST(ExamAbandoned, TheResetShowsNothingOfTheLeftExam) {
  ExamRig r;
  r.registerAs(QStringLiteral("壬"));
  r.press(1);
  r.press(2);
  r.at(5'000);
  ASSERT_TRUE(r.w.screen.countdownVisible);
  ASSERT_FALSE(r.w.screen.countdown.isEmpty());
  r.w.close();
  r.w.reset();

  六年级数学分数试卷 fresh;
  EXPECT_EQ(r.w.screen.countdown, fresh.screen.countdown);
  EXPECT_EQ(r.w.screen.countdownVisible, fresh.screen.countdownVisible);
  EXPECT_FALSE(r.w.screen.countdownVisible);
  EXPECT_EQ(r.w.screen.enabled, fresh.screen.enabled);
  EXPECT_EQ(r.w.screen.question, fresh.screen.question);
  EXPECT_EQ(r.w.screen.heading, fresh.screen.heading);
  EXPECT_TRUE(r.w.screen.registerVisible);
  EXPECT_EQ(r.w.session(), ExamSession::NameEntry);
  EXPECT_TRUE(r.w.screen.name.isEmpty());
  EXPECT_TRUE(r.w.screen.nameEditable);
}

// The name box after 下一个 and in a window opened anew is empty, so a name is never registered
// again by mistake; from 确定 to 下一个 it is locked and the marks go under the registered name,
// whatever the box is made to hold.  The exam length the teacher set stays for the next pupils and
// only a window opened anew starts from the default.
TEST(ExamNextPupil, AnEmptyNameBoxLockedFromRegistrationAndTheLengthKept) {
  ExamRig r;
  EXPECT_TRUE(r.w.screen.name.isEmpty());
  EXPECT_TRUE(r.w.screen.nameEditable);
  r.w.screen.duration = QStringLiteral("00:30:00");
  r.registerAs(QStringLiteral("甲"));
  EXPECT_FALSE(r.w.screen.nameEditable);
  r.w.screen.name = QStringLiteral("乙");
  r.press(1);
  r.w.screen.answer[0] = r.expected(1);
  r.press(2);
  for (int k = 3; k <= 7; ++k) r.press(k);
  ASSERT_EQ(r.w.session(), ExamSession::HandedIn);
  EXPECT_EQ(r.results.appended, QStringList{QStringLiteral("甲")});
  ASSERT_EQ(r.results.rows.size(), 1u);
  EXPECT_EQ(r.results.rows[42].name, QStringLiteral("甲"));
  EXPECT_EQ(r.results.rows[42].total, std::optional<int>(1));

  r.w.next();
  EXPECT_TRUE(r.w.screen.name.isEmpty());
  EXPECT_TRUE(r.w.screen.nameEditable);
  EXPECT_EQ(r.w.screen.duration, QStringLiteral("00:30:00"));
  r.w.register_(r.ports);  // 确定 at once: refused, not the last pupil again
  EXPECT_EQ(r.dlg.messages, QStringList{kExamNameMissing});
  EXPECT_EQ(r.results.appended.size(), 1);
  r.registerAs(QStringLiteral("丙"));
  r.clock.now = 1'000'000;
  r.press(1);
  r.at(1'000'000 + 30 * 60 * 1000 - 1000);
  EXPECT_EQ(r.w.session(), ExamSession::SectionShown);
  r.at(1'000'000 + 30 * 60 * 1000);
  EXPECT_EQ(r.w.session(), ExamSession::HandedIn);

  r.w.reset();
  EXPECT_EQ(r.w.screen.duration, kExamDefaultDuration);
  EXPECT_TRUE(r.w.screen.name.isEmpty());
}

TEST(ExamStoreFailure, IsShownOnceDuringTheExamAndOnceMoreAtTheHandIn) {
  ExamRig r;
  r.results.failAppend = true;
  r.registerAs(QStringLiteral("辛"));
  ASSERT_EQ(r.dlg.messages.size(), 1);
  EXPECT_TRUE(r.dlg.messages[0].startsWith(QStringLiteral("数据库文件正被其他程序使用")));
  EXPECT_TRUE(r.dlg.messages[0].endsWith(kExamStoreFailedDuring));
  EXPECT_EQ(r.w.session(), ExamSession::Registered);
  EXPECT_FALSE(r.w.row());
  r.press(1);
  for (int k = 2; k <= 7; ++k) r.press(k);
  EXPECT_EQ(r.w.session(), ExamSession::HandedIn);
  EXPECT_TRUE(r.results.stores.empty());  // no row of its own: nothing goes into another's
  ASSERT_EQ(r.dlg.messages.size(), 2);
  EXPECT_TRUE(r.dlg.messages[1].endsWith(kExamStoreFailedAtHandIn));

  ExamRig s;
  s.registerAs(QStringLiteral("壬"));
  s.results.failStores = true;
  s.press(1);
  for (int k = 2; k <= 7; ++k) s.press(k);
  EXPECT_EQ(s.w.session(), ExamSession::HandedIn);
  EXPECT_EQ(s.dlg.messages.size(), 2);
  EXPECT_TRUE(s.w.screen.resultsVisible);
}

}  // namespace
}  // namespace kv
