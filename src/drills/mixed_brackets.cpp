// Bracket drills: 括号运算 of 混算1 and 括号运算1 .. 括号运算4 of 混算2.  Except for 括号运算4,
// whose five placements of one number go through the evaluator, the answers come from the stored
// numbers: each dividend is built as a product of its divisor, and each difference is ordered so
// that neither a bracket nor an answer goes negative.
#include "drills/mixed.h"
#include "drills/mixed_common.h"
#include "core/evaluator.h"

#include <cmath>

namespace kv {
namespace {

using mixed::add;
using mixed::mul;
using mixed::Problem;
using mixed::readBack2;
using mixed::sub;

double v(const ItemValue& x) { return x.number(); }

ItemValue magnitude(const ItemValue& x) {
  return x.isSingle() ? ItemValue(std::fabs(x.single())) : ItemValue(std::fabs(x.number()));
}

// 括号运算 and 括号运算4 write their numbers to at most 7 significant digits.
QString st(const ItemValue& x) { return singleText(x.single()); }

// The numbers of 括号运算 and 括号运算3: b (10 to 99), c (10 to 49) and a (100 to 999) in that
// order, in tenths read back through `decimals` places outside whole-number mode; then their
// product e = b·c, the distance |e − a| and the sum e + a in itemNum5 .. 7, the first two read
// back through "0.00" outside whole-number mode.
void drawAroundProduct(自动出题& w, int i, RandomSource& rnd, int decimals, bool whole) {
  auto& n = w.itemNum;
  n[2][i] = mixed::drawTenths(rnd, 90, 10, whole, decimals);
  n[3][i] = mixed::drawTenths(rnd, 40, 10, whole, decimals);
  n[1][i] = mixed::drawTenths(rnd, 900, 100, whole, decimals);
  const ItemValue& a = n[1][i];
  n[5][i] = mixed::readBack2Unless(whole, mul(n[2][i], n[3][i]));
  const ItemValue& e = n[5][i];
  n[6][i] = mixed::readBack2Unless(whole, v(e) < v(a) ? sub(a, e) : sub(e, a));
  n[7][i] = add(e, a);
}

}  // namespace

void rkft1_Click(自动出题& w, Ports& p) {
  mixed::runFormDrill(w, p, {
      .items = 8, .problemWidth = 33, .keyWidth = 31,
      .drawItem = [whole = isWhole(p.mode)](自动出题& w, int i, RandomSource& rnd) {
        auto& n = w.itemNum;
        if (whole) {
          // c+d must divide a+b, so the quotient form comes out whole: all four are drawn again.
          const bool ok = mixed::redrawUntil([&] {
            for (int k = 1; k <= 4; ++k) n[k][i] = ItemValue(static_cast<float>(draw(rnd, 90, 10)));
            n[5][i] = add(n[1][i], n[2][i]);
            n[6][i] = add(n[3][i], n[4][i]);
            return std::fmod(v(n[5][i]), v(n[6][i])) == 0.0;
          });
          if (!ok) return false;
          n[7][i] = mul(n[5][i], n[6][i]);
          n[8][i] = add(n[5][i], n[6][i]);
          n[9][i] = sub(n[5][i], n[6][i]);
          n[10][i] = ItemValue(v(n[5][i]) / v(n[6][i]));
          return true;
        }
        for (int k = 1; k <= 4; ++k) n[k][i] = mixed::drawTenths(rnd, 90, 10, false, 2);
        n[5][i] = readBack2(add(n[1][i], n[2][i]));
        n[6][i] = readBack2(add(n[3][i], n[4][i]));
        n[7][i] = readBack2(mul(n[5][i], n[6][i]));
        n[8][i] = readBack2(add(n[5][i], n[6][i]));
        n[9][i] = readBack2(sub(n[5][i], n[6][i]));
        n[10][i] = readBack2(ItemValue(v(n[5][i]) / v(n[6][i])));  // the quotient keeps two decimals
        return true;
      },
      .form = [](const 自动出题& w, int i, int k) -> Problem {
        const auto& n = w.itemNum;
        const QString ab = joinText({QStringLiteral("("), n[1][i].text(), kPlus, n[2][i].text(), QStringLiteral(")")});
        const QString cd = joinText({QStringLiteral("("), n[3][i].text(), kPlus, n[4][i].text(), QStringLiteral(")")});
        switch (k) {
          case 1: return {ab + kTimes + cd, n[7][i]};
          case 2: return {ab + kPlus + cd, n[8][i]};
          case 3:
            if (v(n[5][i]) > v(n[6][i])) return {ab + QStringLiteral("-") + cd, magnitude(n[9][i])};
            return {cd + QStringLiteral("-") + ab, magnitude(n[9][i])};
          default: return {ab + kDivide + cd, n[10][i]};
        }
      }});
}

void rkft2_Click(自动出题& w, Ports& p) {
  mixed::runFormDrill(w, p, {
      .items = 8, .problemWidth = 31, .keyWidth = 30,
      .drawItem = [whole = isWhole(p.mode)](自动出题& w, int i, RandomSource& rnd) {
        auto& n = w.itemNum;
        n[1][i] = mixed::drawTenths(rnd, 900, 100, whole, 2);  // n
        n[2][i] = mixed::drawTenths(rnd, 90, 10, whole, 2);    // x
        n[3][i] = mixed::drawTenths(rnd, 90, 10, whole, 2);    // y
        // The multiplier stays whole in both modes.
        const float m = static_cast<float>(draw(rnd, 90, 10));
        n[9][i] = whole ? ItemValue(m) : ItemValue(roundThroughSingle(m, 2));
        const ItemValue &nn = n[1][i], &x = n[2][i], &y = n[3][i], &mm = n[9][i];
        n[4][i] = readBack2(mul(x, y));  // p
        const ItemValue& pp = n[4][i];
        n[10][i] = readBack2(mul(add(nn, pp), mm));
        n[5][i] = readBack2(mul(add(nn, y), mm));
        n[6][i] = readBack2(mul(sub(pp, nn), mm));
        n[7][i] = readBack2(mul(sub(nn, pp), mm));
        n[8][i] = readBack2(mul(sub(nn, x), mm));
        return true;
      },
      .form = [](const 自动出题& w, int i, int k) -> Problem {
        const auto& n = w.itemNum;
        const ItemValue &nn = n[1][i], &x = n[2][i], &y = n[3][i], &pp = n[4][i];
        const QString m = n[9][i].text() + QStringLiteral("×(");
        const QString xy = x.text() + kTimes + y.text();
        switch (k) {
          case 1: return {joinText({m, nn.text(), kPlus, xy, QStringLiteral(")")}), n[10][i]};
          case 2: return {joinText({m, nn.text(), kPlus, pp.text(), kDivide, x.text(), QStringLiteral(")")}), n[5][i]};
          case 3:
            if (v(nn) < v(pp)) return {joinText({m, xy, kWideMinus, nn.text(), QStringLiteral(")")}), n[6][i]};
            return {joinText({m, nn.text(), kWideMinus, xy, QStringLiteral(")")}), n[7][i]};
          default: return {joinText({m, nn.text(), kWideMinus, pp.text(), kDivide, y.text(), QStringLiteral(")")}), n[8][i]};
        }
      }});
}

void rkft3_Click(自动出题& w, Ports& p) {
  mixed::runFormDrill(w, p, {
      .items = 10, .problemWidth = 41, .keyWidth = 41,
      .drawItem = [whole = isWhole(p.mode)](自动出题& w, int i, RandomSource& rnd) {
        drawAroundProduct(w, i, rnd, 2, whole);  // n, x, y; p = x·y, g = |p − n|, h = p + n
        return true;
      },
      .form = [](const 自动出题& w, int i, int k) -> Problem {
        const auto& n = w.itemNum;
        const ItemValue &nn = n[1][i], &x = n[2][i], &y = n[3][i], &pp = n[5][i], &g = n[6][i], &h = n[7][i];
        const QString lead = x.text() + QStringLiteral("×[(");
        switch (k) {
          case 1:
            return {joinText({lead, nn.text(), kPlus, x.text(), QStringLiteral(")×"), y.text(), QStringLiteral("]")}),
                    mul(mul(add(nn, x), y), x)};
          case 2:
            if (v(pp) < v(nn))
              return {joinText({lead, nn.text(), QStringLiteral("-"), g.text(), QStringLiteral(")÷"), x.text(), QStringLiteral("]")}),
                      mul(y, x)};
            return {joinText({lead, g.text(), kPlus, nn.text(), QStringLiteral(")÷"), x.text(), QStringLiteral("]")}),
                    mul(y, x)};
          case 3:
            return {joinText({lead, nn.text(), kWideMinus, x.text(), QStringLiteral(")×"), y.text(), QStringLiteral("]")}),
                    mul(mul(sub(nn, x), y), x)};
          default:
            return {joinText({lead, h.text(), kWideMinus, nn.text(), QStringLiteral(")÷"), y.text(), QStringLiteral("]")}),
                    mul(x, x)};
        }
      }});
}

void rkft_Click(自动出题& w, Ports& p) {
  mixed::runFormDrill(w, p, {
      .items = 10, .forms = 5, .problemWidth = 32, .keyWidth = 30,
      .drawItem = [whole = isWhole(p.mode)](自动出题& w, int i, RandomSource& rnd) {
        drawAroundProduct(w, i, rnd, 1, whole);                     // a, b, c; e = b·c, f = |e − a|, g = e + a
        w.itemNum[8][i] = add(w.itemNum[2][i], w.itemNum[3][i]);  // h = b + c
        return true;
      },
      .form = [](const 自动出题& w, int i, int k) -> Problem {
        const auto& n = w.itemNum;
        const ItemValue &a = n[1][i], &b = n[2][i], &c = n[3][i], &e = n[5][i], &f = n[6][i], &g = n[7][i], &h = n[8][i];
        auto quotient = [](const ItemValue& x, const ItemValue& y) { return ItemValue(x.number() / y.number()); };
        switch (k) {
          case 1: return {joinText({QStringLiteral("("), st(a), kPlus, st(b), QStringLiteral(")×"), st(c)}), mul(add(a, b), c)};
          case 2:
            if (v(e) >= v(a))
              return {joinText({QStringLiteral("("), st(f), kPlus, st(a), QStringLiteral(")÷"), st(b)}), quotient(add(f, a), b)};
            return {joinText({QStringLiteral("("), st(a), QStringLiteral("-"), st(f), QStringLiteral(")÷"), st(b)}), quotient(sub(a, f), b)};
          case 3: return {joinText({QStringLiteral("("), st(a), kWideMinus, st(b), QStringLiteral(")×"), st(c)}), mul(sub(a, b), c)};
          case 4: return {joinText({QStringLiteral("("), st(g), kWideMinus, st(a), QStringLiteral(")÷"), st(c)}), quotient(sub(g, a), c)};
          default: return {joinText({st(e), QStringLiteral("÷("), st(h), kWideMinus, st(b), QStringLiteral(")")}), quotient(e, sub(h, b))};
        }
      }});
}

namespace {

// The five placements of 括号运算4: display text with "×", evaluation text with "*".
QString placement(int k, const QString& n, const QString& times) {
  switch (k) {
    case 1: return n + "+" + n + times + n + "-" + n;
    case 2: return "(" + n + "+" + n + ")" + times + n + "-" + n;
    case 3: return "(" + n + "+" + n + ")" + times + "(" + n + "-" + n + ")";
    case 4: return n + "+" + n + times + "(" + n + "-" + n + ")";
    default: return n + "+(" + n + times + n + "-" + n + ")";
  }
}

// Where 括号运算4 keeps the value of each placement (element 0).
constexpr int kPlacementValueArray[6] = {0, 8, 7, 5, 6, 4};

}  // namespace

void rkft4_Click(自动出题& w, Ports& p) {
  const QString star = QStringLiteral("*");
  w.append(mixed::kStepHeading);
  p.rnd.reseed();
  const long long d = draw(p.rnd, 90, 10);
  w.itemNum[1][0] = isWhole(p.mode) ? ItemValue(static_cast<float>(d)) : ItemValue(mixed::quotientReadBack(d, 10.0f, 2));
  const QString n = st(w.itemNum[1][0]);
  w.lineBreak();
  for (int k = 1; k <= 5; ++k) {
    w.itemText[k][0] = placement(k, n, kTimes);
    w.append(padTo(placement(k, n, kTimes), 25));
    w.itemText[k][0] = placement(k, n, star);
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int k = 1; k <= 5; ++k) {
    const EvalResult r = evaluate(w.itemText[k][0].text());
    w.itemNum[kPlacementValueArray[k]][0] = r.value;
    const QString line = placement(k, n, kTimes) + QStringLiteral("=") + r.text();
    w.itemText[k][0] = line;
    w.append(padTo(line, 24));
  }
  w.closeKey(KeyClose::K1);
}

}  // namespace kv
