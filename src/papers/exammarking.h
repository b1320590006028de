#pragma once
// The marking rules of the fraction exam 六年级数学分数试卷, apart from the exam's course: how a
// typed answer is read, when it earns the mark, and the expected answers it is compared with.
#include "core/itemslots.h"
#include "papers/wordanswer.h"

#include <QString>
#include <array>

namespace kv {

inline constexpr int kExamBoxes = 20;
inline constexpr int kExamWordProblems = 10;

// The expected answers of one exam.
struct ExamAnswerKey {
  // items[k]: the answer of item k (1 .. kItemCount) of sections 一 to 五 as a pupil types it;
  // empty when the item could not be worked out, so that nothing typed matches it.
  std::array<QString, kItemCount + 1> items{};
  // decimalCounts[k]: item k is written with a decimal number ("3×X=1.8"), so a decimal that
  // equals its answer exactly counts as well as the fraction (`takesDecimalAnswer`).
  std::array<bool, kItemCount + 1> decimalCounts{};
  // wordProblems[i]: the answer of problem i + 1 of section 六 as the bank writes it.
  std::array<QString, kExamWordProblems> wordProblems{};
  // wordQuestions[i]: the text of that problem, whose words the answer may use (`WordAnswerMatch`).
  std::array<QString, kExamWordProblems> wordQuestions{};
};

// A typed answer as it is compared with the expected answer, in every section: blanks before and
// after it dropped, full-width digits, "／" and a decimal point between digits read as their ASCII
// forms, in section 四 the unknown and "=" before the value dropped ("X=", "x = ", "Ｘ＝"), and one
// final "。" or "." dropped ("7/12。", "7/12.").  Nothing else changes.
QString markedAnswer(const QString& typed, int section);

// Whether an item may be answered with a decimal: its question is written with a decimal number
// ("2.5×X－0.4=0.6") and does not ask for a fraction ("0.5是2的几分之几？").
bool takesDecimalAnswer(const QString& question);

// The rule of one answer of sections 一 to 五: the typed text, read by `markedAnswer`, earns the
// mark when it is the expected answer ("7/12", "3"); when `decimalCounts`, also when it is a
// decimal of exactly that value ("0.6" or "0.60" for "3/5", "2.75" for "11/4").  An unreduced
// fraction (14/24), a whole number with "/1", a rounded decimal (0.67 for 2/3) and a blank inside
// ("7 /12") do not count.  An empty expected answer matches nothing.
bool itemAnswerCounts(const QString& typed, const QString& expected, int section, bool decimalCounts);

// How many of the answers typed into the boxes of `section` (box i for the section's item i, in
// section 六 for its problem i + 1, by `WordAnswerMatch`) earn the mark; nothing for a section
// outside 1 .. 6.
int countRightAnswers(const ExamAnswerKey& key, int section, const std::array<QString, kExamBoxes>& typed);

}  // namespace kv
