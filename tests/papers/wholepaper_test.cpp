// The whole-number/decimal paper 试卷出题: the paper composed from stub generators, section 三's
// acceptance, sections 五 and 六, and the answer key.
#include "papers/wholepaper.h"
#include "core/evaluator.h"
#include "core/numbers.h"
#include "problems/sections.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace kv {
namespace {

// CR is the document's CRLF line break, not a lone carriage return.
const QString CR = QStringLiteral("\r\n");

// Stub generator: item k shows "k＋1" (an equation "X－1=k" in section 四) and evaluates k+1.
bool stubItem(int k, ItemSlots& s, RandomSource&, NumberMode) {
  // Section 四's equation X－1=k is solved by X = k+1. That matches expr, so every stub item's key
  // answer is k+1.
  s.shown[k] = k > 60 ? QStringLiteral("X－1=%1").arg(k) : QStringLiteral("%1＋1").arg(k);
  s.expr[k] = QStringLiteral("%1+1").arg(k);
  return true;
}

// Reads the document piece by piece.
struct Reader {
  QString text;
  qsizetype at = 0;
  // The reader advances only on a match, so a failed take leaves the position where it was.
  bool take(const QString& piece) {
    if (text.mid(at, piece.size()) != piece) return false;
    at += piece.size();
    return true;
  }
  QString line() {
    // If no CRLF follows, the rest of the text is one line and the position moves to the end.
    const qsizetype end = text.indexOf(CR, at);
    const QString l = text.mid(at, end < 0 ? -1 : end - at);
    at = end < 0 ? text.size() : end + 2;
    return l;
  }
  QString cells(int n) {
    // This reads n fixed-width cells of 82 characters each.
    const QString c = text.mid(at, 82 * n);
    at += 82 * n;
    return c;
  }
};

QString stubCells(const ItemSlots& s, int first) {
  QString c;
  // The 20 cells of a section are laid out in the drawn order of places first..first+19.
  for (int p = first; p < first + 20; ++p) c += padTo(s.shown[s.order[p]], 82);
  return c;
}

class WholePaper : public ::testing::TestWithParam<NumberMode> {};

TEST_P(WholePaper, GoldenLayoutFromStubGenerators) {
  试卷出题 w;
  test::ScriptedRandom rnd(2024);
  // Section 一 in reverse order, section 二 in order.
  for (int k = 20; k >= 1; --k) rnd.pushDraw(k, 20, 1);
  for (int k = 21; k <= 40; ++k) rnd.pushDraw(k, 20, 21);
  test::ScriptedDialogs dlg;
  PaperPorts p{rnd, dlg, GetParam(), stubItem};
  bmjg_Click(w, p);
  ASSERT_TRUE(dlg.messages.isEmpty());
  // The text box must show the same text as the document.
  EXPECT_EQ(w.boxText(), w.docText);
  const ItemSlots& s = w.paper.itemSlots;

  for (int p1 = 1; p1 <= 20; ++p1) EXPECT_EQ(s.order[p1], 21 - p1);
  for (int p2 = 21; p2 <= 40; ++p2) EXPECT_EQ(s.order[p2], p2);
  // Sections 三 and 四 are drawn by the seeded engine, so only their permutation is checked.
  for (int first : {41, 61}) {
    std::set<int> seen(s.order.begin() + first, s.order.begin() + first + 20);
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(*seen.begin(), first);
    EXPECT_EQ(*seen.rbegin(), first + 19);
  }

  Reader r{w.docText};
  ASSERT_TRUE(r.take(paperHeaderLine() + CR + CR + "一、口算下面各题(20%)：" + CR));
  QString one;
  // Each cell of 一 is "k＋1" padded with blanks to 82 characters.
  for (int k = 20; k >= 1; --k) one += QStringLiteral("%1＋1").arg(k) + QString(82 - QStringLiteral("%1＋1").arg(k).size(), u' ');
  ASSERT_TRUE(r.take(one));
  ASSERT_TRUE(r.take(CR + CR + "二、简算下面各题(20%)：" + CR));
  ASSERT_TRUE(r.take(stubCells(s, 21)));
  ASSERT_TRUE(r.take(CR + CR + "三、脱式计算下面各题(20%)：" + CR));
  ASSERT_TRUE(r.take(stubCells(s, 41)));
  // Section 三 leaves one more CRLF than the other sections.
  ASSERT_TRUE(r.take(CR + CR + CR + "四、解下面各方程(20%)：" + CR)) << "section 三 ends with a break of its own";
  ASSERT_TRUE(r.take(stubCells(s, 61)));
  ASSERT_TRUE(r.take(CR + CR + "五、列式计算下面各题(10%)：" + CR));
  for (int n = 1; n <= 10; ++n) {
    const QString l = r.line();
    // On the paper, a numbered line of 五 or 六 has two blanks after its number.
    const QString prefix = QStringLiteral("(%1)  ").arg(n);
    ASSERT_TRUE(l.startsWith(prefix)) << l.toStdString();
    EXPECT_GT(l.size(), prefix.size()) << "no verbal problem is printed as its number alone";
  }
  // Ten CRLFs separate the last line of 五 from 六's heading.
  ASSERT_TRUE(r.take(QString(CR).repeated(10) + "六、列式求解下面各题(10%)：" + CR));
  for (int n = 1; n <= 10; ++n) {
    const QString l = r.line();
    const QString prefix = QStringLiteral("(%1)  ").arg(n);
    ASSERT_TRUE(l.startsWith(prefix)) << l.toStdString();
    EXPECT_GT(l.size(), prefix.size());
  }
  // Nothing may follow section 六's last line.
  EXPECT_EQ(r.at, w.docText.size());
  // 五 and 六 are composed without the item generator, so their expressions are filled even with the
  // stub.
  for (int i = 81; i <= 100; ++i) EXPECT_FALSE(s.expr[i].isEmpty()) << i;
}

TEST_P(WholePaper, SectionsFiveAndSixDrawTheirNumbersByTheMode) {
  const bool whole = isWhole(GetParam());
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    试卷出题 w;
    test::ScriptedRandom rnd(seed);
    test::ScriptedDialogs dlg;
    PaperPorts p{rnd, dlg, GetParam(), stubItem};
    bmjg_Click(w, p);
    ASSERT_TRUE(dlg.messages.isEmpty());
    // paperArgSlots[pos][i] holds the operand drawn at position pos for item i.
    auto num = [&](int pos, int i) { return w.paper.paperArgSlots[pos][i].number(); };
    // The 1e-9 tolerance absorbs binary error. For example, 2.3×10 is not exactly 23 as a double.
    auto oneDecimal = [](double v) { return std::fabs(v * 10 - std::round(v * 10)) < 1e-9; };
    for (int i = 81; i <= 90; ++i) {
      const double a = num(1, i), b = num(2, i), c = num(3, i), d = num(4, i);
      EXPECT_NE(a, b);
      EXPECT_NE(c, d);
      for (double v : {a, b, c, d}) {
        if (whole) {
          EXPECT_TRUE(v >= 11 && v <= 99 && v == std::floor(v)) << v;
        } else {
          EXPECT_TRUE(v >= 1.1 && v <= 9.9 && oneDecimal(v)) << v;
        }
      }
      if (whole) {
        // In whole mode, a+b divides evenly by both differences. For example, a=30 and b=20 give
        // 50 mod 10 = 0.
        EXPECT_EQ(std::fmod(a + b, std::fabs(a - b)), 0);
        EXPECT_EQ(std::fmod(a + b, std::fabs(c - d)), 0);
      }
      const QString& ab = w.paper.diffTextAB[i];
      // The difference text always puts the larger operand first and is built from float values.
      EXPECT_EQ(ab, differenceText(static_cast<float>(std::max(a, b)), static_cast<float>(std::min(a, b))));
    }
    for (int i = 91; i <= 100; ++i) {
      // Positions 3, 4, 15 and 16 of 六 hold whole numbers from 2 to 30 in either mode.
      for (int pos : {3, 4, 15, 16}) {
        const double v = num(pos, i);
        EXPECT_TRUE(v >= 2 && v <= 30 && v == std::floor(v)) << v;
      }
      for (int pos : {1, 2}) {
        const double v = num(pos, i);
        if (whole) {
          EXPECT_TRUE(v >= 11 && v <= 99 && v == std::floor(v)) << v;
        } else {
          EXPECT_TRUE(v >= 1.1 && v <= 9.9 && oneDecimal(v)) << v;
        }
      }
      EXPECT_FALSE(w.paper.itemSlots.expr[i].isEmpty());
    }
  }
}

