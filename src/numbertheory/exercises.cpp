/*
 * Builds the 整除 and 同余 worksheets of 自动出题. Each command reseeds p.rnd, draws its numbers into
 * w.itemNum, writes each problem text into w.itemText and the document, and closes the problem
 * part. Only after p.dlg.askOkCancel agrees does it compute the answers from the stored itemNum
 * values and append them. The six 整除 commands share divisibilityProblems and divisibilityKey,
 * which fix twenty problems each; the 同余 commands lay out five or fifteen themselves and end with
 * w.showDoc(). Several answer steps overwrite the slots they read with their results.
 */
#include "numbertheory/exercises.h"

#include "numbertheory/modarith.h"
#include "core/redrawcap.h"

#include <QStringList>
#include "numbertheory/routines.h"

namespace kv {
namespace {

QString num(long long v) { return intText(v); }
// Truncates the stored number toward zero to int; every answer lambda reads the drawn values
// through it.
int whole(const ItemValue& v) { return static_cast<int>(v.number()); }

// The problem part shared by the 整除 commands: heading, twenty cells of width W, line break.
// `drawItem` draws problem i's numbers, stores them and returns its text.
template <typename Draw>
void divisibilityProblems(自动出题& w, Ports& p, const QString& heading, int width, Draw drawItem) {
  w.append(heading);
  w.lineBreak();
  p.rnd.reseed();
  for (int i = 1; i <= 20; ++i) {
    const QString text = drawItem(i);
    // Slots 1 to 20 hold the problem texts; the key lambdas of lowo, rowo, wqro and jdrlo later
    // replace them with their answers.
    w.itemText[1][i] = text;
    w.append(padTo(text, width));
  }
  w.closeProblems(ProblemClose::P1);
}

// Draws problem i's single number n (K, B) into itemNum1 and returns its text.
auto singleNumber(自动出题& w, Ports& p, long long K, long long B) {
  // The lambda holds w and p by reference, so it must not outlive the call that hands it to
  // divisibilityProblems.
  return [&w, &p, K, B](int i) {
    const long long n = draw(p.rnd, K, B);
    w.itemNum[1][i] = n;
    return num(n);
  };
}

// The key part: "参考答案", one answer cell per problem, closing line break.
template <typename Answer>
void divisibilityKey(自动出题& w, Answer answer) {
  w.beginKey();
  for (int i = 1; i <= 20; ++i) w.append(answer(i));
  w.closeKey(KeyClose::K1);
}

const QString kGcdLcmHeading = QStringLiteral("求下面各组数的最大公因数和最小公倍数");

}  // namespace

void lowo_Click(自动出题& w, Ports& p) {
  divisibilityProblems(w, p, QStringLiteral("求下面各数的所有因数和5个倍数"), 6, singleNumber(w, p, 90, 10));
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  divisibilityKey(w, [&w](int i) {
    const int n = whole(w.itemNum[1][i]);
    // Each divisor up to the root is followed by its partner; a square's root stands once.
    QString divisors;
    // For 12 this lists 1 12 2 6 3 4, each pair in turn and not sorted; for 9 the root 3 appears
    // once.
    for (int d = 1; d * d <= n; ++d) {
      if (n % d != 0) continue;
      divisors += num(d) + QStringLiteral("  ");
      if (n / d != d) divisors += num(n / d) + QStringLiteral("  ");
    }
    QString multiples;
    // Multiplied in long long, so n·5 is never formed in int.
    for (int k = 1; k <= 5; ++k) multiples += num(static_cast<long long>(n) * k) + QStringLiteral("  ");
    // The divisor list is padded to 52 so the multiples start in one column on every line, which
    // ends in CRLF.
    const QString line = num(n) + QStringLiteral("的因数有：") + padTo(divisors, 52) + num(n) +
                         QStringLiteral("的倍数有：") + multiples + QStringLiteral("……") + CRLF;
    w.itemText[1][i] = line;
    return line;
  });
}

void rowo_Click(自动出题& w, Ports& p) {
  divisibilityProblems(w, p, QStringLiteral("判断下面各数是质数还是合数"), 6, singleNumber(w, p, 990, 10));
  if (!p.dlg.askOkCancel(QStringLiteral("判断吗？"))) return;
  divisibilityKey(w, [&w](int i) {
    const int n = whole(w.itemNum[1][i]);
    const bool composite = !modarith::isPrime(static_cast<modarith::u64>(n));  // n is at least 10
    const QString answer = num(n) + (composite ? QStringLiteral("是合数 ") : QStringLiteral("是质数 "));
    w.itemText[1][i] = answer;
    return padTo(answer, 12);
  });
}

void wqro_Click(自动出题& w, Ports& p) {
  divisibilityProblems(w, p, QStringLiteral("把下面各数分解质因数"), 6, singleNumber(w, p, 990, 10));
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  divisibilityKey(w, [&w](int i) {
    const int n = whole(w.itemNum[1][i]);
    QStringList primes;
    // What is left after dividing out every factor up to the root: the one prime above it, or 1.
    long long left = 1;
    for (const auto& [prime, power] : modarith::factor(static_cast<modarith::u64>(n))) {
      for (int k = 0; k < power; ++k) primes << num(static_cast<long long>(prime));
      // For 22, the prime 11 has 121 > 22, so left becomes 11; for 30, 5·5 = 25 ≤ 30 and left
      // stays 1. At most one prime factor of n can exceed its root. The number slot then holds
      // this leftover instead of n.
      if (prime * prime > static_cast<modarith::u64>(n)) left = static_cast<long long>(prime);
    }
    const QString answer = num(n) + QStringLiteral("＝") + primes.join(QStringLiteral("×"));
    w.itemNum[1][i] = left;
    w.itemText[1][i] = answer;
    return padTo(answer, 31);
  });
}

void jdrlo_Click(自动出题& w, Ports& p) {
  divisibilityProblems(w, p, QStringLiteral("求下面各数的最大质因数"), 6, singleNumber(w, p, 990, 10));
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  divisibilityKey(w, [&w](int i) {
    const int n = whole(w.itemNum[1][i]);
    const QString largest = num(fjdrlo(n));
    const QString answer = num(n) + QStringLiteral("的最大质因数是：") + largest;
    w.itemText[1][i] = answer;
    // The width is the answer's length without the number, plus 14, so the largest factor gets a
    // 14-character field whatever the prefix length.
    return padTo(answer, static_cast<int>(answer.size() - largest.size()) + 14);
  });
}

void jdlo_Click(自动出题& w, Ports& p) {
  divisibilityProblems(w, p, kGcdLcmHeading, 10, [&w, &p](int i) {
    const long long a = draw(p.rnd, 90, 10);
    const long long b = draw(p.rnd, 90, 10);
    w.itemNum[1][i] = a;
    w.itemNum[2][i] = b;
    return num(a) + QStringLiteral("和") + num(b);
  });
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  divisibilityKey(w, [&w](int i) {
    const int a = whole(w.itemNum[1][i]), b = whole(w.itemNum[2][i]);
    const int g = fjdwlo(a, b);
    // The product is taken in long long before dividing by g; the text in braces shows this
    // quotient.
    const long long l = static_cast<long long>(a) * b / g;
    // Both number slots now hold g and slot 4 holds the product, replacing a and b.
    w.itemNum[1][i] = g;
    w.itemNum[2][i] = g;
    w.itemNum[4][i] = static_cast<long long>(a) * b;
    const QString pair = num(a) + QStringLiteral(",") + num(b);
    w.itemText[1][i] = QStringLiteral("(") + pair + QStringLiteral(")＝") + num(g);
    w.itemText[2][i] = QStringLiteral("{") + pair + QStringLiteral("}＝") + num(l);
    return padTo(w.itemText[1][i].text(), 21) + padTo(w.itemText[2][i].text(), 21);
  });
}

void jiwo_Click(自动出题& w, Ports& p) {
  divisibilityProblems(w, p, kGcdLcmHeading, 10, [&w, &p](int i) {
    const long long a = draw(p.rnd, 10, 10);
    const long long b = draw(p.rnd, 10, 10);
    const long long c = draw(p.rnd, 10, 10);
    w.itemNum[1][i] = a;
    w.itemNum[2][i] = b;
    w.itemNum[3][i] = c;
    return num(a) + QStringLiteral("、") + num(b) + QStringLiteral("和") + num(c);
  });
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  divisibilityKey(w, [&w](int i) {
    const int a = whole(w.itemNum[1][i]), b = whole(w.itemNum[2][i]), c = whole(w.itemNum[3][i]);
    const int g1 = fjdwlo(a, b);
    // Pairwise folding: G combines c with the divisor of a and b, and L combines c with l1. For 4,
    // 6 and 10, g1 = 2 gives l1 = 12, G = 2 and L = 120/2 = 60. Slots 4 to 8 keep a·b, g1, l1, G
    // and L.
    const int l1 = a * b / g1;
    const int G = fjdwlo(c, g1);
    const int L = l1 * c / fjdwlo(l1, c);
    w.itemNum[4][i] = a * b;
    w.itemNum[5][i] = g1;
    w.itemNum[6][i] = l1;
    w.itemNum[7][i] = G;
    w.itemNum[8][i] = L;
    const QString three = num(a) + QStringLiteral(",") + num(b) + QStringLiteral(",") + num(c);
    w.itemText[1][i] = QStringLiteral("(") + three + QStringLiteral(")＝") + num(G);
    w.itemText[2][i] = QStringLiteral("{") + three + QStringLiteral("}＝") + num(L);
    return padTo(w.itemText[1][i].text(), 21) + padTo(w.itemText[2][i].text(), 21);
  });
}

void gumw_Click(自动出题& w, Ports& p) {
  const int n = 5;
  w.append(QStringLiteral("解下面各一次同余式"));
  w.lineBreak();
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i) {
    const long long a = draw(p.rnd, 90, 10);
    const long long b = draw(p.rnd, 90, 10);
    const long long m = draw(p.rnd, 90, 10);
    w.itemNum[1][i] = a;
    // The residue is reduced below its modulus, e.g. b = 47 and m = 20 give 7.
    w.itemNum[2][i] = b % m;
    w.itemNum[3][i] = m;
  }
  for (int i = 1; i <= n; ++i) {
    const QString text = w.itemNum[1][i].text() + QStringLiteral("x≡") + w.itemNum[2][i].text() +
                         QStringLiteral("  (mod") + w.itemNum[3][i].text() + QStringLiteral(")");
    w.itemText[1][i] = text;
    w.append(padTo(text, 26));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskSolve)) return;
  // The answers follow straight after the problems, without beginKey, and end with a line break
  // and showDoc.
  for (int i = 1; i <= n; ++i) {
    const QString s = qgumw(whole(w.itemNum[1][i]), whole(w.itemNum[2][i]), whole(w.itemNum[3][i]));
    w.itemText[1][1] = s;
    if (s == kNoSolution)
      w.append(padTo(s, 25));
    else
      w.append(s + QStringLiteral("(k为自然数)") + blanks(14 - static_cast<int>(s.size())));
  }
  w.lineBreak();
  w.showDoc();
}

