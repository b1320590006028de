// Every word-problem solution line as it is printed, checked against its own formula: the formula
// text is read back and evaluated on exact rationals (GMP, the tests' own reader), and
// the sign and the number after it must be what that value gives.  The lines come from the
// exercise window's commands and from the test-paper builders, over many seeds in both modes.
#include "problems/builders.h"
#include "problems/sections.h"
#include "problems/support.h"
#include "geometry_oracle.h"
#include "support/scripted.h"

#include <QStringList>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <stdexcept>

using namespace kv;
using namespace kv::test;

namespace {

int decimalsOf(const QString& number) {
  const qsizetype point = number.indexOf(u'.');
  return point < 0 ? 0 : static_cast<int>(number.size() - point - 1);
}

// The fault of one printed part "formula", sign, number, or "" when it is right.  `last`: the
// part that ends the line, whose form the mode fixes; `estimate`: a "大约" answer, in either
// mode the nearest whole number.
QString faultOf(const QString& part, bool decimalMode, bool last, bool estimate) {
  const qsizetype at = std::max(part.lastIndexOf(u'='), part.lastIndexOf(u'≈'));
  if (at < 0) return QStringLiteral("no result sign");
  const bool equals = part[at] == u'=';
  QString number = part.mid(at + 1);
  const bool negative = number.startsWith(u'-');
  mpq_class printed, value;
  try {
    printed = test::geo::decimal(negative ? number.mid(1) : number);
    if (negative) printed = -printed;
    value = test::geo::exact(part.left(at));
  } catch (const std::invalid_argument&) {
    return QStringLiteral("unreadable");
  }
  const int d = decimalsOf(number);
  if (equals) {
    if (printed != value) return QStringLiteral("\"=\" before a value that is not the formula's");
  } else {
    if (printed == value) return QStringLiteral("\"≈\" before the exact value");
    if (estimate) {
      // The whole number nearest the formula's value, a half rounded up (四舍五入).
      const mpz_class nearest = (2 * value.get_num() + value.get_den()) / (2 * value.get_den());
      if (d != 0 || printed != mpq_class(nearest)) return QStringLiteral("estimate is not the nearest whole number");
      return {};
    }
    if (printed != test::geo::roundedTo(value, d)) return QStringLiteral("wrongly rounded");
  }
  if (!last) return {};
  // The form the mode gives the last number.
  if (decimalMode) {
    if (!equals && d != 2) return QStringLiteral("not two decimals after \"≈\"");
    if (equals && value < 1 && d != 2) return QStringLiteral("below 1 without two decimals");
    if (equals && value >= 1 && number.contains(u'.') && number.endsWith(u'0')) return QStringLiteral("trailing zero");
  } else if (!equals && !estimate) {
    if (value < 1) {
      if (d != 2) return QStringLiteral("below 1 without two decimals");
    } else {
      const qsizetype intDigits = number.indexOf(u'.') < 0 ? number.size() : number.indexOf(u'.');
      if (printed != test::geo::roundedTo(value, std::max<int>(0, 7 - static_cast<int>(intDigits))))
        return QStringLiteral("not seven significant digits");
    }
  }
  return {};
}

struct Tally {
  long long lines = 0;
  long long faultyParts = 0;
  std::map<QString, QStringList> byFault;  // a few examples of each fault, by mode and fault
  std::map<QString, long long> counts;
  void check(const QString& line, bool decimalMode, bool estimate) {
    ++lines;
    const QStringList parts = line.split(QStringLiteral("    "));
    for (qsizetype i = 0; i < parts.size(); ++i) {
      const QString f = faultOf(parts[i], decimalMode, i + 1 == parts.size(), estimate);
      if (f.isEmpty()) continue;
      ++faultyParts;
      const QString key = (decimalMode ? QStringLiteral("小数: ") : QStringLiteral("整数: ")) + f;
      ++counts[key];
      if (byFault[key].size() < 4) byFault[key] << line;
    }
  }
  std::string report() const {
    QString r = QStringLiteral("%1 lines\n").arg(lines);
    for (const auto& [key, n] : counts)
      r += QStringLiteral("%1 (%2), e.g.\n    ").arg(key).arg(n) + byFault.at(key).join(QStringLiteral("\n    ")) + u'\n';
    return r.toStdString();
  }
};

// Answers that are words, not a formula and its value.
bool isWordAnswer(const QString& line) { return line.contains(QStringLiteral("三角形")); }

using Command = void (*)(自动出题&, Ports&);

// The exercise window's word-problem commands, their document parsed back: problem (i) with its
// sentence and its solution line.
TEST(SolutionLinesExact, ExerciseWindowCommands) {
  const Command commands[] = {ttuj_Click, atuj_Click, mtuj_Click, jguj_Click, gfuj_Click,
                              wouj_Click, cwjg_Click, xwuj_Click, ypjg_Click};
  Tally tally;
  for (const NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
      for (Command c : commands) {
        自动出题 w;
        ScriptedRandom rnd(seed);
        ScriptedDialogs dlg;
        dlg.okAnswers = {true};
        Ports p{rnd, dlg, mode};
        c(w, p);
        const QStringList lines = w.docText.split(QStringLiteral("\r\n"));
        const qsizetype solved = lines.indexOf(QStringLiteral("解："));
        ASSERT_GT(solved, 0) << w.docText.toStdString();
        for (qsizetype k = solved + 1; k < lines.size(); ++k) {
          const QString& l = lines[k];
          if (l.isEmpty()) continue;
          const qsizetype close = l.indexOf(QStringLiteral(")   "));
          ASSERT_GT(close, 0) << l.toStdString();
          const QString number = l.left(close + 1);
          const QString solution = l.mid(close + 4);
          if (isWordAnswer(solution)) continue;
          QString sentence;
          for (qsizetype s = 0; s < solved; ++s)
            if (lines[s].startsWith(number + QStringLiteral("  "))) sentence = lines[s];
          tally.check(solution, mode == NumberMode::Decimal, sentence.contains(QStringLiteral("大约")));
        }
      }
    }
  }
  EXPECT_TRUE(tally.faultyParts == 0) << tally.report();
  EXPECT_GT(tally.lines, 50000);
}

