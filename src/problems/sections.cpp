#include "problems/sections.h"

#include "platform/appstate.h"
#include "problems/builders.h"

#include <cmath>
#include <functional>

namespace kv {
namespace {

// Which number array feeds which slot (slot 11 is the kind and has none).
constexpr std::array<int, 17> kSlotArray = {0, 1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 0, 11, 12, 13, 14, 15};

void put(自动出题& w, int slot, int i, ItemValue v) { w.itemNum[kSlotArray[slot]][i] = std::move(v); }

// Two decimals through the pattern "0.00", read back.
double r2(double v) { return roundThrough(v, 2); }
// A drawn whole number divided by 10, rounded to two decimals.
double tenth(RandomSource& rnd, long long K, long long B) { return r2(static_cast<double>(draw(rnd, K, B)) / 10.0); }

using Draw = std::function<void(自动出题&, RandomSource&, int, bool)>;

struct Section {
  long long K, B;
  int problems;
  Draw drawNumbers;
  bool solutionFirst;
};

const QString kHeading = QStringLiteral("解下列问题：");
const QString kVerbalHeading = QStringLiteral("列式计算：");

QString prefix(int i) { return QStringLiteral("(") + QString::number(i) + QStringLiteral(")  "); }

void clearTexts(自动出题& w) {
  for (int i = 1; i <= 20; ++i) {
    w.itemText[2][i] = QString();
    w.itemText[1][i] = QString();
  }
}

// Draws a kind that no earlier problem of the section has and that `fits`.
template <class Fits>
int drawKind(RandomSource& rnd, long long K, long long B, const std::vector<int>& taken, Fits fits) {
  for (int attempt = 0; attempt < kRedrawCap; ++attempt) {
    const int k = static_cast<int>(draw(rnd, K, B));
    if (std::find(taken.begin(), taken.end(), k) != taken.end()) continue;
    if (fits(k)) return k;
  }
  throw RedrawCapReached();
}

// Runs a command body; a redraw loop that reached its cap leaves the document as it was.
void guarded(自动出题& w, Ports& p, const std::function<void()>& body) {
  const QString before = w.docText;
  try {
    body();
  } catch (const RedrawCapReached&) {
    w.docText = before;
    w.showDoc();
    p.dlg.message(kRedrawCapMessage, kProgramTitle);
  }
}

void runSection(自动出题& w, Ports& p, const Section& s) {
  guarded(w, p, [&] {
    const bool whole = wholeNumberMode();
    w.append(kHeading);
    clearTexts(w);
    p.rnd.reseed();
    for (int i = 1; i <= s.problems; ++i) s.drawNumbers(w, p.rnd, i, whole);
    w.lineBreak();
    std::vector<int> kinds;
    for (int i = 1; i <= s.problems; ++i) {
      if (s.solutionFirst) {
        // The solution decides the kind: one without a solution for these numbers is drawn again.
        QString line;
        const int k = drawKind(p.rnd, s.K, s.B, kinds, [&](int kind) {
          line = fiqe(w, problemArgs(w, i, kind));
          w.itemText[2][i] = line;
          return !line.isEmpty();
        });
        kinds.push_back(k);
        w.append(prefix(i));
        bmjg1(w, problemArgs(w, i, k));
      } else {
        const int k = drawKind(p.rnd, s.K, s.B, kinds, [](int) { return true; });
        kinds.push_back(k);
        w.append(prefix(i));
        bmjg1(w, problemArgs(w, i, k));
        w.itemText[2][i] = fiqe(w, problemArgs(w, i, k));
      }
    }
    w.showDoc();
  });
}

void askAndSolve(自动出题& w, Ports& p) {
  if (p.dlg.askOkCancel(kAskSolve)) yfth(w);
}

void command(自动出题& w, Ports& p, const Section& s) {
  const QString before = w.docText;
  runSection(w, p, s);
  // A section cancelled by the redraw cap asks nothing.
  if (w.docText == before) return;
  askAndSolve(w, p);
}

}  // namespace

WordArgs problemArgs(const 自动出题& w, int i, int kind) {
  WordArgs a;
  for (int slot = 1; slot <= 16; ++slot)
    if (slot != 11) a[slot] = w.itemNum[kSlotArray[slot]][i].single();
  a[11] = static_cast<float>(kind);
  return a;
}

void standardDraw(自动出题& w, RandomSource& rnd, int i, bool whole) {
  if (whole) {
    const float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11), d = draw(rnd, 29, 2), c = draw(rnd, 29, 2);
    const float diff = a < b ? b - a : a - b;
    put(w, 1, i, a);
    put(w, 2, i, b);
    put(w, 3, i, c);
    put(w, 4, i, d);
    put(w, 7, i, a + b);
    put(w, 8, i, diff);
    put(w, 5, i, a * c);
    put(w, 6, i, b * d);
    put(w, 9, i, c * (a + b));
    put(w, 10, i, c * diff);
    const float e = draw(rnd, 29, 2), f = draw(rnd, 29, 2);
    put(w, 15, i, e);
    put(w, 16, i, f);
    put(w, 13, i, a * c * d);
    put(w, 14, i, a * e * f);
    put(w, 12, i, a * d);
    return;
  }
  const double a = tenth(rnd, 89, 11), b = tenth(rnd, 89, 11);
  const double d = static_cast<double>(draw(rnd, 29, 2)), c = static_cast<double>(draw(rnd, 29, 2));
  const double diff = a - b > 0 ? a - b : b - a;
  put(w, 1, i, a);
  put(w, 2, i, b);
  put(w, 3, i, c);
  put(w, 4, i, d);
  put(w, 8, i, diff);
  put(w, 7, i, a + b);
  put(w, 5, i, r2(a * c));
  put(w, 6, i, r2(b * d));
  put(w, 9, i, r2(c * (a + b)));
  put(w, 10, i, r2(c * diff));
  const double e = static_cast<double>(draw(rnd, 29, 2)), f = static_cast<double>(draw(rnd, 29, 2));
  put(w, 13, i, r2(a * c * d));
  put(w, 14, i, r2(a * e * f));
  put(w, 12, i, r2(a * d));
  put(w, 15, i, e);
  put(w, 16, i, f);
}