void mwxe_Click(自动出题& w, Ports& p) {
  const int n = 15;
  w.append(QStringLiteral("解下面各同余式组"));
  w.lineBreak();
  p.rnd.reseed();
  int e[n + 1] = {}, m[n + 1] = {};
  // A modulus brought down to 1 makes "x≡0 (mod 1)", which every x solves: no congruence to set.
  // All fifteen are then drawn again.
  const bool drawn = redrawUntil([&] {
    for (int i = 1; i <= n; ++i) {
      e[i] = static_cast<int>(draw(p.rnd, 8, 2));
      m[i] = static_cast<int>(draw(p.rnd, 10, 10));
    }
    // Congruences k, k+5 and k+10 form system k; each pair of a system is made coprime once,
    // dividing the larger modulus by the common divisor unless that leaves the pair not coprime.
    for (int i = 1; i <= n; ++i) {
      // i ≤ 10 pairs with i+5 and 11–15 with i−10, so system k checks (k, k+5), (k+5, k+10) and
      // (k+10, k).
      const int j = i <= 10 ? i + 5 : i - 10;
      // Dividing only removes factors, so a pair made coprime earlier stays coprime when a later
      // pair shrinks one of its moduli. For 12 and 18: g = 6 turns 18 into 3, which still shares 3
      // with 12, so 18 is restored and 12 becomes 2. Next, g = 2 turns 18 into 9, leaving 2 and 9.
      // With equal moduli, m[j] counts as the larger.
      while (fjdwlo(m[i], m[j]) != 1) {
        const int g = fjdwlo(m[i], m[j]);
        int& first = m[i] > m[j] ? m[i] : m[j];
        int& second = m[i] > m[j] ? m[j] : m[i];
        first /= g;
        if (fjdwlo(m[i], m[j]) != 1) {
          first *= g;
          second /= g;
        }
      }
    }
    for (int i = 1; i <= n; ++i)
      if (m[i] == 1) return false;
    return true;
  });
  if (!drawn) {
    p.dlg.message(kRedrawCapMessage, kProgramTitle);
    return;
  }
  for (int i = 1; i <= n; ++i) {
    // Residues are reduced only now because the coprime step may have shrunk the moduli.
    e[i] %= m[i];
    w.itemNum[1][i] = e[i];
    w.itemNum[2][i] = m[i];
  }
  // Five to a row, so that each system is a column: congruence k heads column k.
  QString cells;
  for (int i = 1; i <= n; ++i) {
    const QString text = QStringLiteral("x≡") + num(e[i]) + QStringLiteral(" (mod ") + num(m[i]) + QStringLiteral(")");
    w.itemText[1][i] = text;
    cells += padTo(text, 26);
  }
  w.appendRows(cells, 5);
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskSolve)) return;
  // One row: solution k stands in the column of system k.
  QString solutions;
  for (int k = 1; k <= 5; ++k) {
    // Chinese remainder construction. y is found by counting up until Mq·y ≡ 1, which ends because
    // the three moduli are pairwise coprime. For x≡2 (mod 3), x≡3 (mod 5) and x≡2 (mod 7): M =
    // 105, and the terms 2·35·2, 1·21·3 and 1·15·2 sum to 233, giving x = 23. Slots 7 and 8 keep
    // each Mq and its y.
    const long long M = static_cast<long long>(m[k]) * m[k + 5] * m[k + 10];
    long long x = 0;
    for (int q : {k, k + 5, k + 10}) {
      const long long Mq = M / m[q];
      long long y = 1;
      if (m[q] != 1)
        while ((Mq * y) % m[q] != 1) ++y;
      w.itemNum[7][q] = Mq;
      w.itemNum[8][q] = y;
      x = (x + y * Mq * e[q]) % M;
    }
    const QString s = QStringLiteral("解：x=") + num(x) + QStringLiteral("+") + num(M) + QStringLiteral("k");
    w.itemText[1][1] = s;
    solutions += s + QStringLiteral("(k为自然数) ");
  }
  w.appendRows(solutions, 5);
  w.lineBreak();
  w.showDoc();
}

void gpyt_Click(自动出题& w, Ports& p) {
  const int n = 5;
  w.append(QStringLiteral("求下面有解的不定方程的整数解"));
  w.lineBreak();
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= 3; ++k) w.itemNum[k][i] = draw(p.rnd, 990, 10);
  for (int i = 1; i <= n; ++i) {
    const QString text = w.itemNum[1][i].text() + QStringLiteral("x+") + w.itemNum[2][i].text() +
                         QStringLiteral("y = ") + w.itemNum[3][i].text();
    w.itemText[1][i] = text;
    w.append(padTo(text, 23));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskSolve)) return;
  // Each key line repeats the equation padded to 23, then qgpyt's text for its three coefficients;
  // no closeKey follows here.
  w.beginKey();
  for (int i = 1; i <= n; ++i)
    w.append(padTo(w.itemText[1][i].text(), 23) +
             qgpyt(whole(w.itemNum[1][i]), whole(w.itemNum[2][i]), whole(w.itemNum[3][i])) + CRLF);
  w.showDoc();
}

}  // namespace kv
