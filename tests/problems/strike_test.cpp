// Problems a teacher would strike, over thousands of seeded sections of every word-problem
// command in both number modes: no answer of 0 or below, no number 0 in a sentence or formula,
// no "A与B的差" with A below B, every "大约" answer a whole number.  Judged on the printed texts
// with the tests' own exact reader.
#include "problems/builders.h"
#include "problems/sections.h"
#include "problems/support.h"
#include "geometry_oracle.h"
#include "support/scripted.h"
#include "support/teachercheck.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <tuple>

using namespace kv;
using namespace kv::test;

namespace {

std::optional<mpq_class> exactOf(const QString& formula) {
  try {
    return geo::exact(formula);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

using Command = void (*)(自动出题&, Ports&);

struct NamedCommand {
  const char* name;
  Command run;
};

// Problem (i) with its sentence and its solution line, from the document of one section.
void tallySection(const QString& doc, const QString& where, StrikeTally& tally, int& unsolved) {
  const QStringList lines = doc.split(QStringLiteral("\r\n"));
  const qsizetype solved = lines.indexOf(QStringLiteral("解："));
  ASSERT_GT(solved, 0) << doc.toStdString();
  for (qsizetype s = 1; s < solved; ++s) {
    const QString& l = lines[s];
    const qsizetype close = l.indexOf(QStringLiteral(")  "));
    if (!l.startsWith(u'(') || close < 0) continue;
    const QString number = l.left(close + 1);
    const QString sentence = l.mid(close + 3);
    QString solution;
    for (qsizetype k = solved + 1; k < lines.size(); ++k)
      if (lines[k].startsWith(number + QStringLiteral("   "))) solution = lines[k].mid(close + 4);
    if (solution.isEmpty() || sentence.isEmpty()) {
      ++unsolved;
      continue;
    }
    tally.check(where, sentence, solution, exactOf);
  }
}

TEST(StrikeFreeProblems, EveryWordProblemCommandInBothModes) {
  const NamedCommand commands[] = {{"行程问题", ttuj_Click}, {"工程问题", atuj_Click}, {"购物问题", mtuj_Click},
                                   {"归一问题", jguj_Click}, {"平均问题", gfuj_Click}, {"倍数问题", wouj_Click},
                                   {"疑难杂题", cwjg_Click}, {"综合问题", xwuj_Click}, {"文字题", ypjg_Click}};
  StrikeTally tally;
  int unsolved = 0;
  for (const NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
      for (const NamedCommand& c : commands) {
        自动出题 w;
        ScriptedRandom rnd(seed * 7);
        ScriptedDialogs dlg;
        dlg.okAnswers = {true};
        Ports p{rnd, dlg, mode};
        c.run(w, p);
        ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u' ').toStdString();
        const QString where = QString::fromUtf8(c.name) + (isWhole(mode) ? QStringLiteral(" 整数") : QStringLiteral(" 小数"));
        tallySection(w.docText, where, tally, unsolved);
      }
    }
  }
  EXPECT_EQ(tally.faults(), 0) << tally.report();
  // Every problem printed has its sentence and its solution.
  EXPECT_EQ(unsolved, 0);
  EXPECT_EQ(tally.problems, 2 * 2000 * (7 * 3 + 2 * 5));
}

// Kind 87 over every decimal draw whose bridge comes out exactly 0: the length of the train is
// what it runs in the minutes given (b·d = a, so c·(b·d) = a·c).  The sum of the singles of such
// a draw lies a trace above 0, which must not pass for a bridge.
TEST(StrikeFreeProblems, NoBridgeOfLengthZero) {
  int draws = 0, traceAbove = 0, sections = 0;
  for (int a = 11; a <= 99; ++a)
    for (int b = 11; b <= 99; ++b)
      for (int d = 2; d <= 30; ++d) {
        if (b * d != a) continue;  // (b/10)·d = a/10
        for (int c = 2; c <= 30; ++c) {
          // The draw of 疑难杂题 and the standard draw of 综合问题 (and of the paper's section 六).
          ScriptedRandom rnd({});
          for (int set = 0; set < 2; ++set) {
            rnd.pushDraw(a, 89, 11);
            rnd.pushDraw(b, 89, 11);
            rnd.pushDraw(d, 29, 2);
            rnd.pushDraw(c, 29, 2);
            if (set == 0) rnd.pushDraw(500, 999, 111);  // the takings of the hard draw
          }
          自动出题 w;
          hardDraw(w, rnd, 1, false);
          standardDraw(w, rnd, 2, false);
          for (int i = 1; i <= 2; ++i) {
            const WordArgs args = problemArgs(w, i, 87);
            ++draws;
            traceAbove += slotExpression(QStringLiteral("w3*w6-w5"), args) > 0 ? 1 : 0;
            EXPECT_EQ(fiqe(w, args, NumberMode::Decimal), QString()) << wordSentence(args).toStdString();
          }
        }
      }
  EXPECT_GT(draws, 1000);
  // Among them are draws whose singles leave a trace above 0, which a test on the single passed.
  EXPECT_GT(traceAbove, 0);
  // In a section: the scripted draw above with kind 87 drawn first gets another kind.
  for (const auto& [a, b, d] : {std::tuple{22, 11, 2}, std::tuple{88, 22, 4}}) {
    ScriptedRandom rnd({});
    ScriptedDialogs dlg;
    dlg.okAnswers = {true};
    for (int i = 0; i < 3; ++i) {
      rnd.pushDraw(a, 89, 11);
      rnd.pushDraw(b, 89, 11);
      rnd.pushDraw(d, 29, 2);
      rnd.pushDraw(10, 29, 2);
      rnd.pushDraw(500, 999, 111);
    }
    rnd.pushDraw(87, 8, 81);
    自动出题 w;
    Ports p{rnd, dlg, NumberMode::Decimal};
    cwjg_Click(w, p);
    ++sections;
    EXPECT_FALSE(w.docText.contains(QStringLiteral("这座桥有多长"))) << w.docText.toStdString();
    EXPECT_EQ(w.docText.count(QStringLiteral("\r\n(")), 6) << w.docText.toStdString();
  }
  EXPECT_EQ(sections, 2);
}

// The judge itself, on problems whose verdict is known.
TEST(StrikeFreeProblems, JudgeKnowsAStruckProblem) {
  struct Row {
    const char16_t* sentence;
    const char16_t* solution;
    bool struck;
  };
  const Row rows[] = {
      {u"一列火车长22米，以每分行2.2米的速度通过一座大桥。2时车头上桥，2时10分，车尾离桥，这座桥有多长？", u"10×2.2-22=0.00", true},
      {u"甲店有大米30千克。乙店比甲店的2倍多0千克，乙店有大米多少千克？", u"30 ×2+0=60", true},
      {u"21与22的差，除 26与22的和，商是多少？", u"(26+22)÷ (22 -21)=48", true},
      {u"22与21的差，除 26与22的和，商是多少？", u"(26+22)÷ (22 -21)=48", false},
      {u"1.1与1.2的积，减去 9.9与1.1的差，结果是多少？", u"(1.1×1.2) -(9.9 -1.1)=-7.48", true},
      {u"8.8除以1.1与1.1的和，与2的差，结果是多少？", u"2-8.8 ÷(1.1+1.1)=-2", true},
      {u"8.8除以1.1与1.1的和，与3的差，结果是多少？", u"8.8 ÷(1.1+1.1)-3=1", false},
      {u"一列火车要行148.4千米，大约用了多少天？", u"[148.4-(3.8+1.5)×2]÷1.5≈91.87", true},
      {u"一列火车要行148.4千米，大约用了多少天？", u"[148.4-(3.8+1.5)×2]÷1.5≈92", false},
      {u"一列火车要行148.4千米，大约用了多少天？", u"[148.4-(3.8+1.5)×2]÷1.5=92", true},
      {u"0.25与5的差，除它们的和，商是多少？", u"(0.25＋5)÷(5－0.25)=21/19", true},
      {u"5与0.25的差，除它们的和，商是多少？", u"(5＋0.25)÷(5－0.25)=21/19", false},
      {u"下面3个数：1.7、2.8、1.1。可以围成一个三角形吗？ ", u"不可以围成一个三角形", false},
      {u"甲、乙两店共有大米146千克。甲店是乙店的1倍，甲、乙两店各有大米多少千克？", u"146÷(1+1)=73    73×1=73", true},
      {u"甲、乙两店共有大米146千克。甲店是乙店的11倍，甲、乙两店各有大米多少千克？", u"144÷(11+1)=12    12×11=132", false},
      {u"小剧院共有甲票座位27个，29元/人，乙票座位74个，26元/人。本场票房收入为29元，本场观众最少有多少人？", u"29÷29=1", true},
      {u"一种牛奶有甲、乙两种包装，甲包装65元/件，乙包装11元/件，一天，这种牛奶共卖了22元。这种牛奶最多卖了多少件？", u"22÷11=2", true},
      {u"小剧院共有甲票座位44个，22元/人，乙票座位26个，21元/人。本场票房收入为597元，本场观众最少有多少人？", u"[597-9×22]÷21+9=28", false},
      // Counts of things are whole; measures (km, hours, yuan) may carry decimals.
      {u"师、徒二人共同生产388.6个机器零件， 师傅每天生产4.2个，徒弟每天生产1.5个，几天才能完成？ ", u"388.6 ÷(4.2+1.5)=68.18", true},
      {u"师、徒二人共同生产一批机器零件，师傅每天生产7.4个，徒弟每天生产1.5个，工作15天才完成，这批零件一共有多少个？", u"(7.4+1.5)×15=133.5", true},
      {u"师、徒二人共同生产一批机器零件，师傅每天生产74个，徒弟每天生产15个，工作15天才完成，这批零件一共有多少个？", u"(74+15)×15=1335", false},
      {u"师傅要做350个机器零件，4天做完，师傅每天做多少个机器零件？ ", u"350 ÷4=87.5", true},
      {u"兰兰和亮亮要完成382.8张图片的设计任务， 兰兰每时能设计2.5张图片", u"2×(2.5+3)=11", true},
      {u"A、B两地相距388.6千米， 一辆车从A地开往B地，每小时行4.2千米，几小时到达B地？ ", u"388.6 ÷4.2≈92.52", false},
      {u"学校准备用450.5元现金购买课桌椅， 每套4.5元，能买几套？ ", u"450.5 ÷4.5≈100.11", true},
      {u"一列火车行了1.5个小时，平均每小时行多少千米？", u"90÷1.5=60", false},
      {u"小剧院共有甲票座位27个，19元/人，乙票座位74个，19元/人。本场票房收入为570元，本场观众最少有多少人？", u"570÷19=30", true},
      {u"一种牛奶有甲、乙两种包装，甲包装5元/件，乙包装5元/件，一天，这种牛奶共卖了120元。这种牛奶最多卖了多少件？", u"120÷5=24", true},
      {u"一种牛奶有甲、乙两种包装，甲包装6元/件，乙包装5元/件，一天，这种牛奶共卖了120元。这种牛奶最多卖了多少件？", u"120÷5=24", false},
  };
  auto fractionAware = [](const QString& f) -> std::optional<mpq_class> {
    QString t = f;
    t.replace(u'＋', u'+').replace(u'－', u'-');
    return exactOf(t);
  };
  for (const Row& r : rows) {
    const QStringList faults = teacherFaults(QString::fromUtf16(r.sentence), QString::fromUtf16(r.solution), fractionAware);
    EXPECT_EQ(!faults.isEmpty(), r.struck) << QString::fromUtf16(r.solution).toStdString() << " " << faults.join(u',').toStdString();
  }
}

}  // namespace