// The test paper's builders, given the numbers its sections draw: every word kind 1..kWordKinds and every
// verbal kind 81..96 on each draw.
TEST(SolutionLinesExact, PaperBuildersEveryKind) {
  Tally tally;
  for (const NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
    const bool whole = mode == NumberMode::Whole;
    for (std::uint64_t seed = 1; seed <= 500; ++seed) {
      ScriptedRandom rnd(seed);
      自动出题 w;
      standardDraw(w, rnd, 1, whole);
      hardDraw(w, rnd, 2, whole);
      verbalDraw(w, rnd, 3, whole);
      PaperBuilderState s;
      // The hard draw (slots 1 to 12 and 15) only ever meets the hard kinds.
      for (const auto& [i, first] : {std::pair{1, 1}, std::pair{2, 81}})
        for (int kind = first; kind <= kWordKinds; ++kind) {
          const WordArgs a = statedArgs(problemArgs(w, i, kind), BuilderMode::of(mode));
          const QString line = paper::fiqe(s, a, mode);
          if (!line.isEmpty())
            tally.check(line, !whole, wordSentence(a, true).contains(QStringLiteral("大约")));
        }
      for (int kind = paper::kVerbalOffset + 1; kind <= paper::kVerbalOffset + kVerbalKinds; ++kind) {
        const WordArgs a = problemArgs(w, 3, kind);
        const QString line = paper::ypjfq(s, a, w.itemText[4][3].text(), w.itemText[3][3].text(), mode).text();
        if (!line.isEmpty() && !isWordAnswer(line)) tally.check(line, !whole, false);
      }
    }
  }
  EXPECT_TRUE(tally.faultyParts == 0) << tally.report();
  EXPECT_GT(tally.lines, 50000);
}

