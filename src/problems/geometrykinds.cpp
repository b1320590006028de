// The catalogue of geometry kinds and the two builders that write a kind's sentence and solution.
//
// Templates: literal text with {placeholders}.
//   {u}          the unit name
//   {a1}..{a8}   a field; {m} the multiple unit + 2
//   {a1*a2} ...  one of the values of kComputed, computed from the lengths as written and printed
//                as a single
//   {a1'}        a length written with one decimal when the mode is exactly "小数", else as usual
//   {x|0.000}    in the below-1 form, written through the pattern after the bar
// The first number of a text is its lead value; when it is below 1 the text takes its below-1
// form.  Only the cylinder and cone rows name patterns.
#include "problems/builders.h"
#include "problems/geometry.h"

#include "core/numbers.h"

#include <array>
#include <expected>
#include <vector>

namespace kv {

namespace {

// The values a kind's answer is computed from: the lengths as written, the derived values as the
// command computed them.
struct Fields {
  // a4 has no field here: no kind's answer and no computed value reads it. m is the multiple as a
  // double, so the row expressions mix it with the lengths in double arithmetic.
  double a1, a2, a3, a5, a6, a7, a8, m;
};
using ValueOf = ResultNumber (*)(const Fields&);

// One catalogue row. sentence and formula are templates in the placeholder form above, and value
// computes the answer from Fields. The filler row 0 has a null value; it is never called because
// rowOf turns kind 0 away.
struct KindRow {
  const char16_t* sentence;
  const char16_t* formula;
  ValueOf value;
};

// An answer held in single precision.
ResultNumber S(double v) { return static_cast<float>(v); }
// An answer held in double precision.
ResultNumber D(double v) { return v; }

// Builds a captureless lambda that converts to ValueOf. It binds each Fields member to a local of
// the same name, so a row's expression reads like its template; maybe_unused because each row
// reads only some of them. Each expression goes through S or D, which fixes the answer's
// precision.
#define V(expr) [](const Fields& f) -> ResultNumber { \
  [[maybe_unused]] const double a1 = f.a1, a2 = f.a2, a3 = f.a3, a5 = f.a5, a6 = f.a6, a7 = f.a7, a8 = f.a8, m = f.m; \
  return expr; }

// The same sentence start for the three-length cuboid kinds.
#define CUBOID u"一个长方体的长是{a1}{u}，宽是{a2}{u}，高是{a3}{u}，"
// Spliced by string-literal concatenation into the sentences and formulas of kinds 59–64. Its text
// must match the kComputed name "(a1+a2+a3)*4" character for character; otherwise field() reports
// BadSlot and the template is printed raw.
#define EDGES u"{(a1+a2+a3)*4}"

// The index is the kind. With kGeometryKindCount + 1 entries and the filler at 0, kKinds[kind]
// serves kinds 1..100. A row moved out of place would silently print another problem under that
// kind.
const std::array<KindRow, kGeometryKindCount + 1> kKinds = {{
    {u"", u"", nullptr},
    // 长方形
    /*  1 */ {u"一个长方形的长是{a1}{u}，宽是{a2}{u}，求它的面积。 ", u"{a1}×{a2}", V(S(a1 * a2))},
    /*  2 */ {u"一个长方形的长是{a1}{u}，宽是{a2}{u}，求它的周长。 ", u"({a1}+{a2})×2", V(S((a1 + a2) * 2))},
    /*  3 */ {u"一个长方形的面积是{a1*a2}平方{u}，宽是{a2}{u}，求它的长。 ", u"{a1*a2}÷{a2}", V(S(a1))},
    /*  4 */ {u"一个长方形的周长是{(a1+a2)*2}{u}，宽是{a2}{u}，求它的长。 ", u"{(a1+a2)*2}÷2-{a2}", V(S(a1))},
    /*  5 */ {u"一个长方形的面积是{a1*a2}平方{u}，长是{a1}{u}，求它的宽。 ", u"{a1*a2}÷{a1}", V(S(a2))},
    /*  6 */ {u"一个长方形的周长是{(a1+a2)*2}{u}，长是{a1}{u}，求它的宽。 ", u"{(a1+a2)*2}÷2-{a1}", V(S(a2))},
    /*  7 */ {u"一个长方形的长是{a1}{u}，宽比长短{a2}{u}，求它的面积。 ", u"{a1}×({a1}-{a2})", V(S(a1 * (a1 - a2)))},
    /*  8 */ {u"一个长方形的长是{a1}{u}，宽比长短{a2}{u}，求它的周长。 ", u"(2×{a1}-{a2})×2", V(S((2 * a1 - a2) * 2))},
    /*  9 */ {u"一个长方形的宽是{a1}{u}，长比宽长{a2}{u}，求它的面积。 ", u"{a1}×({a1}+{a2})", V(S(a1 * (a1 + a2)))},
    /* 10 */ {u"一个长方形的宽是{a1}{u}，长比宽长{a2}{u}，求它的周长。 ", u"(2×{a1}+{a2})×2", V(S((2 * a1 + a2) * 2))},
    /* 11 */ {u"一个长方形的宽是{a1}{u}，长是宽的{m}倍，求它的面积。 ", u"{a1}×({a1}×{m})", V(S(m * a1 * a1))},
    /* 12 */ {u"一个长方形的宽是{a1}{u}，长是宽的{m}倍，求它的周长。 ", u"({a1}+{a1}×{m})×2", V(S((m * a1 + a1) * 2))},
    // 正方形
    /* 13 */ {u"一个正方形的边长是{a1}{u}，求它的面积。 ", u"{a1}×{a1}", V(S(a1 * a1))},
    /* 14 */ {u"一个正方形的边长是{a1}{u}，求它的周长。 ", u"{a1}×4", V(S(a1 * 4))},
    /* 15 */ {u"一个正方形的周长是{a1*4}{u}，求它的边长。 ", u"{a1*4}÷4", V(S(a1))},
    // 平行四边形
    /* 16 */ {u"一个平行四边形的底是{a1}{u}，高是{a2}{u}，求它的面积。 ", u"{a1}×{a2}", V(S(a1 * a2))},
    /* 17 */ {u"一个平行四边形的面积是{a1*a2}平方{u}，高是{a2}{u}，求它的底。 ", u"{a1*a2}÷{a2}", V(S(a1))},
    /* 18 */ {u"一个平行四边形的面积是{a1*a2}平方{u}，底是{a1}{u}，求它的高。 ", u"{a1*a2}÷{a1}", V(S(a2))},
    /* 19 */ {u"一个平行四边形的底是{a1}{u}，高比底短{a2}{u}，求它的面积。 ", u"{a1}×({a1}-{a2})", V(S(a1 * (a1 - a2)))},
    /* 20 */ {u"一个平行四边形的高是{a1}{u}，底比高长{a2}{u}，求它的面积。 ", u"{a1}×({a1}+{a2})", V(S(a1 * (a1 + a2)))},
    /* 21 */ {u"一个平行四边形的底是{a1}{u}，高比底长{a2}{u}，求它的面积。 ", u"{a1}×({a1}+{a2})", V(S(a1 * (a1 + a2)))},
    /* 22 */ {u"一个平行四边形的高是{a1}{u}，底比高短{a2}{u}，求它的面积。 ", u"{a1}×({a1}-{a2})", V(S(a1 * (a1 - a2)))},
    /* 23 */ {u"一个平行四边形的底是{a1}{u}，高是底的{m}倍，求它的面积。 ", u"{a1}×({a1}×{m})", V(S(m * a1 * a1))},
    /* 24 */ {u"一个平行四边形的底是{m*a1}{u}，底是高的{m}倍，求它的面积。 ", u"{m*a1}÷{m}×{m*a1}", V(S(a1 * a1 * m))},
    // 三角形
    /* 25 */ {u"一个三角形的底是{a1}{u}，高是{a2}{u}，求它的面积。 ", u"{a1}×{a2}÷2", V(S(a1 * a2 / 2))},
    /* 26 */ {u"一个三角形的面积是{a1*a2/2}平方{u}，高是{a2}{u}，求它的底。 ", u"{a1*a2/2}×2÷{a2}", V(S(a1))},
    /* 27 */ {u"一个三角形的面积是{a1*a2/2}平方{u}，底是{a1}{u}，求它的高。 ", u"{a1*a2/2}×2÷{a1}", V(S(a2))},
    /* 28 */ {u"一个三角形的底是{a1}{u}，高比底短{a2}{u}，求它的面积。 ", u"{a1}×({a1}-{a2})÷2", V(S(a1 * (a1 - a2) / 2))},
    /* 29 */ {u"一个三角形的高是{a1}{u}，底比高长{a2}{u}，求它的面积。 ", u"{a1}×({a1}+{a2})÷2", V(S(a1 * (a1 + a2) / 2))},
    /* 30 */ {u"一个三角形的底是{a1}{u}，高比底长{a2}{u}，求它的面积。 ", u"{a1}×({a1}+{a2})÷2", V(S(a1 * (a1 + a2) / 2))},
    /* 31 */ {u"一个三角形的高是{a1}{u}，底比高短{a2}{u}，求它的面积。 ", u"{a1}×({a1}-{a2})÷2", V(S(a1 * (a1 - a2) / 2))},
    /* 32 */ {u"一个三角形的底是{a1}{u}，高是底的{m}倍，求它的面积。 ", u"{a1}×({a1}×{m})÷2", V(S(m * a1 * a1 / 2))},
    /* 33 */ {u"一个三角形的底是{m*a1}{u}，底是高的{m}倍，求它的面积。 ", u"{m*a1}÷{m}×{m*a1}÷2", V(S(a1 * a1 * m / 2))},
    // 梯形
    /* 34 */ {u"一个梯形的上底是{a2}{u}，下底是{a1}{u}，高是{a3}{u}，求它的面积。 ", u"({a2}+{a1})×{a3}÷2",
              V(S((a1 + a2) * a3 / 2))},
    /* 35 */ {u"一个梯形的上底是{a1}{u}，下底比上底多{a2}{u}，高是{a3}{u}，求它的面积。 ", u"(2×{a1}+{a2})×{a3}÷2",
              V(S((2 * a1 + a2) * a3 / 2))},
    /* 36 */ {u"一个梯形的上底是{a1}{u}，上底比下底少{a2}{u}，高是{a3}{u}，求它的面积。 ", u"(2×{a1}+{a2})×{a3}÷2",
              V(S((2 * a1 + a2) * a3 / 2))},
    /* 37 */ {u"一个梯形的下底是{a1}{u}，上底比下底少{a2}{u}，高是{a3}{u}，求它的面积。 ", u"(2×{a1}-{a2})×{a3}÷2",
              V(S((2 * a1 - a2) * a3 / 2))},
    /* 38 */ {u"一个梯形的下底是{a1}{u}，下底比上底多{a2}{u}，高是{a3}{u}，求它的面积。 ", u"(2×{a1}-{a2})×{a3}÷2",
              V(S((2 * a1 - a2) * a3 / 2))},
    /* 39 */ {u"一个梯形的下底是{a1}{u}，上底是下底的{m}倍，高是{a2}{u}，求它的面积。 ", u"{a1}×({m}+1)×{a2}÷2",
              V(S((m + 1) * a1 * a2 / 2))},
    /* 40 */ {u"一个梯形的下底是{m*a1}{u}，下底是上底的{m}倍，高是{a2}{u}，求它的面积。 ",
              u"({m*a1}+{m*a1}÷{m})×{a2}÷2", V(S((m * a1 + a1) * a2 / 2))},
    /* 41 */ {u"一个梯形的上下底的和是{a1}{u}， 高是{a2}{u}，求它的面积。 ", u"{a1}×{a2}÷2", V(S(a1 * a2 / 2))},
    /* 42 */ {u"一个梯形的面积是{(a1+a2)*a3/2}平方{u}，高是{a3}{u}，下底是{a1}{u}，求它的上底。 ",
              u"{(a1+a2)*a3/2}×2÷{a3}-{a1}", V(S(a2))},
    /* 43 */ {u"一个梯形的面积是{(a1+a2)*a3/2}平方{u}，高是{a3}{u}，上底是{a2}{u}，求它的下底。 ",
              u"{(a1+a2)*a3/2}×2÷{a3}-{a2}", V(S(a1))},
    /* 44 */ {u"一个梯形的面积是{a1*a2/2}平方{u}，上下底的和{a1}{u}，求它的高。 ", u"{a1*a2/2}×2÷{a1}", V(S(a2))},
    /* 45 */ {u"一个梯形的面积是{(a1+a2)*a3/2}平方{u}，上底是{a2}{u}，下底是{a1}{u}，求它的高。 ",
              u"{(a1+a2)*a3/2}×2÷({a1}+{a2})", V(S(a3))},
    // 圆形: the answers are the circle values as the command computed them
    /* 46 */ {u"一个圆形的半径是{a1}{u}，求它的面积。 ", u"{a1}×{a1}×3.14", V(D(a6))},
    /* 47 */ {u"一个圆形的直径是{2*a1}{u}，求它的面积。 ", u"({2*a1}÷2)×({2*a1}÷2)×3.14", V(D(a6))},
    /* 48 */ {u"一个圆形的直径是{2*a1}{u}，求它的周长。 ", u"{2*a1}×3.14", V(D(a5))},
    /* 49 */ {u"一个圆形的半径是{a1}{u}，求它的周长。 ", u"{a1}× 2× 3.14", V(D(a5))},
    /* 50 */ {u"一个圆形的周长是{a5}{u}，求它的半径。 ", u"{a5}÷3.14÷ 2", V(S(a1))},
    /* 51 */ {u"一个圆形的周长是{a5}{u}，求它的面积。 ", u"({a5}÷3.14÷ 2)×( {a5}÷3.14÷ 2)×3.14", V(D(a6))},
    // 长方体
    /* 52 */ {CUBOID u"求它的体积。 ", u"{a1}×{a2}×{a3}", V(S(a1 * a2 * a3))},
    /* 53 */ {CUBOID u"求它的表面积。 ", u"({a1}×{a2}+{a1}×{a3}+{a2}×{a3})×2", V(S((a1 * a2 + a1 * a3 + a2 * a3) * 2))},
    /* 54 */ {CUBOID u"求它的侧面积。 ", u"({a1}×{a3}+{a2}×{a3})×2", V(S((a1 * a3 + a2 * a3) * 2))},
    /* 55 */ {CUBOID u"求它的底面积。 ", u"{a1}×{a2}", V(S(a1 * a2))},
    /* 56 */ {u"一个长方体的底面积是{a1*a2}平方{u}，高是{a3}{u}，求它的体积。 ", u"{a1*a2}×{a3}", V(S(a1 * a2 * a3))},
    /* 57 */ {CUBOID u"求它的棱长和。 ", u"({a1}+{a2}+{a3})×4", V(S((a1 + a2 + a3) * 4))},
    /* 58 */ {u"一个长方体的横截面积是{a2*a3}平方{u}，长是{a1}{u}，求它的体积。 ", u"{a2*a3}×{a1}", V(S(a1 * a2 * a3))},
    /* 59 */ {u"一个长方体的棱长和是" EDGES u"{u}，宽是{a2}{u}，高是{a3}{u}，求它的体积。 ",
              u"[" EDGES u"÷4-({a2}+{a3})]×{a2}×{a3}", V(S(a1 * a2 * a3))},
    /* 60 */ {u"一个长方体的棱长和是" EDGES u"{u}，宽是{a2}{u}，长是{a1}{u}，求它的体积。 ",
              u"[" EDGES u"÷4-({a2}+{a1})]×{a2}×{a1}", V(S(a1 * a2 * a3))},
    /* 61 */ {u"一个长方体的棱长和是" EDGES u"{u}，长是{a1}{u}，高是{a3}{u}，求它的体积。 ",
              u"[" EDGES u"÷4-({a3}+{a1})]×{a3}×{a1}", V(S(a1 * a2 * a3))},
    /* 62 */ {u"一个长方体的棱长和是" EDGES u"{u}，长是{a1}{u}，高是{a3}{u}，求它的表面积。 ",
              EDGES u"÷4-({a3}+{a1}) = {a2'}    ({a1}×{a2'}+{a1}×{a3}+{a2'}×{a3})×2",
              V(S((a1 * a2 + a1 * a3 + a2 * a3) * 2))},
    /* 63 */ {u"一个长方体的棱长和是" EDGES u"{u}，长是{a1}{u}，宽是{a2}{u}，求它的表面积。 ",
              EDGES u"÷4-({a2}+{a1}) = {a3'}    ({a1}×{a2}+{a1}×{a3'}+{a2}×{a3'})×2",
              V(S((a1 * a2 + a1 * a3 + a2 * a3) * 2))},
    /* 64 */ {u"一个长方体的棱长和是" EDGES u"{u}，宽是{a2}{u}，高是{a3}{u}，求它的表面积。 ",
              EDGES u"÷4-({a2}+{a3}) = {a1'}    ({a1'}×{a2}+{a1'}×{a3}+{a2}×{a3})×2",
              V(S((a1 * a2 + a1 * a3 + a2 * a3) * 2))},
    /* 65 */ {u"一个长方体的体积是{a5}立方{u}，底面积是{a6}平方{u}，求它的高。 ", u"{a5}÷{a6}", V(S(a3))},
    /* 66 */ {u"一个长方体的体积是{a5}立方{u}，高是{a3}{u}，求它的底面积。 ", u"{a5}÷{a3}", V(S(a1 * a2))},
    // 正方体
    /* 67 */ {u"一个正方体的棱长是{a1}{u}，求它的体积。 ", u"{a1}×{a1}×{a1}", V(S(a1 * a1 * a1))},
    /* 68 */ {u"一个正方体的底面积是{a6}平方{u}，高是{a1}{u}，求它的体积。 ", u"{a6}×{a1}", V(D(a5))},
    /* 69 */ {u"一个正方体的棱长是{a1}{u}，求它的表面积。 ", u"{a1}×{a1}×6", V(S(a1 * a1 * 6))},
    /* 70 */ {u"一个正方体的棱长是{a1}{u}，求它的侧面积。 ", u"{a1}×{a1}×4", V(S(a1 * a1 * 4))},
    /* 71 */ {u"一个正方体的棱长是{a1}{u}，求它的底面积。 ", u"{a1}×{a1}", V(S(a1 * a1))},
    /* 72 */ {u"一个正方体的体积是{a5}立方{u}，高是{a1}{u}，求它的底面积。 ", u"{a5}÷{a1}", V(D(a6))},
    /* 73 */ {u"一个正方体的体积是{a5}立方{u}，底面积是{a6}平方{u}，求它的高。 ", u"{a5}÷{a6}", V(S(a1))},
    /* 74 */ {u"一个正方体的表面积是{a6*6}平方{u}，底面积是多少平方{u}？ ", u"{a6*6}÷6", V(D(a6))},
    /* 75 */ {u"一个正方体的表面积是{a6*6}平方{u}，侧面积是多少平方{u}？ ", u"{a6*6}÷6×4", V(S(a6 * 4))},
    // 圆柱体
    /* 76 */ {u"一个圆柱体的底面半径是{a1|0.0}{u}，高是{a2}{u}，求它的体积。 ", u"{a1|0.0}×{a1|0.00}×3.14×{a2}",
              V(D(a1 * a1 * 3.14 * a2))},
    /* 77 */ {u"一个圆柱体的底面直径是{2*a1|0.0}{u}，高是{a2}{u}，求它的体积。 ",
              u"{2*a1|0.0}÷2 = {a1'}    {a1'}×{a1'}×3.14×{a2}", V(D(a1 * a1 * 3.14 * a2))},
    /* 78 */ {u"一个圆柱体的底面周长是{a5|0.000}{u}，高是{a2}{u}，求它的体积。 ",
              u"{a5|0.000}÷2÷3.14 = {a1'}    {a1'}×{a1'}×3.14×{a2}", V(D(a1 * a1 * 3.14 * a2))},
    // The formula states the base area as the sentence does: with three decimals a small base area
    // lost its last digit, and the answer then disagreed with the formula shown (0.031×2.4≈0.08).
    /* 79 */ {u"一个圆柱体的底面积是{a6|0.0000}平方{u}，高是{a2}{u}，求它的体积。 ", u"{a6|0.0000}×{a2}",
              V(D(a2 * a6))},
    /* 80 */ {u"一个圆柱体的体积是{a7|0.000000}立方{u}，高是{a2}{u}，求它的底面积。 ", u"{a7|0.00000}÷{a2}",
              V(D(a1 * a1 * 3.14))},
    /* 81 */ {u"一个圆柱体的体积是{a7|0.000000}立方{u}，底面积是{a6}平方{u}，它的高是多少{u}?", u"{a7|0.00000}÷{a6}",
              V(S(a2))},
    /* 82 */ {u"一个圆柱体的底面半径是{a1|0.0}{u}，高是{a2}{u}，求它的表面积。 ",
              u"2×{a1|0.0}×{a1|0.0}×3.14+2× 3.14×{a1|0.0}×{a2}", V(D((2 * a1) * 3.14 * a2 + (2 * a1) * a1 * 3.14))},
    /* 83 */ {u"一个圆柱体的底面直径是{2*a1|0.0}{u}，高是{a2}{u}，求它的表面积。 ",
              u"{2*a1|0.0}÷2 = {a1'}     2×{a1'}×{a1'}×3.14+2× 3.14×{a1}×{a2}",
              V(D((2 * a1) * 3.14 * a2 + (2 * a1) * a1 * 3.14))},
    /* 84 */ {u"一个圆柱体的底面周长是{a5|0.000}{u}，高是{a2}{u}，求它的表面积。 ",
              u"{a5|0.000}÷2÷3.14 = {a1'}     2×{a1'}×{a1'}×3.14+2× 3.14×{a1}×{a2}",
              V(D((2 * a1) * 3.14 * a2 + (2 * a1) * a1 * 3.14))},
    /* 85 */ {u"一个圆柱体的底面半径是{a1|0.0}{u}，高是{a2}{u}，求它的侧面积。 ", u"2×{a1|0.0}×3.14×{a2}",
              V(D((2 * a1) * 3.14 * a2))},
    /* 86 */ {u"一个圆柱体的底面直径是{2*a1|0.0}{u}，高是{a2}{u}，求它的侧面积。 ",
              u"{2*a1|0.0}÷2 = {a1'}     2×{a1'}×3.14×{a2}", V(D((2 * a1) * 3.14 * a2))},
    /* 87 */ {u"一个圆柱体的底面周长是{a5|0.000}{u}，高是{a2}{u}，求它的侧面积。 ", u"{a5|0.000}×{a2}",
              V(D((2 * a1) * 3.14 * a2))},
    /* 88 */ {u"一个圆柱体的侧面积是{a8|0.0000}平方{u}，高是{a2}{u}，它的半径是多少{u}?",
              u"{a8|0.0000}÷(2×3.14×{a2})", V(S(a1))},
    /* 89 */ {u"一个圆柱体的侧面积是{a8|0.0000}平方{u}，高是{a2}{u}，它的直径是多少{u}?", u"{a8|0.0000}÷(3.14×{a2})",
              V(S(2 * a1))},
    /* 90 */ {u"一个圆柱体的侧面积是{a8|0.0000}平方{u}，高是{a2}{u}，它的周长是多少{u}?", u"{a8|0.0000}÷{a2}",
              V(D((2 * a1) * 3.14))},
    /* 91 */ {u"一个圆柱体的侧面积是{a8|0.0000}平方{u}，半径是{a1|0.0}{u}，它的高是多少{u}?",
              u"{a8|0.0000}÷(2×3.14×{a1|0.0})", V(S(a2))},
    /* 92 */ {u"一个圆柱体的侧面积是{a8|0.0000}平方{u}，直径是{2*a1|0.0}{u}，它的高是多少{u}?",
              u"{a8|0.0000}÷(3.14×{2*a1|0.0})", V(S(a2))},
    /* 93 */ {u"一个圆柱体的侧面积是{a8|0.0000}平方{u}，底面周长是{a5|0.000}{u}，它的高是多少{u}?",
              u"{a8|0.0000}÷{a5|0.000}", V(S(a2))},
    /* 94 */ {u"一个圆柱体的侧面积是{a8|0.0000}平方{u}，高是{a2}{u}，它的体积是多少立方{u}?",
              u"{a8|0.0000}÷(2×3.14×{a2})={a1'}     {a1'}×{a1'}×3.14×{a2}", V(D(a1 * a1 * 3.14 * a2))},
    // 圆锥体: the stated height is three times a2 (kind 99 states a2 itself)
    /* 95 */ {u"一个圆锥体的底面半径是{a1|0.0}{u}，高是{3*a2}{u}，求它的体积。 ", u"{a1|0.0}×{a1|0.0}×3.14×{3*a2}÷3",
              V(D(a1 * a1 * 3.14 * a2))},
    /* 96 */ {u"一个圆锥体的底面直径是{2*a1|0.0}{u}，高是{3*a2}{u}，求它的体积。 ",
              u"{2*a1|0.0}÷2 = {a1'}    {a1'}×{a1'}×3.14×{3*a2}÷3", V(D(a1 * a1 * 3.14 * a2))},
    /* 97 */ {u"一个圆锥体的底面周长是{a5|0.000}{u}，高是{3*a2}{u}，求它的体积。 ",
              u"{a5|0.000}÷2÷3.14 = {a1'}    {a1'}×{a1'}×3.14×{3*a2}÷3", V(D(a1 * a1 * 3.14 * a2))},
    // As kind 79: the formula states the base area as the sentence does.
    /* 98 */ {u"一个圆锥体的底面积是{a6|0.0000}平方{u}，高是{3*a2}{u}，求它的体积。 ", u"{a6|0.0000}×{3*a2}÷3",
              V(D(a1 * a1 * 3.14 * a2))},
    /* 99 */ {u"一个圆锥体的体积是{a7|0.000000}立方{u}，高是{a2}{u}，求它的底面积。 ", u"{a7|0.00000}×3÷{a2}",
              V(D(a1 * a1 * 3.14 * 3))},
    /* 100 */ {u"一个圆锥体的体积是{a7|0.000000}立方{u}，底面积是{a6|0.0000}平方{u}，它的高是多少{u}?",
               u"{a7|0.00000}×3÷{a6}", V(S(3 * a2))},
}};

#undef V
#undef CUBOID
#undef EDGES

// Null for 0, negatives and anything above 100. geometrySentence turns that into an empty sentence
// and geometryFormula into nullopt.
const KindRow* rowOf(int kind) {
  return kind >= 1 && kind <= kGeometryKindCount ? &kKinds[static_cast<std::size_t>(kind)] : nullptr;
}

// The multiple of kinds 11, 12, 23, 24, 32, 33, 39 and 40: tied to the unit.
int multipleOf(const GeometryArgs& a) { return a.unit + 2; }

// A number of a template: a single or a double, each written by its own rule.
struct Number {
  // Only one of f and d carries the value, chosen by isDouble. value() widens a single so the
  // below-1 test compares both kinds alike. plain() and through() keep each precision's own text
  // rule, so a single never shows the extra digits of its double widening.
  bool isDouble = false;
  float f = 0;
  double d = 0;
  double value() const { return isDouble ? d : static_cast<double>(f); }
  QString plain() const { return isDouble ? doubleText(d) : singleText(f); }
  QString through(int decimals) const { return isDouble ? fixedText(d, decimals) : fixedTextSingle(f, decimals); }
};
// Singles for a1..a4, m and the computed values; wide numbers only for the double slots a5..a8.
Number single(float v) { return Number{false, v, 0}; }
Number wide(double v) { return Number{true, 0, v}; }

// One piece of a parsed template. It is a literal when both unit and number are false, the unit
// name when unit is set, and otherwise a number whose two formatting flags apply only to it.
// Numbers are resolved while parsing, so a token list belongs to one GeometryArgs.
struct Token {
  QString literal;     // a literal text, or
  bool unit = false;   // the unit name, or a number:
  bool number = false;
  Number n;
  bool oneDecimalWhenDecimal = false;  // {a1'}: one decimal when the mode is exactly "小数"
  // -1 means the placeholder named no pattern; "{a5|0.000}" gives 3.
  int below1Decimals = -1;             // {x|0.00}: the pattern of the below-1 form
};

Token literalToken(const QString& text) {
  Token p;
  p.literal = text;
  return p;
}

// The values a template computes and prints (the bracketed numbers of a sentence or formula),
// from the lengths as written; printed as singles.
struct ComputedValue {
  // name must equal the placeholder text once the bar pattern and a trailing apostrophe are
  // removed, spaces included. "{a1 * a2}" would not match and faults as BadSlot.
  const char16_t* name;
  double (*of)(const Fields&);
};
// The names are all distinct, so the order of the rows does not change any result. Each value is
// computed from fieldsOf, i.e. the lengths as written, and field() narrows it to a single before
// it is printed. For example, lengths 9.9 and 9.4 give a1*a2 as 93.06.
const ComputedValue kComputed[] = {
    {u"a1*a2", [](const Fields& f) { return f.a1 * f.a2; }},
    {u"(a1+a2)*2", [](const Fields& f) { return (f.a1 + f.a2) * 2; }},
    {u"a1*4", [](const Fields& f) { return f.a1 * 4; }},
    {u"m*a1", [](const Fields& f) { return f.m * f.a1; }},
    {u"a1*a2/2", [](const Fields& f) { return f.a1 * f.a2 / 2; }},
    {u"(a1+a2)*a3/2", [](const Fields& f) { return (f.a1 + f.a2) * f.a3 / 2; }},
    {u"2*a1", [](const Fields& f) { return 2 * f.a1; }},
    {u"(a1+a2+a3)*4", [](const Fields& f) { return (f.a1 + f.a2 + f.a3) * 4; }},
    {u"a2*a3", [](const Fields& f) { return f.a2 * f.a3; }},
    {u"a6*6", [](const Fields& f) { return f.a6 * 6; }},
    {u"3*a2", [](const Fields& f) { return 3 * f.a2; }},
};

// Declared ahead because field() needs it, while its definition follows asWritten further down.
Fields fieldsOf(const GeometryArgs& a);

// Resolves a placeholder name, trying the plain fields first, then m, then the computed names; any
// other name is BadSlot. A computed name rebuilds Fields on each lookup, so a template with
// several computed placeholders derives each one from the same args independently.
std::expected<Number, TemplateFault> field(const QString& name, const GeometryArgs& a) {
  if (name == u"a1") return single(a.a1);
  if (name == u"a2") return single(a.a2);
  if (name == u"a3") return single(a.a3);
  if (name == u"a4") return single(a.a4);
  if (name == u"a5") return wide(a.a5);
  if (name == u"a6") return wide(a.a6);
  if (name == u"a7") return wide(a.a7);
  if (name == u"a8") return wide(a.a8);
  if (name == u"m") return single(static_cast<float>(multipleOf(a)));
  for (const ComputedValue& c : kComputed)
    if (name == c.name) return single(static_cast<float>(c.of(fieldsOf(a))));
  return std::unexpected(TemplateFault::BadSlot);
}

// Scans left to right. Text before each '{' becomes a literal, and the first '}' after it closes
// the placeholder; a '}' outside any placeholder stays literal text. The first unclosed '{' or
// unknown name ends the parse with its fault, and no partial token list is returned.
std::expected<std::vector<Token>, TemplateFault> tokensOf(const QString& t, const GeometryArgs& a) {
  std::vector<Token> out;
  qsizetype i = 0;
  while (i < t.size()) {
    const qsizetype open = t.indexOf(u'{', i);
    if (open < 0) {
      out.push_back(literalToken(t.mid(i)));
      break;
    }
    if (open > i) out.push_back(literalToken(t.mid(i, open - i)));
    const qsizetype close = t.indexOf(u'}', open);
    if (close < 0) return std::unexpected(TemplateFault::UnclosedPlaceholder);
    QString inner = t.mid(open + 1, close - open - 1);
    i = close + 1;
    Token p;
    // "u" is checked before any number handling, so the unit placeholder never takes a pattern or
    // an apostrophe.
    if (inner == u"u") {
      p.unit = true;
      out.push_back(p);
      continue;
    }
    p.number = true;
    // The pattern is cut off before the apostrophe is checked, so the two can be combined as
    // {a1'|0.0}.
    if (const qsizetype bar = inner.indexOf(u'|'); bar >= 0) {
      const QString pattern = inner.mid(bar + 1);
      // The digit count after the dot: "0.000" has size 5 and its dot at 1, so 5 - 1 - 1 = 3.
      p.below1Decimals = static_cast<int>(pattern.size() - pattern.indexOf(u'.') - 1);
      inner.truncate(bar);
    }
    if (inner.endsWith(u'\'')) {
      p.oneDecimalWhenDecimal = true;
      inner.chop(1);
    }
    const auto n = field(inner, a);
    if (!n) return std::unexpected(n.error());
    p.n = *n;
    out.push_back(p);
  }
  return out;
}

}  // namespace

