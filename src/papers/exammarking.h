#pragma once
// The marking rules of the fraction exam 六年级数学分数试卷, apart from the exam's course: how a
// typed answer is read, when it earns the mark, and the expected answers it is compared with.
#include "core/itemslots.h"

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
  // wordProblems[i]: the answer of problem i + 1 of section 六 as the bank writes it.
  std::array<QString, kExamWordProblems> wordProblems{};
};

// The rule of one section-六 answer: the typed text, read as `markedAnswer` reads it, earns the
// mark when it holds a digit and either equals the expected answer or occurs in it without cutting
// a number ("0米" is no part of "40米。").  The signs count in either form ("6:5" or "6∶5" for
// "6：5", "20％" for "20%", "," for "，"), a blank between a number and its unit counts as none in
// either text ("368米" for "368 米", "40 米" for "40米。"), and a unit written after each number of
// a list is the list's unit ("42人，63人" for "42,63人。").  An arithmetic value never equals an
// answer text.  An empty expected answer matches nothing.
bool WordAnswerMatch(const QString& typed, const QString& expected);

// A typed answer as it is compared with the expected answer, in every section: blanks before and
// after it dropped, full-width digits and "／" read as their ASCII forms, in section 四 the unknown
// and "=" before the value dropped ("X=", "x = ", "Ｘ＝"), and one final "。" dropped ("7/12。").
// Nothing else changes, so an unreduced fraction (14/24), a whole number with "/1", a decimal for a
// fraction and a blank inside ("7 /12") still do not count.
QString markedAnswer(const QString& typed, int section);

// How many of the answers typed into the boxes of `section` (box i for the section's item i, in
// section 六 for its problem i + 1) earn the mark; nothing for a section outside 1 .. 6.
int countRightAnswers(const ExamAnswerKey& key, int section, const std::array<QString, kExamBoxes>& typed);

}  // namespace kv
