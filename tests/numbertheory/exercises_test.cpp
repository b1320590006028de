/*
 * Drives the exercise commands of 自动出题 with scripted random draws and scripted dialog answers,
 * then checks the problems and answer key they write into docText. Each test builds a Section and
 * pushes the values a command will draw, in the order it asks for them. It sets okAnswers to
 * decide whether the prompt is confirmed and the key written, runs the command, and reads the key
 * back as the text after kKeyHeading and its CRLF. Fixed-draw tests pin exact cell text and
 * padding, while loops over many seeds check that every printed answer is mathematically right.
 */
#include "numbertheory/exercises.h"
#include "numbertheory/routines.h"

#include "support/scripted.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <numeric>

using namespace kv;
using kv::test::ScriptedDialogs;
using kv::test::ScriptedRandom;

namespace {

// Members are built in declaration order, so rnd and dlg already exist when ports is built from
// them; moving ports above them would hand it unbuilt objects. The seed makes every draw that is
// not scripted repeat from run to run.
struct Section {
  explicit Section(std::uint64_t seed = 12345) : rnd(seed) {}
  自动出题 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  Ports ports{rnd, dlg};
  // The text after "参考答案" and its line break.
  QString key() const {
    // An index below zero means there is no key, as after Cancel, and the empty string is
    // returned. The offset skips the heading plus 2 for the CRLF after it.
    const qsizetype at = w.docText.indexOf(kKeyHeading + CRLF);
    return at < 0 ? QString() : w.docText.mid(at + kKeyHeading.size() + 2);
  }
};

using Command = void (*)(自动出题&, Ports&);

}  // namespace

// The first answers of each divisibility command, for scripted first problems.
TEST(DivisibilityExercises, FirstAnswerCells) {
  // K and B are passed unchanged with every draw of the case, and keyStart covers only the first
  // problem's answer cells.
  struct Case {
    const char* name;
    Command cmd;
    std::vector<long long> draws;
    long long K, B;
    QString keyStart;
  };
  // For lowo the factors of 36 are listed in pairs (1 36, 2 18, 3 12, 4 9, then 6 alone), followed
  // by blanks. 97 has only the pair 1 97, so more blanks follow it.
  const Case cases[] = {
      {"lowo 36, 97", lowo_Click, {36, 97}, 90, 10,
       QStringLiteral("36的因数有：1  36  2  18  3  12  4  9  6  ") + blanks(22) +
           QStringLiteral("36的倍数有：36  72  108  144  180  ……\r\n97的因数有：1  97  ") + blanks(45) +
           QStringLiteral("97的倍数有：97  194  291  388  485  ……\r\n")},
      {"rowo", rowo_Click, {997, 121, 961}, 990, 10,
       padTo(QStringLiteral("997是质数 "), 12) + padTo(QStringLiteral("121是合数 "), 12) +
           padTo(QStringLiteral("961是合数 "), 12)},
      {"wqro", wqro_Click, {97, 100, 998, 512}, 990, 10,
       padTo(QStringLiteral("97＝97"), 31) + padTo(QStringLiteral("100＝2×2×5×5"), 31) +
           padTo(QStringLiteral("998＝2×499"), 31) + padTo(QStringLiteral("512＝2×2×2×2×2×2×2×2×2"), 31)},
      {"jdrlo", jdrlo_Click, {512, 997, 100}, 990, 10,
       QStringLiteral("512的最大质因数是：2") + blanks(13) + QStringLiteral("997的最大质因数是：997") + blanks(11) +
           QStringLiteral("100的最大质因数是：5") + blanks(13)},
      {"jdlo", jdlo_Click, {12, 18, 17, 17}, 90, 10,
       padTo(QStringLiteral("(12,18)＝6"), 21) + padTo(QStringLiteral("{12,18}＝36"), 21) +
           padTo(QStringLiteral("(17,17)＝17"), 21) + padTo(QStringLiteral("{17,17}＝17"), 21)},
      {"jiwo", jiwo_Click, {12, 15, 18, 11, 13, 17}, 10, 10,
       padTo(QStringLiteral("(12,15,18)＝3"), 21) + padTo(QStringLiteral("{12,15,18}＝180"), 21) +
           padTo(QStringLiteral("(11,13,17)＝1"), 21) + padTo(QStringLiteral("{11,13,17}＝2431"), 21)},
  };
  // A fresh Section for each case keeps draws, reseeds and dialog answers from leaking into the
  // next case.
  for (const Case& c : cases) {
    Section r;
    // Only the first problem's values are scripted and the rest come from the seeded generator,
    // which is why only the start of the key is compared.
    for (long long v : c.draws) r.rnd.pushDraw(v, c.K, c.B);
    // One scripted OK answers the command's single prompt, so the key section is written.
    r.dlg.okAnswers = {true};
    c.cmd(r.w, r.ports);
    EXPECT_TRUE(r.key().startsWith(c.keyStart)) << c.name << "\n" << r.key().left(c.keyStart.size()).toStdString();
    EXPECT_TRUE(r.w.docText.endsWith(CRLF)) << c.name;
    // The box text must mirror docText once the command ends.
    EXPECT_EQ(r.w.boxText(), r.w.docText) << c.name;
  }
}

