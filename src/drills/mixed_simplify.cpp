// Shortcut drills: the distributive pairs of 混算1 简便计算 and the fourteen shortcut forms of
// 杂题 简便计算, whose answers go through the evaluator.
#include "drills/mixed.h"
#include "drills/mixed_common.h"
#include "core/evaluator.h"

#include <cmath>

namespace kv {

// Distributive pairs: b = R−c and d = R+c, so both b×a＋c×a and d×a－c×a equal R·a. In whole mode,
// a=37 and c=24 give b=76 and d=124, and both lines come to 3700.
void twyt1_Click(自动出题& w, Ports& p) {
  constexpr int kItems = 5;
  const bool whole = isWhole(p.mode);
  auto& n = w.itemNum;
  // Both first factors of an item add up to R (sum) or differ by R (difference).
  const float R = whole ? 100.0f : 10.0f;
  w.append(QStringLiteral("简便计算下面各题，并写出简算过程："));
  p.rnd.reseed();
  for (int i = 1; i <= kItems; ++i) {
    n[1][i] = mixed::drawTenths(p.rnd, 90, 10, whole, 1);  // a
    n[3][i] = mixed::drawTenths(p.rnd, 90, 10, whole, 1);  // c
    // In decimal mode c is a double, so b and d come out as doubles; rounding to one decimal
    // removes binary noise (10−2.4 gives 7.6).
    const ItemValue b = mixed::sub(ItemValue(R), n[3][i]);
    const ItemValue d = mixed::add(ItemValue(R), n[3][i]);
    n[2][i] = whole ? b : ItemValue(roundThrough(b.number(), 1));
    n[4][i] = whole ? d : ItemValue(roundThrough(d.number(), 1));
  }
  auto sum = [&n](int i) {
    const QString a = n[1][i].text();
    return n[2][i].text() + "×" + a + "＋" + n[3][i].text() + "×" + a;
  };
  auto difference = [&n](int i) {
    const QString a = n[1][i].text();
    return n[4][i].text() + "×" + a + "－" + n[3][i].text() + "×" + a;
  };
  w.lineBreak();
  for (int i = 1; i <= kItems; ++i) {
    w.itemText[1][i] = sum(i);
    w.append(padTo(sum(i), 22));
  }
  w.lineBreak();
  for (int i = 1; i <= kItems; ++i) {
    w.itemText[1][i] = difference(i);
    w.append(padTo(difference(i), 22));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  // Pass 0 writes the five sum lines and pass 1 the five difference lines, both answered with R·a.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 1; i <= kItems; ++i) {
      const QString value = mixed::mul(ItemValue(R), n[1][i]).text();
      const QString line = (pass == 0 ? sum(i) : difference(i)) + "＝" + value;
      w.itemText[1][i] = line;
      w.append(padTo(line, 29));
    }
  }
  w.closeKey(KeyClose::K1);
}

namespace {

constexpr int kShortcutProblems = 14;
constexpr int kShortcutWidth = 33;

// Display text of shortcut kind k for the numbers of problem i (its position on the sheet);
// empty when the numbers do not suit the kind.
QString shortcutText(int k, int i, const std::array<ItemArray, 16>& n, bool whole) {
  // With e = c−b and f = b+c, each kind cancels to stored numbers: kinds 5 and 6 give a·c, 7 and 8
  // give a+c, 11 and 12 give c·g, and 14 gives a·b + a·e = a·c.
  const ItemValue &a = n[1][i], &b = n[2][i], &c = n[3][i], &d = n[4][i], &e = n[5][i], &f = n[6][i];
  const ItemValue &g = n[9][i], &h = n[10][i];
  const QString A = a.text(), B = b.text(), C = c.text(), D = d.text(), E = e.text(), F = f.text();
  const QString G = g.text(), H = h.text();
  // In decimal mode g and h are texts; c − g and c + g use the number g stands for.
  const ItemValue gNum = g.isText() ? ItemValue(g.number()) : g;
  switch (k) {
    case 1: return A + " ×98 ";
    case 2: return A + " ×102 ";
    case 3: return A + " ×99 + " + A;
    case 4: return A + " ×101 - " + A;
    case 5: return A + " ×" + B + " + " + A + " ×" + E;
    case 6: return A + " ×" + F + " - " + A + " ×" + B;
    case 7: return A + " +" + B + " + " + E;
    case 8: return B + " + " + A + " + " + E;
    case 9:
      // Kind 9 splits c as i × c/i using the problem's position. It is dropped when c is not a
      // multiple of i, as with c=700 at i=3.
      if (std::fmod(c.number(), static_cast<double>(i)) != 0.0) return {};
      return B + " ×" + QString::number(i) + " × " + ItemValue(c.number() / i).text();
    case 10:
      // Dropped unless d ≥ c, so d−e−b = d−c is not negative.
      if (!(d.number() >= c.number())) return {};
      return D + " -" + E + " - " + B;
    case 11: return H + " +" + mixed::sub(c, gNum).text() + " × " + G;
    case 12: return mixed::add(c, gNum).text() + " × " + G + " -" + H;
    // Puts the digit 8 in front of a's text: a=37 gives 837 + b − 37 = 800 + b.
    case 13: return "8" + A + " +" + B + " - " + A;
    default:
      // Kind 14 moves a factor of ten between the terms (10a × e/10), which needs decimals, so
      // whole mode leaves it empty.
      if (whole) return {};
      return A + " ×" + B + " + " + ItemValue(a.number() * 10).text() + " ×" + ItemValue(e.number() / 10).text();
  }
}

}  // namespace