// Joins a template: the below-1 form when its lead value (its first number) is below 1.
std::expected<QString, TemplateFault> buildGeometryTemplate(const QString& tpl, const GeometryArgs& a,
                                                            bool decimalExact) {
  // A parse fault returns before any text is built. Only the first number token decides the
  // below-1 form, and that token may be a computed value. With a1 = 0.4, kind 77's lead {2*a1|0.0}
  // is 0.8, so below1 is set, and every patterned number in the text then uses its own pattern. A
  // template with no numbers never takes the below-1 form.
  const auto parsed = tokensOf(tpl, a);
  if (!parsed) return std::unexpected(parsed.error());
  const std::vector<Token>& tokens = *parsed;
  bool below1 = false;
  for (const Token& p : tokens)
    if (p.number) {
      below1 = p.n.value() < 1;
      break;
    }
  QString s;
  // Precedence per number: one decimal for an apostrophe in exact decimal mode, else the pattern
  // when the text is in its below-1 form, else the plain text. An unknown unit index contributes
  // an empty name, not a fault.
  for (const Token& p : tokens) {
    if (p.unit) s += lengthUnitName(a.unit);
    else if (!p.number) s += p.literal;
    else if (p.oneDecimalWhenDecimal && decimalExact) s += p.n.through(1);
    else if (below1 && p.below1Decimals >= 0) s += p.n.through(p.below1Decimals);
    else s += p.n.plain();
  }
  return s;
}