void averageDraw(自动出题& w, RandomSource& rnd, int i, bool whole) {
  if (whole) {
    const float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11), d = draw(rnd, 6, 2), c = draw(rnd, 6, 2);
    const float g = draw(rnd, 89, 11), h = draw(rnd, 89, 11);
    put(w, 1, i, a);
    put(w, 2, i, b);
    put(w, 3, i, c);
    put(w, 4, i, d);
    put(w, 7, i, g);
    put(w, 8, i, h);
    put(w, 5, i, a * c);
    put(w, 6, i, b * d);
    put(w, 9, i, c * g);
    put(w, 10, i, c * h);
    return;
  }
  const double a = tenth(rnd, 889, 111), b = tenth(rnd, 889, 111);
  const double d = static_cast<double>(draw(rnd, 6, 2)), c = static_cast<double>(draw(rnd, 6, 2));
  const double h = static_cast<double>(draw(rnd, 889, 111)) / 10.0, g = static_cast<double>(draw(rnd, 889, 111)) / 10.0;
  put(w, 1, i, a);
  put(w, 2, i, b);
  put(w, 3, i, c);
  put(w, 4, i, d);
  put(w, 7, i, g);
  put(w, 8, i, h);
  put(w, 5, i, r2(a * c));
  put(w, 6, i, r2(b * d));
}

void hardDraw(自动出题& w, RandomSource& rnd, int i, bool whole) {
  if (!whole) {
    const double a = tenth(rnd, 89, 11), b = tenth(rnd, 89, 11);
    const double d = static_cast<double>(draw(rnd, 29, 2)), c = static_cast<double>(draw(rnd, 29, 2));
    const double diff = a - b > 0 ? a - b : b - a;
    put(w, 1, i, a);
    put(w, 2, i, b);
    put(w, 3, i, c);
    put(w, 4, i, d);
    put(w, 8, i, diff);
    put(w, 7, i, a + b);
    put(w, 5, i, r2(a * c));
    put(w, 6, i, r2(b * d));
    put(w, 9, i, r2(c * (a + b)));
    put(w, 10, i, r2(c * diff));
    put(w, 15, i, static_cast<double>(draw(rnd, 999, 111)));
    put(w, 12, i, r2(a * d));
    return;
  }
  for (int attempt = 0; attempt < kRedrawCap; ++attempt) {
    float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11);
    if (a == b) continue;
    float d = draw(rnd, 29, 2), c = draw(rnd, 29, 2);
    if (c < d) std::swap(c, d);
    if (d < 9) continue;
    const float sum = a + b, diff = a < b ? b - a : a - b, ac = a * c, bd = b * d;
    if (c * bd <= ac) continue;
    const float cs = c * sum, cd = c * diff;
    if (a < b) std::swap(a, b);
    const float w15 = std::floor(static_cast<float>(rnd.next()) * ac + bd);
    put(w, 1, i, a);
    put(w, 2, i, b);
    put(w, 3, i, c);
    put(w, 4, i, d);
    put(w, 5, i, ac);
    put(w, 6, i, bd);
    put(w, 7, i, sum);
    put(w, 8, i, diff);
    put(w, 9, i, cs);
    put(w, 10, i, cd);
    put(w, 15, i, w15);
    put(w, 12, i, a * d);
    return;
  }
  throw RedrawCapReached();
}

