// The formula calculator 算题: a formula typed the way a pupil writes it is mapped to plain
// arithmetic, evaluated, and written into the document with its result as one line.
#include "drills/mixed.h"
#include "core/evaluator.h"
#include "core/exactvalue.h"
#include "core/numbers.h"
#include "core/resulttext.h"

namespace kv {
namespace {

// Pupil signs and brackets to the evaluator's; "=", "＝" and "≈" become blanks.
QString mapFormula(const QString& typed) {
  static const std::pair<char16_t, char16_t> kMap[] = {
      {u'×', u'*'}, {u'÷', u'/'}, {u'[', u'('}, {u']', u')'}, {u'（', u'('}, {u'）', u')'}, {u'{', u'('},
      {u'}', u')'}, {u'＋', u'+'}, {u'－', u'-'}, {u'=', u' '}, {u'＝', u' '}, {u'≈', u' '},
  };
  QString mapped = typed;
  for (QChar& c : mapped)
    for (const auto& [from, to] : kMap)
      if (c == from) {
        c = to;
        break;
      }
  return mapped;
}

// The mapped formula as the document shows it: "×" and "÷" again.
QString echoFormula(const QString& mapped) {
  QString shown = mapped;
  shown.replace(u'*', u'×').replace(u'/', u'÷');
  return shown;
}

// Whole +, - and × are exact: their result is written from the whole number itself, which a
// double cannot hold beyond 2^53 (123456789×987654321 is 121932631112635269).
// Other results are written from the formula's exact value, so a result with at most two decimals
// is never shown as an approximation of itself (0.1+0.2 is "=0.30", not "≈0.30").
QString calculatorResultText(const EvalResult& r, const QString& formula) {
  if (!r.whole) {
    const auto exact = exactResultText(formula, true);
    return exact ? *exact : roundedResultText(r.value);
  }
  if (r.wholeValue < 1) return QStringLiteral("=") + intText(r.wholeValue) + QStringLiteral(".00");
  return QStringLiteral("=") + intText(r.wholeValue);
}

}  // namespace

void thjg_Click(自动出题& w, Ports& p) {
  const QString typed = p.dlg.inputText(QStringLiteral("请输入算式:"), QStringLiteral("数据输入"));
  const QString mapped = mapFormula(typed);
  // Nothing typed, Cancel, or nothing but blanks and equal signs: nothing to calculate.
  if (mapped.trimmed().isEmpty()) return;
  const EvalResult r = evaluate(mapped.trimmed());
  // A whole number beyond the 64-bit range has no exact value here: no "=" that only looks exact.
  if (!r.ok()) {
    p.dlg.message(QStringLiteral("请检查，算式是否有错！"), QStringLiteral("数据输入"));
    return;
  }
  if (r.wholeOverflow) {
    p.dlg.message(kCalculatorTooLarge, QStringLiteral("数据输入"));
    return;
  }
  w.append(echoFormula(mapped));
  w.append(calculatorResultText(r, mapped.trimmed()));
  w.showDoc();
  w.lineBreak();
}

}  // namespace kv