// No okAnswers are set, so the prompt is answered as Cancel: the problems are still appended after
// the earlier text, but no key heading follows.
TEST(DivisibilityExercises, ProblemPartAndCancel) {
  Section r;
  r.w.docText = QStringLiteral("earlier\r\n");
  r.rnd.pushDraw(12, 90, 10);
  r.rnd.pushDraw(18, 90, 10);
  jdlo_Click(r.w, r.ports);
  EXPECT_EQ(r.dlg.prompts, QStringList{QStringLiteral("计算吗？")});
  const QString start = QStringLiteral("earlier\r\n求下面各组数的最大公因数和最小公倍数\r\n") + padTo(QStringLiteral("12和18"), 10);
  // start already holds the first 10-character cell, so the expected size removes those 10, adds
  // all 20 cells of 10, and adds 2 for the closing CRLF.
  EXPECT_TRUE(r.w.docText.startsWith(start));
  // Twenty cells of ten characters, one line break, nothing after Cancel.
  EXPECT_EQ(r.w.docText.size(), start.size() - 10 + 20 * 10 + 2);
  EXPECT_TRUE(r.w.docText.endsWith(CRLF));
  EXPECT_FALSE(r.w.docText.contains(kKeyHeading));
  // The command reseeds its random source once per run.
  EXPECT_EQ(r.rnd.reseeds, 1);

  // With no draws or answers scripted, rowo_Click still asks exactly its own prompt.
  Section q;
  rowo_Click(q.w, q.ports);
  EXPECT_EQ(q.dlg.prompts, QStringList{QStringLiteral("判断吗？")});
}

// For many seeds: every factorisation multiplies back to its number in non-decreasing primes,
// and every prime/composite verdict is right.
TEST(DivisibilityExercises, AnswersHoldForRandomDraws) {
  // Thirty seeds give thirty unscripted sets of twenty numbers to factorise.
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    Section r(seed);
    r.dlg.okAnswers = {true};
    wqro_Click(r.w, r.ports);
    // Cells are split on runs of blanks; the trailing CRLF survives as a 21st piece, so 21 pieces
    // means exactly 20 cells.
    const QStringList cells = r.key().split(QRegularExpression(QStringLiteral(" +")), Qt::SkipEmptyParts);
    ASSERT_EQ(cells.size(), 21);  // 20 cells and the final line break
    for (int i = 0; i < 20; ++i) {
      // sides[0] is the number and sides[1] its factors joined by ×.
      const QStringList sides = cells[i].split(QStringLiteral("＝"));
      // last starts at 2, the least prime, so the first factor is also checked to be at least 2.
      long long product = 1, last = 2;
      for (const QString& f : sides[1].split(QStringLiteral("×"))) {
        const long long p = f.toLongLong();
        EXPECT_GE(p, last);
        last = p;
        // Trial division up to √p shows each factor has no divisor other than 1 and itself.
        for (long long d = 2; d * d <= p; ++d) EXPECT_NE(p % d, 0) << cells[i].toStdString();
        product *= p;
      }
      EXPECT_EQ(product, sides[0].toLongLong()) << cells[i].toStdString();
    }
  }
}

