#pragma once
#include "core/itemslots.h"
#include "core/numbermode.h"
#include "quickcalc/paperitems.h"
#include "quickcalc/sheetitems.h"
#include "support/casename.h"
#include "support/scripted.h"

#include <QString>
#include <gtest/gtest.h>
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

// A row's case name: its item, number mode, shown text and number of draws ("k1_Whole_30_plus_70_d2").
inline std::string itemCaseName(const ::testing::TestParamInfo<ItemCase>& info) {
  const ItemCase& c = info.param;
  // Two rows may show the same text, one of them after a draw that was refused: the number of draws
  // tells them apart.
  return caseName({QStringLiteral("k%1").arg(c.k), isWhole(c.mode) ? QStringLiteral("Whole") : QStringLiteral("Decimal"),
                   QString::fromUtf8(c.shown), QStringLiteral("d%1").arg(c.draws.size())});
}

// Checks an item drawn from a row: its texts as written, every scripted number used, one reseed.
inline void expectWritten(const Drawn& d, const ItemCase& c) {
  const QString shown = QString::fromUtf8(c.shown);
  QString ascii = shown;
  ascii.replace(u'×', u'*').replace(u'÷', u'/');
  EXPECT_EQ(d.shown, shown);
  EXPECT_EQ(d.expr, c.expr ? QString::fromUtf8(c.expr) : ascii);
  EXPECT_EQ(d.leftOver, 0u) << "the item draws fewer numbers than scripted";
  EXPECT_EQ(d.reseeds, 1);
  EXPECT_TRUE(d.ok);
}

inline void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << "item " << c.k << (c.mode == NumberMode::Whole ? " whole " : " decimal ") << c.shown;
}

constexpr NumberMode W = NumberMode::Whole;
constexpr NumberMode Dm = NumberMode::Decimal;

}  // namespace kv::test
