// The case logic of the word and verbal problems: which template a kind takes for its numbers,
// the cases computed in code, and the common tail of a solution line.
#include "problems/wordproblems.h"
#include "problems/wordtemplates.h"

#include "core/evaluator.h"
#include "core/exactvalue.h"
#include "core/numbers.h"
#include "core/resulttext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

int WordArgs::kind() const {
  const float k = w[11];
  return (k == std::floor(k) && k >= 1 && k <= 1000) ? static_cast<int>(k) : 0;
}

namespace {

QString st(float v) { return singleText(v); }

// An exact value text, as its size when `takeAbsolute` (a negative value in brackets after "-").
QString sizeOf(const QString& exactValue, bool takeAbsolute = true) {
  if (exactValue.isEmpty() || !takeAbsolute) return exactValue;
  const auto sign = exactSign(exactValue);
  return sign && *sign < 0 ? QStringLiteral("-(") + exactValue + QStringLiteral(")") : exactValue;
}

// A whole number in the sense of the runtime's integer division: halves to the even neighbour.
long long whole(double u) { return roundHalfEven(u); }
bool isWhole(float v) { return v == std::floor(v); }

QString expand(const char16_t* tpl, const WordArgs& a) { return expandTemplate(QString::fromUtf16(tpl), a); }

// Kind 62: two to seven hourly distances, chosen by w3.
struct HourlyDistances {
  int hours = 0;
  std::vector<float> d;
  std::vector<QString> text;  // each distance as the problem writes it
  QString exactSum;           // their sum as arithmetic on the written numbers
};
HourlyDistances hourlyDistances(const WordArgs& a) {
  HourlyDistances h;
  const float w3 = a[3];
  h.hours = w3 >= 7 ? 7 : (w3 >= 2 && isWhole(w3) ? static_cast<int>(w3) : 7);
  const std::array<float, 7> all = {a[1], a[2], a[7], a[8], static_cast<float>(double(a[1]) + 10),
                                    static_cast<float>(double(a[2]) + 5), static_cast<float>(double(a[7]) + 8)};
  static const std::array<const char*, 7> expr = {"w1", "w2", "w7", "w8", "w1+10", "w2+5", "w7+8"};
  h.d.assign(all.begin(), all.begin() + h.hours);
  for (int i = 0; i < h.hours; ++i) {
    const QString e = QString::fromLatin1(expr[static_cast<std::size_t>(i)]);
    h.text.push_back(writtenNumberText(e, all[static_cast<std::size_t>(i)], a));
    h.exactSum += (i ? QStringLiteral("+") : QString()) + writtenArithmetic(e, a);
  }
  return h;
}

// The exact value of a slot expression rounded to two decimals, "0.00": the intermediate answers
// that the two-part formulas write in decimal mode, judged on the written decimals.
QString exactFixed2(const QString& slotExpr, float v, const WordArgs& a) {
  const auto r = exactRounding(writtenArithmetic(slotExpr, a), 2);
  return r ? r->fixed : fixedTextSingle(v, 2);
}

// The first answer of the two-part formulas, written by the case itself.
QString firstAnswerText(const char* slotExpr, float v, const WordArgs& a, const BuilderMode& mode) {
  return mode.decimalExact ? exactFixed2(QString::fromLatin1(slotExpr), v, a) : st(v);
}

CaseOutcome plain(QString f, ResultNumber v, QString exact = {}) {
  return CaseOutcome{false, std::move(f), v, false, std::move(exact)};
}
// A case whose value is the slot expression `value`.
CaseOutcome plainSlots(QString f, const char* value, const WordArgs& a) {
  const QString e = QString::fromLatin1(value);
  return plain(std::move(f), slotExpression(e, a), writtenArithmetic(e, a));
}
CaseOutcome emptyCase() { return CaseOutcome{true, {}, std::nullopt, false, {}}; }
// A "大约" question about days: the formula's exact value rounded to the whole number, a half
// up, as pupils round (四舍五入): 3.5 days are about 4, 7.78 about 8, in either number mode.
// `exact` also decides "=" or "≈".  About no day at all is no answer.
CaseOutcome estimate(QString f, const QString& exact) {
  const auto r = exactRounding(exact, 0);
  const long long v = r ? r->plain.toLongLong() : 0;
  if (v <= 0) return emptyCase();
  CaseOutcome c = plain(std::move(f), v, exact);
  c.wholeEstimate = true;
  return c;
}

bool isPositive(const QString& exact) {
  const auto sign = exactSign(exact);
  return sign && *sign > 0;
}

// Above 0, and still so when written with two decimals (0.004 would read 0.00).
bool readsAboveZero(const QString& exact) {
  const auto r = exactRounding(exact, kTailDecimals);
  return isPositive(exact) && r && r->fixed != QStringLiteral("0.00");
}

// Verbal kind 6, w1·w2 less the size of w3−w4, on the written numbers.
QString productLessDifference(const WordArgs& a) {
  return writtenArithmetic(QStringLiteral("w1*w2"), a) + QStringLiteral("-(") +
         sizeOf(writtenArithmetic(QStringLiteral("w3-w4"), a)) + QStringLiteral(")");
}

// Kinds 75..80: the stock of 乙店, then that of 甲店.
CaseOutcome bothShops(const WordArgs& a, int kind, const BuilderMode& mode) {
  const float first = slotExpression(QStringLiteral("w5/w3"), a);
  QString A;
  double firstValue;
  if (mode.decimalExact) {
    A = exactFixed2(QStringLiteral("w5/w3"), first, a);
    firstValue = readBack(A);
  } else {
    A = st(first);
    firstValue = first;
  }
  const float multiplier = kind == 79 ? a[3] : (kind == 76 || kind == 80) ? a[3] + 1.0f : a[3] - 1.0f;
  const float rest = a[3] - 2.0f;
  QString f = expand(shopFirstPart(kind), a) + A + QStringLiteral("    ") + A + QStringLiteral("×") + st(multiplier);
  int sign = 0;
  if (kind == 77 || kind == 79) sign = 1;
  if (kind == 78 || kind == 80) sign = -1;
  if (sign > 0) f += QStringLiteral("+") + st(rest);
  if (sign < 0) f += QStringLiteral("-") + st(rest);
  // The second answer as the line shows it: the first answer times the multiplier, then the rest.
  const QString multiplierExpr = kind == 79 ? QStringLiteral("w3") : (kind == 76 || kind == 80) ? QStringLiteral("(w3+1)")
                                                                                                 : QStringLiteral("(w3-1)");
  QString exact = (mode.decimalExact ? A : QStringLiteral("w5/w3")) + QStringLiteral("*") + multiplierExpr;
  if (sign > 0) exact += QStringLiteral("+(w3-2)");
  if (sign < 0) exact += QStringLiteral("-(w3-2)");
  exact = writtenArithmetic(exact, a);
  if (mode.decimalExact) {
    double v = firstValue * multiplier;
    if (sign > 0) v = v + a[3] - 2;
    if (sign < 0) v = v - a[3] + 2;
    return plain(f, v, exact);
  }
  double v = firstValue * static_cast<double>(multiplier);
  if (sign > 0) v = v + a[3] - 2;
  if (sign < 0) v = v - a[3] + 2;
  return plain(f, static_cast<float>(v), exact);
}

// The least takings of kinds 82 and 83 that make a puzzle.  The 疑难杂题 draw takes them from a
// full house of 乙 upward (at least 11 seats at 9 yuan, 99 yuan; 111 yuan in decimal mode); the
// other draws leave a count of days (2 to 30) in the slot, and a show that takes 29 yuan has one
// spectator.  Such takings are no sum of money to set, and the section draws another kind.
constexpr float kLeastTakings = 99.0f;

// Kind 82: the fewest spectators, as many of the dearer ticket 甲 as fit.
CaseOutcome fewestSpectators(const WordArgs& a) {
  const float takings = a[15], seatsA = a[1], seatsB = a[2], priceA = a[3], priceB = a[4];
  if (takings < kLeastTakings) return emptyCase();
  // Searching the most 甲 tickets gives the fewest people only when 甲 is the dearer ticket; at
  // one price for both every mix has as many people, and there is no fewest to find.
  if (priceA <= priceB) return emptyCase();
  // Counts and remainders are whole-number arithmetic; a price or sum with a fraction has none,
  // and a theatre has whole seats.
  if (!isWhole(takings) || !isWhole(priceA) || !isWhole(priceB) || priceA < 1 || priceB < 1 || takings < 0)
    return emptyCase();
  if (!isWhole(seatsA) || !isWhole(seatsB) || seatsA < 0 || seatsB < 0) return emptyCase();
  const long long t = whole(takings), pa = whole(priceA), pb = whole(priceB);
  const long long sa = whole(seatsA), sb = whole(seatsB);
  long long x = t / pa;
  if (x > sa) x = sa;
  if (t % pa == 0 && t / pa <= sa)
    return plain(expandTemplate(QStringLiteral("{w15}÷{w3}"), a), x);
  // Counts down to 1: a count of 0 would print "0×" in the formula, and takings that only 乙
  // tickets make are no puzzle; the section then draws another kind.
  for (long long n = x; n >= 1; --n) {
    if ((t - n * pa) % pb != 0) continue;
    // The first fitting count has the fewest 乙 tickets of any mix: when even they need more
    // seats than 乙 has, no sale of these tickets takes this sum.
    if ((t - n * pa) / pb > sb) return emptyCase();
    const QString f = QStringLiteral("[") + st(takings) + QStringLiteral("-") + st(static_cast<float>(n)) +
                      QStringLiteral("×") + st(priceA) + QStringLiteral("]÷") + st(priceB) + QStringLiteral("+") +
                      st(static_cast<float>(n));
    return plain(f, (static_cast<double>(takings) - static_cast<double>(n) * priceA) / priceB + static_cast<double>(n));
  }
  return emptyCase();
}

// Kind 83: the most packages, as many of the cheaper package 乙 as fit.
CaseOutcome mostPackages(const WordArgs& a) {
  const float takings = a[15], priceA = a[1], priceB = a[2];
  // At one price for both packages every sale of these takings has as many packages: no most.
  if (takings < kLeastTakings || priceB >= priceA) return emptyCase();
  if (!isWhole(takings) || !isWhole(priceA) || !isWhole(priceB) || priceA < 1 || priceB < 1 || takings < 0)
    return emptyCase();
  const long long t = whole(takings), pa = whole(priceA), pb = whole(priceB);
  const long long x = t / pb;
  if (t % pb == 0) return plain(expandTemplate(QStringLiteral("{w15}÷{w2}"), a), x);
  const long long m = t % pb;
  for (long long n = x; n >= 1; --n) {  // no "0×" in the formula, as in kind 82
    if ((m + (x - n) * pb) % pa != 0) continue;
    const QString f = QStringLiteral("[") + st(takings) + QStringLiteral("-") + st(static_cast<float>(n)) +
                      QStringLiteral("×") + st(priceB) + QStringLiteral("]÷") + st(priceA) + QStringLiteral("+") +
                      st(static_cast<float>(n));
    return plain(f, static_cast<double>(m + (x - n) * priceB) / priceA + static_cast<double>(n));
  }
  return emptyCase();
}

}  // namespace

