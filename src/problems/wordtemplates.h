#pragma once
// The template tables of the word and verbal problems: sentences and formulas written with
// {slot expression} placeholders, and the slot expressions of their values.  Data only; the case
// logic is in wordcases.cpp, the expansion in slotexpressions.cpp.
#include "problems/wordproblems.h"

#include <array>
#include <map>
#include <vector>

namespace kv {

// Sentence templates of the word-problem kinds 1..kWordKinds (kind 62 is built from its distances;
// entry 0 is empty).
extern const std::array<const char16_t*, kWordKinds + 1> kWordSentences;
// Sentence templates of the verbal kinds 1..kVerbalKinds (entry 0 is empty).
extern const std::array<const char16_t*, kVerbalKinds + 1> kVerbalSentences;
// The test-paper window's own sentence of word kind 51.
extern const char16_t* const kPaperTruckSentence;

// The formula cases that build their formula from one template and their value from one
// expression of slots.  Kinds of other families that share a case list it too.
enum class Ending { Plain, Signed };
struct FormulaCase {
  std::vector<int> kinds;
  const char16_t* formula;
  const char16_t* value;
  Ending ending;
};
const std::vector<FormulaCase>& formulaCases();
// The formula case of a word kind, or none.
const FormulaCase* formulaCaseOf(int kind);

// The first part of the formula of the two-shop kinds 75..80; none for any other kind.
const char16_t* shopFirstPart(int kind);

}  // namespace kv
