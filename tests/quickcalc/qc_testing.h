#pragma once
#include "core/itemslots.h"
#include "core/numbermode.h"
#include "quickcalc/paperitems.h"
#include "quickcalc/sheetitems.h"
#include "support/scripted.h"

#include <QString>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace kv::test {

// One scripted draw: the value v drawn from (K, B).
struct D {
  long long v, K, B;
};

struct Drawn {
  QString shown, expr;
  std::size_t leftOver = 0;  // scripted values the item did not use
  int reseeds = 0;
  bool ok = true;
};

template <class Generator>
Drawn drawItem(Generator gen, int k, NumberMode mode, const std::vector<D>& draws) {
  ScriptedRandom rnd;
  for (const D& d : draws) rnd.pushDraw(d.v, d.K, d.B);
  ItemSlots s;
  Drawn out;
  out.ok = gen(k, s, rnd, mode);
  out.shown = s.shown[static_cast<std::size_t>(k)];
  out.expr = s.expr[static_cast<std::size_t>(k)];
  out.leftOver = rnd.pending();
  out.reseeds = rnd.reseeds;
  return out;
}

inline Drawn drill(int k, NumberMode mode, const std::vector<D>& draws) { return drawItem(sheetItem, k, mode, draws); }
inline Drawn paper(int k, NumberMode mode, const std::vector<D>& draws) { return drawItem(paperItem, k, mode, draws); }

// A row of a table of scripted items.
struct ItemCase {
  int k;
  NumberMode mode;
  std::vector<D> draws;
  const char* shown;
  const char* expr;  // nullptr: the shown text with * and / for × and ÷
};

inline void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << "item " << c.k << (c.mode == NumberMode::Whole ? " whole " : " decimal ") << c.shown;
}

constexpr NumberMode W = NumberMode::Whole;
constexpr NumberMode Dm = NumberMode::Decimal;

}  // namespace kv::test
