// Every answer line of both paper keys, read back from the printed key alone: the formula the
// line prints, its sign and its value are checked against the formula's exact value, worked out
// here with GMP rationals apart from the program's evaluators, over many seeds in both modes.
#include "exact_oracle.h"
#include "papers/papercommands.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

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

TEST(WholePaperKeyLines, EveryPrintedLineIsItsFormulasExactValueWithItsSign) {
  WholeCounts counts;
  for (NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
      试卷出题 w;
      test::ScriptedRandom rnd(seed * 7919);
      test::ScriptedDialogs dlg;
      ASSERT_TRUE(runPaperCommand("bmjg", w, rnd, dlg, mode));
      ASSERT_TRUE(runPaperCommand("yfth", w, rnd, dlg, mode));
      ASSERT_TRUE(dlg.messages.isEmpty());
      checkWholeKey(w.docText, mode, counts);
      if (::testing::Test::HasFailure()) FAIL() << "seed " << seed << (isWhole(mode) ? " whole" : " decimal");
    }
  }
  EXPECT_EQ(counts.lines, counts.papers * 80);
  // The decimal papers hold quotients that never end: "≈" is met, not only "=".
  EXPECT_GT(counts.inexact, 0);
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
    ++papers;
  }
  EXPECT_EQ(lines, papers * 90);
}

}  // namespace
}  // namespace kv
