#pragma once
// The fixed bank of 356 numbered fraction, percentage and ratio word problems with their
// answers.  The paper, the exam and the fraction drill window take problems from it by number
// only; nothing changes it during a run.
#include "platform/itemvalue.h"
#include "platform/random.h"

#include <QString>
#include <vector>

namespace kv {

inline constexpr int kBankSize = 356;
// The drill window 分数 shows only the entries 1 to this.
inline constexpr int kDrillBankLimit = 290;

struct BankProblem {
  int number = 0;   // 1 .. kBankSize
  QString text;     // one line, begins with "、"
  QString answer;   // one line, no position number
};

// Every entry in number order (entry n at index n - 1).
const std::vector<BankProblem>& fractionProblemBank();

// The text of entry n, beginning with "、"; the empty text when n names no entry.
QString bankProblemText(int n);
// The answer of entry n; the empty text when n names no entry.
QString bankAnswerText(int n);

// The entry number a window slot holds, compared by value (a whole number stored as a number or
// spelled as text); 0 when the slot is empty or holds no whole number from 1 to `limit`.
int bankNumberIn(const ItemValue& slot, int limit = kBankSize);

// Draws `count` different numbers from 1 to `limit`, in position order.  Each position is uniform
// over the numbers not taken by the earlier ones (the same distribution as drawing again on a
// repeat) and takes exactly one value of `rnd`, so the draw always ends.  The caller reseeds
// before it.  A count above the limit draws `limit` numbers; a count or limit below 1 none.
std::vector<int> drawDistinctProblems(RandomSource& rnd, int count, int limit);

}  // namespace kv
