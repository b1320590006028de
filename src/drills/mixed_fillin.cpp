// Relation fill-in (杂题 关系填空): a sentence of + − × ÷ with one number left blank, filled by
// the inverse operation; the key writes the whole sentence again with the number in the blank.
#include "drills/mixed.h"
#include "drills/mixed_common.h"

namespace kv {
namespace {

struct Sentence {
  QString problem;
  QString key;
};

// Kind k (1 .. 6) of the sentences over a, b, their sum s and product p.
Sentence relationSentence(int k, const QString& a, const QString& b, const QString& s, const QString& p) {
  switch (k) {
    case 1: return {a + " + (  )  =" + s, a + " + (" + b + ")  =" + s};
    case 2: return {s + " - (  )  =" + b, s + " - (" + a + ")  =" + b};
    case 3: return {"(  ) - " + a + "= " + b, "(" + s + ")-" + a + "=" + b};
    case 4: return {a + " × (  )  =" + p, a + " × (" + b + ")  =" + p};
    case 5: return {p + " ÷ (  )  =" + b, p + " ÷ (" + a + ")  =" + b};
    default: return {"(  ) ÷ " + a + "= " + b, "(" + p + ")÷" + a + "=" + b};
  }
}

constexpr int kItems = 20;
constexpr int kCellWidth = 33;

}  // namespace

void utfp_Click(自动出题& w, Ports& p) {
  const bool whole = isWhole(p.mode);
  auto& n = w.itemNum;
  w.append(QStringLiteral("根据加减法或乘除法的关系填空"));
  p.rnd.reseed();
  for (int i = 1; i <= kItems; ++i) {
    n[1][i] = mixed::drawTenths(p.rnd, 90, 10, whole, 2);
    n[2][i] = mixed::drawTenths(p.rnd, 90, 10, whole, 2);
    const ItemValue s = mixed::add(n[1][i], n[2][i]);
    const ItemValue prod = mixed::mul(n[1][i], n[2][i]);
    n[3][i] = mixed::readBack2Unless(whole, s);
    n[4][i] = mixed::readBack2Unless(whole, prod);
  }
  w.lineBreak();
  for (int i = 1; i <= kItems; ++i) {
    const int k = static_cast<int>(draw(p.rnd, 6, 1));
    const Sentence s = relationSentence(k, n[1][i].text(), n[2][i].text(), n[3][i].text(), n[4][i].text());
    w.itemText[1][i] = s.problem;
    w.itemText[2][i] = s.key;
    w.append(padTo(s.problem, kCellWidth));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= kItems; ++i) w.append(padTo(w.itemText[2][i].text(), kCellWidth));
  w.closeKey(KeyClose::K1);
}

}  // namespace kv
