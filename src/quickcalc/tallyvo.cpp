#include "quickcalc/tallyvo.h"

#include "core/numbers.h"
#include "core/redrawcap.h"
#include "quickcalc/exactkey.h"
#include "quickcalc/sheetitems.h"

#include <QStringList>
#include <array>

namespace kv {

Tallyvo& Tallyvo::defaultWindow() {
  static Tallyvo w;
  return w;
}

namespace {

// The order of the 100 items: each place drawn again while its number already stands before it.
bool drawOrder(ItemSlots& items, RandomSource& rnd) {
  std::array<bool, kItemCount + 1> used{};
  for (int i = 1; i <= kItemCount; ++i) {
    int v = 0;
    if (!redrawUntil([&] {
          v = static_cast<int>(draw(rnd, kItemCount, 1));
          return !used[static_cast<size_t>(v)];
        }))
      return false;
    used[static_cast<size_t>(v)] = true;
    items.order[static_cast<size_t>(i)] = v;
  }
  return true;
}

}  // namespace

void bmjg_Click(Tallyvo& w, QuickCalcPorts& p) {
  // A new sheet takes the place of the box's document: what is in no file yet is asked about first.
  if (!w.mayReplaceBox(BoxReplacement::NewSheet)) return;
  w.docText = kSheetHeading + CRLF;
  for (int i = 1; i <= kItemCount; ++i) {
    w.items.shown[static_cast<size_t>(i)].clear();
    w.items.expr[static_cast<size_t>(i)].clear();
  }
  w.sheetMode = p.mode;
  if (!drawOrder(w.items, p.rnd)) {
    w.items.order.fill(0);
    w.showDoc();
    p.dlg.message(kRedrawCapMessage);
    return;
  }
  // The generators run one after another without yielding, so the box shows the sheet once,
  // when it is complete.
  for (int i = 1; i <= kItemCount; ++i) {
    const int k = w.items.order[static_cast<size_t>(i)];
    if (!sheetItem(k, w.items, p.rnd, p.mode)) {
      w.showDoc();
      p.dlg.message(kRedrawCapMessage);
      return;
    }
    const QString& shown = w.items.shown[static_cast<size_t>(k)];
    if (!shown.isEmpty()) w.docText += itemCell(shown);
  }
  w.showDoc();
}

void yfth_Click(Tallyvo& w, QuickCalcPorts& p) {
  if (!w.mayReplaceBox(BoxReplacement::Key)) return;
  const NumberMode mode = w.sheetMode.value_or(p.mode);
  w.docText = kAnswerHeading + CRLF;
  QStringList failed;
  for (int i = 1; i <= kItemCount; ++i) {
    const int v = w.items.order[static_cast<size_t>(i)];
    if (v < 1 || v > kItemCount) continue;
    const auto k = static_cast<size_t>(v);
    const QString& shown = w.items.shown[k];
    const auto value = keyValueText(w.items.expr[k].trimmed(), mode);
    if (!value) {
      w.items.value[k] = ItemValue();
      if (!shown.isEmpty()) failed << QString::number(v);
      continue;
    }
    w.items.value[k] = ItemValue(*value);
    // Every item with a text gets its line, a value of 0 included.
    if (shown.isEmpty()) continue;
    w.docText += shown + QStringLiteral("=") + *value + blanks(80 - static_cast<int>(shown.size()));
  }
  w.showDoc();
  if (!failed.isEmpty())
    p.dlg.message(QStringLiteral("第%1题无法计算，答案中没有列出。").arg(failed.join(QStringLiteral("、"))));
}

const std::vector<MenuNode>& quickCalcMenu() {
  static const std::vector<MenuNode> menu{{QStringLiteral("出题"), QStringLiteral("bmjg"), {}},
                                          {QStringLiteral("计算"), QStringLiteral("yfth"), {}}};
  return menu;
}

const CommandTable<QuickCalcCommand>& quickCalcCommands() {
  static const CommandTable<QuickCalcCommand> table{{QStringLiteral("bmjg"), &bmjg_Click},
                                                    {QStringLiteral("yfth"), &yfth_Click}};
  return table;
}

bool runQuickCalcCommand(const QString& control, Tallyvo& w, QuickCalcPorts& p) {
  const QuickCalcCommand* command = quickCalcCommands().find(control);
  if (!command) return false;
  (*command)(w, p);
  return true;
}

}  // namespace kv
