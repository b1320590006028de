// The exam window's logic without a display: registration, the six sections marked in turn, the
// countdown on a hand-moved clock, and what reaches the results table.  The marking rules
// themselves are tested in exam_marking_test.cpp.
#include "exact_oracle.h"
#include "exam_support.h"
#include "fractions/bank.h"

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

// Section 六 shows ten distinct problems of the bank, numbered, and expects the bank's answers to
// them as they ask.
void expectTenBankProblems(ExamRig& r) {
  std::set<int> drawn;
  for (int i = 0; i < 10; ++i) {
    const int n = r.w.drawnProblems[static_cast<std::size_t>(i)];
    ASSERT_TRUE(n >= 1 && n <= kBankSize);
    drawn.insert(n);
    EXPECT_EQ(r.w.screen.question[static_cast<std::size_t>(i)], QString::number(i + 1) + bankProblemText(n));
    EXPECT_EQ(r.wordExpected(i), bankAnswerText(n));
    EXPECT_EQ(r.w.key.wordQuestions[static_cast<std::size_t>(i)], bankProblemText(n));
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
