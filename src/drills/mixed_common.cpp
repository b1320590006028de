/*
 * Builds the shared pieces of the mixed-operation drills: draws divided by ten and re-read through
 * their own decimal text, arithmetic that stays single precision only when both operands are
 * single, and rollback after a redraw cap. runFormDrill first has drawItem fill itemNum for every
 * item. It then picks a form per item, storing the problem in itemText[1] and the answer in
 * itemText[2]. After OK, each itemText[1] cell is replaced by the key line joining problem and
 * answer.
 */
#include "drills/mixed_common.h"

#include "core/redrawcap.h"

namespace kv::mixed {

// The division happens in float, so the text matches a single-precision quotient: d=43, m=10,
// decimals=2 gives 4.3f written "4.30".
QString quotientText(long long d, float m, int decimals) {
  return fixedTextSingle(static_cast<float>(d) / m, decimals);
}

double quotientReadBack(long long d, float m, int decimals) { return readBack(quotientText(d, m, decimals)); }

// The draw is taken before the mode check, so whole and decimal mode use up the random stream
// alike.
ItemValue drawTenths(RandomSource& rnd, long long K, long long B, bool whole, int decimals) {
  const long long d = draw(rnd, K, B);
  if (whole) return ItemValue(static_cast<float>(d));
  return ItemValue(quotientReadBack(d, 10.0f, decimals));
}

double readBack2(const ItemValue& v) {
  return v.isSingle() ? roundThroughSingle(v.single(), 2) : roundThrough(v.number(), 2);
}

namespace {
bool bothSingle(const ItemValue& x, const ItemValue& y) { return x.isSingle() && y.isSingle(); }
}  // namespace

ItemValue add(const ItemValue& x, const ItemValue& y) {
  if (bothSingle(x, y)) return ItemValue(x.single() + y.single());
  return ItemValue(x.number() + y.number());
}

ItemValue sub(const ItemValue& x, const ItemValue& y) {
  if (bothSingle(x, y)) return ItemValue(x.single() - y.single());
  return ItemValue(x.number() - y.number());
}

ItemValue mul(const ItemValue& x, const ItemValue& y) {
  if (bothSingle(x, y)) return ItemValue(x.single() * y.single());
  return ItemValue(x.number() * y.number());
}

void reportRedrawCap(自动出题& w, qsizetype mark, Ports& p) {
  // Cuts the document back to the length recorded before the command wrote anything, heading
  // included.
  w.docText.truncate(mark);
  p.dlg.message(kRedrawCapMessage, kProgramTitle);
}

namespace {
// An answer written without a pattern.  A double difference or quotient can carry binary noise
// in its last digits (51.8−48.06 is 3.7399999999999949, written 3.73999999999999 to 15 digits);
// the drills' answers have at most three decimals, so rounding through six decimals takes the
// noise away and leaves every true digit.
QString plainAnswerText(const ItemValue& answer) {
  if (!answer.isDouble()) return answer.text();
  return doubleText(roundThrough(answer.number(), 6));
}
}  // namespace

void runFormDrill(自动出题& w, Ports& p, const FormDrill& drill) {
  // Taken before the heading so a capped redraw removes the whole section.
  const qsizetype mark = w.docText.size();
  w.append(kStepHeading);
  p.rnd.reseed();
  for (int i = 1; i <= drill.items; ++i) {
    // All items are drawn before any form is picked, so the form choices come later in the same
    // stream.
    if (!drill.drawItem(w, i, p.rnd)) {
      reportRedrawCap(w, mark, p);
      return;
    }
  }
  w.lineBreak();
  // In two-decimal mode every answer goes through fixedText with two places; otherwise
  // plainAnswerText removes binary noise.
  const bool twoDecimals = isDecimalExact(p.mode);
  for (int i = 1; i <= drill.items; ++i) {
    const int k = static_cast<int>(draw(p.rnd, drill.forms, 1));
    const Problem problem = drill.form(w, i, k);
    w.itemText[1][i] = problem.text;
    w.append(padTo(problem.text, drill.problemWidth));
    w.itemText[2][i] = twoDecimals ? fixedText(problem.answer.number(), 2) : plainAnswerText(problem.answer);
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= drill.items; ++i) {
    // The key line overwrites the problem cell, so after OK itemText[1] holds the keys.
    const QString line = w.itemText[1][i].text() + kEquals + w.itemText[2][i].text();
    w.itemText[1][i] = line;
    w.append(padTo(line, drill.keyWidth));
  }
  w.closeKey(KeyClose::K1);
}

}  // namespace kv::mixed
