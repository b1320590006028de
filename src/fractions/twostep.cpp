// The two-step drills of 分数 (两步计算): three fractions and two operators per cell.  同级运算
// joins two operators of one level worked from the left, 异级运算 one of each level worked by
// precedence, 括号运算 one of each level with the low-level pair in brackets and worked first.
// The answer waits hidden in the fourth slot until 计算.
#include "fractions/drillkit.h"

namespace kv {
namespace {

using drill::kEquals;

enum class TwoStepKind { SameLevel, MixedLevel, Bracketed };

struct TwoStepDrill {
  const char16_t* make;
  const char16_t* show;
  TwoStepKind kind;
};

constexpr TwoStepDrill kTwoStepDrills[] = {
    {u"mxbm", u"mxyt", TwoStepKind::SameLevel},   // 同级运算
    {u"nxbm", u"nxyt", TwoStepKind::MixedLevel},  // 异级运算
    {u"rkbm", u"rkyt", TwoStepKind::Bracketed},   // 括号运算
};

// Which pair is worked first: the first one (a/b op1 d/e) or the second one (d/e op2 g/h).
bool firstPairFirst(TwoStepKind kind, QChar op1) {
  switch (kind) {
    case TwoStepKind::SameLevel: return true;
    case TwoStepKind::MixedLevel: return isMultiplicative(op1);
    case TwoStepKind::Bracketed: return isAdditive(op1);  // the bracket holds the low-level pair
  }
  return true;
}

// The brackets of 括号运算 around the low-level pair.
void placeBrackets(GridCell& c, QChar op1, QChar op2) {
  if (isAdditive(op1)) {
    c[Lbl::o] = {QStringLiteral("("), true};
    c[Lbl::c].caption = op1;
    c[Lbl::f].caption = QStringLiteral(")") + op2;
    c[Lbl::i].caption = kEquals;
  } else {
    c[Lbl::o] = {QString(), false};
    c[Lbl::c].caption = QString(op1) + u'(';
    c[Lbl::f].caption = op2;
    c[Lbl::i].caption = QStringLiteral(")") + kEquals;
  }
}

enum class Attempt { Accepted, WholeCellAgain, NewSecondOperator };

bool fillCell(分数& w, int i, TwoStepKind kind, RandomSource& rnd) {
  GridCell& c = w.cells[static_cast<size_t>(i)];
  const auto at = static_cast<size_t>(i);
  drill::show(c, {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e, Lbl::f, Lbl::g, Lbl::h});
  drill::showBars(c, {1, 2, 3});
  if (kind == TwoStepKind::Bracketed) {
    c[Lbl::i].visible = true;
  } else {
    c[Lbl::i].caption = kEquals;
  }

  // One attempt with op1 fixed: op2 and the six numbers, the tests, the working.
  auto attempt = [&](QChar op1) -> Attempt {
    const QChar op2 = kind == TwoStepKind::SameLevel ? drill::partner(op1) : drill::drawOperator(rnd);
    c[Lbl::f].caption = op2;
    long long raw[7];
    for (int k = 1; k <= 6; ++k) {
      raw[k] = draw(rnd, 36, 2);
      w.rawDraw[static_cast<size_t>(k)][at] = raw[k];
    }
    if (raw[1] == raw[2] || raw[3] == raw[4] || raw[5] == raw[6]) return Attempt::WholeCellAgain;  // an operand 1
    const Fraction f1 = drill::reduced(raw[1], raw[2]);
    const Fraction f2 = drill::reduced(raw[4], raw[3]);  // rawDraw3 is the denominator
    const Fraction f3 = drill::reduced(raw[5], raw[6]);
    drill::storeFraction(w, 1, i, f1);
    drill::storeFraction(w, 2, i, f2);
    drill::storeFraction(w, 3, i, f3);
    drill::setFraction(c, 1, f1);
    drill::setFraction(c, 2, f2);
    drill::setFraction(c, 3, f3);
    // A difference is drawn only when it is not negative as written.
    if (op1 == signchar::kWideMinus && f1.num * f2.den < f2.num * f1.den) return Attempt::WholeCellAgain;
    if (kind == TwoStepKind::SameLevel && op1 == signchar::kWidePlus && f2.num * f3.den < f3.num * f2.den)
      return Attempt::WholeCellAgain;
    if (kind != TwoStepKind::SameLevel && isAdditive(op1) == isAdditive(op2)) return Attempt::NewSecondOperator;
    if (kind == TwoStepKind::Bracketed) placeBrackets(c, op1, op2);

    // The operators are read back from their labels: op1 the first sign of c, op2 the last of f.
    const QChar o1 = c[Lbl::c].caption.front(), o2 = c[Lbl::f].caption.back();
    std::optional<Fraction> answer;
    if (firstPairFirst(kind, o1)) {
      const auto r = drill::step(o1, f1, f2);
      if (!r) return Attempt::WholeCellAgain;
      drill::storeFraction(w, 2, i, *r);
      answer = drill::step(o2, *r, f3);
    } else {
      const auto r = drill::step(o2, f2, f3);
      if (!r) return Attempt::WholeCellAgain;
      drill::storeFraction(w, 2, i, *r);
      answer = drill::step(o1, f1, *r);
    }
    // A bracketed difference of two equal fractions after "÷" has no answer: drawn anew.
    if (!answer) return Attempt::WholeCellAgain;
    drill::setFraction(c, 4, *answer);
    if (answer->num < 0 || answer->den < 0 || answer->den > 100) return Attempt::WholeCellAgain;
    return Attempt::Accepted;
  };

  bool capHit = false;
  const bool done = redrawUntil([&] {
    const QChar op1 = drill::drawOperator(rnd);
    c[Lbl::c].caption = op1;
    Attempt result = Attempt::WholeCellAgain;
    // The level test keeps op1 and draws op2 and the numbers again.
    if (!redrawUntil([&] {
          result = attempt(op1);
          return result != Attempt::NewSecondOperator;
        })) {
      capHit = true;
      return true;
    }
    return result == Attempt::Accepted;
  });
  return done && !capHit;
}

}  // namespace

void registerTwoStepDrills(FractionCommands& commands) {
  for (const TwoStepDrill& d : kTwoStepDrills) {
    const QString make = QString::fromUtf16(d.make);
    commands.add(make, [&d, make](分数& w, FractionPorts& p) {
      drill::runDrawing(w, p, make, drill::kDrillHeading, true, [&](int i) { return fillCell(w, i, d.kind, p.rnd); });
    });
    // The three reveals are one step: each shows the answers of any two-step drill.
    commands.add(QString::fromUtf16(d.show), [](分数& w, FractionPorts&) {
      if (drill::revealScope(w, {u"mxbm", u"nxbm", u"rkbm"}) != drill::RevealScope::Nothing) w.reveal(4);
    });
  }
}

}  // namespace kv
