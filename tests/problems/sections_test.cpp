/*
 * Checks the word-problem section commands of 自动出题 and the draw functions behind them. Scripted
 * tests queue exact draws in ScriptedRandom, then compare the whole document text, the itemNum and
 * itemText slot arrays, the single solve prompt and the reseed count. DrawOrder fixes the order in
 * which each draw function consumes values and the slot each value or product reaches. Seeded runs
 * drive every command through the registered table for 150 seeds in both whole and decimal modes.
 * They recover each problem's kind by re-rendering sentences from the window's slots and evaluate
 * each solution formula against its printed result, exactly for decimal answers.
 */
#include "core/evaluator.h"
#include "core/numbers.h"
#include "problems/builders.h"
#include "problems/sections.h"
#include "exercisemenu/exercisemenu.h"
#include "problems/support.h"
#include "geometry_oracle.h"
#include "support/scripted.h"

#include <QRegularExpression>
#include <array>
#include <map>
#include <vector>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString CR = QStringLiteral("\r\n");

// Pairs each value with the range at the same position. The ranges must hold at least as many
// entries as the values, since the iterator is advanced without a bound check.
void pushSet(ScriptedRandom& r, std::initializer_list<long long> values, std::initializer_list<std::pair<long long, long long>> ranges) {
  auto range = ranges.begin();
  for (long long v : values) {
    r.pushDraw(v, range->first, range->second);
    ++range;
  }
}
// a, b, d, c, e, f of the standard draw in whole numbers.
void pushStandard(ScriptedRandom& r, long long a, long long b, long long d, long long c, long long e, long long f) {
  // a and b use K 89 and B 11; the four counts use K 29 and B 2.
  pushSet(r, {a, b, d, c, e, f}, {{89, 11}, {89, 11}, {29, 2}, {29, 2}, {29, 2}, {29, 2}});
}

TEST(WordSections, TravelSectionWithSolutions) {
  const NumberMode nm = numberModeFromText(kWhole);
  自动出题 w;
  w.docText = QStringLiteral("earlier");
  ScriptedRandom rnd;
  // Problem i states values of set i: set one's a = 40 and c = 3 give the distance 40×3 = 120.
  pushStandard(rnd, 40, 20, 5, 3, 2, 2);
  pushStandard(rnd, 25, 30, 4, 4, 3, 3);
  pushStandard(rnd, 50, 50, 2, 2, 2, 2);
  // The second 1 is drawn again, and so is 11: two cars at one speed are never apart (an answer
  // of 0 is no problem to set).
  for (long long k : {1, 1, 4, 11, 6}) rnd.pushDraw(k, 14, 1);
  ScriptedDialogs dlg;
  dlg.okAnswers = {true};
  Ports p{rnd, dlg, nm};
  ttuj_Click(w, p);
  const QString problems =
      QStringLiteral("earlier解下列问题：") + CR +
      QStringLiteral("(1)  A、B两地相距120千米， 一辆车从A地开往B地，每小时行40千米，几小时到达B地？ ") + CR +
      QStringLiteral("(2)   一辆车从A地开往B地，每小时行25千米，4小时到达B地，A、B两地相距 多少千米？ ") + CR +
      QStringLiteral("(3)   甲、乙两车同时分别从A、B两地相对开出，甲车每小时行50千米，乙车每小时行50千米，2小时两车相遇，A、B两地相距多少千米？ ") + CR;
  EXPECT_EQ(w.docText, problems + QStringLiteral("解：") + CR + QStringLiteral("(1)   120 ÷40=3") + CR +
                           QStringLiteral("(2)   25×4=100") + CR + QStringLiteral("(3)   (50+50)×2=200") + CR);
  EXPECT_EQ(w.boxText(), w.docText);
  EXPECT_EQ(dlg.prompts, QStringList{QStringLiteral("求解吗？")});
  // This section reseeds only once.
  EXPECT_EQ(rnd.reseeds, 1);
  EXPECT_EQ(rnd.pending(), 0u);
  // itemText[5][i] holds problem i's printed solution line.
  EXPECT_EQ(w.itemText[5][2].text(), QStringLiteral("(2)   25×4=100"));
}