bool countsOnlyKind(int kind) { return (kind >= 15 && kind <= 28) || kind == 81 || kind == 85 || kind == 86; }

WordArgs statedArgs(const WordArgs& a, const BuilderMode& mode) {
  if (mode.whole || !countsOnlyKind(a.kind())) return a;
  WordArgs s = a;
  const auto tenfold = [](float v) { return static_cast<float>(std::llround(static_cast<double>(v) * 10)); };
  const float x = tenfold(a[1]), y = tenfold(a[2]), c = a[3], d = a[4];
  s[1] = x;
  s[2] = y;
  s[5] = x * c;
  s[6] = y * d;
  s[7] = x + y;
  s[8] = std::fabs(x - y);
  s[9] = c * (x + y);
  s[10] = c * std::fabs(x - y);
  s[12] = x * d;
  s[13] = x * c * d;
  return s;
}

QString wordSentence(const WordArgs& a, bool paperCopy) {
  const int kind = a.kind();
  if (kind < 1 || kind > kWordKinds) return {};
  if (kind == 62) {
    const HourlyDistances h = hourlyDistances(a);
    QString s = QStringLiteral("一列火车行了") + QString::number(h.hours) + QStringLiteral("小时，每小时行的路程分别是：");
    for (std::size_t i = 0; i < h.d.size(); ++i) s += (i ? QStringLiteral("、") : QString()) + st(h.d[i]) + QStringLiteral("千米");
    return s + QStringLiteral("。平均每小时行多少千米？");
  }
  if (kind == 51 && paperCopy)
    return expand(kPaperTruckSentence, a);
  return expand(kWordSentences[static_cast<std::size_t>(kind)], a);
}

