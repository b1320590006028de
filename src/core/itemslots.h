#pragma once
// The item slots of the drill sheet, the two paper windows and the exam: for item k (1 to 100)
// the text shown, the text handed to the evaluator and the evaluated answer, and the order in
// which the items stand.  The fraction windows also keep the evaluable forms of items 38 to 40
// in expr[101] .. expr[103].
#include "core/itemvalue.h"
#include "core/numbers.h"

#include <QString>
#include <array>

namespace kv {

inline constexpr int kItemCount = 100;
inline constexpr int kItemCellWidth = 82;

struct ItemSlots {
  std::array<QString, 104> shown{};
  std::array<QString, 104> expr{};
  std::array<ItemValue, 104> value{};
  // order[i] is the number of the i-th item; 0 where none was drawn.  Element 0 is never written.
  std::array<int, 101> order{};

  // Empties the shown and evaluable texts of every item (slots 101 to 103 included).
  void clearTexts() {
    shown.fill(QString());
    expr.fill(QString());
  }
};

// An item's cell on a sheet: its text padded with blanks to 82 characters, no line break.
inline QString itemCell(const QString& shown) { return padTo(shown, kItemCellWidth); }

}  // namespace kv
