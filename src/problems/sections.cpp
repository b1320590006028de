#include "problems/sections.h"

#include "problems/builders.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

namespace kv {
namespace {

// Which number array feeds which slot (slot 11 is the kind and has none).
constexpr std::array<int, kWordSlots + 1> kSlotArray = {0, 1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 0, 11, 12, 13, 14, 15};

void put(自动出题& w, int slot, int i, ItemValue v) { w.itemNum[kSlotArray[slot]][i] = std::move(v); }
void putAll(自动出题& w, int i, std::initializer_list<std::pair<int, ItemValue>> values) {
  for (const auto& [slot, v] : values) put(w, slot, i, v);
}

// Two decimals through the pattern "0.00", read back.
double r2(double v) { return roundThrough(v, 2); }
// A drawn whole number divided by 10, rounded to two decimals.
double tenth(RandomSource& rnd, long long K, long long B) { return r2(static_cast<double>(draw(rnd, K, B)) / 10.0); }

// Runs `attempt` until it accepts what it drew; kRedrawCap refusals are an internal error.
template <class Attempt>
void untilAccepted(Attempt attempt) {
  if (!redrawUntil(attempt)) throw RedrawCapReached();
}

// The two number modes of the draws: whole numbers are singles; in decimal mode amounts carry one
// drawn decimal, counts stay whole, and products are rounded to two decimals.
struct WholeNumbers {
  using T = float;
  static T amount(RandomSource& rnd, long long K, long long B) { return static_cast<T>(draw(rnd, K, B)); }
  static T count(RandomSource& rnd, long long K, long long B) { return amount(rnd, K, B); }
  static T round(T v) { return v; }
};
struct Decimals {
  using T = double;
  static T amount(RandomSource& rnd, long long K, long long B) { return tenth(rnd, K, B); }
  static T count(RandomSource& rnd, long long K, long long B) { return static_cast<T>(draw(rnd, K, B)); }
  static T round(T v) { return r2(v); }
};

template <class T>
struct Drawn {
  T a, b, c, d;
};

// Amounts a, b and counts d, c (drawn in that order) with their sum, difference and products in
// slots 1 to 10 and 12.
template <class M>
Drawn<typename M::T> firstSlots(自动出题& w, RandomSource& rnd, int i) {
  using T = typename M::T;
  const T a = M::amount(rnd, 89, 11), b = M::amount(rnd, 89, 11);
  const T d = M::count(rnd, 29, 2), c = M::count(rnd, 29, 2);
  const T diff = a < b ? b - a : a - b;
  putAll(w, i, {{1, a}, {2, b}, {3, c}, {4, d}, {5, M::round(a * c)}, {6, M::round(b * d)}, {7, a + b}, {8, diff},
                {9, M::round(c * (a + b))}, {10, M::round(c * diff)}, {12, M::round(a * d)}});
  return {a, b, c, d};
}

// The first slots, then two more counts e, f (slots 15, 16) and the products of slots 13 and 14.
template <class M>
void standardNumbers(自动出题& w, RandomSource& rnd, int i) {
  using T = typename M::T;
  const auto [a, b, c, d] = firstSlots<M>(w, rnd, i);
  const T e = M::count(rnd, 29, 2), f = M::count(rnd, 29, 2);
  putAll(w, i, {{13, M::round(a * c * d)}, {14, M::round(a * e * f)}, {15, e}, {16, f}});
}

// The numbers a word problem states: those drawn, whole for a kind of counts alone.
WordArgs wordArgs(const 自动出题& w, int i, int kind, NumberMode mode) {
  return statedArgs(problemArgs(w, i, kind), BuilderMode::of(mode));
}

// How a problem of a section is made once its numbers are drawn: whether a kind fits them (a
// kind that does not is drawn again), and the writing of the problem and its solution line.
struct ProblemKind {
  bool (*fits)(自动出题& w, int i, int kind, NumberMode mode);
  void (*write)(自动出题& w, int i, int kind, NumberMode mode);
};

// Word problems whose sentence is written first.  A kind without a solution for these numbers
// (an answer of 0: two cars at one speed are 0 km apart) is drawn again; the check writes only
// the builders' scratch element, which the solution written after the sentence writes anew.
const ProblemKind kWordProblem = {
    [](自动出题& w, int i, int kind, NumberMode mode) { return !fiqe(w, wordArgs(w, i, kind, mode), mode).isEmpty(); },
    [](自动出题& w, int i, int kind, NumberMode mode) {
      bmjg1(w, wordArgs(w, i, kind, mode));
      w.itemText[2][i] = fiqe(w, wordArgs(w, i, kind, mode), mode);
    }};
// Word problems whose solution decides the kind: one without a solution for these numbers is drawn again.
const ProblemKind kSolvedWordProblem = {
    [](自动出题& w, int i, int kind, NumberMode mode) {
      const QString line = fiqe(w, wordArgs(w, i, kind, mode), mode);
      w.itemText[2][i] = line;
      return !line.isEmpty();
    },
    [](自动出题& w, int i, int kind, NumberMode mode) { bmjg1(w, wordArgs(w, i, kind, mode)); }};
// Verbal problems: a kind whose triangle cannot exist for these numbers has no sentence.
const ProblemKind kVerbalProblem = {
    [](自动出题& w, int i, int kind, NumberMode) { return !verbalSentence(problemArgs(w, i, kind), kind).isEmpty(); },
    [](自动出题& w, int i, int kind, NumberMode mode) {
      const WordArgs a = problemArgs(w, i, kind);
      ypjbj(w, a);
      w.itemText[2][i] = ypjfq(w, a, w.itemText[4][i].text(), w.itemText[3][i].text(), mode);
    }};

using Draw = void (*)(自动出题&, RandomSource&, int, bool);

struct Section {
  const QString& heading;
  // The kinds drawn: kindCount kinds from firstKind on.
  long long kindCount, firstKind;
  int problems;
  Draw drawNumbers;
  const ProblemKind& kind;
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
  int k = 0;
  untilAccepted([&] {
    k = static_cast<int>(draw(rnd, K, B));
    return std::find(taken.begin(), taken.end(), k) == taken.end() && fits(k);
  });
  return k;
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
    const bool whole = isWhole(p.mode);
    w.append(s.heading);
    clearTexts(w);
    p.rnd.reseed();
    for (int i = 1; i <= s.problems; ++i) s.drawNumbers(w, p.rnd, i, whole);
    w.lineBreak();
    std::vector<int> kinds;
    for (int i = 1; i <= s.problems; ++i) {
      const int k = drawKind(p.rnd, s.kindCount, s.firstKind, kinds, [&](int kind) { return s.kind.fits(w, i, kind, p.mode); });
      kinds.push_back(k);
      w.append(prefix(i));
      s.kind.write(w, i, k, p.mode);
    }
    w.showDoc();
  });
}