CaseOutcome wordCase(const WordArgs& a, const BuilderMode& mode) {
  const int kind = a.kind();
  // The rest w3-2 of the rice kinds: "多0千克" and "+0" are no problem a pupil is given.
  const bool restKind = (kind >= 71 && kind <= 74) || (kind >= 77 && kind <= 80);
  if (restKind && !(slotExpression(QStringLiteral("w3-2"), a) > 0)) return emptyCase();
  // "甲店是乙店的1倍" says the shops hold the same: halving the sum is no multiple problem, and
  // "×1" no step of one.
  if (kind == 75 && !(slotExpression(QStringLiteral("w3-1"), a) > 1)) return emptyCase();
  switch (kind) {
    case 11: case 25: case 39: {  // who is ahead, and by how much
      const QString f = a[1] > a[2] ? expandTemplate(QStringLiteral("({w1}-{w2})×{w3}"), a)
                                    : expandTemplate(QStringLiteral("({w2}-{w1})×{w3}"), a);
      CaseOutcome c = plainSlots(f, "w3*w8", a);
      c.formulaInScratch = true;
      return c;
    }
    case 13: case 27: case 41: {  // each share at the meeting
      const float firstShare = slotExpression(QStringLiteral("w9/w7*w1"), a);
      const QString f = expandTemplate(QStringLiteral("{w9} ÷({w1}+{w2})×{w1}="), a) +
                        firstAnswerText("w9/w7*w1", firstShare, a, mode) + QStringLiteral("    ") +
                        expandTemplate(QStringLiteral("{w9} ÷({w1}+{w2})×{w2}"), a);
      return plainSlots(f, "w9/w7*w2", a);
    }
    case 14: case 28: case 42: {  // the larger share minus the smaller
      const float v = slotExpression(QStringLiteral("w9/w7*w1-w9/w7*w2"), a);
      const QString f = v > 0 ? expandTemplate(QStringLiteral("{w9} ÷({w1}+{w2})×{w1}-[{w9} ÷({w1}+{w2})×{w2}]"), a)
                              : expandTemplate(QStringLiteral("{w9} ÷({w1}+{w2})×{w2}-[{w9} ÷({w1}+{w2})×{w1}]"), a);
      return plain(f, v, writtenArithmetic(QStringLiteral("w9/w7*w1-w9/w7*w2"), a));
    }
    case 62: {
      const HourlyDistances h = hourlyDistances(a);
      // An hour of 0 千米 (two equal speeds make the fourth distance 0) is no hour of a journey.
      if (std::any_of(h.d.begin(), h.d.end(), [](float d) { return !(d > 0); })) return emptyCase();
      QString f = QStringLiteral("(");
      double sum = 0;
      for (std::size_t i = 0; i < h.d.size(); ++i) {
        f += (i ? QStringLiteral("+") : QString()) + h.text[i];
        sum += h.d[i];
      }
      f += QStringLiteral(")÷") + QString::number(h.hours);
      return plain(f, static_cast<float>(sum / h.hours),
                   QStringLiteral("(") + h.exactSum + QStringLiteral(")/") + QString::number(h.hours));
    }
    case 75: case 76: case 77: case 78: case 79: case 80:
      return bothShops(a, kind, mode);
    case 81: {
      const float s = static_cast<float>((double(a[1]) + a[2]) * a[3]);
      const QString sText = firstAnswerText("(w1+w2)*w3", s, a, mode);
      const QString f = expandTemplate(QStringLiteral("{w3}×({w1}+{w2})="), a) + sText + QStringLiteral("    (") +
                        expandTemplate(QStringLiteral("{w9+w12}"), a) + QStringLiteral("-") + sText +
                        QStringLiteral(")÷") + st(a[1]);
      return plainSlots(f, "((w9+w12)-(w1+w2)*w3)/w1", a);
    }
    case 82:
      return fewestSpectators(a);
    case 83:
      return mostPackages(a);
    case 84: {
      // A joining day or a pay of zero or below describes no real sharing of the work.
      if (!(a[4] - 8.0f > 0)) return emptyCase();
      const float s = static_cast<float>((2.0 * a[4] - 9) * (48.0 - a[3]) * a[3]);
      const float v = static_cast<float>(double(a[3]) * a[5] - s);
      if (!(s > 0) || !(v > 0)) return emptyCase();
      const QString sText = firstAnswerText("(2*w4-9)*(48-w3)*w3", s, a, mode);
      const QString f = expandTemplate(QStringLiteral("{48-w3}×({w4-8}-1+{w4})×{w3}="), a) + sText +
                        QStringLiteral("    ") + expandTemplate(QStringLiteral("{w5}×{w3}-"), a) + sText;
      return plain(f, v, writtenArithmetic(QStringLiteral("w3*w5-(2*w4-9)*(48-w3)*w3"), a));
    }
    case 85: {
      const QString exact = writtenArithmetic(QStringLiteral("(w9-(w1+w2)*w4)/w2"), a);
      // Nothing left for the apprentice: the question of the days left has no answer.
      if (!isPositive(exact)) return emptyCase();
      return estimate(expandTemplate(QStringLiteral("[{w9}-({w1}+{w2})×{w4}]÷{w2}"), a), exact);
    }
    case 86:
      return estimate(expandTemplate(QStringLiteral("{w9}÷({w9}÷{w3}+{w2})"), a),
                      writtenArithmetic(QStringLiteral("w9/(w9/w3+w2)"), a));
    case 87: {
      // The clock times "{w4}时" and "{w4}时{w3}分" must be times of one day.
      if (!(a[4] >= 0 && a[4] <= 23 && isWhole(a[4]) && a[3] >= 0 && a[3] < 60 && isWhole(a[3]))) return emptyCase();
      // A train no shorter than its whole run leaves no bridge; decided on the numbers as written,
      // since the singles of 10×2.2-22 leave a trace above 0.
      if (!isPositive(writtenArithmetic(QStringLiteral("w3*w6-w5"), a))) return emptyCase();
      return plainSlots(expandTemplate(QStringLiteral("{w3}×{w6}-{w5}"), a), "w3*w6-w5", a);
    }
    default:
      break;
  }
  const FormulaCase* c = formulaCaseOf(kind);
  if (!c) return emptyCase();
  const QString valueExpr = QString::fromUtf16(c->value);
  const float v = slotExpression(valueExpr, a);
  const QString exact = writtenArithmetic(valueExpr, a);
  if (c->ending == Ending::Signed) {
    // The sign of the value the formula shows, not of its single: an exact 0 is no negative.
    const auto sign = exactSign(exact);
    if (sign ? *sign < 0 : v < 0) return emptyCase();
  }
  return plain(expand(c->formula, a), v, exact);
}