TEST(WordSections, CancelLeavesTheProblemsOnly) {
  const NumberMode nm = numberModeFromText(kDecimal);
  自动出题 w;
  // Seed 7 picks the values; only the shape of the output is checked.
  ScriptedRandom rnd(7);
  ScriptedDialogs dlg;
  dlg.okAnswers = {false};
  Ports p{rnd, dlg, nm};
  jguj_Click(w, p);
  EXPECT_FALSE(w.docText.contains(QStringLiteral("解：")));
  // Four CR LF pairs: the heading and three problems.
  EXPECT_EQ(w.docText.count(CR), 4);
  EXPECT_EQ(w.boxText(), w.docText);
  EXPECT_FALSE(w.itemText[2][1].text().isEmpty());  // kept, unnumbered
}

TEST(WordSections, AverageSectionDrawsAnotherKindForAnEmptySolution) {
  const NumberMode nm = numberModeFromText(kWhole);
  自动出题 w;
  ScriptedRandom rnd;
  // The same six values for each of three sets; a = 11 and c = 2 give problem one's 22 = 11×2.
  for (int i = 0; i < 3; ++i)
    pushSet(rnd, {11, 99, 7, 2, 30, 40}, {{89, 11}, {89, 11}, {6, 2}, {6, 2}, {89, 11}, {89, 11}});
  // Four kinds for three problems: one draw is rejected because its solution with these values
  // would be empty, and the next draw takes its place.
  for (long long k : {55, 59, 60, 61}) rnd.pushDraw(k, 13, 55);
  ScriptedDialogs dlg;
  dlg.okAnswers = {true};
  Ports p{rnd, dlg, nm};
  gfuj_Click(w, p);
  EXPECT_EQ(w.docText, QStringLiteral("解下列问题：") + CR + QStringLiteral("(1)  一列火车2小时行了22千米。平均每时行多少千米？") + CR +
                           QStringLiteral("(2)  一列火车要行22千米，平均每时行11千米，需要多少小时？") + CR +
                           QStringLiteral("(3)  一列火车平均每时行11千米，行了2小时，一共行了多少千米？") + CR + QStringLiteral("解：") + CR +
                           QStringLiteral("(1)   22÷2=11") + CR + QStringLiteral("(2)   22÷11=2") + CR +
                           QStringLiteral("(3)   11×2=22") + CR);
}

TEST(WordSections, VerbalSectionDrawsAnotherKindForAMissingTriangle) {
  const NumberMode nm = numberModeFromText(kWhole);
  自动出题 w;
  ScriptedRandom rnd;
  // Problem one's set has 95 and 85, with which kind 11 is rejected, just as paper::verbalKindFits
  // rejects paper kind 91 for them. Problem one takes kind 1 instead.
  pushSet(rnd, {95, 85, 29, 20}, {{89, 11}, {89, 11}, {89, 11}, {89, 11}});
  for (int i = 0; i < 4; ++i) pushSet(rnd, {30, 15, 29, 20}, {{89, 11}, {89, 11}, {89, 11}, {89, 11}});
  for (long long k : {11, 1, 2, 13, 16, 9}) rnd.pushDraw(k, 16, 1);
  ScriptedDialogs dlg;
  dlg.okAnswers = {true};
  Ports p{rnd, dlg, nm};
  ypjg_Click(w, p);
  EXPECT_EQ(w.docText,
            QStringLiteral("列式计算：") + CR + QStringLiteral("(1)  95与85的和，乘 29与20的差，积是多少？") + CR +
                QStringLiteral("(2)  30与15的和，除以 29与20的差，商是多少？") + CR +
                QStringLiteral("(3)  一个等腰三角形的顶角是30度，它的一个底角是多少度？ ") + CR +
                QStringLiteral("(4)  下面4个数：30、15、29、135。哪3个数可以组成三角形的三个内角？ ") + CR +
                QStringLiteral("(5)  一个数的45倍是2205，这个数乘20，结果是多少？") + CR + QStringLiteral("解：") + CR +
                QStringLiteral("(1)   (95+85)× (29 -20)=1620") + CR + QStringLiteral("(2)   (30+15)÷ (29 -20)=5") + CR +
                QStringLiteral("(3)   （180-30） ÷2  =75") + CR + QStringLiteral("(4)   30、15、135可以组成三角形的内角 ") + CR +
                QStringLiteral("(5)   2205 ÷45×20=980") + CR);
  // Problem one's two differences are kept as text in itemText[3][1] and itemText[4][1], in the
  // spelling the solution uses.
  EXPECT_EQ(w.itemText[3][1].text(), QStringLiteral("95 -85"));
  EXPECT_EQ(w.itemText[4][1].text(), QStringLiteral("29 -20"));
}