namespace {

// As the word problems' templates: a fault never ends the program; the template comes back as
// written and the fault is counted.
QString expand(const char16_t* tpl, const GeometryArgs& a, bool decimalExact) {
  // Neither builder sees a fault. On one, the raw template, braces and all, is returned in place
  // of the text and the shared counter is raised; the test that builds every kind relies on that
  // count.
  auto built = buildGeometryTemplate(QString::fromUtf16(tpl), a, decimalExact);
  if (built) return *std::move(built);
  ++templateFaultCount();
  return QString::fromUtf16(tpl);
}

// A length as the problem writes it: the single's seven-digit text read back, so that 9.9×9.4
// is 93.06 and not the 93.05999 of the single values' binary fractions.
double asWritten(float v) { return readBack(singleText(v)); }

// The lengths go through asWritten, so answers and computed values agree with the digits the
// problem prints. a5..a8 pass unchanged as the command stored them. m is unit + 2: 2 for 米, 3 for
// 分米, 4 for 厘米.
Fields fieldsOf(const GeometryArgs& a) {
  return Fields{asWritten(a.a1), asWritten(a.a2), asWritten(a.a3), a.a5, a.a6, a.a7, a.a8,
                static_cast<double>(multipleOf(a))};
}

}  // namespace

// An unknown index gives an empty name, so the sentence loses its unit instead of faulting.
QString lengthUnitName(int unit) {
  switch (unit) {
    case 0: return QStringLiteral("米");
    case 1: return QStringLiteral("分米");
    case 2: return QStringLiteral("厘米");
    default: return {};
  }
}