void command(自动出题& w, Ports& p, const Section& s) {
  const QString before = w.docText;
  runSection(w, p, s);
  // A section cancelled by the redraw cap asks nothing.
  if (w.docText == before) return;
  if (p.dlg.askOkCancel(kAskSolve)) yfth(w);
}

}  // namespace

WordArgs problemArgs(const 自动出题& w, int i, int kind) {
  WordArgs a;
  for (int slot = 1; slot <= kWordSlots; ++slot)
    if (slot != 11) a[slot] = w.itemNum[kSlotArray[slot]][i].single();
  a[11] = static_cast<float>(kind);
  return a;
}

void standardDraw(自动出题& w, RandomSource& rnd, int i, bool whole) {
  if (whole)
    standardNumbers<WholeNumbers>(w, rnd, i);
  else
    standardNumbers<Decimals>(w, rnd, i);
}

void averageDraw(自动出题& w, RandomSource& rnd, int i, bool whole) {
  if (whole) {
    const float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11), d = draw(rnd, 6, 2), c = draw(rnd, 6, 2);
    const float g = draw(rnd, 89, 11), h = draw(rnd, 89, 11);
    putAll(w, i, {{1, a}, {2, b}, {3, c}, {4, d}, {5, a * c}, {6, b * d}, {7, g}, {8, h}, {9, c * g}, {10, c * h}});
    return;
  }
  const double a = tenth(rnd, 889, 111), b = tenth(rnd, 889, 111);
  const double d = static_cast<double>(draw(rnd, 6, 2)), c = static_cast<double>(draw(rnd, 6, 2));
  const double h = static_cast<double>(draw(rnd, 889, 111)) / 10.0, g = static_cast<double>(draw(rnd, 889, 111)) / 10.0;
  putAll(w, i, {{1, a}, {2, b}, {3, c}, {4, d}, {5, r2(a * c)}, {6, r2(b * d)}, {7, g}, {8, h}});
}

