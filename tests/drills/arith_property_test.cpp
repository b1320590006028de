// Seeded runs of every command in both modes: each key answer is checked against exact decimal
// arithmetic on the problem as shown, and each cell against its width.
#include "drill_testing.h"

#include "exercisemenu/exercisemenu.h"

#include <functional>

using namespace kv;
using namespace kv::test;

namespace {

// Seeds 1 to 120 for each command in each mode.
constexpr int kRuns = 120;
const QString kModes[] = {kWhole, kDecimal};

// Trace label with control, mode and seed, so a failing case can be rerun with the same seed.
std::string where(const QString& control, const QString& mode, int seed) {
  return (control + QStringLiteral(" ") + mode + QStringLiteral(" seed ") + QString::number(seed)).toStdString();
}

// Commands with one line of problems and one line of key cells, each key cell the problem
// followed by its exact answer.
struct OneLineDrill {
  const char* control;
  Command command;
  // Width every problem cell must have.
  int problemWidth;
  // The key cell's width: fixed, or (when keyAfterProblem) the problem's length plus this.
  int keyWidth;
  // Chooses how keyWidth is read.
  bool keyAfterProblem;
  const char16_t* heading;
};

constexpr const char16_t* kWritten = u"笔算下面各题";
constexpr const char16_t* kSimplify = u"简便计算下面各题，并写出简算过程：";

// For titt, a 10-character problem gives a key cell 10 + 17 = 27 wide; for titt1 the key cell adds
// 24.
const OneLineDrill kOneLine[] = {
    {"litt", litt_Click, 21, 21, false, kWritten},    {"uitt", uitt_Click, 24, 25, false, kWritten},
    {"titt", titt_Click, 25, 17, true, kWritten},     {"bitt0", bitt0_Click, 24, 24, false, kWritten},
    {"litt1", litt1_Click, 21, 21, false, kSimplify},  {"uitt1", uitt1_Click, 24, 24, false, kSimplify},
    {"titt1", titt1_Click, 31, 24, true, kSimplify},   {"bitt1", bitt1_Click, 24, 24, false, kSimplify},
    {"litt2", litt2_Click, 32, 32, false, kSimplify},  {"uitt2", uitt2_Click, 30, 30, false, kSimplify},
    {"titt2", titt2_Click, 24, 24, false, kSimplify},  {"bitt2", bitt2_Click, 24, 24, false, kSimplify},
};

}  // namespace

namespace {
// Collects the control of each leaf, depth first; inner nodes add none.
void collectControls(const MenuNode& node, QStringList& out) {
  if (node.children.empty()) out << node.control;
  for (const MenuNode& child : node.children) collectControls(child, out);
}
}  // namespace

// Each of the 26 controls must have a registered command and a leaf in the menu tree.
TEST(ArithProperty, EveryCommandIsBoundToItsMenuControl) {
  ExerciseCommands commands;
  registerExerciseCommands(commands);
  QStringList menu;
  collectControls(exerciseMenuTree(), menu);
  for (const char* control : {"liwt", "uiwt", "tiwt", "biwd", "litt", "uitt", "titt", "bitt0", "litt1", "uitt1",
                              "titt1", "bitt1", "litt2", "uitt2", "titt2", "bitt2", "trft", "urft", "liqyt",
                              "uiqet", "tiqyt", "biqyt", "itqyt1", "itqyt2", "itqyt3", "itqyt4"})
  {
    EXPECT_TRUE(commands.has(QString::fromLatin1(control))) << control;
    EXPECT_TRUE(menu.contains(QString::fromLatin1(control))) << control;
  }
}

TEST(ArithProperty, OneLineKeysAreExactAndCellsKeepTheirWidths) {
  for (const OneLineDrill& d : kOneLine) {
    for (const QString& mode : kModes) {
      const NumberMode nm = numberModeFromText(mode);
      for (int seed = 1; seed <= kRuns; ++seed) {
        SCOPED_TRACE(where(QString::fromLatin1(d.control), mode, seed));
        DrillRun r(nm, static_cast<std::uint64_t>(seed));
        r.run(d.command, true);
        // Five lines: heading, problem cells, 参考答案, key cells, and the empty text after the last
        // line break.
        const QStringList ls = lines(r.w.docText);
        ASSERT_EQ(ls.size(), 5);
        EXPECT_EQ(ls[0], QString::fromUtf16(d.heading));
        EXPECT_EQ(ls[2], QStringLiteral("参考答案"));
        EXPECT_EQ(ls[4], QString());
        const auto problems = cells(ls[1]);
        const auto keys = cells(ls[3]);
        ASSERT_EQ(problems.size(), keys.size());
        for (std::size_t k = 0; k < problems.size(); ++k) {
          const QString& problem = problems[k].text;
          const QString& key = keys[k].text;
          EXPECT_EQ(problems[k].width, d.problemWidth) << problem.toStdString();
          ASSERT_TRUE(problem.endsWith(u'＝')) << problem.toStdString();
          // The key repeats the problem, so the answer is what follows it.
          ASSERT_TRUE(key.startsWith(problem)) << key.toStdString();
          const QString answer = key.mid(problem.size());
          // The answer's exact value must equal the problem's expression, evaluated exactly with
          // its ＝ dropped.
          EXPECT_EQ(exact(answer), exact(problem.chopped(1))) << key.toStdString();
          // For example, with keyAfterProblem set, a 12-character titt1 problem expects a key cell
          // of 12 + 24 = 36.
          const int keyWidth = d.keyAfterProblem ? static_cast<int>(problem.size()) + d.keyWidth : d.keyWidth;
          EXPECT_EQ(keys[k].width, keyWidth) << key.toStdString();
        }
      }
    }
  }
}

