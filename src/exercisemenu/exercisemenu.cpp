/*
 * Builds the exercise window's two menus and the table that binds each menu control to its
 * generator command, and hands both to the command table at registration. The 出题 tree and the 算题
 * item are each built on first use and kept as function-local statics. The binding rows follow
 * menu order. A leaf control without a row would stand disabled, because the view enables items
 * through the table, and addAll refuses a control that is bound twice.
 */
#include "exercisemenu/exercisemenu.h"

#include "drills/arith.h"
#include "drills/mixed.h"
#include "drills/oral.h"
#include "numbertheory/exercises.h"
#include "problems/geometry.h"
#include "problems/sections.h"

namespace kv {

namespace {

// A leaf node: a caption, the control name the command table binds, and no children.
MenuNode item(const char16_t* caption, const char16_t* control) {
  return MenuNode{QString::fromUtf16(caption), QString::fromUtf16(control), {}};
}
// Submenu controls (bmjg, ytjg, lkif, ...) have no row in the binding table; the view enables a
// submenu when any item below it is bound.
MenuNode sub(const char16_t* caption, const char16_t* control, std::vector<MenuNode> children) {
  return MenuNode{QString::fromUtf16(caption), QString::fromUtf16(control), std::move(children)};
}

// Five top-level entries: 计算题, with nine submenus of drill items, then 应用题, the single 文字题 item,
// and the plane and solid figure menus.
MenuNode buildTree() {
  return sub(u"出题", u"bmjg", {
    sub(u"计算题", u"ytjg", {
      sub(u"加法", u"lkif", {item(u"口算", u"likt"), item(u"估算", u"liwt"), item(u"笔算", u"litt"),
                              item(u"简算1", u"litt1"), item(u"简算2", u"litt2"), item(u"解方程", u"liqyt")}),
      sub(u"减法", u"udif", {item(u"口算", u"uikt"), item(u"估算", u"uiwt"), item(u"笔算", u"uitt"),
                              item(u"简算1", u"uitt1"), item(u"简算2", u"uitt2"), item(u"解方程", u"uiqet")}),
      sub(u"乘法", u"tuif", {item(u"口算", u"tikt"), item(u"估算", u"tiwt"), item(u"笔算", u"titt"),
                              item(u"简算1", u"titt1"), item(u"简算2", u"titt2"), item(u"积的规律", u"trft"),
                              item(u"解方程", u"tiqyt")}),
      sub(u"除法", u"bwif", {item(u"口算", u"bikt"), item(u"估算", u"biwd"), item(u"笔算", u"bitt0"),
                              item(u"简算1", u"bitt1"), item(u"简算2", u"bitt2"), item(u"商的规律", u"urft"),
                              item(u"解方程", u"biqyt")}),
      sub(u"混算1", u"ijth", {item(u"同级运算", u"mxft"), item(u"异级运算", u"nxft"), item(u"括号运算", u"rkft"),
                               item(u"简便计算", u"twyt1"), item(u"解方程1", u"itqyt1"), item(u"解方程2", u"itqyt2"),
                               item(u"解方程3", u"itqyt3"), item(u"解方程4", u"itqyt4")}),
      sub(u"混算2", u"iwft2", {item(u"异级运算1", u"nxft2"), item(u"异级运算2", u"nxft1"), item(u"括号运算1", u"rkft1"),
                                item(u"括号运算2", u"rkft2"), item(u"括号运算3", u"rkft3"), item(u"括号运算4", u"rkft4")}),
      sub(u"杂题", u"vsjg", {item(u"一步计算", u"ghyt"), item(u"二步计算", u"fhyt"), item(u"三步计算", u"dhyt"),
                              item(u"关系填空", u"utfp"), item(u"简便计算", u"twyt")}),
      sub(u"整除", u"gkbw", {item(u"因数、倍数", u"lowo"), item(u"质数、合数", u"rowo"), item(u"分解质因数", u"wqro"),
                              item(u"最大质因数", u"jdrlo"), item(u"最大公因数", u"jdlo"), item(u"最小公倍数", u"jiwo")}),
      sub(u"*同余", u"mgwt", {item(u"一次同余", u"gumw"), item(u"同余式组", u"mwxe"), item(u"不定方程", u"gpyt")}),
    }),
    sub(u"应用题", u"yejg", {item(u"行程问题", u"ttuj"), item(u"工程问题", u"atuj"), item(u"购物问题", u"mtuj"),
                              item(u"归一问题", u"jguj"), item(u"平均问题", u"gfuj"), item(u"倍数问题", u"wouj"),
                              item(u"疑难杂题", u"cwjg"), item(u"综合问题", u"xwuj")}),
    item(u"文字题", u"ypjg"),
    sub(u"平面图形", u"mwjg", {item(u"长方形", u"tyga"), item(u"正方形", u"gyga"), item(u"平行四边形", u"gtllg"),
                                item(u"三角形", u"dqga"), item(u"梯形", u"suga"), item(u"圆形", u"lkmi"),
                                item(u"综合形", u"xwga")}),
    sub(u"立体图形", u"qdws", {item(u"长方体", u"tyws"), item(u"正方体", u"gyws"), item(u"圆柱体", u"lsws"),
                                item(u"圆锥体", u"lqws"), item(u"综合体", u"xwws")}),
  });
}

}  // namespace

// Built on the first call and kept for the program's life; every later call returns the same node.
const MenuNode& exerciseMenuTree() {
  static const MenuNode tree = buildTree();
  return tree;
}

// The 算题 item stands outside the 出题 tree, and the view puts it on the menu bar on its own; its
// control thjg has the first row of the binding table.
const MenuNode& calculatorMenuItem() {
  static const MenuNode node = item(u"算题", u"thjg");
  return node;
}


namespace {

// Each control of the menus above and the command it runs, in menu order.
constexpr ExerciseBinding kBindings[] = {
    // 算题
    {u"thjg", thjg_Click},
    // 计算题: 加法, 减法, 乘法, 除法 (口算, 估算, 笔算, 简算1, 简算2, 规律, 解方程)
    {u"likt", likt_Click}, {u"liwt", liwt_Click}, {u"litt", litt_Click}, {u"litt1", litt1_Click},
    {u"litt2", litt2_Click}, {u"liqyt", liqyt_Click},
    {u"uikt", uikt_Click}, {u"uiwt", uiwt_Click}, {u"uitt", uitt_Click}, {u"uitt1", uitt1_Click},
    {u"uitt2", uitt2_Click}, {u"uiqet", uiqet_Click},
    {u"tikt", tikt_Click}, {u"tiwt", tiwt_Click}, {u"titt", titt_Click}, {u"titt1", titt1_Click},
    {u"titt2", titt2_Click}, {u"trft", trft_Click}, {u"tiqyt", tiqyt_Click},
    {u"bikt", bikt_Click}, {u"biwd", biwd_Click}, {u"bitt0", bitt0_Click}, {u"bitt1", bitt1_Click},
    {u"bitt2", bitt2_Click}, {u"urft", urft_Click}, {u"biqyt", biqyt_Click},
    // 混算1
    {u"mxft", mxft_Click}, {u"nxft", nxft_Click}, {u"rkft", rkft_Click}, {u"twyt1", twyt1_Click},
    {u"itqyt1", itqyt1_Click}, {u"itqyt2", itqyt2_Click}, {u"itqyt3", itqyt3_Click}, {u"itqyt4", itqyt4_Click},
    // 混算2
    {u"nxft2", nxft2_Click}, {u"nxft1", nxft1_Click}, {u"rkft1", rkft1_Click}, {u"rkft2", rkft2_Click},
    {u"rkft3", rkft3_Click}, {u"rkft4", rkft4_Click},
    // 杂题
    {u"ghyt", ghyt_Click}, {u"fhyt", fhyt_Click}, {u"dhyt", dhyt_Click}, {u"utfp", utfp_Click},
    {u"twyt", twyt_Click},
    // 整除, 同余
    {u"lowo", lowo_Click}, {u"rowo", rowo_Click}, {u"wqro", wqro_Click}, {u"jdrlo", jdrlo_Click},
    {u"jdlo", jdlo_Click}, {u"jiwo", jiwo_Click},
    {u"gumw", gumw_Click}, {u"mwxe", mwxe_Click}, {u"gpyt", gpyt_Click},
    // 应用题, 文字题
    {u"ttuj", ttuj_Click}, {u"atuj", atuj_Click}, {u"mtuj", mtuj_Click}, {u"jguj", jguj_Click},
    {u"gfuj", gfuj_Click}, {u"wouj", wouj_Click}, {u"cwjg", cwjg_Click}, {u"xwuj", xwuj_Click},
    {u"ypjg", ypjg_Click},
    // 平面图形
    {u"tyga", tyga_Click}, {u"gyga", gyga_Click}, {u"gtllg", gtllg_Click}, {u"dqga", dqga_Click},
    {u"suga", suga_Click}, {u"lkmi", lkmi_Click}, {u"xwga", xwga_Click},
    // 立体图形
    {u"tyws", tyws_Click}, {u"gyws", gyws_Click}, {u"lsws", lsws_Click}, {u"lqws", lqws_Click},
    {u"xwws", xwws_Click},
};

}  // namespace

// The span views the static array, so it stays valid after the call. It holds 76 rows: one for
// each of the 75 leaf items of the tree and one for the 算题 item.
std::span<const ExerciseBinding> exerciseBindings() { return kBindings; }

// The menus are set before any binding and are replaced on every call. The result is addAll's
// alone: it is false when any control was bound already, as on a second call with the same table,
// but every row is still tried.
bool registerExerciseCommands(ExerciseCommands& commands) {
  commands.setMenus(calculatorMenuItem(), exerciseMenuTree());
  return commands.addAll(exerciseBindings());
}

}  // namespace kv
