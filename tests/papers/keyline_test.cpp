// Every answer line of both paper keys, read back from the printed key alone: the formula the
// line prints, its sign and its value are checked against the formula's exact value, worked out
// here with GMP rationals apart from the program's evaluators, over many seeds in both modes.
#include "exact_oracle.h"
#include "papers/papercommands.h"
#include "support/scripted.h"
#include "support/teachercheck.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>

namespace kv {
namespace {

using test::exactSolution;
using test::exactSteps;
using test::exactValue;
using test::readExact;
using test::roundedTo;

const QString CR = QStringLiteral("\r\n");

// v, which has at most `decimals` places, written as the key should write it: no trailing zeros,
// no point for a whole value, "0" before the point below 1, "-" when negative.
std::string decimalText(const mpq_class& v, int decimals) {
  mpz_class scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  const mpq_class scaled = v * scale;
  if (scaled.get_den() != 1) return "not " + std::to_string(decimals) + " places";
  mpz_class n = scaled.get_num();
  const bool negative = n < 0;
  if (negative) n = -n;
  std::string digits = n.get_str();
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  std::string part = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  while (!part.empty() && part.back() == '0') part.pop_back();
  return (negative ? "-" : "") + whole + (part.empty() ? "" : "." + part);
}

// The text between two headings of a key.
QString between(const QString& key, const QString& from, const QString& to) {
  const auto a = key.indexOf(from);
  const auto b = key.indexOf(to, a < 0 ? 0 : a);
  if (a < 0 || b < 0) return QStringLiteral("(missing)");
  return key.mid(a + from.size(), b - a - from.size());
}

struct KeyLine {
  QString formula;
  QString sign;
  QString value;
};

// The padded lines of one section: formula, sign, value, then blanks up to `width` counted on the
// formula.  `signs` are the texts that may end a formula ("=" and "≈", or "  X=" and "  X≈").
std::vector<KeyLine> paddedLines(const QString& body, const QStringList& signs, int width, std::string& fault) {
  std::vector<KeyLine> lines;
  qsizetype pos = 0;
  while (pos < body.size()) {
    qsizetype at = -1;
    QString sign;
    for (const QString& s : signs) {
      const auto i = body.indexOf(s, pos);
      if (i >= 0 && (at < 0 || i < at)) {
        at = i;
        sign = s;
      }
    }
    if (at < 0) {
      fault = "no sign after: " + body.mid(pos).toStdString();
      return lines;
    }
    KeyLine l{body.mid(pos, at - pos), sign, {}};
    qsizetype end = at + sign.size();
    while (end < body.size() && body[end] != u' ') ++end;
    l.value = body.mid(at + sign.size(), end - at - sign.size());
    const qsizetype blanks = std::max<qsizetype>(width - l.formula.size(), 0);
    if (body.mid(end, blanks) != QString(blanks, u' ')) {
      fault = "padding of: " + l.formula.toStdString();
      return lines;
    }
    lines.push_back(l);
    pos = end + blanks;
  }
  return lines;
}

struct WholeCounts {
  int papers = 0, lines = 0, inexact = 0;
};

// One whole-number/decimal key against the exact values of what it prints.
void checkWholeKey(const QString& key, NumberMode mode, WholeCounts& counts) {
  const int decimals = isWhole(mode) ? 0 : 5;
  const QString headings[] = {"一、口算下面各题：" + CR, "二、简算下面各题：" + CR, "三、脱式计算下面各题：" + CR,
                              "四、解下面各方程：" + CR, "五、列式计算下面各题：" + CR};
  for (int section = 1; section <= 4; ++section) {
    const QString body = between(key, headings[section - 1], headings[section]);
    const bool equation = section == 4;
    std::string fault;
    const auto lines = paddedLines(body, equation ? QStringList{"  X=", "  X≈"} : QStringList{"=", "≈"}, 80, fault);
    ASSERT_EQ(fault, "") << "section " << section;
    ASSERT_EQ(lines.size(), 20u) << "section " << section;
    for (const KeyLine& l : lines) {
      const auto exact = equation ? exactSolution(l.formula) : exactValue(l.formula);
      ASSERT_TRUE(exact) << l.formula.toStdString();
      const mpq_class rounded = roundedTo(*exact, decimals);
      const bool isExact = rounded == *exact;
      const QString sign = QString(equation ? "  X" : "") + (isExact ? "=" : "≈");
      EXPECT_EQ(l.sign, sign) << l.formula.toStdString() << l.sign.toStdString() << l.value.toStdString();
      EXPECT_EQ(l.value.toStdString(), decimalText(rounded, decimals)) << l.formula.toStdString();
      // No item whose answer or unknown is 0 ("10－10", "(47+13-60)÷54", "19＋X÷18=19").
      EXPECT_NE(*exact, 0) << "an answer of 0: " << l.formula.toStdString();
      if (section == 3) {
        const auto steps = exactSteps(l.formula);
        ASSERT_TRUE(steps) << l.formula.toStdString();
        ASSERT_EQ(steps->size(), 3u) << l.formula.toStdString();
        for (const mpq_class& v : *steps) {
          EXPECT_GE(v, 0) << "a step below zero: " << l.formula.toStdString();
          if (isWhole(mode)) {
            EXPECT_EQ(v.get_den(), 1) << "a step not whole: " << l.formula.toStdString();
          }
        }
      }
      ++counts.lines;
      if (!isExact) ++counts.inexact;
    }
  }
  ++counts.papers;
}

// The number of decimals a printed number has.
int decimalsOf(const QString& number) {
  const auto point = number.indexOf(u'.');
  return point < 0 ? 0 : static_cast<int>(number.size() - point - 1);
}

// v rounded to seven significant digits, as whole-number mode writes a value of 1 or more.
mpq_class sevenDigits(const mpq_class& v) {
  const mpz_class whole = abs(v.get_num()) / v.get_den();
  const int digits = whole == 0 ? 1 : static_cast<int>(whole.get_str().size());
  return roundedTo(v, std::max(0, 7 - digits));
}

// The fault of one part "formula", sign, number of a word-problem solution line, or "" when it
// is right.  `last`: the part that ends the line, whose rounding the mode fixes; `estimate`: the
// whole "大约" answer of whole-number mode, the whole number nearest the formula's value (a half
// rounded up, as pupils round: 四舍五入).
std::string solutionPartFault(const QString& part, bool decimalMode, bool last, bool estimate) {
  const auto at = std::max(part.lastIndexOf(u'='), part.lastIndexOf(u'≈'));
  if (at < 0) return "no sign";
  const bool equals = part[at] == u'=';
  const QString number = part.mid(at + 1);
  const auto exact = exactValue(part.left(at));
  const auto printed = readExact(number);
  if (!exact) return "formula not read back";
  if (!printed || number.contains(u'/')) return "number not read back";
  if (*printed == *exact) return equals ? "" : "\"≈\" before the exact value";
  if (equals) return "\"=\" before a value that is not the formula's";
  const int d = decimalsOf(number);
  if (estimate) {
    const mpz_class nearest = (2 * exact->get_num() + exact->get_den()) / (2 * exact->get_den());
    return d == 0 && *printed == mpq_class(nearest) ? "" : "estimate is not the nearest whole number";
  }
  if (!last) return *printed == roundedTo(*exact, d) ? "" : "wrongly rounded";
  // The last number: two decimals in decimal mode and below 1, else seven significant digits.
  const bool twoDecimals = decimalMode || *exact < 1;
  if (twoDecimals) return d == 2 && *printed == roundedTo(*exact, 2) ? "" : "not rounded to two decimals";
  return *printed == sevenDigits(*exact) ? "" : "not rounded to seven significant digits";
}

// The form of an exact last number: two decimals below 1, no trailing zero otherwise.
std::string exactFormFault(const QString& part) {
  const QString number = part.mid(std::max(part.lastIndexOf(u'='), part.lastIndexOf(u'≈')) + 1);
  const auto v = readExact(number);
  if (!v || part[part.size() - number.size() - 1] != u'=') return "";
  if (*v < 1) return decimalsOf(number) == 2 ? "" : "below 1 without two decimals";
  return number.contains(u'.') && number.endsWith(u'0') ? "trailing zero" : "";
}

// The answers in words of section 五, judged on the numbers the problem's sentence shows.
std::string wordAnswerFault(const QString& answer, const QString& sentence) {
  auto numbers = [](const QString& text) {
    std::vector<mpq_class> found;
    static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?"));
    for (auto it = number.globalMatch(text); it.hasNext();) found.push_back(*readExact(it.next().captured()));
    return found;
  };
  const auto given = numbers(sentence);
  if (answer.endsWith(QStringLiteral("可以围成一个三角形"))) {
    // "下面3个数：a、b、c。": a triangle exactly when each length is shorter than the other two.
    if (given.size() != 4) return "three lengths not found";
    const mpq_class &a = given[1], &b = given[2], &c = given[3];
    const bool triangle = a + b > c && a + c > b && b + c > a;
    return answer.startsWith(QStringLiteral("不")) == !triangle ? "" : "wrong triangle verdict";
  }
  if (answer.contains(QStringLiteral("三角形的内角"))) {
    // "下面4个数：a、b、c、d。哪3个数…": three of the four, each above 0, together 180.
    const auto angles = numbers(answer);
    if (angles.size() != 3 || given.size() != 6) return "angles not found";
    mpq_class sum = 0;
    for (const mpq_class& x : angles) {
      if (x <= 0 || std::find(given.begin() + 1, given.begin() + 5, x) == given.begin() + 5) return "angle not given";
      sum += x;
    }
    return sum == 180 ? "" : "angles not 180 together";
  }
  return "unknown answer in words";
}

// The numbered lines "(n)  ..." or "(n)   ..." of a text, by number.
std::map<int, QString> numberedLines(const QString& text, const QString& gap) {
  std::map<int, QString> lines;
  static const QRegularExpression numbered(QStringLiteral("^\\((\\d+)\\)"));
  for (const QString& line : text.split(CR, Qt::SkipEmptyParts)) {
    const auto m = numbered.match(line);
    if (m.hasMatch() && line.mid(m.capturedLength(), gap.size()) == gap)
      lines[m.captured(1).toInt()] = line.mid(m.capturedLength() + gap.size());
  }
  return lines;
}

struct SolutionCounts {
  int lines = 0, inexact = 0, estimates = 0, inWords = 0;
  test::StrikeTally strikes;  // problems a teacher would strike
};

// The solution lines of sections 五 and 六 of one key, each against its printed formula's exact
// value; the paper supplies the sentences ("大约", the lengths of a triangle).
void checkSolutionLines(const QString& paper, const QString& key, NumberMode mode, SolutionCounts& counts) {
  const bool decimalMode = !isWhole(mode);
  const QString keyFive = "五、列式计算下面各题：" + CR, keySix = "六、列式求解下面各题：" + CR;
  const QString paperFive = "五、列式计算下面各题(10%)：" + CR, paperSix = "六、列式求解下面各题(10%)：" + CR;
  const auto fiveStart = key.indexOf(keyFive), sixStart = key.indexOf(keySix);
  ASSERT_TRUE(fiveStart >= 0 && sixStart > fiveStart);
  ASSERT_TRUE(key.endsWith(CR));
  const auto paperFiveStart = paper.indexOf(paperFive), paperSixStart = paper.indexOf(paperSix);
  ASSERT_TRUE(paperFiveStart >= 0 && paperSixStart > paperFiveStart);
  struct Section {
    QString key, paper;
  };
  const Section sections[] = {
      {key.mid(fiveStart + keyFive.size(), sixStart - fiveStart - keyFive.size()),
       paper.mid(paperFiveStart, paperSixStart - paperFiveStart)},
      {key.mid(sixStart + keySix.size()), paper.mid(paperSixStart)}};
  for (const Section& s : sections) {
    // Every line of the key is a numbered solution line.
    const auto lines = numberedLines(s.key, QStringLiteral("   "));
    ASSERT_EQ(static_cast<qsizetype>(lines.size()), s.key.count(CR)) << s.key.toStdString();
    ASSERT_EQ(lines.size(), 10u) << s.key.toStdString();
    const auto sentences = numberedLines(s.paper, QStringLiteral("  "));
    for (const auto& [n, line] : lines) {
      ASSERT_TRUE(sentences.count(n)) << "(" << n << ") has no problem on the paper";
      const QString& sentence = sentences.at(n);
      ++counts.lines;
      counts.strikes.check(QStringLiteral("%1 %2").arg(&s == sections ? "五" : "六", decimalMode ? "小数" : "整数"), sentence,
                           line, [](const QString& f) { return exactValue(f); });
      if (line.contains(QStringLiteral("三角形"))) {
        ++counts.inWords;
        EXPECT_EQ(wordAnswerFault(line.trimmed(), sentence), "") << sentence.toStdString() << " | " << line.toStdString();
        continue;
      }
      // "大约" questions about days are answered in whole days in both modes.
      const bool estimate = sentence.contains(QStringLiteral("大约"));
      counts.estimates += estimate;
      const QStringList parts = line.split(QStringLiteral("    "));
      for (qsizetype k = 0; k < parts.size(); ++k) {
        const bool last = k + 1 == parts.size();
        std::string fault = solutionPartFault(parts[k], decimalMode, last, estimate);
        if (fault.empty() && last) fault = exactFormFault(parts[k]);
        EXPECT_EQ(fault, "") << sentence.toStdString() << " | " << line.toStdString();
      }
      counts.inexact += line.contains(u'≈');
    }
  }
}

TEST(WholePaperKeyLines, EveryPrintedLineIsItsFormulasExactValueWithItsSign) {
  WholeCounts counts;
  SolutionCounts solutions;
  for (NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
      试卷出题 w;
      test::ScriptedRandom rnd(seed * 7919);
      test::ScriptedDialogs dlg;
      ASSERT_TRUE(runPaperCommand("bmjg", w, rnd, dlg, mode));
      const QString paper = w.docText;
      ASSERT_TRUE(runPaperCommand("yfth", w, rnd, dlg, mode));
      ASSERT_TRUE(dlg.messages.isEmpty());
      checkWholeKey(w.docText, mode, counts);
      checkSolutionLines(paper, w.docText, mode, solutions);
      if (::testing::Test::HasFailure()) FAIL() << "seed " << seed << (isWhole(mode) ? " whole" : " decimal");
    }
  }
  EXPECT_EQ(counts.lines, counts.papers * 80);
  // The decimal papers hold quotients that never end: "≈" is met, not only "=".
  EXPECT_GT(counts.inexact, 0);
  // Sections 五 and 六: ten lines each; every kind of line is met.
  EXPECT_EQ(solutions.lines, counts.papers * 20);
  EXPECT_GT(solutions.inexact, 0);
  EXPECT_GT(solutions.estimates, 0);
  EXPECT_GT(solutions.inWords, 0);
  EXPECT_EQ(solutions.strikes.faults(), 0) << solutions.strikes.report();
}

// The solution-line judge itself, on lines whose right form is known.
TEST(WholePaperKeyLines, SolutionLineJudgeKnowsRightFromWrong) {
  struct Row {
    const char16_t* part;
    bool decimalMode, last, estimate;
    bool right;
  };
  const Row rows[] = {
      {u"[210-(9+1.5)×8]÷1.5=84", true, true, false, true},
      {u"[210-(9+1.5)×8]÷1.5=63", true, true, false, false},
      {u"130.9÷(130.9÷17+3.2)≈12.01", true, true, false, true},
      {u"130.9÷(130.9÷17+3.2)≈12.0", true, true, false, false},
      {u"130.9÷(130.9÷17+3.2)=12.01", true, true, false, false},
      {u"[65.2×(7+4)-493.5]÷4≈55.92", true, true, false, false},
      {u"1÷2=0.50", true, true, false, true},
      {u"10÷4≈2.50", true, true, false, false},
      {u"(11+12+14+20+21+17+22)÷7≈16.71429", false, true, false, true},
      {u"(11+12+14+20+21+17+22)÷7=16.71429", false, true, false, false},
      {u"(11+12+14+20+21+17+22)÷7≈16.71428", false, true, false, false},
      {u"(11+12+14+20+21+17+22)÷7≈16.71", false, true, false, false},
      {u"[700-(50+20)×9]÷20≈4", false, true, true, true},
      {u"[700-(50+20)×9]÷20≈3", false, true, true, false},
      {u"700÷(700÷10+20)≈8", false, true, true, true},
      {u"700÷(700÷10+20)≈7", false, true, true, false},
      {u"[695-(50+20)×9]÷20≈3", false, true, true, true},
      {u"1÷3≈0.33", false, true, false, true},
      {u"（180-31） ÷2  =74.5", false, true, false, true},
      {u"10÷(3+4)×3=4.29", true, false, false, false},
      {u"10÷(3+4)×3≈4.29", true, false, false, true},
      {u"(1.1×1.2) -(9.9 -1.1)=-7.48", true, true, false, true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(solutionPartFault(QString::fromUtf16(r.part), r.decimalMode, r.last, r.estimate).empty(), r.right)
        << QString::fromUtf16(r.part).toStdString();
  EXPECT_EQ(exactFormFault(QStringLiteral("1÷2=0.5")), "below 1 without two decimals");
  EXPECT_EQ(exactFormFault(QStringLiteral("5÷2=2.50")), "trailing zero");
  const QString lengths = QStringLiteral("下面3个数：1.7、2.8、1.1。可以围成一个三角形吗？ ");
  EXPECT_EQ(wordAnswerFault(QStringLiteral("不可以围成一个三角形"), lengths), "");
  EXPECT_NE(wordAnswerFault(QStringLiteral("可以围成一个三角形"), lengths), "");
  const QString angles = QStringLiteral("下面4个数：35、60、70、85。哪3个数可以组成三角形的三个内角？ ");
  EXPECT_EQ(wordAnswerFault(QStringLiteral("35、60、85可以组成三角形的内角"), angles), "");
  EXPECT_NE(wordAnswerFault(QStringLiteral("35、60、70可以组成三角形的内角"), angles), "");
}

// A key's fraction: in lowest terms, a whole number without "/1".
bool lowestTerms(const QString& value) {
  const auto bar = value.indexOf(u'/');
  if (bar < 0) return true;
  const auto n = readExact(value.left(bar)), d = readExact(value.mid(bar + 1));
  if (!n || !d || n->get_den() != 1 || d->get_den() != 1 || abs(*d) == 1) return false;
  mpz_class g;
  mpz_gcd(g.get_mpz_t(), n->get_num().get_mpz_t(), d->get_num().get_mpz_t());
  return g == 1;
}

TEST(FractionPaperKeyLines, EveryPrintedLineIsItsFormulasExactValue) {
  int papers = 0, lines = 0;
  test::StrikeTally strikes;
  for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
    分数试卷 w;
    test::ScriptedRandom rnd(seed * 104729);
    test::ScriptedDialogs dlg;
    ASSERT_TRUE(runFractionPaperCommand("bmjg", w, rnd, dlg));
    ASSERT_TRUE(runFractionPaperCommand("yfth", w, rnd, dlg));
    ASSERT_TRUE(dlg.messages.isEmpty());
    const QString key = w.docText;
    const QString headings[] = {"一、口算下面各题：" + CR, "二、简算下面各题：" + CR, "三、脱式计算下面各题：" + CR,
                                "四、解下面各方程：" + CR, "五、列式计算下面各题：" + CR, "列式求解下面各题："};
    for (int section = 1; section <= 5; ++section) {
      const QString body = between(key, headings[section - 1], headings[section]);
      std::vector<KeyLine> found;
      if (section == 5) {
        for (const QString& line : body.split(CR, Qt::SkipEmptyParts)) {
          const auto at = line.lastIndexOf(u'=');
          ASSERT_GT(at, 0) << line.toStdString();
          found.push_back({line.left(at), "=", line.mid(at + 1)});
        }
      } else {
        std::string fault;
        found = paddedLines(body, section == 4 ? QStringList{"  X="} : QStringList{"="}, 78, fault);
        ASSERT_EQ(fault, "") << "seed " << seed << " section " << section;
      }
      ASSERT_EQ(found.size(), section == 5 ? 10u : 20u) << "seed " << seed << " section " << section;
      for (const KeyLine& l : found) {
        const auto exact = section == 4 ? exactSolution(l.formula) : exactValue(l.formula);
        ASSERT_TRUE(exact) << l.formula.toStdString();
        const auto written = readExact(l.value);
        ASSERT_TRUE(written) << "seed " << seed << ": " << l.formula.toStdString() << " = " << l.value.toStdString();
        EXPECT_EQ(*written, *exact) << "seed " << seed << ": " << l.formula.toStdString() << " = " << l.value.toStdString();
        EXPECT_TRUE(lowestTerms(l.value)) << l.value.toStdString();
        ++lines;
      }
    }
    // Section 五 as a teacher reads it: the sentence and its expression with the key's value.
    for (int p = 81; p <= 90; ++p) {
      const int k = w.paper.itemState.items.order[p];
      strikes.check(QStringLiteral("分数试卷 五"), w.paper.itemState.items.shown[k],
                    w.paper.itemState.items.expr[k] + "=" + w.paper.itemState.items.value[k].text(),
                    [](const QString& f) { return exactValue(f); });
    }
    ++papers;
  }
  EXPECT_EQ(lines, papers * 90);
  EXPECT_EQ(strikes.faults(), 0) << strikes.report();
}

}  // namespace
}  // namespace kv
