#pragma once
// Geometry problems of 自动出题: the catalogue of the 100 plane and solid kinds (a sentence
// template, a solution formula and the answer of each), the sentence and solution builders
// (mwjbj, mwjfq) and the twelve commands of 平面图形 and 立体图形.
#include "exercise/exercise.h"
#include "core/numbermode.h"
#include "problems/wordproblems.h"

#include <QString>

namespace kv {

// The values one geometry problem is built from.  Lengths are singles.  The circle, volume and
// area values that the commands derive in double precision stay double, so that a cylinder volume
// of 3046738.86 is stated as such and not as the single 3046739.
struct GeometryArgs {
  float a1 = 0, a2 = 0, a3 = 0, a4 = 0;
  double a5 = 0, a6 = 0, a7 = 0, a8 = 0;
  int kind = 0;
  int unit = 0;  // 0 "米", 1 "分米", 2 "厘米"
};

inline constexpr int kGeometryKindCount = 100;

// "米", "分米" or "厘米"; empty for another index.
QString lengthUnitName(int unit);

// a1 as both builders use it: written with one decimal and read back.
GeometryArgs withRoundedFirst(GeometryArgs a);

// A geometry template (the catalogue's form, described in geometrykinds.cpp) joined for `a`; the
// fault of a template that names an unknown value or leaves a placeholder open.  The catalogue's
// own templates are checked by a test that builds every kind; the builders below count a fault in
// templateFaultCount() and keep the template as written.
std::expected<QString, TemplateFault> buildGeometryTemplate(const QString& tpl, const GeometryArgs& a,
                                                            bool decimalExact);

// The sentence of a.kind (a1 taken as given; the builders round it first); empty outside 1..100.
QString geometrySentence(const GeometryArgs& a);

// The solution formula of a.kind and its answer, before "=" or "≈" and the answer are added.
struct GeometryFormula {
  QString formula;
  ResultNumber value;
};
// Outside 1..100: an empty formula and no value.
std::optional<GeometryFormula> geometryFormula(const GeometryArgs& a, NumberMode mode);

// The builders of the window: mwjbj stores the sentence in itemText1(0) and appends it and a line
// break; mwjfq returns the solution line and leaves the evaluated answer in itemNum7(0) and its
// "0.00" text in itemNum8(0).
void mwjbj(自动出题& w, const GeometryArgs& a);
QString mwjfq(自动出题& w, const GeometryArgs& a, NumberMode mode);

// Problem i's values from the window's number slots (itemNum1..4, 9, 10, 7, 8).
GeometryArgs geometryArgs(const 自动出题& w, int i, int kind, int unit);

// 平面图形
void tyga_Click(自动出题& w, Ports& p);   // 长方形
void gyga_Click(自动出题& w, Ports& p);   // 正方形
void gtllg_Click(自动出题& w, Ports& p);  // 平行四边形
void dqga_Click(自动出题& w, Ports& p);   // 三角形
void suga_Click(自动出题& w, Ports& p);   // 梯形
void lkmi_Click(自动出题& w, Ports& p);   // 圆形
void xwga_Click(自动出题& w, Ports& p);   // 综合形
// 立体图形
void tyws_Click(自动出题& w, Ports& p);  // 长方体
void gyws_Click(自动出题& w, Ports& p);  // 正方体
void lsws_Click(自动出题& w, Ports& p);  // 圆柱体
void lqws_Click(自动出题& w, Ports& p);  // 圆锥体
void xwws_Click(自动出题& w, Ports& p);  // 综合体

}  // namespace kv
