/*
 * Turns random draws into item values, does arithmetic on item values by their kind, and runs the
 * two section shapes that the single-operation and equation drills share. runTwoDrawDrill and
 * runEquationDrill write a heading, reseed the random source, fill the window's itemNum arrays and
 * write the problems, then ask the dialog and, only on OK, write the key. The key is built from
 * the itemNum and itemText entries stored while the problems were written, so the problem pass
 * must run first.
 */
#include "drills/arith_common.h"

#include "core/redrawcap.h"

#include <cmath>

namespace kv::arith {

ItemValue wholeDraw(RandomSource& rnd, long long K, long long B, float mult) {
  return ItemValue(static_cast<float>(draw(rnd, K, B)) * mult);
}

QString formattedDraw(RandomSource& rnd, long long K, long long B, float div, int decimals) {
  return fixedTextSingle(static_cast<float>(draw(rnd, K, B)) / div, decimals);
}

double readBackDraw(RandomSource& rnd, long long K, long long B, float div, int decimals) {
  return readBack(formattedDraw(rnd, K, B, div, decimals));
}

QString plainDraw(RandomSource& rnd, long long K, long long B, float div) {
  return singleText(static_cast<float>(draw(rnd, K, B)) / div);
}

ItemValue threeDigits(bool whole, RandomSource& rnd) {
  // Decimal mode divides by 100, formats with two places and reads the text back: a draw of 430
  // gives "4.30", then 4.3.
  return whole ? wholeDraw(rnd, 900, 100) : ItemValue(readBackDraw(rnd, 900, 100, 100.0f, 2));
}

namespace {

template <typename Op>
ItemValue combine(const ItemValue& a, const ItemValue& b, Op op) {
  // Two singles stay in float and two whole numbers in long long; any other mix goes through
  // number() as a double, so single 1.5 plus whole 2 gives double 3.5.
  if (a.isSingle() && b.isSingle()) return ItemValue(static_cast<float>(op(a.single(), b.single())));
  if (a.isWhole() && b.isWhole())
    return ItemValue(static_cast<long long>(op(static_cast<long long>(a.number()), static_cast<long long>(b.number()))));
  return ItemValue(static_cast<double>(op(a.number(), b.number())));
}

}  // namespace

ItemValue add(const ItemValue& a, const ItemValue& b) {
  return combine(a, b, [](auto x, auto y) { return x + y; });
}
ItemValue sub(const ItemValue& a, const ItemValue& b) {
  return combine(a, b, [](auto x, auto y) { return x - y; });
}
ItemValue mul(const ItemValue& a, const ItemValue& b) {
  return combine(a, b, [](auto x, auto y) { return x * y; });
}

QString fixedValue(const ItemValue& v, int decimals) {
  return v.isSingle() ? fixedTextSingle(v.single(), decimals) : fixedText(v.number(), decimals);
}

double readBackValue(const ItemValue& v, int decimals) { return readBack(fixedValue(v, decimals)); }

// Adding 0.5 before floor sends 2.5 to 3 and -2.5 to -2.
long long roundHalfUp(double v) { return static_cast<long long>(std::floor(v + 0.5)); }

void runTwoDrawDrill(const TwoDrawDrill& d, 自动出题& w, Ports& p) {
  const bool whole = isWhole(p.mode);
  w.append(d.heading);
  p.rnd.reseed();
  // Every A is drawn before any B, so the order of draws from the reseeded source is fixed.
  for (int i = 1; i <= d.items; ++i) w.itemNum[1][i] = d.drawA(whole, p.rnd);
  w.lineBreak();
  for (int i = 1; i <= d.items; ++i) w.itemNum[2][i] = d.drawB(whole, p.rnd);
  // Each problem callback stores its text in itemText[1], which keyAfterProblem reads back later.
  for (int i = 1; i <= d.items; ++i) w.append(padTo(d.problem(w, i, whole), d.problemWidth));
  w.closeProblems(ProblemClose::P1);
  // On Cancel the section ends after P1 and no key is written.
  if (!p.dlg.askOkCancel(d.prompt)) return;
  w.beginKey();
  for (int i = 1; i <= d.items; ++i) w.append(d.keyCell(w, i, whole, d.keyWidth));
  w.closeKey(d.keyClose);
}

QString pairProblem(自动出题& w, int i, int first, const QString& sign, const QString& tail) {
  // The second operand is always itemNum[1], so first = 2 writes "b + a".
  const QString text = w.itemNum[first][i].text() + sign + w.itemNum[1][i].text() + tail;
  w.itemText[1][i] = text;
  return text;
}

QString keyAfterProblem(const 自动出题& w, int i, int answer, int width, int problem) {
  return padTo(w.itemText[problem][i].text() + w.itemNum[answer][i].text(), width);
}

void reportRedrawCap(Ports& p) {
  p.dlg.message(kRedrawCapMessage);
}

void runEquationDrill(const EquationDrill& d, 自动出题& w, Ports& p) {
  const bool whole = isWhole(p.mode);
  w.append(QStringLiteral("解方程"));
  p.rnd.reseed();
  for (int i = 1; i <= d.items; ++i) {
    // A false return ends the section at once, with a line break, the document shown and the
    // redraw-cap message.
    if (!d.drawItem(w, i, whole, p.rnd)) {
      // Unreachable in practice: the section ends on its own line without problems or key.
      w.lineBreak();
      w.showDoc();
      reportRedrawCap(p);
      return;
    }
  }
  w.lineBreak();
  // The equations of one form on a line of their own: a row, as item i of every form is built
  // from the same numbers.
  auto writeEquations = [&](const EquationForm& f, int width) {
    QString row;
    for (int i = 1; i <= d.items; ++i) {
      const QString eq = f.equation(w, i, whole);
      // These stored equations are what the key pass rewrites at keyWidth.
      w.itemText[f.equationArray][i] = eq;
      row += padTo(eq, width);
    }
    w.appendRows(row, d.items);
    w.lineBreak();
  };
  for (const EquationForm& f : d.forms) writeEquations(f, f.equationWidth);
  w.showDoc();
  if (!p.dlg.askOkCancel(kAskSolve)) return;
  w.beginKey();
  for (std::size_t k = 0; k < d.forms.size(); ++k) {
    const EquationForm& f = d.forms[k];
    writeEquations(f, f.keyWidth);
    QString answers;
    for (int i = 1; i <= d.items; ++i) {
      const QString answer = kSolvedPrefix + f.solution(w, i, whole);
      w.itemText[f.answerArray][i] = answer;
      answers += padTo(answer, f.answerWidth);
    }
    w.appendRows(answers, d.items);
    // The last form gets no line break, because closeKey ends the key.
    if (k + 1 < d.forms.size()) w.lineBreak();
  }
  w.closeKey(d.keyClose);
}

}  // namespace kv::arith
