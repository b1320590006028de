#pragma once
// The generator families behind sheetItem() and paperItem(), each over its range of item
// numbers.  Each draws after the caller's reseed and gives the two texts of its item.
#include "quickcalc/itemtexts.h"

#include <optional>

namespace kv::qc {

ItemTexts drillDigitRule(int k, Draws& d);      // drill items 1..35
ItemTexts drillSharedPart(int k, Draws& d);     // drill items 36..53
ItemTexts drillSpecialFactor(int k, Draws& d);  // drill items 54..77
ItemTexts drillRegrouping(int k, Draws& d);     // drill items 78..100

// Two items that the sheet (54, 55) and the paper (54, 55) draw alike:
// "a c b × a c e", the same leading digits and last digits b + e = 10 (e in tenths outside
// whole-number mode);
ItemTexts sameHeadTailsToTen(Draws& d);
// "c b a × c e a", the same first and last digits and middle digits b + e = 10 (a in tenths
// outside whole-number mode).
ItemTexts sameEndsMiddlesToTen(Draws& d);

ItemTexts paperOral(int k, Draws& d);           // paper items 1..20
ItemTexts paperSimplify(int k, Draws& d);       // paper items 21..40
ItemTexts paperQuickProduct(int k, Draws& d);   // paper items 41..60
// Paper items 61..80; empty when a redraw loop hit its cap.
std::optional<ItemTexts> paperEquation(int k, Draws& d);

}  // namespace kv::qc