QString differenceText(float x, float y) {
  return x >= y ? st(x) + QStringLiteral(" -") + st(y) : st(y) + QStringLiteral(" -") + st(x);
}

namespace {

// The kinds whose numbers make no problem a pupil is given: an angle kind whose triangle cannot
// exist, and a result of 0 or below (a pupil cannot reach it, and "与…的差" then names the
// smaller number first).  Such a kind has no sentence and no solution.
bool verbalHasNoProblem(const WordArgs& a, int kind) {
  switch (kind) {
    case 6: return !readsAboveZero(productLessDifference(a));
    case 7: return !readsAboveZero(writtenArithmetic(QStringLiteral("w5/(w1+w2)-w4"), a));
    case 11: return static_cast<float>(double(a[1]) + a[2]) >= 180.0f;
    case 12: return a[2] >= 90.0f;
    case 14: return static_cast<float>(2.0 * a[1]) >= 180.0f;
    case 16: return !(slotExpression(QStringLiteral("180-w1-w2"), a) > 0);
    default: return false;
  }
}

}  // namespace

QString verbalSentence(const WordArgs& a, int kind) {
  if (kind < 1 || kind > kVerbalKinds || verbalHasNoProblem(a, kind)) return {};
  return expand(kVerbalSentences[static_cast<std::size_t>(kind)], a);
}