TEST(CongruenceExercises, LinearCongruenceSection) {
  Section r;
  // Each row is drawn as coefficient, right side, modulus; the printed right side is reduced by
  // the modulus: 40 mod 17 = 6, 13 mod 10 = 3, 10 mod 10 = 0.
  const int draws[5][3] = {{23, 40, 17}, {12, 24, 36}, {17, 13, 10}, {16, 13, 10}, {20, 10, 10}};
  for (const auto& d : draws)
    for (int v : d) r.rnd.pushDraw(v, 90, 10);
  r.dlg.okAnswers = {true};
  gumw_Click(r.w, r.ports);
  const QString expected =
      QStringLiteral("解下面各一次同余式\r\n") + padTo(QStringLiteral("23x≡6  (mod17)"), 26) +
      padTo(QStringLiteral("12x≡24  (mod36)"), 26) + padTo(QStringLiteral("17x≡3  (mod10)"), 26) +
      padTo(QStringLiteral("16x≡3  (mod10)"), 26) + padTo(QStringLiteral("20x≡0  (mod10)"), 26) + CRLF +
      // 23·x ≡ 6 (mod 17): 6x ≡ 6, x = 1.
      QStringLiteral("解：x=1+17k(k为自然数)") + blanks(5) +
      // Solvable although 12 divides 36.
      QStringLiteral("解：x=2+3k(k为自然数)") + blanks(6) + QStringLiteral("解：x=9+10k(k为自然数)") + blanks(5) +
      padTo(QStringLiteral("无解"), 25) + QStringLiteral("解：x=0+1k(k为自然数)") + blanks(6) + CRLF;
  // In row four, 16x≡3 (mod 10) has no solution because gcd(16,10) = 2 does not divide 3. In row
  // three, 17x≡3 reduces to 7x≡3, and x = 9 works since 63 ≡ 3.
  EXPECT_EQ(r.w.docText, expected);
  EXPECT_EQ(r.dlg.prompts, QStringList{QStringLiteral("求解吗？")});
  EXPECT_EQ(r.w.itemNum[2][1].text(), QStringLiteral("6"));
}

TEST(CongruenceExercises, DiophantineSectionRepeatsEachEquation) {
  Section r;
  // Rows mix solvable equations, one with no solution (gcd 5 of 10 and 15 does not divide 13), and
  // rows where one coefficient divides the other.
  const int draws[5][3] = {{30, 20, 50}, {10, 15, 13}, {12, 18, 30}, {13, 26, 39}, {12, 20, 100}};
  for (const auto& d : draws)
    for (int v : d) r.rnd.pushDraw(v, 990, 10);
  r.dlg.okAnswers = {true};
  gpyt_Click(r.w, r.ports);
  QString problems, key;
  // Each key line repeats its padded equation before qgpyt's answer, so the expected key is
  // rebuilt here from the same draws.
  for (const auto& d : draws) {
    const QString eq = QStringLiteral("%1x+%2y = %3").arg(d[0]).arg(d[1]).arg(d[2]);
    problems += padTo(eq, 23);
    key += padTo(eq, 23) + qgpyt(d[0], d[1], d[2]) + CRLF;
  }
  EXPECT_EQ(r.w.docText, QStringLiteral("求下面有解的不定方程的整数解\r\n") + problems + CRLF + kKeyHeading + CRLF + key);
  // For 30x+20y=50, gcd 10 divides 50, x = 1 and y = 1 solve it, and the steps are 20/10 = 2 and
  // 30/10 = 3.
  EXPECT_TRUE(key.startsWith(QStringLiteral("30x+20y = 50           解：x=1-2t   y =1+3t  （其中t为整数）\r\n")));
  EXPECT_TRUE(key.contains(QStringLiteral("10x+15y = 13           无解\r\n")));

  // Without a scripted OK the command stops after the problems: one CRLF ends the heading line and
  // one ends the problem line.
  Section c;
  gpyt_Click(c.w, c.ports);
  EXPECT_TRUE(c.w.docText.endsWith(CRLF));
  EXPECT_FALSE(c.w.docText.contains(kKeyHeading));
  EXPECT_EQ(c.w.docText.count(CRLF), 2);
}

namespace {
// Pushes the fifteen (e, m) pairs of a system section.
void pushSystems(ScriptedRandom& rnd, const std::array<int, 16>& e, const std::array<int, 16>& m) {
  // Index 0 of both arrays is unused. For each of the fifteen congruences the remainder is drawn
  // before its modulus.
  for (int i = 1; i <= 15; ++i) {
    rnd.pushDraw(e[i], 8, 2);
    rnd.pushDraw(m[i], 10, 10);
  }
}
struct Congruence { long long e, m; };
// A {0,0} placeholder comes first, so out[i] is the i-th congruence counted from 1, in document
// order.
std::vector<Congruence> parseSystems(const QString& doc) {
  std::vector<Congruence> out{{0, 0}};
  // Only congruences with a space before "(mod" are matched; the key's answer lines do not contain
  // this form.
  const QRegularExpression re(QStringLiteral("x≡(\\d+) \\(mod (\\d+)\\)"));
  for (auto it = re.globalMatch(doc); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(1).toLongLong(), m.captured(2).toLongLong()});
  }
  return out;
}
}  // namespace

