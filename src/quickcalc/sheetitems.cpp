/*
 * Makes drill item k by reseeding and routing k by its range to one of four drill generators. The
 * texts are stored at slot k, and on every path that writes them it reports success.
 */
#include "quickcalc/sheetitems.h"

#include "quickcalc/generators.h"

namespace kv {

bool sheetItem(int k, ItemSlots& itemSlots, RandomSource& rnd, NumberMode mode) {
  if (k < 1 || k > kItemCount) return true;
  rnd.reseed();
  qc::Draws d{rnd, isWhole(mode)};
  qc::ItemTexts t;
  if (k <= 35) t = qc::drillDigitRule(k, d);
  else if (k <= 53) t = qc::drillSharedPart(k, d);
  else if (k <= 77) t = qc::drillSpecialFactor(k, d);
  else t = qc::drillRegrouping(k, d);
  itemSlots.shown[static_cast<size_t>(k)] = t.shown;
  itemSlots.expr[static_cast<size_t>(k)] = t.expr;
  return true;
}

}  // namespace kv
