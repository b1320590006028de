#pragma once
// What the mixed-operation drills of 自动出题 share: the re-rounded draws, arithmetic on item
// values, the redraw guard and the shape of the 脱式计算 drills (draw all items, then pick a form
// for each, then on request the key "problem＝answer").
#include "exercise/exercise.h"

#include <functional>

namespace kv::mixed {

inline const QString kStepHeading = QStringLiteral("脱式计算下面各题");

// A draw divided by `m` in single precision and formatted with `decimals` places: "4.30".
QString quotientText(long long d, float m, int decimals);
// The same text read back as a double: 4.3.
double quotientReadBack(long long d, float m, int decimals);

// Next draw of B .. B+K-1: a single-precision whole number in whole-number mode, otherwise the
// draw divided by 10 and read back through `decimals` places.
ItemValue drawTenths(RandomSource& rnd, long long K, long long B, bool whole, int decimals);

// A value formatted with "0.00" (judged on its own decimal text) and read back as a double.
double readBack2(const ItemValue& v);
// v itself in whole-number mode, otherwise v read back through "0.00".
inline ItemValue readBack2Unless(bool whole, const ItemValue& v) { return whole ? v : ItemValue(readBack2(v)); }

// Arithmetic on item values: two single operands give a single result, anything else a double.
ItemValue add(const ItemValue& x, const ItemValue& y);
ItemValue sub(const ItemValue& x, const ItemValue& y);
ItemValue mul(const ItemValue& x, const ItemValue& y);

// The program's redraw loop (core/random.h): false when the redraw cap is hit.
using kv::redrawUntil;

// Tells the user that a command gave up because its redraw loop did not end, after the command
// has taken its unfinished section back out of the document.
void reportRedrawCap(自动出题& w, qsizetype mark, Ports& p);

// One problem of a form drill: its text and its answer value.
struct Problem {
  QString text;
  ItemValue answer;
};

// A drill that draws the numbers of every item first and then picks one of `forms` forms per item.
struct FormDrill {
  int items = 0;
  int forms = 4;
  int problemWidth = 0;
  int keyWidth = 0;
  // Draws and stores the numbers of item i; false when a redraw loop hit its cap.
  std::function<bool(自动出题& w, int i, RandomSource& rnd)> drawItem;
  // Builds form k (1 .. forms) of item i from the stored numbers.
  std::function<Problem(const 自动出题& w, int i, int k)> form;
};

// Heading, draws, problem cells (itemText1), answers (itemText2, two decimals when numberMode is
// exactly "小数"), "计算吗？" and on OK the key cells "problem＝answer".
void runFormDrill(自动出题& w, Ports& p, const FormDrill& drill);

}  // namespace kv::mixed
