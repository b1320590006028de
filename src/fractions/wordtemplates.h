#pragma once
// The 42 sentence templates of the fraction word problems (FractionTemplateKind) and their
// builder quuj.
#include <QString>
#include <array>

namespace kv {

// Arguments 1..8 at indices 0..7: fracNum1, fracDen1, fracNum2, fracDen2, fracNum3, fracDen3,
// fracNum4, fracDen4 of a cell.
using TemplateArgs = std::array<long long, 8>;

// The sentence of template `kind` (1..42) filled with the arguments; the empty text for a kind
// that is not one of the whole numbers 1 to 42.
QString quuj(const TemplateArgs& args, double kind);

}  // namespace kv
