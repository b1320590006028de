#include "fractions/bankdrill.h"

#include "fractions/bank.h"
#include "platform/numbers.h"

namespace kv {

QString drillAnswerText(int k) {
  if (k < 1 || k > kDrillBankLimit) return {};
  switch (k) {
    case 9: return QStringLiteral("16/25。");
    case 15: return QStringLiteral("18/7。");
    case 17: return QStringLiteral("9/8，15/8。");
    case 30: return QStringLiteral("72/7。");
    default: return bankAnswerText(k);
  }
}

void 复杂问题出题(分数& w, FractionPorts& p) {
  w.surfaceText = kBankDrillHeading;
  // Only the text boxes carry the problems: every label and bar is hidden, captions stay.
  for (GridCell& c : w.cells) {
    for (GridLabel& l : c.labels) l.visible = false;
    c.bars.fill(false);
    c.T.clear();
  }
  p.rnd.reseed();
  const std::vector<int> drawn = drawDistinctProblems(p.rnd, kCellCount, kDrillBankLimit);
  for (int i = 0; i < kCellCount; ++i) {
    const auto ci = static_cast<size_t>(i);
    const int k = drawn[ci];
    w.cellProblemNo[ci] = k;
    w.cells[ci].T = QString::number(i + 1) + bankProblemText(k);
    w.bankCells.number[ci] = k;
    w.bankCells.text[ci] = w.cells[ci].T;
  }
}

void 复杂问题求解(分数& w, FractionPorts&) {
  for (int i = 0; i < kCellCount; ++i) {
    const auto ci = static_cast<size_t>(i);
    // A cell is answered only while it still shows the bank problem that 出题 put there: after
    // another command filled the grid, a bank answer would stand under a problem it does not
    // belong to (the slots then hold template kinds or denominators).
    const int k = bankNumberIn(w.cellProblemNo[ci], kDrillBankLimit);
    const QString& shown = w.bankCells.text[ci];
    if (k == 0 || k != w.bankCells.number[ci] || shown.isEmpty() || !w.cells[ci].T.startsWith(shown)) continue;
    w.cells[ci].T += CRLF + kReferenceAnswerLabel + drillAnswerText(k);
  }
}

void registerBankProblems(FractionCommands& commands) {
  commands.add(QStringLiteral("tubm"), 复杂问题出题);
  commands.add(QStringLiteral("tufq"), 复杂问题求解);
}

}  // namespace kv