void twyt_Click(自动出题& w, Ports& p) {
  const bool whole = isWhole(p.mode);
  auto& n = w.itemNum;
  const qsizetype mark = w.docText.size();
  w.append(QStringLiteral("简便计算下面各题："));
  // All twenty cells are cleared because the key loop reads up to 20 and skips only empty texts.
  for (int i = 1; i <= 20; ++i) {
    w.itemText[2][i] = QString();
    w.itemText[1][i] = QString();
  }
  p.rnd.reseed();
  for (int i = 1; i <= kShortcutProblems; ++i) {
    // In whole mode a and b are 11..99, d is 100..998 and c a hundred from 200 to 1000. In decimal
    // mode a and b are 1.1..9.9, d is 10.0..99.8 and c is 20..100 in tens.
    if (whole) {
      n[1][i] = ItemValue(static_cast<float>(draw(p.rnd, 89, 11)));
      n[2][i] = ItemValue(static_cast<float>(draw(p.rnd, 89, 11)));
      n[4][i] = ItemValue(static_cast<float>(draw(p.rnd, 899, 100)));
      n[3][i] = ItemValue(static_cast<float>(draw(p.rnd, 9, 2) * 100));
    } else {
      n[1][i] = mixed::quotientReadBack(draw(p.rnd, 89, 11), 10.0f, 1);
      n[2][i] = mixed::quotientReadBack(draw(p.rnd, 89, 11), 10.0f, 1);
      n[4][i] = mixed::quotientReadBack(draw(p.rnd, 899, 100), 10.0f, 1);
      n[3][i] = ItemValue(static_cast<float>(draw(p.rnd, 9, 2) * 10));
    }
    n[5][i] = mixed::sub(n[3][i], n[2][i]);  // e = c − b
    n[6][i] = mixed::add(n[2][i], n[3][i]);  // f = b + c
    // g is 2..10. In decimal mode g becomes the text 0.2..1.0 and h its square with two decimals,
    // so 0.3 gives "0.09".
    const long long g = draw(p.rnd, 9, 2);
    if (whole) {
      n[9][i] = ItemValue(static_cast<float>(g));
      n[10][i] = mixed::mul(n[9][i], n[9][i]);
    } else {
      n[9][i] = mixed::quotientText(g, 10.0f, 1);
      n[10][i] = fixedText(n[9][i].number() * n[9][i].number(), 2);
    }
  }
  w.lineBreak();
  // A random order of the fourteen kinds.
  std::array<int, kShortcutProblems + 1> kind{};
  for (int i = 1; i <= kShortcutProblems; ++i) {
    // Kind i is redrawn until it differs from every earlier kind, giving a permutation of 1..14.
    // Hitting the cap removes the section back to mark.
    const bool ok = mixed::redrawUntil([&] {
      kind[i] = static_cast<int>(draw(p.rnd, kShortcutProblems, 1));
      for (int j = 1; j < i; ++j)
        if (kind[j] == kind[i]) return false;
      return true;
    });
    if (!ok) {
      mixed::reportRedrawCap(w, mark, p);
      return;
    }
  }
  for (int i = 1; i <= kShortcutProblems; ++i) {
    // An empty display means the kind did not suit the numbers: the cell stays empty and nothing
    // is appended, so fewer than fourteen problems can appear.
    const QString display = shortcutText(kind[i], i, n, whole);
    w.itemText[1][i] = display;
    // The evaluator's form of the problem, with × turned back into *.
    w.itemText[2][i] = QString(display).replace(u'×', u'*');
    if (!display.isEmpty()) w.append(padTo(display, kShortcutWidth));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= 20; ++i) {
    const QString expr = w.itemText[2][i].text();
    if (expr.isEmpty()) continue;
    const EvalResult r = evaluate(expr.trimmed());
    // Answers are rounded to whole numbers or two decimals. itemNum[8] keeps the rounded value and
    // itemText[5] the key line.
    const double rounded = roundThrough(r.value, whole ? 0 : 2);
    w.itemNum[8][i] = rounded;
    const QString line = w.itemText[1][i].text() + "=" + ItemValue(rounded).text();
    w.itemText[5][i] = line;
    w.append(padTo(line, kShortcutWidth));
  }
  w.closeKey(KeyClose::K1);
}

}  // namespace kv