CaseOutcome verbalCase(const WordArgs& a, int kind, const QString& diffText34, const QString& diffText12,
                       const BuilderMode&) {
  if (kind < 1 || kind > kVerbalKinds || verbalHasNoProblem(a, kind)) return emptyCase();
  const std::map<QString, QString> names = {{QStringLiteral("diffText34"), diffText34},
                                            {QStringLiteral("diffText12"), diffText12}};
  auto f = [&](const char16_t* t) { return expandTemplate(QString::fromUtf16(t), a, &names); };
  auto v = [&](const char* e) { return slotExpression(QString::fromLatin1(e), a); };
  // The value as arithmetic on the written numbers (sizeOf: its size).
  auto x = [&](const char* e) { return writtenArithmetic(QString::fromLatin1(e), a); };
  // A case whose value is the slot expression e.
  auto as = [&](QString formula, const char* e) { return plain(std::move(formula), v(e), x(e)); };
  switch (kind) {
    case 1: return plain(f(u"({w1}+{w2})× ({diffText34})"), std::fabs(v("(w1+w2)*(w3-w4)")), sizeOf(x("(w1+w2)*(w3-w4)")));
    case 2: case 3:
      return plain(f(u"({w1}+{w2})÷ ({diffText34})"), std::fabs(v("(w1+w2)/(w3-w4)")), sizeOf(x("(w1+w2)/(w3-w4)")));
    case 4: case 5:
      return plain(f(u"({w1}+{w2})÷ ({diffText12})"), std::fabs(v("(w1+w2)/(w1-w2)")), sizeOf(x("(w1+w2)/(w1-w2)")));
    case 6: return plain(f(u"({w1}×{w2}) -({diffText34})"),
                         static_cast<float>(double(a[1]) * a[2] - std::fabs(double(a[3]) - a[4])),
                         productLessDifference(a));
    case 7: return as(f(u"{w5} ÷({w1}+{w2})-{w4}"), "w5/w7-w4");
    case 8: return as(f(u"{w4}+{w3}×({diffText12}) "), "w3*w8+w4");
    case 9: return as(f(u"{w5} ÷{w7}×{w4}"), "w5/w7*w4");
    case 10: return as(f(u"{w7}×{w13}÷({w1}+{w2}) "), "w7*w13/(w1+w2)");
    case 11: return as(f(u"180-{w2}-{w1}"), "180-w2-w1");
    case 12: return as(f(u"90-{w2}"), "90-w2");
    case 13: return as(f(u"（180-{w1}） ÷2  "), "(180-w1)/2");
    case 14: return as(f(u"180-{w1}×2 "), "180-2*w1");
    case 15: {
      // Judged on the lengths as written: a sum equal to the third length makes no triangle.
      auto notLonger = [&](const char* e) {
        const auto sign = exactSign(x(e));
        return !sign || *sign <= 0;
      };
      const bool no = notLonger("w1+w2-w3") || notLonger("w1+w3-w2") || notLonger("w2+w3-w1");
      return CaseOutcome{false, no ? QStringLiteral("不可以围成一个三角形") : QStringLiteral("可以围成一个三角形"),
                         std::nullopt, false, {}};
    }
    case 16:
      return CaseOutcome{false, f(u"{w1}、{w2}、{180-w1-w2}可以组成三角形的内角 "), std::nullopt, false, {}};
    default:
      return emptyCase();
  }
}

