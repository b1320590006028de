/*
 * The workbench's menu choice and 计算 button, held as state without widgets. p_Click looks the menu
 * index up in kEffects, shows or hides the input rows, relabels them and records operationCode.
 * job() binds that code to the trimmed texts of T1, T3 and T4 and returns a callable, which a
 * caller may run on another thread before finish() writes its outcome into T2. Command1_Click does
 * start() and finish() in one step on the calling thread.
 */
#include "numbertheory/workbench.h"

#include "numbertheory/addends.h"
#include "numbertheory/bignumber.h"
#include "numbertheory/groups.h"

namespace kv {
namespace {

// Rows: 1 = L1/T1, 2 = L2/T3, 3 = L3/T4.
struct MenuEffect {
  // The menu index this entry answers; any index missing from the table changes nothing.
  std::int16_t index;
  // Row digits '1' to '3', for example u"13" shows rows 1 and 3; setRow ignores any other
  // character.
  const char16_t* show;  // rows shown, as digits
  const char16_t* hide;
  // The label's new text; the three entries for the group labels set only the ones they name.
  const char16_t* l1;  // nullptr: unchanged
  const char16_t* l2;
  const char16_t* l3;
  // False only for 3, the drop-down's opening, so opening it keeps the operation chosen before.
  bool setsCode;
};

// p_Click searches this table in order and stops at the first match; each index appears once.
const MenuEffect kEffects[] = {
    {11, u"3", u"12", nullptr, nullptr, u"输入质数：", true},
    {12, u"13", u"2", u"重复数的位数:", nullptr, u"输入质数：", true},
    {13, u"3", u"12", nullptr, nullptr, u"输入合数：", true},
    {14, u"13", u"2", u"重复数的位数:", nullptr, u"输入合数：", true},
    {2, u"123", u"", u"官能团的重复数：", u"重复数的重复次数：", u" 除数：", true},
    {3, u"12", u"3", u"", u"", nullptr, false},
    {31, u"", u"", u"输入被减数：", u"输入减数：", nullptr, true},
    {32, u"", u"", u"输入一个加数：", u"输入另一个加数：", nullptr, true},
    {33, u"", u"", u"输入被除数：", u"输入除数：", nullptr, true},
    {34, u"", u"", u"输入一个因数：", u"输入另一个因数：", nullptr, true},
    {35, u"12", u"3", u"输入被开方数：", u"输入开方次数：", nullptr, true},
    {36, u"", u"", u"输入一个底数：", u"输入一个指数：", nullptr, true},
    {4, u"1", u"23", u"输入一个大于1的自然数数：", nullptr, nullptr, true},
    {5, u"12", u"3", u"输入开始数：", u"输入结束数：", nullptr, true},
};

// Each row pairs a label with its box: row 2 is L2 with T3 and row 3 is L3 with T4, because T2 is
// the output box.
void setRow(oipcl& w, char16_t row, bool visible) {
  switch (row) {
    case u'1': w.visL1 = w.visT1 = visible; break;
    case u'2': w.visL2 = w.visT3 = visible; break;
    case u'3': w.visL3 = w.visT4 = visible; break;
    default: break;
  }
}

// The output line around an operation's result; a refusal stands alone.
QString line(const QString& before, const Outcome& o, const QString& after = {}) {
  // With a refusal, the operands and operator written before it are dropped, so the refusal text
  // stands by itself.
  return o.refused ? o.text : before + o.text + after;
}

}  // namespace

// Built on the first call and kept for the program's life; every view that registerWorkbenchView
// creates works on this same object.
oipcl& oipcl::defaultWindow() {
  static oipcl w;
  return w;
}

void oipcl::load() {
  L1.clear();
  L2.clear();
  L3.clear();
  T1.clear();
  T3.clear();
  T4.clear();
  T2.clear();
  // All rows become visible again, whatever the last menu choice hid.
  visL1 = visT1 = visL2 = visT3 = visL3 = visT4 = true;
}

void oipcl::p_Click(std::int16_t index) {
  // Index 1 only prompts for input; it leaves the rows, labels and operationCode as they were.
  if (index == 1) {
    T2 = QStringLiteral("请输入以上数据！");
    return;
  }
  for (const MenuEffect& e : kEffects) {
    if (e.index != index) continue;
    // Rows are shown before they are hidden, so a row named in both strings would end up hidden.
    for (const char16_t* c = e.show; *c; ++c) setRow(*this, *c, true);
    for (const char16_t* c = e.hide; *c; ++c) setRow(*this, *c, false);
    // 大数乘方 shows the first label without touching the rest.
    if (index == 36) visL1 = true;
    if (e.l1) L1 = QString::fromUtf16(e.l1);
    if (e.l2) L2 = QString::fromUtf16(e.l2);
    if (e.l3) L3 = QString::fromUtf16(e.l3);
    // After 3 the old code stays, so 计算 still runs the operation chosen earlier.
    if (e.setsCode) operationCode = index;
    return;
  }
}

// Each case copies the texts into its lambda, so typing after the job is handed out does not
// change it.
std::function<Outcome(CancelFlag)> oipcl::job() const {
  // The output line shows the numbers without the blanks or line breaks typed around them.
  const QString a = T1.trimmed(), b = T3.trimmed(), c = T4.trimmed();
  switch (operationCode) {
    // The number in T4 comes first and the block length in T1 second, matching the labels 输入质数 and
    // 重复数的位数.
    case 11: return [c](CancelFlag) { return ax1(c); };
    case 12: return [c, a](CancelFlag) { return ax2(c, a); };
    case 13: return [c](CancelFlag) { return ax4(c); };
    case 14: return [c, a](CancelFlag) { return ax5(c, a); };
    // ax3 takes the block from T1, the repeat count from T3 and the divisor from T4.
    case 2: return [a, b, c](CancelFlag) { return ax3(a, b, c); };
    case 31:
      return [a, b](CancelFlag) {
        const Outcome o = ax6(a, b);
        // Example: a "123", b "45" gives "123-45=" followed by ax6's text.
        return Outcome{line(a + u'-' + b + u'=', o), o.refused};
      };
    case 32:
      return [a, b](CancelFlag) {
        const Outcome o = ax7(a, b);
        return Outcome{line(a + u'+' + b + u'=', o), o.refused};
      };
    case 34:
      return [a, b](CancelFlag) {
        const Outcome o = ax11(a, b);
        return Outcome{line(a + QStringLiteral("×") + b + u'=', o), o.refused};
      };
    case 33:
      return [a, b](CancelFlag) {
        const Outcome o = ax12(a, b);
        // Unlike the other operations, no "=" is added before ax12's text.
        return Outcome{line(a + QStringLiteral("÷") + b, o), o.refused};
      };
    case 4: return [a](CancelFlag) { return ax15(a); };
    case 35:
      return [a, b](CancelFlag cancel) {
        // The line puts the degree before √ and the radicand after it, for example b "3", a "27"
        // gives "3√27".
        const Outcome o = ax18(a, rootDegree(b), cancel);
        return Outcome{line(b + QStringLiteral("√") + a, o), o.refused};
      };
    case 36:
      return [a, b](CancelFlag cancel) {
        const Outcome o = ax14(a, b, cancel);
        return Outcome{line(a + u'^' + b + u'=', o), o.refused};
      };
    case 5:
      return [a, b](CancelFlag cancel) {
        const Outcome o = ax16(a, b, cancel);
        return Outcome{line(QStringLiteral("质数有："), o), o.refused};
      };
    // Any other code, including 0 before any choice, gives an empty function, which start and
    // Command1_Click treat as nothing to run.
    default: return {};
  }
}

// Codes 5, 35 and 36 are the only jobs that pass their CancelFlag on.
bool oipcl::mayRunLong() const { return operationCode == 5 || operationCode == 35 || operationCode == 36; }

void oipcl::finish(const Outcome& o, bool cancelled) { T2 = cancelled ? kCancelledText : o.text; }

std::function<Outcome(CancelFlag)> oipcl::start() {
  auto run = job();
  // Only 分解连续加数 starts from an empty output; the others keep the old T2 until finish replaces it.
  if (run && operationCode == 4) T2.clear();
  return run;
}

void oipcl::Command1_Click() {
  const auto run = start();
  if (!run) return;
  // Runs on the caller's thread with a null CancelFlag, so cancelled() stays false and this run
  // cannot be stopped.
  finish(run(nullptr));
}

void oipcl::menuClick(const QString& control) {
  bool ok = false;
  // "p35" gives 35; a name like "p" or "p3x" fails toInt and is ignored.
  const int index = control.mid(1).toInt(&ok);
  if (control.startsWith(u'p') && ok) p_Click(static_cast<std::int16_t>(index));
}

// Built once; its control names carry the same indices p_Click's table uses.
const std::vector<MenuNode>& oipcl::menuTree() {
  static const std::vector<MenuNode> tree = [] {
    auto item = [](const char16_t* control, const char16_t* caption) {
      return MenuNode{QString::fromUtf16(caption), QString::fromUtf16(control), {}};
    };
    return std::vector<MenuNode>{
        {QStringLiteral("求官能团"), QStringLiteral("p1"),
         {item(u"p11", u"质数的基本官能团"), item(u"p12", u"质数的其他官能团"), item(u"p13", u"合数的基本官能团"),
          item(u"p14", u"合数的其他官能团")}},
        item(u"p2", u"官能团除法"),
        {QStringLiteral("大数运算"), QStringLiteral("p3"),
         {item(u"p31", u"大数减法"), item(u"p32", u"大数加法"), item(u"p33", u"大数除法"), item(u"p34", u"大数乘法"),
          item(u"p35", u"大数开方"), item(u"p36", u"大数乘方")}},
        item(u"p4", u"分解连续加数"),
        item(u"p5", u"寻找质数"),
    };
  }();
  return tree;
}

}  // namespace kv
