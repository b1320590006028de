#pragma once
// The 100 item generators of the quick-calculation drill sheet Tallyvo.
#include "core/itemslots.h"
#include "core/numbermode.h"
#include "core/random.h"

namespace kv {

// Drill item k (1..100): reseeds, draws, writes itemSlots.shown[k] and itemSlots.expr[k] (expr with ASCII
// + - * / and parentheses only).  Appends nothing: 出题 appends itemCell(itemSlots.shown[k]).
// A k outside 1..100 writes nothing.  False when a redraw cap was hit.
bool sheetItem(int k, ItemSlots& itemSlots, RandomSource& rnd, NumberMode mode);

}  // namespace kv