// Only a1 is rounded. Both builders call this on their copy of the args before use, so the
// sentence and the solution state the same first length.
GeometryArgs withRoundedFirst(GeometryArgs a) {
  a.a1 = static_cast<float>(roundThroughSingle(a.a1, 1));
  return a;
}

// Sentences are always joined with decimalExact false, so an apostrophe placeholder would print
// there as usual; the catalogue uses apostrophes only in formulas.
QString geometrySentence(const GeometryArgs& a) {
  const KindRow* row = rowOf(a.kind);
  return row ? expand(row->sentence, a, false) : QString();
}

// The formula text and the answer come from the same args. The answer is computed from fieldsOf
// and not from the printed text, so a below-1 pattern changes only how the formula reads, not the
// value.
std::optional<GeometryFormula> geometryFormula(const GeometryArgs& a, NumberMode mode) {
  const KindRow* row = rowOf(a.kind);
  if (!row) return std::nullopt;
  return GeometryFormula{expand(row->formula, a, isDecimalExact(mode)), row->value(fieldsOf(a))};
}

void mwjbj(自动出题& w, const GeometryArgs& a) {
  // Element 0 of these slots is the builders' scratch; each problem's own values sit at its index
  // from 1 up.
  BuilderFields f{w.docText, w.itemText[1][0], w.itemText[2][0], w.itemNum[7][0], w.itemNum[8][0]};
  // appendSentence stores the sentence in itemText[1][0] and appends it with CR LF; an
  // out-of-range kind appends just the line break.
  appendSentence(f, geometrySentence(withRoundedFirst(a)));
}