void verbalDraw(自动出题& w, RandomSource& rnd, int i, bool whole) {
  for (int attempt = 0; attempt < kRedrawCap; ++attempt) {
    if (whole) {
      const float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11), d = draw(rnd, 89, 11), c = draw(rnd, 89, 11);
      const float sum = a + b, diff = a < b ? b - a : a - b, cdSum = c + d, cdDiff = c < d ? d - c : c - d;
      if (cdDiff == 0 || std::fmod(sum, cdDiff) != 0 || diff == 0 || std::fmod(sum, diff) != 0) continue;
      put(w, 1, i, a);
      put(w, 2, i, b);
      put(w, 3, i, c);
      put(w, 4, i, d);
      put(w, 7, i, sum);
      put(w, 8, i, diff);
      put(w, 13, i, cdSum);
      put(w, 14, i, cdDiff);
      put(w, 5, i, sum * cdSum);
      put(w, 6, i, sum * cdDiff);
      put(w, 9, i, c * sum);
      put(w, 10, i, c * diff);
      put(w, 16, i, sum / cdDiff);
      put(w, 15, i, sum / diff);
      w.itemText[3][i] = differenceText(a, b);
      w.itemText[4][i] = differenceText(c, d);
      return;
    }
    const double a = tenth(rnd, 89, 11), b = tenth(rnd, 89, 11), d = tenth(rnd, 89, 11), c = tenth(rnd, 89, 11);
    if (a == b || c == d) continue;
    const double sum = a + b, diff = a < b ? b - a : a - b, cdSum = c + d, cdDiff = c < d ? d - c : c - d;
    put(w, 1, i, a);
    put(w, 2, i, b);
    put(w, 3, i, c);
    put(w, 4, i, d);
    put(w, 7, i, sum);
    put(w, 8, i, diff);
    put(w, 5, i, r2(a * cdSum));
    put(w, 6, i, r2(b * cdDiff));
    put(w, 9, i, r2(sum * c));
    put(w, 10, i, r2(diff * c));
    put(w, 13, i, r2(cdSum));
    put(w, 14, i, r2(cdDiff));
    put(w, 15, i, r2(sum / diff));
    put(w, 16, i, r2(sum / cdDiff));
    w.itemText[3][i] = differenceText(static_cast<float>(a), static_cast<float>(b));
    w.itemText[4][i] = differenceText(static_cast<float>(c), static_cast<float>(d));
    return;
  }
  throw RedrawCapReached();
}

void yfth(自动出题& w) {
  w.append(QStringLiteral("解："));
  w.lineBreak();
  for (int i = 1; i <= 5; ++i) {
    if (w.itemText[2][i].text().isEmpty()) continue;
    w.itemText[2][i] = QStringLiteral("(") + QString::number(i) + QStringLiteral(")   ") + w.itemText[2][i].text();
    w.itemText[5][i] = w.itemText[2][i];
    w.append(w.itemText[2][i].text());
    w.lineBreak();
  }
  w.showDoc();
}

void ttuj_Click(自动出题& w, Ports& p) { command(w, p, {14, 1, 3, standardDraw, false}); }
void atuj_Click(自动出题& w, Ports& p) { command(w, p, {14, 15, 3, standardDraw, false}); }
void mtuj_Click(自动出题& w, Ports& p) { command(w, p, {14, 29, 3, standardDraw, false}); }
void jguj_Click(自动出题& w, Ports& p) { command(w, p, {12, 43, 3, standardDraw, false}); }
void gfuj_Click(自动出题& w, Ports& p) { command(w, p, {13, 55, 3, averageDraw, true}); }
void wouj_Click(自动出题& w, Ports& p) { command(w, p, {13, 68, 3, standardDraw, true}); }
void cwjg_Click(自动出题& w, Ports& p) { command(w, p, {8, 81, 3, hardDraw, true}); }
void xwuj_Click(自动出题& w, Ports& p) { command(w, p, {88, 1, 5, standardDraw, true}); }

void ypjg_Click(自动出题& w, Ports& p) {
  const QString before = w.docText;
  guarded(w, p, [&] {
    const bool whole = wholeNumberMode();
    w.append(kVerbalHeading);
    clearTexts(w);
    p.rnd.reseed();
    for (int i = 1; i <= 5; ++i) verbalDraw(w, p.rnd, i, whole);
    w.lineBreak();
    std::vector<int> kinds;
    for (int i = 1; i <= 5; ++i) {
      // A kind whose triangle cannot exist for these numbers has no sentence: draw another.
      const int k = drawKind(p.rnd, 16, 1, kinds, [&](int kind) {
        return !verbalSentence(problemArgs(w, i, kind), kind).isEmpty();
      });
      kinds.push_back(k);
      w.append(prefix(i));
      const WordArgs a = problemArgs(w, i, k);
      ypjbj(w, a);
      w.itemText[2][i] = ypjfq(w, a, w.itemText[4][i].text(), w.itemText[3][i].text());
    }
    w.showDoc();
  });
  if (w.docText == before) return;
  askAndSolve(w, p);
}

}  // namespace kv