// Three lengths with one decimal make a triangle exactly when each is shorter than the other two
// together: every triple with a sum equal to the third length, and a sample of the others.
TEST(SolutionLinesExact, TriangleOfThreeDecimals) {
  auto verdict = [](int a, int b, int c) {
    const WordArgs args = withSlots({{1, a / 10.0f}, {2, b / 10.0f}, {3, c / 10.0f}, {4, 2.5f}, {11, 95}});
    PaperBuilderState s;
    return paper::ypjfq(s, args, {}, {}, NumberMode::Decimal).text();
  };
  const QString yes = QStringLiteral("可以围成一个三角形"), no = QStringLiteral("不可以围成一个三角形");
  int equalSums = 0, wrong = 0;
  QStringList examples;
  for (int a = 11; a <= 99; ++a)
    for (int b = 11; b <= 99; ++b)
      for (int c = 11; c <= 99; ++c) {
        const bool degenerate = a + b == c || a + c == b || b + c == a;
        const bool sample = (a * 7919 + b * 104729 + c * 1299709) % 23 == 0;
        if (!degenerate && !sample) continue;
        equalSums += degenerate ? 1 : 0;
        const bool triangle = a + b > c && a + c > b && b + c > a;
        if (verdict(a, b, c) != (triangle ? yes : no)) {
          ++wrong;
          if (examples.size() < 5) examples << QStringLiteral("%1、%2、%3").arg(a / 10.0).arg(b / 10.0).arg(c / 10.0);
        }
      }
  EXPECT_EQ(equalSums, 3 * 3081);  // a＋b＝c with the sum in any of the three places
  EXPECT_EQ(wrong, 0) << examples.join(u' ').toStdString();
  // The sentence shows the lengths the verdict was made on.
  EXPECT_EQ(verbalSentence(withSlots({{1, 1.7f}, {2, 2.8f}, {3, 1.1f}}), 15),
            QStringLiteral("下面3个数：1.7、2.8、1.1。可以围成一个三角形吗？ "));
  EXPECT_EQ(verdict(17, 28, 11), no);
  EXPECT_EQ(verdict(51, 29, 22), no);
  EXPECT_EQ(verdict(51, 29, 23), yes);
}

// The oracle itself on lines whose right form is known.
TEST(SolutionLinesExact, OracleJudgesKnownLines) {
  struct Row {
    const char16_t* line;
    bool decimalMode;
    bool estimate;
    bool right;
  };
  const Row rows[] = {
      {u"[210-(9+1.5)×8]÷1.5=63", true, false, false},
      {u"[210-(9+1.5)×8]÷1.5=84", true, false, true},
      {u"130.9÷(130.9÷17+3.2)≈12.01", true, false, true},
      {u"130.9÷(130.9÷17+3.2)=11", true, false, false},
      {u"1÷2=0.50", true, false, true},
      {u"1÷2=0.5", true, false, false},
      {u"10÷4=2.50", true, false, false},
      {u"（180-31） ÷2  =74.5", false, false, true},
      {u"(11+12+14+20+21+17+22)÷7=16.71428", false, false, false},
      {u"(11+12+14+20+21+17+22)÷7≈16.71428", false, false, false},
      {u"(11+12+14+20+21+17+22)÷7≈16.71429", false, false, true},
      {u"[700-(50+20)×9]÷20≈4", false, true, true},
      {u"[700-(50+20)×9]÷20≈3", false, true, false},
      {u"[700-(50+20)×9]÷20=3", false, true, false},
      {u"243÷(243÷3+46)≈2", false, true, true},
      {u"[148.4-(3.8+1.5)×2]÷1.5≈92", true, true, true},
      {u"[148.4-(3.8+1.5)×2]÷1.5≈91.87", true, true, false},
      {u"[148.4-(3.8+1.5)×2]÷1.5=92", true, true, false},
      {u"243÷(243÷3+46)≈1", false, true, false},
      {u"[695-(50+20)×9]÷20≈3", false, true, true},
      {u"[65.2×(7+4)-493.5]÷4≈55.93", true, false, true},
      {u"[65.2×(7+4)-493.5]÷4≈55.92", true, false, false},
      {u"10×(2.5+2.7)=52.00    (62-52.00)÷2.5=4", true, false, true},
      {u"10÷(3+4)×3=4.29    1+1=2", true, false, false},
      {u"(1.1×1.2) -(9.9 -1.1)=-7.48", true, false, true},
      {u"12×（19+1）=240", false, false, true},
  };
  for (const Row& r : rows) {
    Tally t;
    t.check(QString::fromUtf16(r.line), r.decimalMode, r.estimate);
    EXPECT_EQ(t.faultyParts == 0, r.right) << QString::fromUtf16(r.line).toStdString() << "\n" << t.report();
  }
}

}  // namespace