QString mwjfq(自动出题& w, const GeometryArgs& a, NumberMode mode) {
  // Rounds a1 exactly as mwjbj does, so the formula's lengths match the sentence already written.
  const std::optional<GeometryFormula> g = geometryFormula(withRoundedFirst(a), mode);
  // An unknown kind passes an empty formula and no value, and solutionTail builds the line from
  // those. The mode is split into its whole and exact-decimal flags for BuilderMode.
  const TailResult t = solutionTail(g ? g->formula : QString(), g ? std::optional<ResultNumber>(g->value) : std::nullopt,
                                    false, BuilderMode{isWhole(mode), isDecimalExact(mode)});
  // With no evaluated value the slot is reset to an empty ItemValue, so a stale answer from an
  // earlier problem does not remain.
  w.itemNum[7][0] = t.evaluated ? ItemValue(*t.evaluated) : ItemValue();
  w.itemNum[8][0] = t.evaluatedText;
  return t.line;
}

// Slots 1–4 are read as singles for a1..a4. Slots 9, 10, 7 and 8 are read as doubles for a5..a8;
// the sections store the circle, volume and area values there. i is used as given, with no range
// check.
GeometryArgs geometryArgs(const 自动出题& w, int i, int kind, int unit) {
  GeometryArgs a;
  a.a1 = w.itemNum[1][i].single();
  a.a2 = w.itemNum[2][i].single();
  a.a3 = w.itemNum[3][i].single();
  a.a4 = w.itemNum[4][i].single();
  a.a5 = w.itemNum[9][i].number();
  a.a6 = w.itemNum[10][i].number();
  a.a7 = w.itemNum[7][i].number();
  a.a8 = w.itemNum[8][i].number();
  a.kind = kind;
  a.unit = unit;
  return a;
}

}  // namespace kv