// Congruences i, i+5 and i+10 form system i; the seeded test below reads them the same way.
TEST(CongruenceExercises, SystemModuliAreMadeCoprime) {
  Section r;
  std::array<int, 16> e{}, m{};
  e.fill(5);
  m.fill(11);
  // System 1: 12 and 18 end as 2 and 9; system 2: equal moduli 12 and 12 make the second 1.
  m[1] = 12, m[6] = 18, m[11] = 13;
  m[2] = 12, m[7] = 12, m[12] = 17;
  m[3] = 13, m[8] = 17, m[13] = 19;
  m[4] = 10, m[9] = 19, m[14] = 13;
  m[5] = 16, m[10] = 17, m[15] = 19;
  // The first round's system 2 uses 12 twice, which drives the redraw described below.
  pushSystems(r.rnd, e, m);
  // A modulus of 1 ("x≡0 (mod 1)") is no congruence to set: all fifteen are drawn again, here
  // with 19 in place of the second 12.
  m[7] = 19;
  pushSystems(r.rnd, e, m);
  r.dlg.okAnswers = {true};
  mwxe_Click(r.w, r.ports);
  // Zero pending draws shows the command consumed every scripted value of both rounds.
  EXPECT_EQ(r.rnd.pending(), 0u);
  const auto c = parseSystems(r.w.docText);
  ASSERT_EQ(c.size(), 16u);
  EXPECT_EQ(c[1].m, 2);
  EXPECT_EQ(c[6].m, 9);
  // The remainder 5 is reduced by the new modulus 2, giving 1.
  EXPECT_EQ(c[1].e, 1);
  EXPECT_EQ(c[2].m, 12);
  // The second round's 19 is kept with its remainder 5.
  EXPECT_EQ(c[7].m, 19);
  EXPECT_EQ(c[7].e, 5);
  EXPECT_FALSE(r.w.docText.contains(QStringLiteral("(mod 1)")));
  // System 1 after reduction has moduli 2, 9 and 13, so the step is 2·9·13 = 234, and x = 5 meets
  // all three remainders since 5 mod 2 = 1.
  EXPECT_TRUE(r.w.docText.contains(QStringLiteral("解：x=5+234k(k为自然数) ")));
}

// For many seeds: the moduli of every system are pairwise coprime and each answer solves its
// system with the product of the moduli as step.
TEST(CongruenceExercises, SystemAnswersSolveTheirSystems) {
  const QRegularExpression answer(QStringLiteral("解：x=(\\d+)\\+(\\d+)k\\(k为自然数\\) "));
  // Counts moduli of 1 over all seeds; a single one fails the test at the end.
  int modulusOne = 0;
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    Section r(seed);
    r.dlg.okAnswers = {true};
    mwxe_Click(r.w, r.ports);
    const auto c = parseSystems(r.w.docText);
    ASSERT_EQ(c.size(), 16u);
    // Every x solves "x≡0 (mod 1)": no such congruence is set.
    for (std::size_t i = 1; i < c.size(); ++i) modulusOne += c[i].m == 1 ? 1 : 0;
    // k numbers the systems from 1. Answers appear in system order, so the k-th match belongs to
    // congruences k, k+5 and k+10.
    int k = 1;
    for (auto it = answer.globalMatch(r.w.docText); it.hasNext(); ++k) {
      const auto m = it.next();
      const long long x = m.captured(1).toLongLong(), M = m.captured(2).toLongLong();
      const Congruence s[3] = {c[k], c[k + 5], c[k + 10]};
      EXPECT_EQ(M, s[0].m * s[1].m * s[2].m);
      // x is the least nonnegative solution, below the step M.
      EXPECT_LT(x, M);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(x % s[i].m, s[i].e) << "seed " << seed << " system " << k;
        for (int j = i + 1; j < 3; ++j) EXPECT_EQ(std::gcd(s[i].m, s[j].m), 1);
      }
    }
    // Five answers matched, one for each of the five systems of three congruences.
    EXPECT_EQ(k, 6);
  }
  EXPECT_EQ(modulusOne, 0);
}
