#pragma once
// The item generators of the whole-number/decimal test paper 试卷出题.
#include "core/itemslots.h"
#include "core/numbermode.h"
#include "core/random.h"

namespace kv {

inline constexpr int kPaperItemCount = 80;

// Paper item k of 试卷出题 (1..80): reseeds where the item does, draws, writes itemSlots.shown[k] and
// itemSlots.expr[k] (expr with ASCII + - * / and parentheses only).  Appends nothing: the section
// builder appends itemCell(itemSlots.shown[k]).
//   1..20   口算 (section 一)
//   21..40  简算 (section 二)
//   41..60  quick multiplications (no section of the paper calls them)
//   61..80  equations in X (section 四); expr is the value of X
// A k outside 1..80 writes nothing.  False when a redraw cap was hit (the slot is then left
// empty); the caller turns that into its message.
bool paperItem(int k, ItemSlots& itemSlots, RandomSource& rnd, NumberMode mode);

}  // namespace kv