namespace {

// The estimate of a problem by the rounding rules of each drill, on exact values.
mpz_class roundEven(const mpq_class& v) {
  // Floors v with mpz_fdiv_q and compares the remainder with one half. An exact half goes to the
  // even neighbour: 2.5 gives 2, and 3.5 gives 4.
  mpz_class f;
  mpz_fdiv_q(f.get_mpz_t(), v.get_num_mpz_t(), v.get_den_mpz_t());
  const mpq_class diff = v - f;
  if (diff > mpq_class(1, 2)) return f + 1;
  if (diff < mpq_class(1, 2)) return f;
  return mpz_even_p(f.get_mpz_t()) ? f : mpz_class(f + 1);
}
mpz_class roundUp(const mpq_class& v) {
  // Takes the floor of v + 1/2, so halves go up: 2.5 gives 3, and 2.4 gives 2.
  const mpq_class h = v + mpq_class(1, 2);
  mpz_class f;
  mpz_fdiv_q(f.get_mpz_t(), h.get_num_mpz_t(), h.get_den_mpz_t());
  return f;
}
mpq_class scaledRound(const mpq_class& v, int unit, mpz_class (*round)(const mpq_class&)) {
  // Rounds to a multiple of unit. For example, 125000 with unit 10000 is 12.5, which rounds even
  // to 12 and gives 120000.
  return mpq_class(round(v / unit) * unit);
}

// One estimation command with its operator, its cell widths and the estimate its key must hold.
struct EstimateDrill {
  const char* control;
  Command command;
  QChar op;
  int problemWidth;
  int keyWidth;
  // The estimate of "left op right" in whole-number mode or decimal mode.
  std::function<mpq_class(const mpq_class& left, const mpq_class& right, bool whole)> estimate;
};

// The dividend over the rounded divisor to whole units (tenths in decimal mode), a half down.
mpq_class nearestQuotient(const mpq_class& b, const mpq_class& a, bool whole) {
  // q counts units. A fraction above one half rounds up, and exactly one half stays down. In
  // decimal mode, 1.15 over divisor 1 gives q = 11.5, so the result is 11 tenths, or 1.1.
  const mpq_class unit = whole ? mpq_class(1) : mpq_class(1, 10);
  const mpq_class q = b / a / unit;
  mpz_class f;
  mpz_fdiv_q(f.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  const mpq_class frac = q - f;
  return (frac > mpq_class(1, 2) ? mpq_class(f + 1) : mpq_class(f)) * unit;
}

// Each lambda receives the problem's left and right numbers in that order, whatever their
// parameter names. uiwt rounds the difference rather than each term: 660433 − 532874 = 127559,
// which gives 130000.
const EstimateDrill kEstimates[] = {
    {"liwt", liwt_Click, u'+', 32, 32,
     [](const mpq_class& b, const mpq_class& a, bool whole) {
       // Each term is rounded even to ten-thousands (units in decimal mode): 126433 + 532874
       // becomes 130000 + 530000 = 660000.
       const int unit = whole ? 10000 : 1;
       return mpq_class(scaledRound(a, unit, roundEven) + scaledRound(b, unit, roundEven));
     }},
    {"uiwt", uiwt_Click, u'－', 31, 31,
     [](const mpq_class& c, const mpq_class& a, bool whole) { return scaledRound(c - a, whole ? 10000 : 1, roundEven); }},
    {"tiwt", tiwt_Click, u'×', 20, 20,
     [](const mpq_class& b, const mpq_class& a, bool whole) {
       // The right factor is rounded up to tens and the left rounded even to hundreds, both to
       // units in decimal mode. So 250 × 25 becomes 200 × 30 = 6000, and 6.28 × 2.50 becomes 6 × 3
       // = 18.
       return mpq_class(scaledRound(a, whole ? 10 : 1, roundUp) * scaledRound(b, whole ? 100 : 1, roundEven));
     }},
    {"biwd", biwd_Click, u'÷', 25, 24,
     [](const mpq_class& b, const mpq_class& a, bool whole) {
       // The divisor is rounded up to tens, or to units in decimal mode. So 157 ÷ 25 becomes 157 ÷
       // 30 ≈ 5.23, which gives 5.
       return nearestQuotient(b, scaledRound(a, whole ? 10 : 1, roundUp), whole);
     }},
};

}  // namespace

TEST(ArithProperty, EstimatesFollowTheRoundingOfEachDrill) {
  for (const EstimateDrill& d : kEstimates) {
    for (const QString& mode : kModes) {
      const NumberMode nm = numberModeFromText(mode);
      const bool whole = mode == kWhole;
      for (int seed = 1; seed <= kRuns; ++seed) {
        SCOPED_TRACE(where(QString::fromLatin1(d.control), mode, seed));
        DrillRun r(nm, static_cast<std::uint64_t>(seed));
        r.run(d.command, true);
        const QStringList ls = lines(r.w.docText);
        ASSERT_EQ(ls.size(), 5);
        EXPECT_EQ(ls[0], QStringLiteral("估算下面各题"));
        const auto problems = cells(ls[1]);
        const auto keys = cells(ls[3]);
        // Each estimation section has 20 problems and 20 key cells on single lines.
        ASSERT_EQ(problems.size(), 20u);
        ASSERT_EQ(keys.size(), 20u);
        for (std::size_t k = 0; k < problems.size(); ++k) {
          const QString& problem = problems[k].text;
          EXPECT_EQ(problems[k].width, d.problemWidth);
          EXPECT_EQ(keys[k].width, d.keyWidth);
          ASSERT_TRUE(keys[k].text.startsWith(problem));
          ASSERT_TRUE(problem.endsWith(u'≈'));
          // The operator splits the cell, and the right number ends just before the ≈.
          const int at = problem.indexOf(d.op);
          const mpq_class left = decimal(problem.left(at));
          const mpq_class right = decimal(problem.mid(at + 1).chopped(1));
          const QString answer = keys[k].text.mid(problem.size());
          EXPECT_EQ(decimal(answer), d.estimate(left, right, whole)) << keys[k].text.toStdString();
          // A decimal-mode quotient keeps one place even when it is whole, as in 1.0.
          if (d.command == biwd_Click && !whole) {
            EXPECT_EQ(placesOf(answer), 1) << answer.toStdString();
          }
        }
      }
    }
  }
}

namespace {

// Per form: widths of the equation in the problems and in the key, and of the answer cell.
struct FormWidths {
  // Widths of the equation cell in the problems, of the same equation in the key, and of its 解：X=
  // cell.
  int equation, key, answer;
};
struct EquationCase {
  const char* control;
  Command command;
  int items;
  std::vector<FormWidths> forms;
};

// One FormWidths per form, so the number of forms sets how many lines each section has.
const EquationCase kEquations[] = {
    {"liqyt", liqyt_Click, 7, {{16, 16, 15}}},
    {"uiqet", uiqet_Click, 7, {{16, 16, 16}, {16, 16, 16}}},
    {"tiqyt", tiqyt_Click, 7, {{16, 16, 16}}},
    {"biqyt", biqyt_Click, 7, {{16, 16, 16}, {16, 16, 16}}},
    {"itqyt1", itqyt1_Click, 5, {{23, 23, 24}, {23, 23, 24}, {24, 24, 24}, {24, 24, 24}}},
    {"itqyt2", itqyt2_Click, 5, {{23, 24, 24}, {23, 24, 24}, {22, 23, 24}, {22, 23, 24}}},
    {"itqyt3", itqyt3_Click, 5, {{23, 24, 24}, {23, 24, 24}, {22, 23, 24}, {22, 23, 24}, {22, 23, 24}}},
    {"itqyt4", itqyt4_Click, 5, {{23, 23, 23}, {23, 23, 23}}},
};

}  // namespace

TEST(ArithProperty, EquationSolutionsBalanceAndAreTheOnlyOnes) {
  const QString prefix = QStringLiteral("解：X=");
  for (const EquationCase& d : kEquations) {
    for (const QString& mode : kModes) {
      const NumberMode nm = numberModeFromText(mode);
      for (int seed = 1; seed <= kRuns; ++seed) {
        SCOPED_TRACE(where(QString::fromLatin1(d.control), mode, seed));
        DrillRun r(nm, static_cast<std::uint64_t>(seed));
        r.run(d.command, true);
        const QStringList ls = lines(r.w.docText);
        const int g = static_cast<int>(d.forms.size());
        // Heading, g problem lines, 参考答案, an equation line and an answer line per form, and the
        // empty last line: 9 lines for two forms.
        ASSERT_EQ(ls.size(), 1 + g + 1 + 2 * g + 1);
        EXPECT_EQ(ls[0], QStringLiteral("解方程"));
        EXPECT_EQ(ls[g + 1], QStringLiteral("参考答案"));
        EXPECT_EQ(ls.last(), QString());
        for (int f = 0; f < g; ++f) {
          const auto problems = cells(ls[1 + f]);
          const auto keyEquations = cells(ls[g + 2 + 2 * f]);
          const auto answers = cells(ls[g + 3 + 2 * f]);
          ASSERT_EQ(problems.size(), static_cast<std::size_t>(d.items));
          ASSERT_EQ(keyEquations.size(), problems.size());
          ASSERT_EQ(answers.size(), problems.size());
          for (int i = 0; i < d.items; ++i) {
            const QString& eq = problems[i].text;
            EXPECT_EQ(problems[i].width, d.forms[f].equation) << eq.toStdString();
            EXPECT_EQ(keyEquations[i].text, eq);
            EXPECT_EQ(keyEquations[i].width, d.forms[f].key) << eq.toStdString();
            EXPECT_EQ(answers[i].width, d.forms[f].answer);
            ASSERT_TRUE(answers[i].text.startsWith(prefix));
            const mpq_class x = decimal(answers[i].text.mid(prefix.size()));
            const auto [lhs, rhs] = sides(eq);
            // exact evaluates the left side with X set to the answer and compares it with the
            // right side's value.
            EXPECT_EQ(exact(lhs, x), exact(rhs)) << eq.toStdString() << " X=" << x.get_str();
            // A linear equation that another X also satisfies holds for every X.
            const mpq_class other = x + mpq_class(1, 7);
            EXPECT_NE(exact(lhs, other), exact(rhs)) << eq.toStdString() << " holds for every X";
          }
        }
      }
    }
  }
}

TEST(ArithProperty, PatternKeysAreExactAndCellsKeepTheirWidths) {
  struct PatternCase {
    const char* control;
    Command command;
    int blocks, items, width;
    bool blankBeforeKey;
  };
  const PatternCase cases[] = {{"trft", trft_Click, 8, 5, 23, false}, {"urft", urft_Click, 7, 6, 19, true}};
  for (const PatternCase& d : cases) {
    for (const QString& mode : kModes) {
      const NumberMode nm = numberModeFromText(mode);
      for (int seed = 1; seed <= kRuns; ++seed) {
        SCOPED_TRACE(where(QString::fromLatin1(d.control), mode, seed));
        DrillRun r(nm, static_cast<std::uint64_t>(seed));
        r.run(d.command, true);
        const QStringList ls = lines(r.w.docText);
        // For trft, 1 + 8 = 9. urft has an empty line before the key, so 1 + 7 + 1 = 9.
        const int keyStart = 1 + d.blocks + (d.blankBeforeKey ? 1 : 0);
        // For trft, 9 + 1 + 8 + 1 = 19 lines, the last one empty.
        ASSERT_EQ(ls.size(), keyStart + 1 + d.blocks + 1);
        if (d.blankBeforeKey) {
          EXPECT_EQ(ls[keyStart - 1], QString());
        }
        EXPECT_EQ(ls[keyStart], QStringLiteral("参考答案"));
        for (int b = 0; b < d.blocks; ++b) {
          const auto problems = cells(ls[1 + b]);
          const auto keys = cells(ls[keyStart + 1 + b]);
          ASSERT_EQ(problems.size(), static_cast<std::size_t>(d.items));
          ASSERT_EQ(keys.size(), problems.size());
          for (int i = 0; i < d.items; ++i) {
            EXPECT_EQ(problems[i].width, d.width);
            EXPECT_EQ(keys[i].width, d.width);
            // The key equation's two sides must have equal exact values.
            const auto [lhs, rhs] = sides(keys[i].text);
            EXPECT_EQ(exact(lhs), exact(rhs)) << keys[i].text.toStdString();
            if (b == 0) {
              // The base block shows its results in the problems too.
              const auto [plhs, prhs] = sides(problems[i].text);
              EXPECT_EQ(exact(plhs), exact(prhs)) << problems[i].text.toStdString();
            } else {
              // Scaled blocks show the problem up to ＝, and the key repeats it before the result.
              EXPECT_TRUE(problems[i].text.endsWith(u'＝'));
              EXPECT_TRUE(keys[i].text.startsWith(problems[i].text)) << keys[i].text.toStdString();
            }
          }
        }
      }
    }
  }
}
