// Kinds 41 to 100 except 77: items built from the four operand texts of drawFractionOperands.
// 41–60 脱式计算 (one expression, shown and evaluated), 61–80 解方程 (an equation in X and the
// expression that solves it), 81–100 列式计算 (a sentence and the expression it names).
//
// A kind is a row: its templates (capital A–D stand for the operand texts, "@" in a test for the
// item's own expression) and the tests that send a draw back.  Every kept expression is also
// one the evaluator computes, so no answer can end up as a zero divisor or an overflow.
#include "fractions/itemkinds.h"

#include "core/exactvalue.h"

#include <array>

namespace kv::fracitems {
namespace {

enum class Reject {
  None,
  Negative,  // the value of the test text contains "-"
  Zero,      // the value of the test text is exactly "0"
  NotAbove0, // the value of the test text is "0" or contains "-"
  Whole,     // the value of the test text has no "/"
  NoSlash,   // the operand text has no "/"
  NotBelow1, // the value of the test text is 1 or more: "几分之几" asks for a proper fraction
};

struct Test {
  Reject when = Reject::None;
  const char16_t* text = nullptr;
};

struct Kind {
  int k;
  const char16_t* shown;  // nullptr: the expression is also the shown text
  const char16_t* expr;
  std::array<Test, 3> tests{};
  bool storeValue = false;  // itemValue(k) gets the evaluator's text of the item
  bool reseedFirst = false;
  bool testsInExamOnly = false;
};

constexpr Test negative(const char16_t* t) { return {Reject::Negative, t}; }
constexpr Test zero(const char16_t* t) { return {Reject::Zero, t}; }
constexpr Test notAbove0(const char16_t* t) { return {Reject::NotAbove0, t}; }
constexpr Test whole(const char16_t* t) { return {Reject::Whole, t}; }
constexpr Test noSlash(const char16_t* t) { return {Reject::NoSlash, t}; }
constexpr Test notBelow1(const char16_t* t) { return {Reject::NotBelow1, t}; }

// clang-format off
const Kind kKinds[] = {
  // 脱式计算: one blank after the first operand in 41–54.
  {41, nullptr, u"A －B÷C×D", {negative(u"@")}, true},
  {42, nullptr, u"(A －B)÷C×D", {negative(u"@")}, true},
  {43, nullptr, u"(A －B)÷(C×D)", {negative(u"@")}, true},
  {44, nullptr, u"(A －B÷C)×D", {negative(u"@")}, true},
  {45, nullptr, u"(A ＋B)×(C－D)", {negative(u"@")}, true},
  {46, nullptr, u"[A －(B＋C)]÷D", {negative(u"@")}, true},
  {47, nullptr, u"A ÷(B－C－D)", {negative(u"B－C－D"), zero(u"B－C－D")}},
  {48, nullptr, u"A ÷[B－(C－D)]", {negative(u"B－(C－D)"), zero(u"B－(C－D)")}},
  {49, nullptr, u"A ＋(B－C)×D", {negative(u"@")}, true},
  {50, nullptr, u"A ×B＋C×D", {}, true},
  {51, nullptr, u"A ÷B＋(C＋D)", {}},
  {52, nullptr, u"A －B÷C－D", {negative(u"@")}, true},
  {53, nullptr, u"(A ＋B－C)÷D", {negative(u"@")}, true},
  {54, nullptr, u"(A －B)÷C＋D", {negative(u"@")}, true},
  {55, nullptr, u"A÷[(B－C)×D]", {negative(u"(B－C)×D"), zero(u"(B－C)×D")}},
  {56, nullptr, u"A÷[(B＋C)×D]", {}},
  {57, nullptr, u"A＋B÷C＋D", {}},
  {58, nullptr, u"A×[(B＋C)×D]", {}, true},
  {59, nullptr, u"(A－B－C)÷D", {negative(u"@")}, true},
  {60, nullptr, u"A－B－C÷D", {negative(u"@")}, true},

  // 解方程: the expression's value is X.
  {61, u"A＋X=B", u"B－A", {negative(u"@")}, true, true},
  {62, u"A－X=B", u"A－B", {negative(u"@")}, true, true},
  {63, u"X－A=B", u"A＋B", {}, false, true},
  {64, u"A×X=B", u"B÷A", {}, false, true},
  {65, u"A÷X=B", u"A÷B", {}, false, true},
  {66, u"X÷A=B", u"A×B", {}, false, true},
  {67, u"A×X＋B=C", u"(C－B)÷A", {negative(u"C－B"), zero(u"C－B")}, false, true},
  {68, u"A－C×X=B", u"(A－B)÷C", {negative(u"A－B"), zero(u"A－B")}, false, true},
  {69, u"A＋C×X=B", u"(B－A)÷C", {negative(u"B－A")}, false, true},
  {70, u"C×X－A=B", u"(B＋A)÷C", {}, false, true},
  {71, u"X×B＋X×A=C", u"C÷(A＋B)", {}, false, true},
  {72, u"X×B－X×A=C", u"C÷(B－A)", {negative(u"B－A"), zero(u"B－A")}, false, true},
  {73, u"A×X－C=B×X", u"C÷(A－B)", {negative(u"A－B"), zero(u"A－B")}, false, true},
  {74, u"A×X=C＋B×X", u"C÷(A－B)", {negative(u"A－B"), zero(u"A－B")}, false, true},
  {75, u"C－A×X=B×X", u"C÷(A＋B)", {}, false, true},
  {76, u"B×X=C－A×X", u"C÷(A＋B)", {}, false, true},
  {78, u"B：X=C：A", u"B×A÷C", {}},
  {79, u"B：D=(C＋A)：X", u"D×(A＋C)÷B", {}},
  // With C = A the right-hand ratio would be 0：X, which no X makes equal to B：D: drawn again.
  {80, u"B：D=(C－A)：X", u"D×(C－A)÷B", {negative(u"C－A"), zero(u"C－A")}},

  // 列式计算.  A difference "X与Y的差" is drawn with X above Y, so that the expression is X－Y as
  // the sentence reads; no answer is 0 or below.
  {81, u"A与B的和，乘 C与D的差，积是多少？", u"(A＋B)×(C－D)", {notAbove0(u"C－D")}},
  {82, u"A与B的和，除以 C与D的差，商是多少？", u"(A＋B)÷(C－D)", {negative(u"C－D"), zero(u"C－D")}},
  {83, u"C与D的差，除以A与B的和，商是多少？", u"(C－D)÷(A＋B)", {notAbove0(u"C－D")}},
  {84, u"A与B的和，除以它们的差，商是多少？", u"(A＋B)÷(A－B)", {notAbove0(u"A－B")}},
  {85, u"A与B的差，除它们的和，商是多少？", u"(A＋B)÷(A－B)", {notAbove0(u"A－B")}},
  {86, u"A与B的积，减去 C与D的差，结果是多少？", u"A×B－(C－D)", {notAbove0(u"C－D"), notAbove0(u"@")}},
  {87, u"C除以A与B的和，再与D的差，结果是多少？", u"C÷(A＋B)－D", {notAbove0(u"@")}},
  {88, u"D加上A与B的差乘C的积，和是多少？", u"D＋[(A－B)×C]", {notAbove0(u"A－B")}},
  {89, u"一个数的A是B，这个数的C是多少？", u"B÷A×C", {noSlash(u"C"), noSlash(u"A")}},
  {90, u"C与D的积，除以A与B的和，商是多少？", u"C×D÷(A＋B)", {noSlash(u"A"), noSlash(u"C")},
   false, false, true},
  {91, u"C的D是多少？", u"C×D", {noSlash(u"D")}},
  {92, u"一数的C是D，这个数是多少？", u"D÷C", {noSlash(u"C")}},
  {93, u"C是D的几分之几？", u"C÷D", {whole(u"@"), notBelow1(u"@")}},
  {94, u"比C多D的数是多少？", u"C×(1＋D)", {noSlash(u"D")}},
  {95, u"比C少D的数是多少？", u"C×(1－D)", {noSlash(u"D"), negative(u"1－D")}},
  {96, u"比一个数少D的数是C，这个数多少？", u"C÷(1－D)", {noSlash(u"D"), negative(u"1－D"), zero(u"1－D")}},
  {97, u"比一个数多D的数是C，这个数多少？", u"C÷(1＋D)", {noSlash(u"D")}},
  {98, u"D比C多几分之几？", u"(D－C)÷C", {notAbove0(u"D－C"), notBelow1(u"@")}},
  {99, u"D比C少几分之几？", u"(C－D)÷C", {notAbove0(u"C－D")}},
  {100, u"比一个数多D的数是A与B的和，这个数多少？", u"(A＋B)÷(1＋D)", {noSlash(u"D")}},
};
// clang-format on

const Kind* kindOf(int k) {
  for (const Kind& kind : kKinds)
    if (kind.k == k) return &kind;
  return nullptr;
}

bool isNegative(const QString& value) { return value.contains(u'-'); }

// Whether a value text of the evaluator ("7/3", "2", "-1/4") is 1 or more.
bool atLeastOne(const QString& value) {
  if (isNegative(value)) return false;
  const qsizetype bar = value.indexOf(u'/');
  if (bar < 0) return value.toDouble() >= 1;
  return value.left(bar).toLongLong() >= value.mid(bar + 1).toLongLong();
}

// Whether a pupil working a 脱式计算 item step by step meets a value below 0 on the way
// ("(2/3 －5)÷1.4＋7"), read on the item's exact value.
bool belowZeroOnTheWay(const QString& expr) {
  QString t = expr;
  t.replace(u'＋', u'+').replace(u'－', u'-').replace(u'×', u'*').replace(u'÷', u'/');
  t.replace(u'[', u'(').replace(u']', u')');
  const auto steps = exactSteps(t);
  return !steps || steps->negative;
}

}  // namespace

bool operandDrivenItem(int k, FractionItemState& st, RandomSource& rnd, FractionItemWindow window) {
  const Kind* kind = kindOf(k);
  if (!kind) return false;
  if (kind->reseedFirst) rnd.reseed();
  const auto slot = static_cast<size_t>(k);
  const bool testsApply = !kind->testsInExamOnly || window == FractionItemWindow::Exam;

  return operandItem(st, rnd, [&] {
    const QString expr = fill(kind->expr, st);
    if (kind->shown) st.items.shown[slot] = fill(kind->shown, st);
    st.items.expr[slot] = expr;

    std::optional<QString> value;  // the item's own value, once evaluated
    if (testsApply) {
      for (const Test& t : kind->tests) {
        if (t.when == Reject::None) continue;
        if (t.when == Reject::NoSlash) {
          if (!fill(t.text, st).contains(u'/')) return false;
          continue;
        }
        const bool own = t.text[0] == u'@';
        const auto v = own ? (value ? value : (value = valueOf(expr))) : valueOf(fill(t.text, st));
        if (!v) return false;
        if (t.when == Reject::Negative && isNegative(*v)) return false;
        if (t.when == Reject::Zero && *v == u"0") return false;
        if (t.when == Reject::NotAbove0 && (isNegative(*v) || *v == u"0")) return false;
        if (t.when == Reject::Whole && !v->contains(u'/')) return false;
        if (t.when == Reject::NotBelow1 && atLeastOne(*v)) return false;
      }
    }
    if (!value) value = valueOf(expr);
    if (!value) return false;
    // An answer or an unknown of 0 ("6/4－6/4", "10/7＋X=10/7") is no item to work out, and a
    // 脱式计算 item stays at or above 0 in every step.
    if (k <= 80 && *value == u"0") return false;
    if (k <= 60 && belowZeroOnTheWay(expr)) return false;
    if (kind->storeValue) st.items.value[slot] = *value;
    return true;
  });
}

bool reciprocalSumEquation(ItemSlots& items, RandomSource& rnd) {
  rnd.reseed();
  QString shown, expr;
  const bool done = redrawUntil([&] {
    const int b = drawInt(rnd, 9, 11), a = drawInt(rnd, 9, 11), c = drawInt(rnd, 9, 11);
    shown = QStringLiteral("X/") + num(a) + u'＋' + QStringLiteral("X/") + num(b) + u'=' + num(c);
    expr = num(c) + QStringLiteral("÷(1/") + num(b) + QStringLiteral("＋1/") + num(a) + u')';
    return valueOf(expr).has_value();
  });
  items.shown[77] = shown;
  items.expr[77] = expr;
  return done;
}

}  // namespace kv::fracitems