TEST(WordSections, ThreeProblemSectionAfterFivePrintsThreeSolutions) {
  const NumberMode nm = numberModeFromText(kWhole);
  自动出题 w;
  ScriptedRandom rnd(3);
  ScriptedDialogs dlg;
  dlg.okAnswers = {true, true};
  Ports p{rnd, dlg, nm};
  xwuj_Click(w, p);
  // The document size after the five-problem section, so that the search below finds the second
  // section's 解： block.
  const qsizetype second = w.docText.size();
  mtuj_Click(w, p);
  const QString block = w.docText.mid(w.docText.indexOf(QStringLiteral("解："), second));
  EXPECT_TRUE(block.contains(QStringLiteral("(3)   ")));
  // No (4) solution from the earlier five-problem section may reappear after the three-problem
  // one.
  EXPECT_FALSE(block.contains(QStringLiteral("(4)   ")));
  EXPECT_EQ(w.docText.count(QStringLiteral("解下列问题：")), 2);
}

// A source that repeats itself makes every kind a repeat: the command stops with a message.
class StuckRandom final : public RandomSource {
public:
  // Always 0.5, so every kind draw repeats and redraws cannot end.
  double next() override { return 0.5; }
  void reseed() override {}
};

// The command stops with kRedrawCapMessage before writing, so docText keeps its earlier text and
// the solve prompt never appears.
TEST(WordSections, RedrawCapIsAnErrorNotAHang) {
  const NumberMode nm = numberModeFromText(kWhole);
  自动出题 w;
  w.docText = QStringLiteral("kept");
  StuckRandom rnd;
  ScriptedDialogs dlg;
  Ports p{rnd, dlg, nm};
  ttuj_Click(w, p);
  EXPECT_EQ(w.docText, QStringLiteral("kept"));
  EXPECT_EQ(dlg.messages, QStringList{kRedrawCapMessage});
  EXPECT_TRUE(dlg.prompts.isEmpty());
}

// Scripted numbers through each draw: the order in which they are drawn and the slot each one
// (or each product) reaches.  Slots a draw does not set keep what an earlier command left there.
struct DrawRow {
  const char* name;
  // The draw under test, called with the window, the source, the problem number and whether whole
  // numbers are used.
  void (*drawNumbers)(自动出题&, RandomSource&, int, bool);
  bool whole;
  std::vector<std::array<long long, 3>> draws;  // value, K, B
  std::vector<double> raw;                       // plain random numbers queued after the draws
  // The expected value per slot; slots not listed must still hold -1.
  std::map<int, double> expected;
};

void PrintTo(const DrawRow& row, std::ostream* os) { *os << row.name; }

class DrawOrder : public ::testing::TestWithParam<DrawRow> {};

// Runs one draw on problem two and compares every slot except 11, the kind slot, reading them
// through problemArgs.
TEST_P(DrawOrder, SlotsOfProblemTwo) {
  const DrawRow& row = GetParam();
  ScriptedRandom rnd;
  for (const auto& d : row.draws) rnd.pushDraw(d[0], d[1], d[2]);
  for (double r : row.raw) rnd.push(r);
  自动出题 w;
  for (int k = 1; k <= 15; ++k) w.itemNum[k][2] = -1.0;  // left by an earlier command
  row.drawNumbers(w, rnd, 2, row.whole);
  // Every queued value must be consumed, which pins down how many draws the function makes.
  EXPECT_EQ(rnd.pending(), 0u);
  const WordArgs a = problemArgs(w, 2, 1);
  for (int slot = 1; slot <= kWordSlots; ++slot) {
    if (slot == 11) continue;
    const auto it = row.expected.find(slot);
    // Slots are floats, hence the float comparison against the expected double.
    EXPECT_FLOAT_EQ(a[slot], it == row.expected.end() ? -1.0f : static_cast<float>(it->second)) << "w" << slot;
  }
}

