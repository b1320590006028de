/*
 * Makes paper item k by reseeding and then routing k by its range of twenty to the generator of
 * its section. It stores the display and evaluable texts in slot k and reports whether a result
 * came. When no result came, both slots are emptied.
 */
#include "quickcalc/paperitems.h"

#include "quickcalc/generators.h"

namespace kv {

bool paperItem(int k, ItemSlots& itemSlots, RandomSource& rnd, NumberMode mode) {
  if (k < 1 || k > kPaperItemCount) return true;
  rnd.reseed();
  qc::Draws d{rnd, isWhole(mode)};
  std::optional<qc::ItemTexts> t;
  if (k <= 20) t = qc::paperOral(k, d);
  else if (k <= 40) t = qc::paperSimplify(k, d);
  else if (k <= 60) t = qc::paperQuickProduct(k, d);
  else t = qc::paperEquation(k, d);
  const auto i = static_cast<size_t>(k);
  itemSlots.shown[i] = t ? t->shown : QString();
  itemSlots.expr[i] = t ? t->expr : QString();
  return t.has_value();
}

}  // namespace kv