TEST_P(WholePaper, SectionThreeItemsSuitTheMode) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    试卷出题 w;
    test::ScriptedRandom rnd(seed);
    test::ScriptedDialogs dlg;
    PaperPorts p{rnd, dlg, GetParam(), stubItem};
    bmjg_Click(w, p);
    for (int i = 41; i <= 60; ++i) {
      const int k = w.paper.itemSlots.order[i];
      const EvalResult r = evaluate(w.paper.itemSlots.expr[k]);
      ASSERT_TRUE(r.ok()) << w.paper.itemSlots.expr[k].toStdString();
      EXPECT_GE(r.value, 0);
      if (isWhole(GetParam())) {
        EXPECT_EQ(r.value, std::floor(r.value)) << w.paper.itemSlots.expr[k].toStdString();
      }
      // Positions 5, 2, 3 and 4 hold section 三's operands. Whole mode draws 10..99. Decimal mode
      // draws numbers from 1 to 9.9 whose text does not end in ".0".
      for (int pos : {5, 2, 3, 4}) {
        const double v = w.paper.paperArgSlots[pos][i].number();
        if (isWhole(GetParam())) {
          EXPECT_TRUE(v >= 10 && v <= 99);
        } else {
          EXPECT_TRUE(v >= 1 && v <= 9.9 && !doubleText(v).endsWith(".0"));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, WholePaper, ::testing::Values(NumberMode::Whole, NumberMode::Decimal),
                         [](const auto& info) { return std::string(isWhole(info.param) ? "Whole" : "Decimal"); });

// Operator codes 1 to 4 are +, -, × and ÷. An o3 of × gives a flat chain. An o3 of ÷ brackets the
// first three operands before dividing by d. An o3 of + or - nests b o2 c inside a square bracket
// with a, and the expr form uses round brackets only.
TEST(WholePaperSectionThree, ShapesFollowTheThirdOperator) {
  struct Case {
    double a, b, c, d;
    int o1, o2, o3;
    const char* shown;
    const char* expr;
  };
  const Case cases[] = {
      {45, 23, 17, 12, 1, 1, 3, "45+23+17×12", "45+23+17*12"},
      {45, 23, 15, 12, 3, 2, 4, "(45×23-15)÷12", "(45*23-15)/12"},
      {45, 23, 14, 12, 4, 2, 1, "[45÷(23-14)]+12", "(45/(23-14))+12"},
      {4.5, 2.3, 7, 1.2, 2, 3, 2, "[4.5-(2.3×7)]-1.2", "(4.5-(2.3*7))-1.2"},
  };
  for (const Case& c : cases) {
    const auto item = wholepaper::fourOperandItem(c.a, c.b, c.c, c.d, c.o1, c.o2, c.o3);
    EXPECT_EQ(item.shown, QString::fromUtf8(c.shown));
    EXPECT_EQ(item.expr, QString::fromUtf8(c.expr));
  }
}

// A final result of 0 is rejected, as in "(47+13-60)/54", while a step that reaches exactly 0 on
// the way is allowed. In whole mode, 15/11×11×10 is rejected even though it ends at 150.
TEST(WholePaperSectionThree, AcceptanceTable) {
  struct Case {
    const char* expr;
    NumberMode mode;
    bool accepted;
  };
  const Case cases[] = {
      {"(45+23-17)/12", NumberMode::Whole, false},        // 4.25
      {"(4.5+2.3-1.7)/1.2", NumberMode::Decimal, true},   // 4.25
      {"(4.5+2.3-1.7)/1.2", NumberMode::Other, true},
      {"(12-(45+23))+17", NumberMode::Whole, false},      // -39
      {"(1.2-(4.5+2.3))+5", NumberMode::Decimal, false},  // -0.6
      {"(50-(30-20))-40", NumberMode::Whole, false},      // an answer of 0
      {"(47+13-60)/54", NumberMode::Whole, false},
      {"(45/(23-23))+17", NumberMode::Decimal, false},    // a zero divisor
      {"15/11*11*10", NumberMode::Whole, false},          // 150, through 15/11
      {"15/11*11*10", NumberMode::Decimal, true},
      // No step below zero, in the order the brackets and operators give.
      {"45-78+34*67", NumberMode::Whole, false},          // 45-78 before the product is added
      {"45-78+34*67", NumberMode::Decimal, false},
      {"(72/(52-88))+82", NumberMode::Whole, false},      // 52-88
      {"(44-(92-94))+53", NumberMode::Whole, false},      // 92-94
      {"(4.4-(9.2-9.4))+5.3", NumberMode::Decimal, false},
      {"78-45+34*67", NumberMode::Whole, true},
      {"45+34*67-78", NumberMode::Whole, true},
      {"(0.3-(0.1+0.2))+1", NumberMode::Decimal, true},   // exactly 0 on the way
      // In whole numbers no step leaves them.
      {"(80*(33/10))+67", NumberMode::Whole, false},      // 3.3
      {"(8*(3.3/1))+6.7", NumberMode::Decimal, true},
      {"(80*(30/10))+67", NumberMode::Whole, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wholepaper::sectionThreeAccepts(QString::fromUtf8(c.expr), c.mode), c.accepted) << c.expr;
}

// Scripts section 三 alone: the operands of place 41 (the other places get 50s), then attempts of
// (item number, o1, o2, o3) for place 41.
struct Attempt {
  int k, o1, o2, o3;
};
// The script queues all 80 operand draws, from 90 values starting at 10, before any attempt. Each
// attempt then draws its item number from 20 values starting at 41, followed by three operators
// from 1 to 4.
void scriptSectionThree(test::ScriptedRandom& rnd, int a, int b, int c, int d, const std::vector<Attempt>& attempts) {
  for (int v : {a, b, c, d}) rnd.pushDraw(v, 90, 10);
  for (int n = 0; n < 19 * 4; ++n) rnd.pushDraw(50, 90, 10);
  for (const Attempt& t : attempts) {
    rnd.pushDraw(t.k, 20, 41);
    for (int o : {t.o1, t.o2, t.o3}) rnd.pushDraw(o, 4, 1);
  }
}

TEST(WholePaperSectionThree, ScriptedAttemptsAreAcceptedOrDrawnAgain) {
  struct Case {
    NumberMode mode;
    int a, b, c, d;
    std::vector<Attempt> attempts;  // the last one is the one accepted
    const char* shown;
  };
  const std::vector<Case> cases = {
      // (45+23-17)÷12 = 4.25: not whole, drawn again; 45+23+17×12 passes.
      {NumberMode::Whole, 45, 23, 17, 12, {{41, 1, 2, 4}, {41, 1, 1, 3}}, "45+23+17×12"},
      // The same operands as tenths: 4.25 stands in decimal mode.
      {NumberMode::Decimal, 45, 23, 17, 12, {{41, 1, 2, 4}}, "(4.5+2.3-1.7)÷1.2"},
      // [12-(45+23)]+17 is negative; [45÷(23-23)]+17 divides by zero; [50-(30-20)]-40 is 0 and is
      // drawn again.
      {NumberMode::Whole, 12, 45, 23, 17, {{41, 2, 1, 1}, {41, 1, 1, 3}}, "12+45+23×17"},
      {NumberMode::Whole, 45, 23, 23, 17, {{41, 4, 2, 1}, {41, 4, 2, 2}, {41, 1, 1, 1}}, "[45+(23+23)]+17"},
      {NumberMode::Whole, 50, 30, 20, 40, {{41, 2, 2, 2}, {41, 1, 2, 2}}, "[50+(30-20)]-40"},
      // 45-78+34×67 ends at 2245 but passes through 45-78; [80×(33÷10)]+67 through 3.3.
      {NumberMode::Whole, 45, 78, 34, 67, {{41, 2, 1, 3}, {41, 1, 1, 3}}, "45+78+34×67"},
      {NumberMode::Whole, 80, 33, 10, 67, {{41, 3, 4, 1}, {41, 3, 3, 1}}, "[80×(33×10)]+67"},
  };
  for (const Case& c : cases) {
    试卷出题 w;
    test::ScriptedRandom rnd(99);
    scriptSectionThree(rnd, c.a, c.b, c.c, c.d, c.attempts);
    ASSERT_TRUE(wholepaper::eaytbj(w, rnd, c.mode));
    // Each scripted attempt draws item 41, so place 41 holds item 41.
    EXPECT_EQ(w.paper.itemSlots.order[41], 41);
    EXPECT_EQ(w.paper.itemSlots.shown[41], QString::fromUtf8(c.shown));
    EXPECT_GE(w.paper.itemSlots.value[41].number(), 0);
  }
}

TEST(WholePaperSectionThree, ACappedRunTakesTheAllPlusShape) {
  试卷出题 w;
  test::ScriptedRandom rnd(5);
  // Three attempts that always divide by zero, then the fallback's item number.
  scriptSectionThree(rnd, 45, 23, 23, 17, {{41, 4, 2, 1}, {41, 4, 2, 1}, {41, 4, 2, 1}});
  rnd.pushDraw(41, 20, 41);
  // The last argument caps the attempts at 3. After the cap, one more item-number draw leads to
  // the all-plus shape, and 45+(23+23)+17 = 108.
  ASSERT_TRUE(wholepaper::eaytbj(w, rnd, NumberMode::Whole, 3));
  EXPECT_EQ(w.paper.itemSlots.shown[41], "[45+(23+23)]+17");
  EXPECT_EQ(w.paper.itemSlots.expr[41], "(45+(23+23))+17");
  EXPECT_EQ(w.paper.itemSlots.value[41].number(), 108);
  // Every place still ends with an accepted item.
  std::set<int> seen(w.paper.itemSlots.order.begin() + 41, w.paper.itemSlots.order.begin() + 61);
  EXPECT_EQ(seen.size(), 20u);
}

// ---------------------------------------------------------------------------------------------
// The answer key.

试卷出题 handMadePaper(NumberMode mode) {
  试卷出题 w;
  w.paper.paperMode = mode;
  ItemSlots& s = w.paper.itemSlots;
  for (int p = 1; p <= 80; ++p) s.order[p] = p;
  for (int i = 81; i <= 100; ++i) s.order[i] = i;
  return w;
}

// Before any paper, the key has only its header (16 blanks and 编号: with an ASCII colon), the 参考答案：
// line, and 六's heading.
TEST(WholePaperKey, BeforeAnyPaperItIsTheFrameAlone) {
  试卷出题 w;
  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  PaperPorts p{rnd, dlg, NumberMode::Whole, stubItem};
  yfth_Click(w, p);
  EXPECT_EQ(w.docText, "                编号:\r\n参考答案：\r\n六、列式求解下面各题：\r\n");
  EXPECT_EQ(w.boxText(), w.docText);
  EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST(WholePaperKey, AnswersAreRoundedToTheUnitOrToFiveDecimals) {
  struct Case {
    NumberMode mode;
    const char* expr;
    const char* answer;  // with its sign
    double value;
  };
  const Case cases[] = {
      {NumberMode::Whole, "6*7", "=42", 42},
      {NumberMode::Whole, "0.1*3*10", "=3", 3},           // 3.0000000000000004 as a double
      {NumberMode::Whole, "15/11*11*10", "=150", 150},    // 149.99999999999997 as a double
      {NumberMode::Whole, "5/2", "≈3", 3},                // not whole: rounded, and said so
      {NumberMode::Whole, "7/3", "≈2", 2},
      {NumberMode::Decimal, "5/2", "=2.5", 2.5},
      {NumberMode::Decimal, "1/4", "=0.25", 0.25},
      {NumberMode::Decimal, "2/3", "≈0.66667", 0.66667},
      {NumberMode::Decimal, "1/3", "≈0.33333", 0.33333},
      {NumberMode::Decimal, "12.5-0.00001", "=12.49999", 12.49999},
      {NumberMode::Decimal, "12.5-0.000001", "≈12.5", 12.5},
      {NumberMode::Decimal, "3-3", "=0", 0},
      {NumberMode::Decimal, "0-0.000001", "≈0", 0},       // no "-0"
      {NumberMode::Decimal, " 7.25 ", "=7.25", 7.25},
      // Halves are rounded on the exact value: 0.565625, whose double is just below it.
      {NumberMode::Decimal, "(1.9*(8.7/3.2))-4.6", "≈0.56563", 0.56563},
      {NumberMode::Decimal, "(5.4+4.8-4.8)/1.9", "≈2.84211", 2.84211},
      {NumberMode::Decimal, "0.1+0.2", "=0.3", 0.3},
  };
  for (const Case& c : cases) {
    const auto v = wholepaper::keyAnswer(QString::fromUtf8(c.expr), c.mode);
    ASSERT_TRUE(v) << c.expr;
    EXPECT_EQ(v->signedText(), QString::fromUtf8(c.answer)) << c.expr;
    EXPECT_EQ(v->value, c.value) << c.expr;
  }
  // A zero divisor gives no answer at all.
  EXPECT_FALSE(wholepaper::keyAnswer("1/0", NumberMode::Decimal));
}

TEST(WholePaperKey, AnInexactAnswerIsWrittenWithItsSignInEverySection) {
  试卷出题 w = handMadePaper(NumberMode::Decimal);
  // Items without a text get no line: only these five are written.
  for (int k : {1, 2, 3, 62, 63}) {
    w.paper.itemSlots.shown[k] = k > 60 ? QStringLiteral("3X=%1").arg(k) : QStringLiteral("%1÷3").arg(k);
    w.paper.itemSlots.expr[k] = QStringLiteral("%1/3").arg(k);
  }
  wholepaper::composeKey(w);
  // Each cell is padded to 80 characters after its answer, so "1÷3" (3 characters) gets 77 blanks.
  EXPECT_TRUE(w.docText.contains("1÷3≈0.33333" + QString(77, u' ') + "2÷3≈0.66667"));
  EXPECT_TRUE(w.docText.contains("3÷3=1" + QString(77, u' ')));
  // An equation line puts "  X" before the sign. "3X=62" has 5 characters and gets 75 blanks.
  EXPECT_TRUE(w.docText.contains("3X=62  X≈20.66667" + QString(75, u' ') + "3X=63  X=21" + QString(75, u' ')));
}

TEST(WholePaperKey, LinesHeadingsAndNumberedSolutions) {
  试卷出题 w = handMadePaper(NumberMode::Decimal);
  ItemSlots& s = w.paper.itemSlots;
  for (int k = 1; k <= 80; ++k) {
    s.shown[k] = k > 60 ? QStringLiteral("X－%1=1").arg(k) : QStringLiteral("%1÷4").arg(k);
    s.expr[k] = k > 60 ? QStringLiteral("1+%1").arg(k) : QStringLiteral("%1/4").arg(k);
  }
  s.shown[5].clear();  // no line, but a value
  s.expr[81] = "45+55=100";
  s.expr[83] = "9*9=81";
  s.expr[91] = "12×3=36(元)";
  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  // The ports say Whole, but the key follows the paper's Decimal mode, so 1÷4 is written as 0.25.
  PaperPorts p{rnd, dlg, NumberMode::Whole, stubItem};  // the key keeps the paper's mode
  yfth_Click(w, p);

  QString expected = QString(16, u' ') + "编号:" + CR + "参考答案：" + CR;
  for (int k = 1; k <= 80; ++k) {
    if (k == 1) expected += "一、口算下面各题：" + CR;
    if (k == 21) expected += "二、简算下面各题：" + CR;
    if (k == 41) expected += "三、脱式计算下面各题：" + CR;
    if (k == 61) expected += "四、解下面各方程：" + CR;
    if (k == 5) continue;
    const QString answer = k > 60 ? QString::number(k + 1) : doubleText(k / 4.0);
    // An equation's answer is 1+k, its expr, written as a whole number.
    expected += s.shown[k] + (k > 60 ? "  X=" : "=") + answer + QString(80 - s.shown[k].size(), u' ');
  }
  // The lines of 五 and 六 print their expr exactly as stored, numbered by position within the
  // section and followed by three blanks. Empty expressions get no line.
  expected += "五、列式计算下面各题：" + CR + "(1)   45+55=100" + CR + "(3)   9*9=81" + CR;
  expected += "六、列式求解下面各题：" + CR + "(1)   12×3=36(元)" + CR;
  EXPECT_EQ(w.docText, expected);
  // Item 5 has no shown text and gets no line, but its value is still computed.
  EXPECT_EQ(s.value[5].number(), 1.25);
  EXPECT_EQ(s.value[2].text(), "0.5");
  EXPECT_EQ(s.value[61].text(), "62");

  // Asked again, the same key.
  const QString first = w.docText;
  // The key is rebuilt from the slots, not appended to, so asking again gives the identical text.
  yfth_Click(w, p);
  EXPECT_EQ(w.docText, first);
}

TEST(WholePaperKey, AnUnevaluableItemAndAnOverlongOneStillGetALine) {
  试卷出题 w;
  w.paper.paperMode = NumberMode::Whole;
  w.paper.itemSlots.order[1] = 1;
  w.paper.itemSlots.order[2] = 2;
  w.paper.itemSlots.shown[1] = "1÷0";
  w.paper.itemSlots.expr[1] = "1/0";
  w.paper.itemSlots.shown[2] = QString(85, u'1');
  w.paper.itemSlots.expr[2] = "2+2";
  wholepaper::composeKey(w);
  // "1÷0" gets "（无法计算）" and 80−3 = 77 blanks. The 85-character item gets no padding at all,
  // because 80−85 is below zero.
  EXPECT_EQ(w.docText, QString(16, u' ') + "编号:" + CR + "参考答案：" + CR + "一、口算下面各题：" + CR + "1÷0=（无法计算）" +
                           QString(77, u' ') + QString(85, u'1') + "=4" + "六、列式求解下面各题：" + CR);
  EXPECT_TRUE(w.paper.itemSlots.value[1].isEmpty());
}

TEST(WholePaperKey, FollowsTheLastPaperWhateverTheBoxShows) {
  试卷出题 w;
  test::ScriptedRandom rnd(11);
  test::ScriptedDialogs dlg;
  PaperPorts p{rnd, dlg, NumberMode::Whole, stubItem};
  bmjg_Click(w, p);
  // This overwrites only the document. The paper's slots are left as they were.
  w.docText = "a document opened from a file";
  yfth_Click(w, p);
  const QString key = w.docText;
  ASSERT_TRUE(key.startsWith(QString(16, u' ') + "编号:" + CR + "参考答案：" + CR + "一、口算下面各题：" + CR));
  for (int k = 1; k <= 80; ++k) {
    // Section 三's items come from the paper's own generator, not the stub, so their answers are
    // not k+1.
    if (k >= 41 && k <= 60) continue;  // section 三 is the paper's own
    const QString line = w.paper.itemSlots.shown[k] + (k > 60 ? "  X=" : "=") + QString::number(k + 1);
    EXPECT_TRUE(key.contains(line + QString(80 - w.paper.itemSlots.shown[k].size(), u' '))) << k;
  }
  // The numbered lines of 五 and 六 appear once each.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(key.count(QStringLiteral("(%1)   ").arg(n)), 2) << n;
  // A new paper replaces the key in the document.
  bmjg_Click(w, p);
  EXPECT_TRUE(w.docText.startsWith(paperHeaderLine()));
}

TEST(WholePaperCommand, AGeneratorThatGivesUpLeavesTheWindowAsItWas) {
  试卷出题 w;
  test::ScriptedRandom rnd(3);
  test::ScriptedDialogs dlg;
  PaperPorts p{rnd, dlg, NumberMode::Whole, stubItem};
  bmjg_Click(w, p);
  const QString paper = w.docText;
  const auto order = w.paper.itemSlots.order;
  // Item 65 now refuses every time, so composing stops with the redraw-cap message.
  p.items = [](int k, ItemSlots& s, RandomSource& r, NumberMode m) { return k != 65 && stubItem(k, s, r, m); };
  bmjg_Click(w, p);
  EXPECT_EQ(dlg.messages, QStringList{kRedrawCapMessage});
  EXPECT_EQ(w.docText, paper);
  // The failed run leaves the document, the order and the box exactly as the previous paper left
  // them.
  EXPECT_EQ(w.paper.itemSlots.order, order);
  EXPECT_EQ(w.boxText(), paper);
}

}  // namespace
}  // namespace kv
