#include "drills/oral.h"
#include "core/numbermode.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace kv;
using kv::test::ScriptedDialogs;
using kv::test::ScriptedRandom;

namespace {

const QString H = QStringLiteral("口算下面各题");
const QString KEY = QStringLiteral("参考答案");
const QString NL = QStringLiteral("\r\n");

struct OralRun {
  自动出题 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  Ports ports;
  explicit OralRun(NumberMode mode) : ports{rnd, dlg, mode} {}
};

// Queues the same (v, K, B) draw n times.
void pushSame(ScriptedRandom& r, int n, long long v, long long K, long long B) {
  for (int i = 0; i < n; ++i) r.pushDraw(v, K, B);
}

QString repeat(const QString& s, int n) {
  QString out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// The road of the main example: 口算 of multiplication in whole numbers, with OK.
TEST(OralDrills, MultiplicationWholeNumbersWithKey) {
  OralRun r(NumberMode::Whole);
  pushSame(r.rnd, 20, 3, 8, 2);    // first factors 30
  pushSame(r.rnd, 20, 45, 90, 10); // second factors 450
  r.dlg.okAnswers = {true};
  tikt_Click(r.w, r.ports);
  const QString cell = padTo("450×30＝", 20);
  const QString keyCell = QStringLiteral("450×30＝13500") + blanks(13 - 5);
  EXPECT_EQ(r.w.docText, H + NL + repeat(cell, 20) + NL + KEY + NL + repeat(keyCell, 20) + NL);
  EXPECT_EQ(r.w.boxText(), r.w.docText);  // K1: the box shows the closing break too
  EXPECT_EQ(r.dlg.prompts, QStringList{"计算吗？"});
  EXPECT_EQ(r.w.itemText[1][20].text(), "450×30＝");
}

TEST(OralDrills, CancelLeavesOnlyTheProblems) {
  OralRun r(NumberMode::Whole);
  r.w.docText = "前文" + NL;
  tikt_Click(r.w, r.ports);  // no answer scripted: Cancel
  EXPECT_TRUE(r.w.docText.startsWith("前文" + NL + H + NL));
  EXPECT_TRUE(r.w.docText.endsWith(NL));
  EXPECT_FALSE(r.w.docText.contains(KEY));
  EXPECT_EQ(r.w.boxText(), r.w.docText);
}

// Single examples of each drill, in the mode that shows them, from scripted draws.
TEST(OralDrills, ExamplesToTheCharacter) {
  struct Case {
    const char* mode;
    void (*command)(自动出题&, Ports&);
    long long a, aK, aB, b, bK, bB;
    const char* problem;  // problem text
    int problemBlanks;
    const char* key;      // key cell text before its blanks
    int keyBlanks;
  };
  const Case cases[] = {
      // addition, decimals: A = 430/100 read back, B = 56; problem cells 21 long, key blanks 13 − len(C)
      {"小数", likt_Click, 430, 900, 100, 56, 90, 10, "56+4.3＝", 21 - 7, "56+4.3＝60.3", 13 - 4},
      // addition, whole numbers, the longest texts: problem 12 characters, sum 6
      {"整数", likt_Click, 2, 8, 2, 99, 90, 10, "99000+20000＝", 21 - 12, "99000+20000＝119000", 13 - 6},
      // subtraction, whole numbers: 87000－50000 = 37000; blanks 29 − len(B) − len(text)
      {"整数", uikt_Click, 5, 8, 2, 37, 90, 10, "87000－50000＝", 29 - 5 - 12, "87000－50000＝37000", 18 - 5},
      // subtraction, decimals: 11.3－7 = 4.3; the cell is 29 − len(4.3) = 26 long
      {"小数", uikt_Click, 7, 8, 2, 430, 900, 100, "11.3－7＝", 26 - 7, "11.3－7＝4.3", 18 - 4},
      // multiplication, decimals: formatted factors keep their zeros, the product drops them
      {"小数", tikt_Click, 2, 8, 2, 50, 90, 10, "5.0×0.2＝", 20 - 8, "5.0×0.2＝1", 13 - 1},
  };
  for (const auto& c : cases) {
    OralRun r(numberModeFromText(QString::fromUtf8(c.mode)));
    const int n = 20;
    pushSame(r.rnd, n, c.a, c.aK, c.aB);
    pushSame(r.rnd, n, c.b, c.bK, c.bB);
    r.dlg.okAnswers = {true};
    c.command(r.w, r.ports);
    const QString problem = QString::fromUtf8(c.problem) + blanks(c.problemBlanks);
    const QString key = QString::fromUtf8(c.key) + blanks(c.keyBlanks);
    EXPECT_TRUE(r.w.docText.startsWith(H + NL + repeat(problem, n) + NL + KEY + NL + repeat(key, n) + NL))
        << c.problem << "\n" << r.w.docText.toStdString();
  }
}

TEST(OralDrills, AdditionClosesInOrderP2) {
  OralRun r(NumberMode::Whole);
  likt_Click(r.w, r.ports);  // Cancel
  // P2: the box was set before the closing break.
  EXPECT_EQ(r.w.boxText() + NL, r.w.docText);
}

TEST(OralDrills, DivisionDecimalKeepsTheDivisorZero) {
  OralRun r(NumberMode::Decimal);
  pushSame(r.rnd, 50, 10, 9, 2);   // divisor 1.0
  pushSame(r.rnd, 50, 99, 90, 10); // quotient 9.9
  r.dlg.okAnswers = {true};
  bikt_Click(r.w, r.ports);
  const QString problem = QStringLiteral("9.90÷1.0＝");
  EXPECT_EQ(r.w.docText, H + NL + repeat(padTo(problem, 25), 50) + NL + KEY + NL +
                             repeat(problem + "9.9" + blanks(24 - 3 - 9), 50) + NL);
  // K2: the box lacks the last break.
  EXPECT_EQ(r.w.boxText() + NL, r.w.docText);
}

TEST(OralDrills, DivisionSmallestDecimal) {
  OralRun r(NumberMode::Decimal);
  pushSame(r.rnd, 50, 2, 9, 2);    // 0.2
  pushSame(r.rnd, 50, 10, 90, 10); // 1
  r.dlg.okAnswers = {true};
  bikt_Click(r.w, r.ports);
  EXPECT_TRUE(r.w.docText.contains("0.20÷0.2＝1" + blanks(24 - 1 - 9)));
}

TEST(OralDrills, DivisionWholeNumbersWithNoItemPassing) {
  OralRun r(NumberMode::Whole);
  pushSame(r.rnd, 50, 10, 9, 2);   // divisor 100
  pushSame(r.rnd, 50, 10, 90, 10); // quotient 10: dividend 1000 fails
  r.dlg.okAnswers = {true};
  bikt_Click(r.w, r.ports);
  EXPECT_EQ(r.w.docText, H + NL + NL + KEY + NL + NL);
  EXPECT_EQ(r.w.boxText(), H + NL + NL + KEY + NL);
}

TEST(OralDrills, DivisionWholeNumbersWritesWholeDividends) {
  OralRun r(NumberMode::Whole);
  pushSame(r.rnd, 50, 2, 9, 2);    // 20
  pushSame(r.rnd, 50, 49, 90, 10); // 49: 980
  r.dlg.okAnswers = {true};
  bikt_Click(r.w, r.ports);
  EXPECT_TRUE(r.w.docText.startsWith(H + NL + padTo("980÷20＝", 25)));
  EXPECT_TRUE(r.w.docText.contains("980÷20＝49" + blanks(24 - 2 - 7)));
}

// Over many random draws, in both modes: every cell has its width and every key answer equals
// exact decimal arithmetic on the problem it follows.
TEST(OralDrills, SeededPropertyRun) {
  struct Drill {
    void (*command)(自动出题&, Ports&);
    QChar op;
  };
  const Drill drills[] = {{likt_Click, u'+'}, {uikt_Click, u'－'}, {tikt_Click, u'×'}, {bikt_Click, u'÷'}};
  // Exact decimal arithmetic on texts: scale both to hundredths-of-hundredths as integers.
  auto scaled = [](const QString& t) { return static_cast<long long>(std::llround(t.toDouble() * 10000)); };
  const QRegularExpression cellRe(QStringLiteral("([0-9.]+)([+－×÷])([0-9.]+)＝([0-9.]+)"));
  for (const char* mode : {"整数", "小数"}) {
    const NumberMode nm = numberModeFromText(QString::fromUtf8(mode));
    for (const auto& d : drills) {
      for (int seed = 1; seed <= 30; ++seed) {
        自动出题 w;
        ScriptedRandom rnd(static_cast<std::uint64_t>(seed));
        ScriptedDialogs dlg;
        dlg.okAnswers = {true};
        Ports p{rnd, dlg, nm};
        d.command(w, p);
        const QStringList lines = w.docText.split(NL);
        ASSERT_GE(lines.size(), 5);
        const QString problems = lines[1];
        const QString keys = lines[3];
        auto it = cellRe.globalMatch(keys);
        int count = 0;
        int subtractionWidth = 0;  // 29 less the answer's length, summed over the cells
        while (it.hasNext()) {
          auto m = it.next();
          ++count;
          const long long x = scaled(m.captured(1)), y = scaled(m.captured(3)), z = scaled(m.captured(4));
          ASSERT_EQ(m.captured(2), QString(d.op));
          switch (d.op.unicode()) {
            case u'+': EXPECT_EQ(x + y, z) << m.captured(0).toStdString(); break;
            case u'－':
              EXPECT_EQ(x - y, z) << m.captured(0).toStdString();
              subtractionWidth += 29 - static_cast<int>(m.captured(4).size());
              break;
            case u'×': EXPECT_EQ(x * y, z * 10000) << m.captured(0).toStdString(); break;
            case u'÷': EXPECT_EQ(y * z, x * 10000) << m.captured(0).toStdString(); break;
          }
        }
        // Cell widths: fixed for +, × and ÷ (and the ÷ key), 29 less the answer for －.
        const qsizetype problemWidth = d.op == u'+'   ? 21 * count
                                       : d.op == u'×' ? 20 * count
                                       : d.op == u'÷' ? 25 * count
                                                      : subtractionWidth;
        EXPECT_EQ(problems.size(), problemWidth);
        if (d.op == u'÷') {
          EXPECT_EQ(keys.size(), 24 * count);
        } else {
          EXPECT_EQ(count, 20);
        }
      }
    }
  }
}
