#pragma once
// Helpers for the drill tests of 分数: a fixture with every drill registered, rows read back from
// the grid's labels as texts the independent evaluator (oracle.h) understands.
#include "fractions/fractionwindow.h"
#include "oracle.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

namespace kv::test {

inline const GridCell& cellOf(const 分数& w, int i) { return w.cells[static_cast<size_t>(i)]; }

// "n/d" of a fraction slot; with `grouped` as "(n÷(d))" so that a denominator like "7＋3" holds.
inline QString slotText(const GridCell& c, int slot, bool grouped = false) {
  const QString n = c[numeratorOf(slot)].caption, d = c[denominatorOf(slot)].caption;
  return grouped ? u'(' + n + QStringLiteral("÷(") + d + QStringLiteral("))") : n + u'/' + d;
}

// The visible row from o up to (not including) the fraction slot `answerSlot`, equals signs (full-width
// and ASCII) left out.
inline QString rowBefore(const GridCell& c, int answerSlot, bool grouped = false) {
  QString s;
  for (int slot = 1; slot < answerSlot; ++slot) {
    const GridLabel& sign = c[signBefore(slot)];
    if (sign.visible || slot > 1) s += sign.caption;
    s += slotText(c, slot, grouped);
  }
  QString last = c[signBefore(answerSlot)].caption;
  s += last;
  s.remove(u'＝');
  s.remove(u'=');
  return s;
}

inline mpq_class valueOfSlot(const GridCell& c, int slot) {
  const auto v = oracleReadFraction(slotText(c, slot));
  EXPECT_TRUE(v.has_value()) << slotText(c, slot).toStdString();
  return v.value_or(mpq_class(-999999));
}

inline mpq_class evaluate(const QString& expr) {
  const auto v = oracleEvaluate(expr);
  EXPECT_TRUE(v.has_value()) << expr.toStdString();
  return v.value_or(mpq_class(-777777));
}

// Every visible label and bar, with the captions, as one comparable text.
inline QString gridDump(const 分数& w) {
  QString s;
  for (const GridCell& c : w.cells) {
    s += c.T + u'|';
    for (const GridLabel& l : c.labels) s += (l.visible ? QStringLiteral("+") : QStringLiteral("-")) + l.caption + u',';
    for (bool b : c.bars) s += b ? u'1' : u'0';
    s += u'\n';
  }
  return s;
}

class DrillFixture : public ::testing::Test {
protected:
  void SetUp() override {
    registerOneStepDrills(FractionCommands::instance());
    registerFractionDrills(FractionCommands::instance());
  }
  void run(const QString& control) { ASSERT_TRUE(FractionCommands::instance().run(control, w, ports)); }
  void run(const char* control) { run(QString::fromUtf8(control)); }
  分数 w;
  ScriptedRandom rnd = ScriptedRandom(static_cast<std::uint64_t>(20261212));
  ScriptedDialogs dlg;
  FractionPorts ports{rnd, dlg};
};

}  // namespace kv::test
