// The mixed-operation drills of 分数 (混合运算): four fractions and three operators per cell,
// worked by precedence (无括号) or with one pair of brackets placed by the operator triple
// (有括号).  The answer waits hidden in the fifth slot until 计算.
#include "fractions/mixed.h"

#include "fractions/drillkit.h"
#include "core/numbers.h"

namespace kv::mixed {

const std::array<std::vector<QString>, 5>& tripleGroups() {
  static const std::array<std::vector<QString>, 5> groups = [] {
    auto split = [](const char16_t* all) {
      std::vector<QString> v;
      const QString s = QString::fromUtf16(all);
      for (qsizetype k = 0; k + 3 <= s.size(); k += 3) v.push_back(s.mid(k, 3));
      return v;
    };
    return std::array<std::vector<QString>, 5>{
        std::vector<QString>{},
        // A A A, M A A, M M (any)
        split(u"＋＋＋＋＋－＋－＋＋－－－－－－－＋－＋－－＋＋×＋＋×－－×＋－×－＋÷＋－÷－＋÷＋＋÷－－"
              u"××＋÷÷＋×××÷÷÷××－÷÷－×÷÷×÷××÷－÷×＋××÷×÷＋÷÷×÷×÷÷×－÷××"),
        // A M A
        split(u"＋×＋＋÷＋－×－－÷－－÷＋＋×－＋÷－－×＋"),
        // (any) A M
        split(u"×＋×÷＋÷×－÷÷－×＋－÷＋－×－＋÷－＋×÷＋×÷－÷×＋÷×－×－－×－－÷＋＋×＋＋÷"),
        // A M M
        split(u"－÷÷－×÷－÷×＋÷÷＋×÷＋÷×＋××－××"),
    };
  }();
  return groups;
}

int groupOf(QStringView triple) {
  const auto& groups = tripleGroups();
  for (int g = 1; g <= 4; ++g)
    for (const QString& t : groups[static_cast<size_t>(g)])
      if (t == triple) return g;
  return 0;
}

const WorkingOrder& plainOrder(int group) {
  static const WorkingOrder orders[] = {
      {{Step{F1, 1, F2}, Step{X, 2, F3}, Step{Y, 3, F4}}, 2, 3},  // 1: ((F1 op1 F2) op2 F3) op3 F4
      {{Step{F2, 2, F3}, Step{F1, 1, X}, Step{Y, 3, F4}}, 3, 3},  // 2: (F1 op1 (F2 op2 F3)) op3 F4
      {{Step{F1, 1, F2}, Step{F3, 3, F4}, Step{X, 2, Y}}, 2, 3},  // 3: (F1 op1 F2) op2 (F3 op3 F4)
      {{Step{F2, 2, F3}, Step{X, 3, F4}, Step{F1, 1, Y}}, 3, 3},  // 4: F1 op1 ((F2 op2 F3) op3 F4)
  };
  return orders[(group - 1) & 3];
}

const WorkingOrder& bracketOrder(int group, bool op1Additive) {
  static const WorkingOrder g1{{Step{F2, 2, F3}, Step{F1, 1, X}, Step{Y, 3, F4}}, 2, 2};   // F1 op1( F2 op2 F3 )op3 F4
  static const WorkingOrder g2{{Step{F2, 2, F3}, Step{X, 3, F4}, Step{F1, 1, Y}}, 3, 4};   // F1 op1( F2 op2 F3 op3 F4 )
  static const WorkingOrder g3m{{Step{F2, 2, F3}, Step{F1, 1, X}, Step{Y, 3, F4}}, 3, 3};  // × or ÷ before the bracket
  static const WorkingOrder g3a{{Step{F2, 2, F3}, Step{X, 3, F4}, Step{F1, 1, Y}}, 3, 3};  // ＋ or － before it
  static const WorkingOrder g4{{Step{F2, 2, F3}, Step{F1, 1, X}, Step{Y, 3, F4}}, 3, 3};   // ( F1 op1 F2 op2 F3 )op3 F4
  switch (group) {
    case 1: return g1;
    case 2: return g2;
    case 3: return op1Additive ? g3a : g3m;
    default: return g4;
  }
}

const Brackets& bracketsOf(int group) {
  static const Brackets table[] = {
      {u"", true, true, false},     // 1
      {u"", true, false, true},     // 2
      {u"", true, true, false},     // 3
      {u" (", false, true, false},  // 4
  };
  return table[(group - 1) & 3];
}

}  // namespace kv::mixed