// In standard_whole, a = 40, b = 25, c = 3 and d = 5 give slot 5 = 40×3 = 120, slot 6 = 25×5 =
// 125, slot 9 = (40+25)×3 = 195 and slot 14 = 40×4×6 = 960. standard_decimal reads 13 and 47 in
// tenths and stores slot 8 as 4.7−1.3 = 3.4. In hard_whole, slots 5 and 6 are 30×20 = 600 and
// 50×10 = 500. hard_decimal keeps its equal pair 4.7, 4.7, leaving slots 8 and 10 at 0.
INSTANTIATE_TEST_SUITE_P(
    Draws, DrawOrder,
    ::testing::Values(
        DrawRow{"standard_whole", standardDraw, true,
                {{40, 89, 11}, {25, 89, 11}, {5, 29, 2}, {3, 29, 2}, {4, 29, 2}, {6, 29, 2}}, {},
                {{1, 40}, {2, 25}, {3, 3}, {4, 5}, {5, 120}, {6, 125}, {7, 65}, {8, 15}, {9, 195}, {10, 45},
                 {12, 200}, {13, 600}, {14, 960}, {15, 4}, {16, 6}}},
        DrawRow{"standard_decimal", standardDraw, false,
                {{13, 89, 11}, {47, 89, 11}, {5, 29, 2}, {3, 29, 2}, {4, 29, 2}, {6, 29, 2}}, {},
                {{1, 1.3}, {2, 4.7}, {3, 3}, {4, 5}, {5, 3.9}, {6, 23.5}, {7, 6}, {8, 3.4}, {9, 18}, {10, 10.2},
                 {12, 6.5}, {13, 19.5}, {14, 31.2}, {15, 4}, {16, 6}}},
        DrawRow{"average_whole", averageDraw, true,
                {{50, 89, 11}, {40, 89, 11}, {3, 6, 2}, {2, 6, 2}, {30, 89, 11}, {70, 89, 11}}, {},
                {{1, 50}, {2, 40}, {3, 2}, {4, 3}, {5, 100}, {6, 120}, {7, 30}, {8, 70}, {9, 60}, {10, 140}}},
        // In decimal mode the eighth slot is drawn before the seventh, and the products of the
        // seventh and eighth slots are not made.
        DrawRow{"average_decimal", averageDraw, false,
                {{505, 889, 111}, {404, 889, 111}, {3, 6, 2}, {2, 6, 2}, {700, 889, 111}, {300, 889, 111}}, {},
                {{1, 50.5}, {2, 40.4}, {3, 2}, {4, 3}, {5, 101}, {6, 121.2}, {7, 30}, {8, 70}}},
        // The first attempt has a = b and is drawn anew; c and d change places, then a and b; the
        // products of the first two slots stay those made before the exchange of a and b.
        DrawRow{"hard_whole", hardDraw, true,
                {{40, 89, 11}, {40, 89, 11}, {30, 89, 11}, {50, 89, 11}, {20, 29, 2}, {10, 29, 2}}, {0.5},
                {{1, 50}, {2, 30}, {3, 20}, {4, 10}, {5, 600}, {6, 500}, {7, 80}, {8, 20}, {9, 1600}, {10, 400},
                 {12, 500}, {15, 800}}},
        DrawRow{"hard_decimal", hardDraw, false,
                {{47, 89, 11}, {47, 89, 11}, {5, 29, 2}, {3, 29, 2}, {500, 999, 111}}, {},
                {{1, 4.7}, {2, 4.7}, {3, 3}, {4, 5}, {5, 14.1}, {6, 23.5}, {7, 9.4}, {8, 0}, {9, 28.2}, {10, 0},
                 {12, 23.5}, {15, 500}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs a draw `runs` times on problem i from one seeded source and checks every result.
template <class Check>
void eachDraw(void (*drawNumbers)(自动出题&, RandomSource&, int, bool), std::uint64_t seed, int i, bool whole, int runs,
              Check check) {
  // One source and one window serve all runs, so each run starts from the slots and random state
  // the previous run left.
  ScriptedRandom rnd(seed);
  自动出题 w;
  for (int run = 0; run < runs; ++run) {
    drawNumbers(w, rnd, i, whole);
    check(w);
    // A fatal failure stops the loop, so a broken draw is reported once.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Over 300 draws for problem one, read as kind 81, the checks require the following. Slot 1
// exceeds slot 2, and 9 ≤ slot 4 ≤ slot 3 ≤ 30. Slot 15 lies between slot 6 and slot 6 plus slot
// 5. Slot 12 is slot 1 × slot 4.
TEST(WordDraws, HardDrawWholeNumbersKeepTheirOrder) {
  eachDraw(hardDraw, 11, 1, true, 300, [](const 自动出题& w) {
    const WordArgs a = problemArgs(w, 1, 81);
    EXPECT_GT(a[1], a[2]);
    EXPECT_LE(9, a[4]);
    EXPECT_LE(a[4], a[3]);
    EXPECT_LE(a[3], 30);
    EXPECT_GT(a[3] * a[6], a[5]);
    EXPECT_LE(a[6], a[15]);
    EXPECT_LE(a[15], a[6] + a[5]);
    EXPECT_EQ(a[12], a[1] * a[4]);
  });
}

// Whole-number verbal draws: both pairs differ, and slot 7 divides evenly by slot 8 and by the
// size of slot 3 − slot 4. Slot 5 is slot 7 × slot 13, as in 2205 = 45×49.
TEST(WordDraws, VerbalDrawWholeNumbersDivideEvenly) {
  eachDraw(verbalDraw, 5, 2, true, 200, [](const 自动出题& w) {
    const WordArgs a = problemArgs(w, 2, 1);
    ASSERT_NE(a[1], a[2]);
    ASSERT_NE(a[3], a[4]);
    EXPECT_EQ(std::fmod(a[7], a[8]), 0.0f);
    EXPECT_EQ(std::fmod(a[7], std::fabs(a[3] - a[4])), 0.0f);
    EXPECT_EQ(a[5], a[7] * a[13]);
  });
}

// Slot 1 lies in 1.1 to 9.9 with one decimal, which is checked by printing it with one decimal and
// reading it back. Slot 3 is whole, and slot 9 is their product rounded to two decimals.
TEST(WordDraws, DecimalStandardDrawHasOneDecimalAndWholeCounts) {
  eachDraw(standardDraw, 9, 4, false, 200, [](const 自动出题& w) {
    const double a = w.itemNum[1][4].number(), c = w.itemNum[3][4].number();
    EXPECT_GE(a, 1.1);
    EXPECT_LE(a, 9.9);
    EXPECT_EQ(readBack(fixedText(a, 1)), a);
    EXPECT_EQ(c, std::floor(c));
    EXPECT_EQ(w.itemNum[9][4].number(), roundThrough(a * c, 2));
  });
}

// ---- seeded property runs over every command ----

struct Part {
  QString formula;
  // "=" or "≈", whichever of the two comes last in the chunk.
  QChar sign;
  QString result;
};

// The solution line's parts "formula=result" (two-answer kinds have two).
std::vector<Part> partsOf(const QString& line) {
  std::vector<Part> parts;
  for (const QString& chunk : line.split(QStringLiteral("    "))) {
    const qsizetype at = std::max(chunk.lastIndexOf(u'='), chunk.lastIndexOf(u'≈'));
    if (at < 0) continue;
    parts.push_back({chunk.left(at), chunk[at], chunk.mid(at + 1)});
  }
  return parts;
}

// Turns ×, ÷, square brackets and full-width parentheses into the ASCII operators and parentheses
// that evaluate reads, so "（180-30） ÷2" becomes "(180-30) /2".
QString evaluable(QString f) {
  f.replace(u'×', u'*').replace(u'÷', u'/').replace(u'[', u'(').replace(u']', u')');
  f.replace(QChar(0xFF08), u'(').replace(QChar(0xFF09), u')');
  return f;
}

struct Command {
  const char* control;
  int first, last, problems;
  // Verbal commands are matched with verbalSentence on the raw slots; the others are matched with
  // wordSentence on the stated values.
  bool verbal;
};

// The decimals of a number text.
int decimalsOf(const QString& number) {
  const qsizetype dot = number.indexOf(u'.');
  return dot < 0 ? 0 : static_cast<int>(number.size() - dot - 1);
}

// Decimal mode: the tail's "=" stands exactly where the formula's exact value has at most two
// decimals, and "≈" before that value rounded to two decimals, halves away from zero.
// Word problems write the size of their value, verbal problems keep its sign.
void checkExactTail(const Part& last, int kind, bool keepSign, const std::string& where) {
  QString f = last.formula;
  f.replace(QChar(0xFF08), u'(').replace(QChar(0xFF09), u')');
  mpq_class exact = geo::exact(f);
  // The comparison runs on sizes: a negative exact value is flipped, and for verbal lines a
  // printed "-3" is flipped back to 3 to match it.
  const bool negative = exact < 0;
  if (negative) exact = -exact;
  mpq_class answer = last.result.startsWith(u'-') ? mpq_class(-geo::decimal(last.result.mid(1))) : geo::decimal(last.result);
  if (negative && keepSign) answer = -answer;
  // The value has at most two decimals when 100 times it is whole. 74.4 gives 7440 and calls for
  // "=", while 10/3 gives 1000/3 and calls for "≈" with 3.33.
  const bool twoPlaces = mpq_class(exact * 100).get_den() == 1;
  EXPECT_EQ(last.sign == u'=', twoPlaces) << where << " kind " << kind << ": " << last.formula.toStdString() << QString(last.sign).toStdString();
  EXPECT_EQ(answer, last.sign == u'=' ? exact : geo::round2(exact))
      << where << " kind " << kind << ": " << last.formula.toStdString() << " " << last.result.toStdString();
}

// The numbers problem i states as kind k: whole for a kind of counts alone in either mode.
WordArgs statedIn(const 自动出题& w, int i, int k, bool decimal) {
  return statedArgs(problemArgs(w, i, k), decimal ? BuilderMode::decimals() : BuilderMode::wholeNumbers());
}

// Splits the section into lines and, for each problem, finds the kind whose rendered sentence
// equals the printed one. It then checks the solution line against both exact and floating
// evaluation.
void checkSection(const 自动出题& w, const Command& c, const std::string& where, bool decimal) {
  const QStringList lines = w.docText.split(CR);
  // At least the heading, the problems, 解：, the solutions and the final empty element.
  ASSERT_GE(lines.size(), 2 * c.problems + 3) << where;
  std::vector<int> kinds;
  for (int i = 1; i <= c.problems; ++i) {
    const QString prefix = QStringLiteral("(%1)  ").arg(i);
    ASSERT_TRUE(lines[i].startsWith(prefix)) << where;
    const QString sentence = lines[i].mid(prefix.size());
    ASSERT_FALSE(sentence.isEmpty()) << where << " problem " << i;
    // No minus sign may appear directly before a digit in a problem sentence.
    EXPECT_FALSE(sentence.contains(QRegularExpression(QStringLiteral("-\\d")))) << where << " " << sentence.toStdString();
    int kind = 0;
    // Tries the kinds in order and keeps the first match, so if two kinds render the same sentence
    // the lower one is taken.
    for (int k = c.first; k <= c.last && !kind; ++k) {
      const WordArgs a = c.verbal ? problemArgs(w, i, k) : statedIn(w, i, k, decimal);
      if ((c.verbal ? verbalSentence(a, k) : wordSentence(a)) == sentence) kind = k;
    }
    ASSERT_NE(kind, 0) << where << " " << sentence.toStdString();
    if (decimal && !c.verbal) {
      // Numbers a sentence computes from its slots carry no binary noise (6.799999, 81.60001).
      static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?"));
      for (auto m = number.globalMatch(sentence); m.hasNext();) {
        const QString n = m.next().captured();
        EXPECT_LE(decimalsOf(n), 2) << where << " kind " << kind << ": " << sentence.toStdString();
      }
    }
    // A kind repeated within one section fails.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), 0) << where << " kind " << kind;
    kinds.push_back(kind);
  }
  ASSERT_EQ(lines[c.problems + 1], QStringLiteral("解：")) << where;
  for (int i = 1; i <= c.problems; ++i) {
    const QString prefix = QStringLiteral("(%1)   ").arg(i);
    const QString line = lines[c.problems + 1 + i];
    ASSERT_TRUE(line.startsWith(prefix)) << where << " " << line.toStdString();
    const int kind = kinds[static_cast<std::size_t>(i - 1)];
    if (!c.verbal && (kind == 85 || kind == 86)) continue;  // answers "about" as many: whole division
    if (!c.verbal) {
      // Problems that can happen: a clock time of the day, whole seats that hold the tickets sold,
      // work left to do.
      const WordArgs a = statedIn(w, i, kind, decimal);
      if (kind == 87) {
        EXPECT_LE(a[4], 23) << where << " " << line.toStdString();
      }
      if (kind == 82) {
        EXPECT_EQ(a[1], std::floor(a[1])) << where;
        EXPECT_EQ(a[2], std::floor(a[2])) << where;
        // Matches a line starting "[x-y×z]÷w+" and rebuilds the ticket count (x − y×z)÷w in
        // integer division; for example, "[500-20×10]÷30+" gives 10. That count must not exceed
        // slot 2, and y must not exceed slot 1.
        static const QRegularExpression mix(QStringLiteral("^\\[(\\d+)-(\\d+)×(\\d+)\\]÷(\\d+)\\+"));
        const auto m = mix.match(line.mid(prefix.size()));
        if (m.hasMatch()) {
          const long long tickets = (m.captured(1).toLongLong() - m.captured(2).toLongLong() * m.captured(3).toLongLong()) /
                                    m.captured(4).toLongLong();
          EXPECT_LE(tickets, a[2]) << where << " " << line.toStdString();
          EXPECT_LE(m.captured(2).toLongLong(), a[1]) << where << " " << line.toStdString();
        }
      }
      if (kind == 85) {
        // Slot 9 less (slot 1 + slot 2) × slot 4, rounded, must stay above zero.
        EXPECT_GT(std::lround(double(a[9]) - (double(a[1]) + a[2]) * a[4]), 0) << where << " " << line.toStdString();
      }
    }
    const std::vector<Part> parts = partsOf(line.mid(prefix.size()));
    // Only the last part of a line gets the exact check; every part gets the floating check below.
    if (decimal && !parts.empty()) checkExactTail(parts.back(), kind, c.verbal, where);
    for (const Part& part : parts) {
      const EvalResult e = evaluate(evaluable(part.formula));
      ASSERT_TRUE(e.ok()) << where << " " << part.formula.toStdString();
      const double shown = readBack(part.result);
      // The 0.0051 allows for the up to 0.005 lost by rounding to two decimals, and the relative
      // term covers large values.
      const double tolerance = 0.0051 + 1e-6 * std::fabs(e.value);
      // A formula that comes out negative would be a quantity below zero shown as its size.
      EXPECT_NEAR(shown, e.value, tolerance) << where << " kind " << kind << ": " << line.toStdString();
    }
  }
}

class EveryCommand : public ::testing::TestWithParam<Command> {};

// Runs 150 seeds in each of the whole and decimal modes.
TEST_P(EveryCommand, SeededRunsInBothModes) {
  const Command& c = GetParam();
  ExerciseCommands table;
  registerExerciseCommands(table);
  for (const QString& mode : {kWhole, kDecimal}) {
    const NumberMode nm = numberModeFromText(mode);
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
      自动出题 w;
      ScriptedRandom rnd(seed);
      ScriptedDialogs dlg;
      dlg.okAnswers = {true};
      Ports p{rnd, dlg, nm};
      ASSERT_TRUE(table.run(QString::fromLatin1(c.control), w, p));
      checkSection(w, c, std::string(c.control) + " " + mode.toStdString() + " seed " + std::to_string(seed),
                   mode == kDecimal);
      // Stops at the first failing seed.
      if (HasFatalFailure() || HasFailure()) return;
    }
  }
}

// xwuj draws from all 88 word kinds with five problems per section; ypjg is the only verbal
// command.
INSTANTIATE_TEST_SUITE_P(Commands, EveryCommand,
                         ::testing::Values(Command{"ttuj", 1, 14, 3, false}, Command{"atuj", 15, 28, 3, false},
                                           Command{"mtuj", 29, 42, 3, false}, Command{"jguj", 43, 54, 3, false},
                                           Command{"gfuj", 55, 67, 3, false}, Command{"wouj", 68, 80, 3, false},
                                           Command{"cwjg", 81, 88, 3, false}, Command{"xwuj", 1, 88, 5, false},
                                           Command{"ypjg", 1, 16, 5, true}),
                         [](const auto& info) { return std::string(info.param.control); });

}  // namespace