TailResult solutionTail(const QString& formula, const std::optional<ResultNumber>& v, bool takeAbsolute,
                        const BuilderMode& mode, const QString& exactValue, bool wholeEstimate) {
  TailResult t;
  if (!v) {
    // An empty value still goes to the evaluator, which gives nothing; the answer is the formula.
    t.line = formula;
    return t;
  }
  ResultNumber value = *v;
  if (takeAbsolute)
    std::visit([](auto& x) { x = x < 0 ? -x : x; }, value);
  struct Writer {
    QString operator()(float x) const { return singleText(x); }
    QString operator()(double x) const { return doubleText(x); }
    QString operator()(long long x) const { return intText(x); }
  };
  struct Fixed2 {
    QString operator()(float x) const { return fixedTextSingle(x, kTailDecimals); }
    QString operator()(double x) const { return fixedText(x, kTailDecimals); }
    QString operator()(long long x) const { return fixedText(static_cast<double>(x), kTailDecimals); }
  };
  const QString text = std::visit(Writer{}, value);
  const double r = evaluate(text).value;
  t.evaluated = r;
  t.evaluatedText = fixedText(r, kTailDecimals);
  // A "大约" answer is a whole number in either mode.
  if (mode.whole || wholeEstimate) {
    const double asDouble = std::visit([](auto x) { return static_cast<double>(x); }, value);
    QString written = asDouble < 1 ? std::visit(Fixed2{}, value) : text;
    bool exact = true;
    if (const QString e = sizeOf(exactValue, takeAbsolute); !e.isEmpty()) {
      if (!wholeEstimate) {
        // The number written from the exact value: a single's text may lie a digit beside it.
        const auto x = exactRounding(e, kTailDecimals);
        const auto digits = exactSignificantText(e, kTailSignificantDigits);
        if (x && digits) written = x->belowOne ? x->fixed : *digits;
      }
      const auto diff = exactSign(e + QStringLiteral("-(") + written + QStringLiteral(")"));
      exact = diff && *diff == 0;
    }
    t.line = formula + (exact ? QStringLiteral("=") : QStringLiteral("≈")) + written;
    return t;
  }
  // Decimal mode decides "=" or "≈", and rounds a half, on the exact value the formula shows:
  // the single or double of a value such as (7.6+4.8)×6 lies just beside 74.4.
  if (const QString e = sizeOf(exactValue, takeAbsolute); !e.isEmpty()) {
    if (const auto x = exactRounding(e, kTailDecimals)) {
      t.evaluatedText = x->fixed;
      t.line = formula + x->resultText(true);
      return t;
    }
  }
  // Without an exact value: the evaluated double, to the same two decimals.
  t.line = formula + roundedResultText(r);
  return t;
}

}  // namespace kv