namespace kv {
namespace {

using drill::kEquals;

// Works one cell's answer by the order given; X and Y are left in their arrays.
std::optional<Fraction> work(分数& w, int i, const mixed::WorkingOrder& order, const std::array<QChar, 3>& ops,
                             std::array<Fraction, 6>& v) {
  for (int s = 0; s < 3; ++s) {
    const mixed::Step& st = order.steps[static_cast<size_t>(s)];
    const auto r = drill::step(ops[static_cast<size_t>(st.op - 1)], v[st.lhs], v[st.rhs]);
    if (!r) return std::nullopt;  // a bracket of two equal fractions after "÷": no answer
    if (s == 2) return r;
    v[s == 0 ? mixed::X : mixed::Y] = *r;
    drill::storeFraction(w, s == 0 ? order.keepX : order.keepY, i, *r);
  }
  return std::nullopt;
}

bool fillCell(分数& w, int i, bool bracketed, RandomSource& rnd) {
  GridCell& c = w.cells[static_cast<size_t>(i)];
  const auto at = static_cast<size_t>(i);
  drill::show(c, {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e, Lbl::f, Lbl::g, Lbl::h});
  drill::showBars(c, {1, 2, 3, 4});
  drill::show(c, {Lbl::i, Lbl::j, Lbl::k});
  c[Lbl::m].caption.clear();
  c[Lbl::n].caption.clear();
  // 无括号 keeps a cell's first operator through all its attempts.
  const QChar firstOp1 = bracketed ? QChar() : drill::drawOperator(rnd);
  return redrawUntil([&] {
    if (bracketed) {
      c[Lbl::o] = {QString(), false};
      c[Lbl::L] = {QString(), false};
      c[Lbl::i].caption.clear();
    } else {
      c[Lbl::L] = {QString(), false};
    }
    const std::array<QChar, 3> ops{bracketed ? drill::drawOperator(rnd) : firstOp1, drill::drawOperator(rnd),
                                   drill::drawOperator(rnd)};
    c[Lbl::c].caption = ops[0];
    c[Lbl::f].caption = ops[1];
    c[Lbl::i].caption = ops[2];
    long long raw[9];
    for (int k = 1; k <= 8; ++k) {
      raw[k] = draw(rnd, 36, 2);
      w.rawDraw[static_cast<size_t>(k)][at] = raw[k];
    }
    if (raw[1] == raw[2] || raw[3] == raw[4] || raw[5] == raw[6] || raw[7] == raw[8]) return false;
    std::array<Fraction, 6> v{drill::reduced(raw[1], raw[2]), drill::reduced(raw[4], raw[3]),
                              drill::reduced(raw[5], raw[6]), drill::reduced(raw[7], raw[8])};
    for (int k = 0; k < 4; ++k) {
      drill::storeFraction(w, k + 1, i, v[static_cast<size_t>(k)]);
      drill::setFraction(c, k + 1, v[static_cast<size_t>(k)]);
    }
    const QString triple = c[Lbl::c].caption + c[Lbl::f].caption + c[Lbl::i].caption;
    const int group = mixed::groupOf(triple);
    const auto answer = work(w, i, bracketed ? mixed::bracketOrder(group, isAdditive(ops[0])) : mixed::plainOrder(group),
                             ops, v);
    if (!answer) return false;
    if (bracketed) {
      w.cellAnswerNum[at] = intText(answer->num);
      w.cellProblemNo[at] = intText(answer->den);
      const mixed::Brackets& br = mixed::bracketsOf(group);
      const QString prefix = QString::fromUtf16(br.prefix);
      c[Lbl::o] = {prefix, !prefix.isEmpty()};
      if (br.openAfterOp1) c[Lbl::c].caption = QString(ops[0]) + u'(';
      c[Lbl::i].caption = br.closeBeforeOp3 ? QStringLiteral(")") + ops[2] : QString(ops[2]);
      if (br.closeInL) c[Lbl::L] = {QStringLiteral(")"), true};
    }
    drill::setFraction(c, 5, *answer);
    return answer->num >= 0 && answer->den >= 0 && answer->den <= 100;
  });
}

// Both reveals: the equals sign after whatever L holds (a closing bracket of 有括号), written
// once however often 计算 is given.
void revealMixed(分数& w) {
  const auto scope = drill::revealScope(w, {u"ifbm", u"idbm"});
  if (scope == drill::RevealScope::Nothing) return;
  for (GridCell& c : w.cells) {
    if (!c[Lbl::L].caption.endsWith(kEquals)) c[Lbl::L].caption += kEquals;
  }
  w.reveal(5);
}

}  // namespace

void registerMixedDrills(FractionCommands& commands) {
  for (bool bracketed : {false, true}) {
    const QString make = bracketed ? QStringLiteral("idbm") : QStringLiteral("ifbm");
    commands.add(make, [bracketed, make](分数& w, FractionPorts& p) {
      drill::runDrawing(w, p, make, drill::kDrillHeading, true, [&](int i) { return fillCell(w, i, bracketed, p.rnd); });
    });
    commands.add(bracketed ? QStringLiteral("idyt") : QStringLiteral("ifyt"), [](分数& w, FractionPorts&) { revealMixed(w); });
  }
}

}  // namespace kv
