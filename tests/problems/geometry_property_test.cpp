// Seeded runs of every geometry command in every number mode, each line checked against an exact
// evaluation of what it prints.
#include "problems/geometry.h"
#include "problems/geometry_oracle.h"
#include "exercisemenu/exercisemenu.h"
#include "support/scripted.h"

#include <QRegularExpression>
#include <map>
#include <set>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;
using namespace kv::test::geo;

namespace {

// Each document line ends in CR LF, so splitting a section on it leaves one empty element after
// the last line, which the run test counts and checks.
const QString CR = QStringLiteral("\r\n");

// A sentence with its numbers and unit names blotted out: the shape that tells its kind.
QString shapeOf(QString s) {
  // Matches whole numbers and decimals alike, so "131.88" becomes a single "#" rather than two.
  static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?"));
  s.replace(number, QStringLiteral("#"));
  // Centimetre and decimetre names go before 米 because both contain it; with 米 first, "48分米" would
  // become "#分U" instead of "#U".
  for (const char16_t* unit : {u"厘米", u"分米", u"米"}) s.replace(QString::fromUtf16(unit), QStringLiteral("U"));
  return s;
}

// Maps each kind's sentence shape to its kind number. The map is built once, on the first call, by
// rendering every kind from 1 to kGeometryKindCount with one fixed argument set. When two kinds
// share a shape, emplace keeps the lower kind, so the map comes out smaller than the kind count.
const std::map<QString, int>& kindsByShape() {
  static const std::map<QString, int> shapes = [] {
    std::map<QString, int> m;
    // These values are only for rendering: shapeOf erases every number and unit name, so the keys
    // depend on each kind's wording alone.
    GeometryArgs a;
    a.a1 = 20;
    a.a2 = 15;
    a.a3 = 12;
    a.a5 = 3600;
    a.a6 = 300;
    a.a7 = 942;
    a.a8 = 376.8;
    for (int kind = 1; kind <= kGeometryKindCount; ++kind) {
      a.kind = kind;
      m.emplace(shapeOf(geometrySentence(a)), kind);
    }
    return m;
  }();
  return shapes;
}

// Requires 100 distinct shapes, so no two kinds may differ only in numbers or units. The run test
// relies on this to recover a kind from a printed sentence.
TEST(GeometryProperty, EveryKindHasItsOwnSentence) { EXPECT_EQ(kindsByShape().size(), 100u); }

// Reads every number in a text as an exact rational through decimal(). A minus sign is not part of
// the match, so "-3" yields 3.
std::vector<mpq_class> numbersIn(const QString& s) {
  static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?"));
  std::vector<mpq_class> out;
  for (auto it = number.globalMatch(s); it.hasNext();) out.push_back(decimal(it.next().captured()));
  return out;
}

// One section command: its control name, the inclusive range of kinds first to last that it may
// set, and how many problems one section holds.
struct Command {
  const char* control;
  int first, last, problems;
};

// Lets googletest print a parameter as its control name in failure messages and test names.
void PrintTo(const Command& c, std::ostream* os) { *os << c.control; }

std::string str(const QString& s) { return s.toStdString(); }

// Checks one solution line exactly; returns a complaint or "".
std::string checkSolution(const QString& line, bool whole) {
  const auto parts = splitSolution(line);
  // splitSolution yields nothing when the line cannot be split into steps, formula, sign and
  // answer.
  if (!parts) return "no answer";
  // Whole-number mode writes every answer with "=" and as it is.
  if (whole && parts->sign != u'=') return "approximate answer in whole-number mode";
  try {
    for (qsizetype k = 0; k < parts->stepExprs.size(); ++k)
      if (exact(parts->stepExprs[k]) != decimal(parts->stepValues[k])) return "step " + str(parts->stepExprs[k]);
    const mpq_class e = exact(parts->formula);
    const mpq_class shown = decimal(parts->answer);
    // This check comes before the sign check, so a zero or negative formula is reported as such
    // whatever its answer.
    if (e <= 0) return "formula not positive";
    if (parts->sign == u'=') {
      if (shown != e) return "answer is not the formula's value " + e.get_str();
    } else {
      // The answer text must have exactly two characters after its dot: for "19.63" the size is 5
      // and the dot sits at index 2, giving 3.
      if (parts->answer.size() - parts->answer.indexOf(u'.') != 3) return "approximate answer without two decimals";
      // The shown value is compared with round2 of the exact value, so "≈19.63" passes for an
      // exact 19.625.
      if (shown != round2(e)) return "approximate answer is not the rounded value " + e.get_str();
    }
    // Every number in the steps or formula must be positive; a zero operand fails the line even
    // when its value comes out right.
    for (const QString& text : parts->stepExprs + QStringList{parts->formula})
      for (const mpq_class& n : numbersIn(text))
        if (n <= 0) return "zero in the formula";
  } catch (const std::exception& ex) {
    // Exceptions thrown by exact or decimal become the complaint text instead of aborting the
    // test.
    return ex.what();
  }
  return {};
}

class EveryGeometryCommand : public ::testing::TestWithParam<Command> {};

// Runs the command through the registered command table for 200 seeds in each of the three number
// modes and checks each section line by line.
TEST_P(EveryGeometryCommand, SeededRunsInEveryMode) {
  const Command& c = GetParam();
  ExerciseCommands table;
  registerExerciseCommands(table);
  // Collects kinds across all modes and seeds for the coverage check after the loops.
  std::set<int> seen;
  for (NumberMode mode : {NumberMode::Whole, NumberMode::Decimal, NumberMode::Other}) {
    const bool whole = mode == NumberMode::Whole;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      const std::string where = std::string(c.control) + " mode " + std::to_string(static_cast<int>(mode)) + " seed " +
                                std::to_string(seed);
      自动出题 w;
      ScriptedRandom rnd(seed);
      ScriptedDialogs dlg;
      // A single OK answer to the solve prompt, so each run prints its solutions.
      dlg.okAnswers = {true};
      Ports p{rnd, dlg, mode};
      ASSERT_TRUE(table.run(QString::fromLatin1(c.control), w, p));
      // Any message dialog, such as the redraw-cap error, fails the run.
      ASSERT_TRUE(dlg.messages.isEmpty()) << where;
      const QStringList ls = w.docText.split(CR);
      // The count is the heading, one line per problem, the 解： line, one line per solution and the
      // empty element after the final CR LF. For four problems that gives 11 elements.
      ASSERT_EQ(ls.size(), 2 * c.problems + 3) << where;
      // Only suga, and only outside whole-number mode, announces two-decimal answers in its
      // heading.
      const bool twoDecimals = QLatin1String(c.control) == QLatin1String("suga") && !whole;
      EXPECT_EQ(ls[0], twoDecimals ? QStringLiteral("解下列问题：(得数保留两位小数)") : QStringLiteral("解下列问题：")) << where;
      EXPECT_EQ(ls[c.problems + 1], QStringLiteral("解：")) << where;
      EXPECT_TRUE(ls.last().isEmpty()) << where;
      std::set<int> kinds;
      for (int i = 1; i <= c.problems; ++i) {
        const QString number = QStringLiteral("(") + QString::number(i) + QStringLiteral(")");
        const QString problem = ls[i], solution = ls[c.problems + 1 + i];
        ASSERT_TRUE(problem.startsWith(number + QStringLiteral("  一个"))) << where << " " << str(problem);
        // Exactly three spaces follow the number, and the solution text starts right after them.
        ASSERT_TRUE(solution.startsWith(number + QStringLiteral("   ")) && solution[number.size() + 3] != u' ')
            << where << " " << str(solution);
        // Skips the number and its two spaces, so the sentence begins at 一个.
        const QString sentence = problem.mid(number.size() + 2);
        const auto kind = kindsByShape().find(shapeOf(sentence));
        ASSERT_NE(kind, kindsByShape().end()) << where << " " << str(sentence);
        EXPECT_GE(kind->second, c.first) << where;
        EXPECT_LE(kind->second, c.last) << where;
        // A kind may appear only once per section; insert reports false on a repeat.
        EXPECT_TRUE(kinds.insert(kind->second).second) << where << " kind " << kind->second << " twice";
        seen.insert(kind->second);
        for (const mpq_class& n : numbersIn(sentence)) EXPECT_GT(n, 0) << where << " " << str(sentence);
        const std::string fault = checkSolution(solution.mid(number.size() + 3), whole);
        EXPECT_EQ(fault, "") << where << " kind " << kind->second << ": " << str(sentence) << " / " << str(solution);
        // itemText[5][i] must hold the same text as the printed solution line.
        EXPECT_EQ(w.itemText[5][i].text(), solution) << where;
      }
      // Stops at the first failing run so that one fault does not flood the output with up to 600
      // reports.
      if (HasFailure()) return;
    }
  }
  // Over the runs every kind of the command's range turns up.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.last - c.first + 1)) << c.control;
}

// The mixed commands xwga and xwws span the ranges of the single-shape commands. Each command's
// problem count sets the number of lines a run expects.
INSTANTIATE_TEST_SUITE_P(Commands, EveryGeometryCommand,
                         ::testing::Values(Command{"tyga", 1, 12, 4}, Command{"gyga", 13, 15, 2}, Command{"gtllg", 16, 24, 4},
                                           Command{"dqga", 25, 33, 4}, Command{"suga", 34, 45, 4}, Command{"lkmi", 46, 51, 4},
                                           Command{"xwga", 1, 51, 4}, Command{"tyws", 52, 66, 4}, Command{"gyws", 67, 74, 3},
                                           Command{"lsws", 76, 94, 4}, Command{"lqws", 95, 100, 3}, Command{"xwws", 52, 100, 4}),
                         [](const auto& info) { return std::string(info.param.control); });

}  // namespace
