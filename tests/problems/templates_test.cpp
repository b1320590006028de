// Every template and slot expression of the word and verbal problems builds: the tables directly,
// and every kind's case logic through the builders, in both number modes and over many numbers.
#include "problems/wordproblems.h"
#include "problems/wordtemplates.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kv;

namespace {

// Whole numbers 2..99 in every slot (some tenths in decimal mode), the kind in slot 11.
WordArgs sampleArgs(std::mt19937& gen, bool tenths, int kind) {
  // Values 20..990 scaled down by ten: whole mode divides as integers (457 gives 45), tenths mode
  // keeps one decimal (457 gives 45.7), so every slot lies in 2..99.
  std::uniform_int_distribution<int> d(20, 990);
  WordArgs a;
  for (int k = 1; k <= kWordSlots; ++k) {
    const int v = d(gen);
    // Fills slot 11 too, but it is overwritten with the kind just below.
    a[k] = tenths ? static_cast<float>(v) / 10.0f : static_cast<float>(v / 10);
  }
  a[11] = static_cast<float>(kind);
  return a;
}

// Name table passed to buildTemplate so named placeholders can expand; the same two difference
// texts feed verbalCase in the next test.
const std::map<QString, QString> kNames = {{QStringLiteral("diffText34"), QStringLiteral("29 -20")},
                                           {QStringLiteral("diffText12"), QStringLiteral("30 -15")}};

void expectBuilds(const char16_t* tpl, const WordArgs& a, const char* what, int kind) {
  // Null entries mean the table has no text for that kind, so there is nothing to build.
  if (!tpl) return;
  const auto built = buildTemplate(QString::fromUtf16(tpl), a, &kNames);
  EXPECT_TRUE(built.has_value()) << what << " " << kind;
  if (built) {
    // A brace left in the output would mean a placeholder passed through without being expanded.
    EXPECT_FALSE(built->contains(u'{') || built->contains(u'}')) << what << " " << kind;
  }
}

}  // namespace

TEST(Templates, EveryTableEntryBuilds) {
  std::mt19937 gen(7);
  // One fixed draw for all table entries; only whether each template parses and fills matters
  // here.
  const WordArgs a = sampleArgs(gen, false, 1);
  for (int k = 1; k <= kWordKinds; ++k) {
    if (k == 62) continue;  // built from its distances
    // Apart from kind 62, every word kind must have a sentence.
    ASSERT_NE(kWordSentences[static_cast<std::size_t>(k)], nullptr) << k;
    expectBuilds(kWordSentences[static_cast<std::size_t>(k)], a, "sentence", k);
  }
  for (int k = 1; k <= kVerbalKinds; ++k)
    expectBuilds(kVerbalSentences[static_cast<std::size_t>(k)], a, "verbal sentence", k);
  expectBuilds(kPaperTruckSentence, a, "paper sentence", 51);
  // A formula case is shared by several kinds and is reported under its first kind; its value
  // expression must evaluate as well.
  for (const FormulaCase& c : formulaCases()) {
    expectBuilds(c.formula, a, "formula", c.kinds.front());
    EXPECT_TRUE(slotValue(QString::fromUtf16(c.value), a).has_value()) << c.kinds.front();
  }
  for (int k = 75; k <= 80; ++k) {
    ASSERT_NE(shopFirstPart(k), nullptr) << k;
    expectBuilds(shopFirstPart(k), a, "shop", k);
  }
  EXPECT_EQ(shopFirstPart(74), nullptr);
}

TEST(Templates, EveryKindBuildsWithoutAFaultInBothModes) {
  // The fault counter is never reset, so the test compares it against its value at the start.
  const int before = templateFaultCount();
  std::mt19937 gen(11);
  int solved = 0;
  for (const NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
    const BuilderMode m = BuilderMode::of(mode);
    for (int run = 0; run < 40; ++run) {
      for (int k = 1; k <= kWordKinds; ++k) {
        // Decimal mode gets tenths in its slots, so both number formats pass through every kind's
        // logic.
        const WordArgs a = sampleArgs(gen, !m.whole, k);
        // Both forms of the sentence are joined so that one brace check covers them.
        const QString sentence = wordSentence(a) + wordSentence(a, true);
        EXPECT_FALSE(sentence.contains(u'{') || sentence.contains(u'}')) << k;
        const CaseOutcome c = wordCase(a, m);
        if (!c.empty) {
          ++solved;
          EXPECT_FALSE(c.formula.contains(u'{') || c.formula.contains(u'}')) << k;
        }
      }
      for (int k = 1; k <= kVerbalKinds; ++k) {
        const WordArgs a = sampleArgs(gen, !m.whole, k);
        verbalSentence(a, k);
        const CaseOutcome c = verbalCase(a, k, kNames.at(QStringLiteral("diffText34")),
                                         kNames.at(QStringLiteral("diffText12")), m);
        EXPECT_FALSE(c.formula.contains(u'{') || c.formula.contains(u'}')) << k;
      }
    }
  }
  EXPECT_GT(solved, 0);
  EXPECT_EQ(templateFaultCount(), before);
}

TEST(Templates, ABrokenTemplateIsAFaultNeverACrash) {
  // Default slots throughout: each broken template below fails on its syntax alone.
  const WordArgs a;
  struct Case {
    const char16_t* tpl;
    TemplateFault fault;
  };
  // Each malformed template and the fault it must report: a missing close brace, slot numbers 0
  // and 17 out of range, and operator, parenthesis or operand errors.
  const Case cases[] = {{u"{w1", TemplateFault::UnclosedPlaceholder},
                        {u"{w17}", TemplateFault::BadSlot},
                        {u"{w0}", TemplateFault::BadSlot},
                        {u"{w1+}", TemplateFault::BadExpression},
                        {u"{(w1}", TemplateFault::BadExpression},
                        {u"{w1 w2}", TemplateFault::BadExpression},
                        {u"{}", TemplateFault::BadExpression}};
  const int before = templateFaultCount();
  for (const Case& c : cases) {
    const QString tpl = QString::fromUtf16(c.tpl);
    const auto built = buildTemplate(tpl, a);
    ASSERT_FALSE(built.has_value()) << tpl.toStdString();
    EXPECT_EQ(built.error(), c.fault) << tpl.toStdString();
    // On a fault, expansion returns the template text unchanged instead of failing.
    EXPECT_EQ(expandTemplate(tpl, a), tpl);
  }
  EXPECT_TRUE(std::isnan(slotExpression(QStringLiteral("w1*"), a)));
  // Seven broken templates plus the one bad slotExpression call raise eight new faults in total.
  EXPECT_EQ(templateFaultCount(), before + static_cast<int>(std::size(cases)) + 1);
  // A sound expression: double inside, single outside.
  WordArgs b;
  b[1] = 10;
  b[2] = 3;
  // (10 + 2) / 3 - 1 = 3 exactly.
  EXPECT_EQ(slotValue(QStringLiteral("(w1 + 2) / w2 - 1"), b).value(), 3.0);
  // 10 / 3 is written with six decimals, giving 3.333333.
  EXPECT_EQ(buildTemplate(QStringLiteral("x{w1/w2}y"), b).value(), QStringLiteral("x3.333333y"));
}
