/*
 * Keeps the 分数 window's grid state and the plumbing around its commands. resetGrid and beginDrill
 * clear the grid, and reveal then shows one fraction slot in all six cells through the
 * slot-to-label tables below. Commands sit in one shared FractionCommands table keyed by menu
 * control, and run calls the bound function with the window and its ports. fractionMenuTree gives
 * the fixed menu whose controls that table binds, and the print command turns a typed count into
 * pages.
 */
#include "fractions/fractionwindow.h"

#include "core/numbers.h"

#include <cmath>

namespace kv {

void 分数::resetGrid() {
  for (GridCell& c : cells) c = GridCell{};
  surfaceText.clear();
  filledBy.clear();
}

void 分数::beginDrill(const QString& heading) {
  surfaceText = heading;
  // The doc on filledBy says it stays kDrawing from here until every cell is filled.
  filledBy = kDrawing;
  for (GridCell& c : cells) {
    c[Lbl::o].caption.clear();
    for (GridLabel& l : c.labels) l.visible = false;
    c.bars.fill(false);
    c.T.clear();
  }
}

// slot must be 0..5; slots 0 and 1 both map to o, so the first fraction has no sign label of its
// own.
Lbl signBefore(int slot) {
  static constexpr Lbl s[] = {Lbl::o, Lbl::o, Lbl::c, Lbl::f, Lbl::i, Lbl::L};
  return s[slot];
}
Lbl numeratorOf(int slot) {
  static constexpr Lbl s[] = {Lbl::a, Lbl::a, Lbl::d, Lbl::g, Lbl::j, Lbl::m};
  return s[slot];
}
Lbl denominatorOf(int slot) {
  static constexpr Lbl s[] = {Lbl::b, Lbl::b, Lbl::e, Lbl::h, Lbl::k, Lbl::n};
  return s[slot];
}
int slotOf(Lbl l) {
  // Starting at 1 skips slot 0, which repeats slot 1's labels, so a and b give 1 and every sign
  // label gives 0.
  for (int s = 1; s <= 5; ++s)
    if (numeratorOf(s) == l || denominatorOf(s) == l) return s;
  return 0;
}
bool isNumerator(Lbl l) { return slotOf(l) > 0 && numeratorOf(slotOf(l)) == l; }

void 分数::reveal(int slot) {
  for (GridCell& c : cells) {
    // bars is indexed by slot directly, so element 0 is never set here.
    c.bars[static_cast<size_t>(slot)] = true;
    c[signBefore(slot)].visible = true;
    c[numeratorOf(slot)].visible = true;
    c[denominatorOf(slot)].visible = true;
  }
}

分数& 分数::defaultWindow() {
  static 分数 w;
  return w;
}

FractionCommands& FractionCommands::instance() {
  static FractionCommands c;
  return c;
}

bool FractionCommands::run(const QString& control, 分数& w, FractionPorts& ports) const {
  const FractionCommand* command = table_.find(control);
  // An unbound control returns false and leaves the window untouched.
  if (!command) return false;
  (*command)(w, ports);
  return true;
}

namespace {
FractionMenuNode cmd(const char16_t* caption, const char16_t* control) {
  return {QString::fromUtf16(caption), QString::fromUtf16(control), {}};
}
FractionMenuNode sub(const char16_t* caption, std::vector<FractionMenuNode> children) {
  // A submenu's control is its caption; enabled treats any node with children as enabled anyway.
  return {QString::fromUtf16(caption), QString::fromUtf16(caption), std::move(children)};
}
// A 出题/计算 pair under its submenu.
FractionMenuNode pair(const char16_t* caption, const char16_t* make, const char16_t* show,
                      const char16_t* showCaption = u"计算") {
  return sub(caption, {cmd(u"出题", make), cmd(showCaption, show)});
}
}  // namespace

const std::vector<FractionMenuNode>& fractionMenuTree() {
  static const std::vector<FractionMenuNode> tree{
      sub(u"一步计算", {pair(u"加法", u"lkbm", u"lkyt"), pair(u"减法", u"uibm", u"uiyt"),
                        pair(u"乘法", u"tibm", u"tiyt"), pair(u"除法", u"bibm", u"biyt"),
                        pair(u"杂法", u"vibm", u"viyt")}),
      sub(u"两步计算", {pair(u"同级运算", u"mxbm", u"mxyt"), pair(u"异级运算", u"nxbm", u"nxyt"),
                        pair(u"括号运算", u"rkbm", u"rkyt")}),
      sub(u"混合运算", {pair(u"无括号", u"ifbm", u"ifyt"), pair(u"有括号", u"idbm", u"idyt")}),
      sub(u"简便计算", {cmd(u"出题", u"twbm"), cmd(u"计算", u"twyt")}),
      sub(u"解方程", {pair(u"基本方程", u"asbm", u"asfq", u"求解"), pair(u"组合方程", u"xwbm", u"xwfq", u"求解")}),
      sub(u"解决问题", {pair(u"基本问题", u"aubm", u"aufq", u"求解"), pair(u"一般问题", u"gubm", u"gufq", u"求解"),
                        pair(u"复杂问题", u"tubm", u"tufq", u"求解")}),
      cmd(u"试题计算", u"试题计算"),
      cmd(u"打印试题", u"打印试题"),
  };
  return tree;
}

void 打印试题_Click(分数&, FractionPorts& p) {
  const QString typed = p.dlg.inputText(kPrintPrompt, kFractionCaption).trimmed();
  // An empty answer (also Cancel) prints nothing without a word: the user chose not to print.
  // A text that is not a number, or a count below 1, prints nothing and says why; a fractional
  // count prints one page per whole number up to it.
  if (typed.isEmpty()) return;
  bool ok = false;
  const double n = typed.toDouble(&ok);
  if (!ok || !std::isfinite(n)) {
    p.dlg.message(QStringLiteral("打印数必须是数字！"), kFractionCaption);
    return;
  }
  if (n < 1) {
    p.dlg.message(QStringLiteral("打印数不能小于1！"), kFractionCaption);
    return;
  }
  // The floored count is checked, so 99.9 passes and prints 99 copies while 100 is refused.
  if (std::floor(n) > kMaxCopies) {
    p.dlg.message(QStringLiteral("打印数不能超过%1！").arg(kMaxCopies), kFractionCaption);
    return;
  }
  const int copies = static_cast<int>(std::floor(n));
  // A null printer port counts as a failed print.
  if (!p.printer || !p.printer->printPages(copies)) {
    p.dlg.message(QStringLiteral("打印失败！"), kFractionCaption);
    return;
  }
  // Only a file destination is reported; the doc on destination gives empty for a printer.
  if (const QString dest = p.printer->destination(); !dest.isEmpty())
    p.dlg.message(QStringLiteral("已打印到文件：") + dest, kFractionCaption);
}

void registerFractionPrint(FractionCommands& commands) {
  commands.add(QStringLiteral("打印试题"), 打印试题_Click);
}

}  // namespace kv