void hardDraw(自动出题& w, RandomSource& rnd, int i, bool whole) {
  if (!whole) {
    firstSlots<Decimals>(w, rnd, i);
    put(w, 15, i, static_cast<double>(draw(rnd, 999, 111)));
    return;
  }
  untilAccepted([&] {
    float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11);
    if (a == b) return false;
    float d = draw(rnd, 29, 2), c = draw(rnd, 29, 2);
    if (c < d) std::swap(c, d);
    if (d < 9) return false;
    const float sum = a + b, diff = a < b ? b - a : a - b, ac = a * c, bd = b * d;
    if (c * bd <= ac) return false;
    const float cs = c * sum, cd = c * diff;
    if (a < b) std::swap(a, b);
    const float w15 = std::floor(static_cast<float>(rnd.next()) * ac + bd);
    putAll(w, i, {{1, a}, {2, b}, {3, c}, {4, d}, {5, ac}, {6, bd}, {7, sum}, {8, diff}, {9, cs}, {10, cd},
                  {12, a * d}, {15, w15}});
    return true;
  });
}

void verbalDraw(自动出题& w, RandomSource& rnd, int i, bool whole) {
  untilAccepted([&] {
    if (whole) {
      float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11), d = draw(rnd, 89, 11), c = draw(rnd, 89, 11);
      const float sum = a + b, diff = a < b ? b - a : a - b, cdSum = c + d, cdDiff = c < d ? d - c : c - d;
      if (cdDiff == 0 || std::fmod(sum, cdDiff) != 0 || diff == 0 || std::fmod(sum, diff) != 0) return false;
      largerFirst(a, b, c, d);
      putAll(w, i, {{1, a}, {2, b}, {3, c}, {4, d}, {5, sum * cdSum}, {6, sum * cdDiff}, {7, sum}, {8, diff},
                    {9, c * sum}, {10, c * diff}, {13, cdSum}, {14, cdDiff}, {15, sum / diff}, {16, sum / cdDiff}});
      w.itemText[3][i] = differenceText(a, b);
      w.itemText[4][i] = differenceText(c, d);
      return true;
    }
    double a = tenth(rnd, 89, 11), b = tenth(rnd, 89, 11), d = tenth(rnd, 89, 11), c = tenth(rnd, 89, 11);
    if (a == b || c == d) return false;
    largerFirst(a, b, c, d);
    const double sum = a + b, diff = a < b ? b - a : a - b, cdSum = c + d, cdDiff = c < d ? d - c : c - d;
    putAll(w, i, {{1, a}, {2, b}, {3, c}, {4, d}, {5, r2(a * cdSum)}, {6, r2(b * cdDiff)}, {7, sum}, {8, diff},
                  {9, r2(sum * c)}, {10, r2(diff * c)}, {13, r2(cdSum)}, {14, r2(cdDiff)}, {15, r2(sum / diff)},
                  {16, r2(sum / cdDiff)}});
    w.itemText[3][i] = differenceText(static_cast<float>(a), static_cast<float>(b));
    w.itemText[4][i] = differenceText(static_cast<float>(c), static_cast<float>(d));
    return true;
  });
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

void ttuj_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kHeading, .kindCount = 14, .firstKind = 1, .problems = 3,
                 .drawNumbers = standardDraw, .kind = kWordProblem});
}
void atuj_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kHeading, .kindCount = 14, .firstKind = 15, .problems = 3,
                 .drawNumbers = standardDraw, .kind = kWordProblem});
}
void mtuj_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kHeading, .kindCount = 14, .firstKind = 29, .problems = 3,
                 .drawNumbers = standardDraw, .kind = kWordProblem});
}
void jguj_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kHeading, .kindCount = 12, .firstKind = 43, .problems = 3,
                 .drawNumbers = standardDraw, .kind = kWordProblem});
}
void gfuj_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kHeading, .kindCount = 13, .firstKind = 55, .problems = 3,
                 .drawNumbers = averageDraw, .kind = kSolvedWordProblem});
}
void wouj_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kHeading, .kindCount = 13, .firstKind = 68, .problems = 3,
                 .drawNumbers = standardDraw, .kind = kSolvedWordProblem});
}
void cwjg_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kHeading, .kindCount = 8, .firstKind = 81, .problems = 3,
                 .drawNumbers = hardDraw, .kind = kSolvedWordProblem});
}
void xwuj_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kHeading, .kindCount = kWordKinds, .firstKind = 1, .problems = 5,
                 .drawNumbers = standardDraw, .kind = kSolvedWordProblem});
}
void ypjg_Click(自动出题& w, Ports& p) {
  command(w, p, {.heading = kVerbalHeading, .kindCount = kVerbalKinds, .firstKind = 1, .problems = 5,
                 .drawNumbers = verbalDraw, .kind = kVerbalProblem});
}

void runGuarded(自动出题& w, Ports& p, const std::function<void()>& body) { guarded(w, p, body); }

}  // namespace kv
