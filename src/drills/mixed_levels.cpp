// Same-level and mixed-level drills (混算1 同级运算 and 异级运算, 混算2 异级运算1 and 异级运算2).
// Every problem is built backwards from its numbers: a dividend is a stored product of its
// divisor, and where a form subtracts, a comparison picks the order that keeps it non-negative.
#include "drills/mixed.h"
#include "drills/mixed_common.h"

namespace kv {
namespace {

using mixed::Problem;

// ASCII hyphen used as the minus sign in some forms, next to kWideMinus in others.
const QString kAsciiMinus = QStringLiteral("-");

// Numeric value of an item for the order comparisons below.
double v(const ItemValue& x) { return x.number(); }

}  // namespace

// Same-level drill: m = b·c and s = a+b are kept unrounded, so every form cancels to a plain
// product or sum. With a=12, b=34, c=56, m is 1904 and s is 46, and form 1 "12×1904÷56" has answer
// 12·34 = 408. The other forms give m÷b×a = c·a, s−b+c = a+c and c+s−a = b+c.
void mxft_Click(自动出题& w, Ports& p) {
  mixed::runFormDrill(w, p, {
      .items = 10, .problemWidth = 33, .keyWidth = 31,
      .drawItem = [whole = isWhole(p.mode)](自动出题& w, int i, RandomSource& rnd) {
        for (int k = 1; k <= 3; ++k) w.itemNum[k][i] = mixed::drawTenths(rnd, 90, 10, whole, 2);
        w.itemNum[4][i] = mixed::mul(w.itemNum[2][i], w.itemNum[3][i]);  // m = b·c
        w.itemNum[5][i] = mixed::add(w.itemNum[1][i], w.itemNum[2][i]);  // s = a+b
        return true;
      },
      .form = [](const 自动出题& w, int i, int k) -> Problem {
        const ItemValue &a = w.itemNum[1][i], &b = w.itemNum[2][i], &c = w.itemNum[3][i];
        const ItemValue &m = w.itemNum[4][i], &s = w.itemNum[5][i];
        switch (k) {
          case 1: return {joinText({a.text(), kTimes, m.text(), kDivide, c.text()}), mixed::mul(a, b)};
          case 2: return {joinText({m.text(), kDivide, b.text(), kTimes, a.text()}), mixed::mul(c, a)};
          case 3: return {joinText({s.text(), kWideMinus, b.text(), kPlus, c.text()}), mixed::add(a, c)};
          default: return {joinText({c.text(), kPlus, s.text(), kWideMinus, a.text()}), mixed::add(b, c)};
        }
      }});
}

// Mixed-level drill: a is 100..999 (10.0..99.9), and b and c are 10..99 (1.0..9.9). p = b·c is
// read back through "0.00" so its text and the answers built from it agree.
void nxft_Click(自动出题& w, Ports& p) {
  mixed::runFormDrill(w, p, {
      .items = 10, .problemWidth = 33, .keyWidth = 31,
      .drawItem = [whole = isWhole(p.mode)](自动出题& w, int i, RandomSource& rnd) {
        w.itemNum[1][i] = mixed::drawTenths(rnd, 900, 100, whole, 1);
        w.itemNum[2][i] = mixed::drawTenths(rnd, 90, 10, whole, 1);
        w.itemNum[3][i] = mixed::drawTenths(rnd, 90, 10, whole, 1);
        w.itemNum[4][i] = mixed::readBack2(mixed::mul(w.itemNum[2][i], w.itemNum[3][i]));  // p = b·c
        return true;
      },
      .form = [](const 自动出题& w, int i, int k) -> Problem {
        const ItemValue &a = w.itemNum[1][i], &b = w.itemNum[2][i], &c = w.itemNum[3][i], &pp = w.itemNum[4][i];
        switch (k) {
          case 1: return {joinText({a.text(), kPlus, b.text(), kTimes, c.text()}), mixed::add(a, pp)};
          case 2: return {joinText({a.text(), kPlus, pp.text(), kDivide, b.text()}), mixed::add(a, c)};
          case 3:
            // The larger side goes first: a=150, b=12, c=15 gives p=180, so the problem is
            // 12×15−150 with answer 30. On a tie, a−b×c is written with answer 0.
            if (v(a) < v(pp)) return {joinText({b.text(), kTimes, c.text(), kWideMinus, a.text()}), mixed::sub(pp, a)};
            return {joinText({a.text(), kWideMinus, b.text(), kTimes, c.text()}), mixed::sub(a, pp)};
          // No comparison is needed, because a is at least 100 (10.0) and b at most 99 (9.9), so
          // a−p÷c = a−b stays positive.
          default: return {joinText({a.text(), kWideMinus, pp.text(), kDivide, c.text()}), mixed::sub(a, b)};
        }
      }});
}

namespace {
// a, b, c, d of 异级运算1 and 异级运算2: 10 to 99, or 1.0 to 9.9 read back through "0.00".
void drawFour(自动出题& w, int i, RandomSource& rnd, bool whole) {
  // Each draw is 10..99 in whole mode, otherwise 1.0..9.9 read back through two places.
  for (int k = 1; k <= 4; ++k) w.itemNum[k][i] = mixed::drawTenths(rnd, 90, 10, whole, 2);
}
}  // namespace

// p = a·b and q = c·d are both read back through "0.00". Form 1 sums the products, and form 2 adds
// the quotients p÷a + q÷c = b + d.
void nxft2_Click(自动出题& w, Ports& p) {
  mixed::runFormDrill(w, p, {
      .items = 8, .problemWidth = 31, .keyWidth = 30,
      .drawItem = [whole = isWhole(p.mode)](自动出题& w, int i, RandomSource& rnd) {
        drawFour(w, i, rnd, whole);
        w.itemNum[5][i] = mixed::readBack2(mixed::mul(w.itemNum[1][i], w.itemNum[2][i]));  // p = a·b
        w.itemNum[6][i] = mixed::readBack2(mixed::mul(w.itemNum[3][i], w.itemNum[4][i]));  // q = c·d
        return true;
      },
      .form = [](const 自动出题& w, int i, int k) -> Problem {
        const ItemValue &a = w.itemNum[1][i], &b = w.itemNum[2][i], &c = w.itemNum[3][i], &d = w.itemNum[4][i];
        const ItemValue &pp = w.itemNum[5][i], &q = w.itemNum[6][i];
        const QString ab = joinText({a.text(), kTimes, b.text()});
        const QString cd = joinText({c.text(), kTimes, d.text()});
        const QString pa = joinText({pp.text(), kDivide, a.text()});
        const QString qc = joinText({q.text(), kDivide, c.text()});
        switch (k) {
          case 1: return {ab + kPlus + cd, mixed::add(pp, q)};
          case 2: return {pa + kPlus + qc, mixed::add(b, d)};
          case 3:
            // The larger product goes first; equal products take the second branch with answer 0.
            if (v(pp) > v(q)) return {ab + kAsciiMinus + cd, mixed::sub(pp, q)};
            return {cd + kAsciiMinus + ab, mixed::sub(q, pp)};
          default:
            // The quotients b and d are compared, not p and q, since those quotients are what the
            // difference subtracts.
            if (v(b) > v(d)) return {pa + kWideMinus + qc, mixed::sub(b, d)};
            return {qc + kWideMinus + pa, mixed::sub(d, b)};
        }
      }});
}

// Four numbers and p = b·c, with d added at the end of every form.
void nxft1_Click(自动出题& w, Ports& p) {
  mixed::runFormDrill(w, p, {
      .items = 8, .problemWidth = 32, .keyWidth = 31,
      .drawItem = [whole = isWhole(p.mode)](自动出题& w, int i, RandomSource& rnd) {
        drawFour(w, i, rnd, whole);
        w.itemNum[5][i] = mixed::readBack2(mixed::mul(w.itemNum[2][i], w.itemNum[3][i]));  // p = b·c
        return true;
      },
      .form = [](const 自动出题& w, int i, int k) -> Problem {
        const ItemValue &a = w.itemNum[1][i], &b = w.itemNum[2][i], &c = w.itemNum[3][i], &d = w.itemNum[4][i];
        const ItemValue& pp = w.itemNum[5][i];
        const QString plusD = kPlus + d.text();
        switch (k) {
          case 1: return {joinText({a.text(), kPlus, b.text(), kTimes, c.text(), plusD}), mixed::add(mixed::add(a, pp), d)};
          case 2: return {joinText({a.text(), kPlus, pp.text(), kDivide, b.text(), plusD}), mixed::add(mixed::add(a, c), d)};
          case 3:
            // a − b×c + d is written only when a exceeds p; otherwise the product comes first as
            // c×b − a + d.
            if (v(a) > v(pp))
              return {joinText({a.text(), kAsciiMinus, b.text(), kTimes, c.text(), plusD}), mixed::add(mixed::sub(a, pp), d)};
            return {joinText({c.text(), kTimes, b.text(), kAsciiMinus, a.text(), plusD}), mixed::add(mixed::sub(pp, a), d)};
          default:
            // p÷b is c, so comparing a with c decides which term is subtracted.
            if (v(a) > v(c))
              return {joinText({a.text(), kWideMinus, pp.text(), kDivide, b.text(), plusD}), mixed::add(mixed::sub(a, c), d)};
            // The other order divides by b, whose quotient c is at least a, so c−a+d never goes negative.
            return {joinText({pp.text(), kDivide, b.text(), kWideMinus, a.text(), plusD}), mixed::add(mixed::sub(c, a), d)};
        }
      }});
}

}  // namespace kv
