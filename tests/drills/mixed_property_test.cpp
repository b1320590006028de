// Seeded runs of every mixed-operation drill in all three number modes: each key answer agrees
// with an exact evaluation of the problem as shown, no answer is negative, every cell has its
// width, and Cancel leaves exactly the problem part of the same draws.
#include "exercisemenu/exercisemenu.h"
#include "drill_testing.h"

#include <QRegularExpression>

using namespace kv;
using namespace kv::test;

namespace {

struct DrillRules {
  const char16_t* control;
  const char16_t* heading;
  int problemLines;  // lines of problem cells
  int problemWidth;
  int keyWidth;
  int minItems, maxItems;
  QChar sign;               // between problem and answer in the key
  bool keyRepeatsProblem;   // the key cell starts with the problem cell's text
  bool mayRound;            // an answer may be the exact value rounded to two decimals
  bool mayApproximate;      // "≈" and the value to two decimals
  bool twoDecimalsInDecimalMode;  // every answer shows two decimals when numberMode is "小数"
  bool wholeInWholeMode;    // every answer is whole in whole-number mode
};

const DrillRules kDrills[] = {
    {u"mxft", u"脱式计算下面各题", 1, 33, 31, 10, 10, u'＝', true, false, false, true, true},
    {u"nxft", u"脱式计算下面各题", 1, 33, 31, 10, 10, u'＝', true, false, false, true, true},
    {u"nxft2", u"脱式计算下面各题", 1, 31, 30, 8, 8, u'＝', true, false, false, true, true},
    {u"nxft1", u"脱式计算下面各题", 1, 32, 31, 8, 8, u'＝', true, false, false, true, true},
    {u"twyt1", u"简便计算下面各题，并写出简算过程：", 2, 22, 29, 10, 10, u'＝', true, false, false, false, true},
    {u"rkft1", u"脱式计算下面各题", 1, 33, 31, 8, 8, u'＝', true, true, false, true, true},
    {u"rkft2", u"脱式计算下面各题", 1, 31, 30, 8, 8, u'＝', true, false, false, true, true},
    {u"rkft3", u"脱式计算下面各题", 1, 41, 41, 10, 10, u'＝', true, true, false, true, true},
    {u"rkft", u"脱式计算下面各题", 1, 32, 30, 10, 10, u'＝', true, false, false, true, true},
    {u"rkft4", u"脱式计算下面各题", 1, 25, 24, 5, 5, u'=', true, false, false, false, true},
    {u"utfp", u"根据加减法或乘除法的关系填空", 1, 33, 33, 20, 20, u'=', false, false, false, false, true},
    {u"ghyt", u"竖式计算下面各题", 1, 26, 26, 0, 20, u'=', true, false, true, false, true},
    {u"fhyt", u"脱式计算下面各题", 1, 26, 32, 0, 20, u'=', true, false, true, false, true},
    {u"dhyt", u"脱式计算下面各题", 1, 32, 32, 0, 20, u'=', true, false, true, false, true},
    {u"twyt", u"简便计算下面各题：", 1, 33, 33, 11, 14, u'=', true, false, false, false, true},
};

ExerciseCommands& registered() {
  static ExerciseCommands commands;
  static bool done = false;
  if (!done) {
    registerExerciseCommands(commands);
    done = true;
  }
  return commands;
}

// Checks one appended section (run with OK) against its drill's rules.
void checkSection(const DrillRules& d, const QString& section, const QString& mode) {
  const QString where = QString::fromUtf16(d.control) + " " + mode;
  const QStringList lines = section.split(CRLF);
  const int keyHeadingLine = 1 + d.problemLines;
  ASSERT_EQ(lines.size(), keyHeadingLine + 3) << where.toStdString() << "\n" << section.toStdString();
  EXPECT_EQ(lines[0], QString::fromUtf16(d.heading));
  EXPECT_EQ(lines[keyHeadingLine], QStringLiteral("参考答案"));
  EXPECT_EQ(lines.last(), QString()) << "the section ends with a line break";

  QStringList problems;
  for (int l = 1; l <= d.problemLines; ++l) problems += cells(lines[l], d.problemWidth);
  const QStringList keys = cells(lines[keyHeadingLine + 1], d.keyWidth);
  EXPECT_GE(problems.size(), d.minItems) << where.toStdString();
  EXPECT_LE(problems.size(), d.maxItems) << where.toStdString();
  ASSERT_EQ(keys.size(), problems.size()) << where.toStdString();

  const bool whole = mode == QStringLiteral("整数");
  static const QRegularExpression twoDecimals(QStringLiteral("^\\d+\\.\\d\\d$"));
  for (int j = 0; j < keys.size(); ++j) {
    const std::string ctx = where.toStdString() + ": " + keys[j].toStdString();
    const KeyCell key = splitKey(keys[j]);
    if (d.keyRepeatsProblem) {
      EXPECT_EQ(key.problem.trimmed(), problems[j].trimmed()) << ctx;
    } else {
      EXPECT_TRUE(exactValue(problems[j]) == std::nullopt) << "a fill-in problem has its blank";
    }
    if (key.sign == u'≈') {
      EXPECT_TRUE(d.mayApproximate) << ctx;
    } else {
      EXPECT_EQ(key.sign, d.sign) << ctx;
    }

    const auto exact = exactValue(key.problem);
    const auto answer = exactNumber(key.answer);
    ASSERT_TRUE(exact.has_value()) << ctx;
    ASSERT_TRUE(answer.has_value()) << ctx;
    EXPECT_GE(*answer, 0) << ctx;
    EXPECT_GE(*exact, 0) << ctx;
    if (d.mayApproximate && !whole) {
      // "=" stands exactly where the exact value has at most two decimals (86.30-86.10=0.2), and
      // "≈" before the exact value rounded, a half away from zero ([5.3×(3.7÷2)]-9.3≈0.51).
      EXPECT_EQ(key.sign == u'≈', decimalPlaces(*exact) > 2) << ctx;
    }
    if (key.sign == u'≈') {
      EXPECT_EQ(*answer, round2(*exact)) << ctx;
      EXPECT_TRUE(twoDecimals.match(key.answer).hasMatch()) << ctx;
    } else if (d.mayRound && *answer != *exact) {
      EXPECT_EQ(*answer, round2(*exact)) << ctx;
    } else {
      EXPECT_EQ(*answer, *exact) << ctx;
    }
    if (whole && d.wholeInWholeMode) {
      EXPECT_EQ(decimalPlaces(*answer), 0) << ctx;
    }
    if (mode == QStringLiteral("小数") && d.twoDecimalsInDecimalMode) {
      EXPECT_TRUE(twoDecimals.match(key.answer).hasMatch()) << ctx;
    }
  }
}

class MixedDrillProperties : public ::testing::TestWithParam<DrillRules> {};

TEST_P(MixedDrillProperties, KeysAgreeWithExactValuesInEveryMode) {
  const DrillRules& d = GetParam();
  const ExerciseCommand* cmd = registered().find(QString::fromUtf16(d.control));
  ASSERT_NE(cmd, nullptr);
  for (const QString& mode : {QStringLiteral("整数"), QStringLiteral("小数"), QStringLiteral("其他")}) {
    const NumberMode nm = numberModeFromText(mode);
    自动出题 w;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
      const QString before = w.docText;
      const QString section = runSeeded(w, *cmd, seed, true, nm);
      ASSERT_TRUE(w.docText.startsWith(before));
      EXPECT_EQ(w.boxText(), w.docText) << "the box shows the whole document with the key";
      checkSection(d, section, mode);
      if (::testing::Test::HasFailure()) return;

      // Cancel with the same draws: the same problem part, no key, and the box shows it all.
      自动出题 cancelled;
      const QString problemsOnly = runSeeded(cancelled, *cmd, seed, false, nm);
      EXPECT_EQ(problemsOnly, section.left(section.indexOf(QStringLiteral("参考答案"))));
      EXPECT_EQ(cancelled.boxText(), cancelled.docText);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllDrills, MixedDrillProperties, ::testing::ValuesIn(kDrills),
                         [](const ::testing::TestParamInfo<DrillRules>& info) {
                           return QString::fromUtf16(info.param.control).toStdString();
                         });

TEST(MixedDrillMenu, EveryCommandStandsInTheWindowMenu) {
  std::function<bool(const MenuNode&, const QString&)> inTree = [&](const MenuNode& n, const QString& c) {
    if (n.control == c && n.children.empty()) return true;
    for (const MenuNode& child : n.children)
      if (inTree(child, c)) return true;
    return false;
  };
  for (const DrillRules& d : kDrills) {
    const QString control = QString::fromUtf16(d.control);
    EXPECT_TRUE(inTree(exerciseMenuTree(), control)) << control.toStdString();
  }
  EXPECT_TRUE(registered().has(calculatorMenuItem().control));
}

}  // namespace
