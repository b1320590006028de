/*
 * Builds the main window's menu from one table of tool rows and runs the item chosen in it. Each
 * row gives the item's control, the bar title it belongs under, an optional number mode, the
 * window class it opens and an optional caption. mainMenuTree groups the rows under the bar titles
 * and adds fixed entries for the system menu and 退出系统. run tries the tool table first and falls
 * back to the three system items; enabled asks the window port which classes exist.
 */
#include "frame/mainmenu.h"

#include "platform/appstate.h"
#include "core/numbermode.h"

namespace kv {

namespace {
const QString kPasswordItem = QStringLiteral("密码设置");
const QString kHelpItem = QStringLiteral("系统帮助");
const QString kQuitItem = QStringLiteral("退出系统");
}  // namespace

const std::vector<ToolCommand>& toolCommands() {
  // The table is built once, on first call, so pointers that findTool returns into it stay valid
  // for the rest of the run.
  static const std::vector<ToolCommand> table = [] {
    const QString whole = kWholeModeText, dec = kDecimalModeText;
    auto t = [](const char16_t* s) { return QString::fromUtf16(s); };
    return std::vector<ToolCommand>{
        {t(u"整数出题自动化"), t(u"整数出题自动化"), whole, cls::Exercise, std::nullopt},
        {t(u"小数出题自动化"), t(u"小数出题自动化"), dec, cls::Exercise, std::nullopt},
        {t(u"分数出题自动化"), t(u"分数出题自动化"), std::nullopt, cls::FractionDrill, std::nullopt},
        {t(u"整数速算出题自动化"), t(u"速算出题自动化"), whole, cls::QuickCalc, t(u"整数速算出题自动化")},
        {t(u"小数速算出题自动化"), t(u"速算出题自动化"), dec, cls::QuickCalc, t(u"小数速算出题自动化")},
        {t(u"整数试卷出题自动化"), t(u"试卷出题自动化"), whole, cls::Paper, t(u"整数试卷出题自动化")},
        {t(u"分数试卷出题自动化"), t(u"试卷出题自动化"), std::nullopt, cls::FractionPaper, std::nullopt},
        {t(u"小数试卷出题自动化"), t(u"试卷出题自动化"), dec, cls::Paper, t(u"小数试卷出题自动化")},
        {t(u"考试无纸化"), t(u"考试无纸化"), std::nullopt, cls::Exam, std::nullopt},
        {t(u"数学官能团"), t(u"数学官能团"), std::nullopt, cls::Workbench, std::nullopt},
        {t(u"混合运算"), t(u"混合运算"), std::nullopt, cls::Simplifier, t(u"混合运算")},
        {t(u"一元一次方程"), t(u"一元一次方程"), std::nullopt, cls::Linear, t(u"解一元一次方程")},
        {t(u"一元二次方程"), t(u"一元二次方程"), std::nullopt, cls::Quadratic, t(u"解一元二次方程")},
        {t(u"二元一次方程"), t(u"二元一次方程"), std::nullopt, cls::LinearSystem, t(u"解二元一次方程")},
    };
  }();
  return table;
}

const QStringList& mainMenuBar() {
  static const QStringList bar{
      QStringLiteral("整数出题自动化"), QStringLiteral("小数出题自动化"), QStringLiteral("分数出题自动化"),
      QStringLiteral("速算出题自动化"), QStringLiteral("试卷出题自动化"), QStringLiteral("考试无纸化"),
      QStringLiteral("数学官能团"),     QStringLiteral("混合运算"),       QStringLiteral("一元一次方程"),
      QStringLiteral("一元二次方程"),   QStringLiteral("二元一次方程"),   QStringLiteral("系统管理"),
      QStringLiteral("退出系统")};
  return bar;
}

std::vector<MenuNode> mainMenuTree() {
  std::vector<MenuNode> tree;
  for (const QString& bar : mainMenuBar()) {
    std::vector<MenuNode> items;
    for (const auto& t : toolCommands())
      if (t.menu == bar) items.push_back({t.control, t.control, {}});
    // A bar title whose only row has the title's own name becomes a plain item: 整数出题自动化 has one
    // such row. 速算出题自动化 has two rows, so it becomes a submenu holding 整数速算出题自动化 and 小数速算出题自动化.
    if (items.size() == 1 && items.front().control == bar)
      tree.push_back(std::move(items.front()));
    else if (!items.empty())
      tree.push_back({bar, bar, std::move(items)});
    else if (bar == kSystemMenu)
      tree.push_back({bar, bar, {{kPasswordItem, kPasswordItem, {}}, {kHelpItem, kHelpItem, {}}}});
    else if (bar == kQuitItem)
      tree.push_back({bar, bar, {}});
  }
  return tree;
}

namespace {
const ToolCommand* findTool(const QString& control) {
  for (const auto& t : toolCommands())
    if (t.control == control) return &t;
  return nullptr;
}
}  // namespace

bool MDIForm1::toolAvailable(const QString& control) const {
  const ToolCommand* t = findTool(control);
  return t && windows_.has(t->windowClass);
}

bool MDIForm1::runTool(const QString& control) {
  const ToolCommand* t = findTool(control);
  if (!t) return false;
  // A known tool whose window class is not registered still counts as handled, so nothing opens
  // and run does not go on to the system items.
  if (!windows_.has(t->windowClass)) return true;
  // Rows sharing a class differ only in mode and caption: 整数 and 小数试卷出题自动化 both open cls::Paper,
  // so the mode is set before the window shows and the caption after.
  if (t->numberMode) numberMode() = *t->numberMode;
  windows_.unload(cls::MainWindow);
  windows_.show(t->windowClass);
  if (t->caption) windows_.setCaption(t->windowClass, *t->caption);
  return true;
}

void MDIForm1::run(const QString& control) {
  if (runTool(control)) return;
  if (control == kPasswordItem) 密码设置_Click();
  else if (control == kHelpItem) 系统帮助_Click();
  else if (control == kQuitItem) 退出系统_Click();
}

bool MDIForm1::enabled(const MenuNode& node) const {
  if (node.control == kSystemMenu || node.control == kQuitItem) return true;
  if (node.control == kPasswordItem) return windows_.has(cls::Password);
  if (node.control == kHelpItem) return windows_.has(cls::Help);
  // A submenu or tool item is enabled through anyCommand with toolAvailable, which holds only for
  // a row of the table whose window class is registered.
  return anyCommand(node, [this](const QString& control) { return toolAvailable(control); });
}

void MDIForm1::密码设置_Click() { windows_.show(cls::Password); }
void MDIForm1::系统帮助_Click() { windows_.show(cls::Help); }
void MDIForm1::退出系统_Click() { windows_.quit(); }

}  // namespace kv
