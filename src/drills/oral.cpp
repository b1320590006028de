/*
 * Runs four oral-calculation drills: addition, subtraction, multiplication and division. The first
 * three fill an OralDrill table of callbacks and hand it to runOralDrill, which draws every item's
 * A, then every item's B, computes C, and writes the problem lines and, once the user confirms,
 * the key lines. The items live in the window's arrays: itemNum[1], [2] and [3] hold A, B and C
 * for item i, and itemText[1] holds the problem text that the key repeats. bikt_Click runs its own
 * loop of 50 items: it builds each division from a product and skips dividends outside 0 to 1000.
 */
#include "drills/oral.h"


#include <functional>

namespace kv {
namespace {

// The same heading opens all four drills, including bikt_Click.
const QString kOralHeading = QStringLiteral("口算下面各题");

// A drawn number divided by M, re-rounded through a pattern with `decimals` places: the
// single-precision quotient formatted keeps its zeros as text.
QString formattedQuotient(long long d, float m, int decimals) {
  // For example, d = 350 and m = 100 with two decimals gives the single 3.5 written with two
  // places, so its text keeps the trailing zero.
  return fixedTextSingle(static_cast<float>(d) / m, decimals);
}
// ... and read back as a double it drops them.
double readBackQuotient(long long d, float m, int decimals) { return readBack(formattedQuotient(d, m, decimals)); }

// What one of the three drills without skipped items draws and writes.
struct OralDrill {
  // Each is called once per item, in two separate passes: all A values first, then all B values.
  // Changing this order changes which random values each item receives.
  std::function<ItemValue(RandomSource&, bool whole)> drawA, drawB;
  // Gets A and B from itemNum[1] and itemNum[2]; runOralDrill stores the result as itemNum[3].
  std::function<ItemValue(const ItemValue& a, const ItemValue& b, bool whole)> compute;  // C
  QString sign;
  // uikt sets this with C = A + B, so the problem reads C − A and its answer, B, is never
  // negative.
  bool minuendFirst;  // the problem shows C − A (subtraction) instead of B op A
  // Blanks after the problem text and after the key's answer, and the answer itself.
  std::function<int(const 自动出题& w, int i, const QString& text)> problemBlanks;
  // Called only in the key pass, after all items are drawn, so it may read any of the item arrays.
  std::function<ItemValue(const 自动出题& w, int i)> answer;
  std::function<int(const 自动出题& w, int i)> keyBlanks;
  ProblemClose problemClose;
};

// The problem pass writes itemText[1] for items 1 to 20. The key pass reuses that text and adds
// the answer, so the key requires the problem pass to have run first.
void runOralDrill(自动出题& w, Ports& p, const OralDrill& d) {
  const bool whole = isWhole(p.mode);
  const int n = 20;
  w.append(kOralHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i) w.itemNum[1][i] = d.drawA(p.rnd, whole);
  w.lineBreak();
  for (int i = 1; i <= n; ++i) w.itemNum[2][i] = d.drawB(p.rnd, whole);
  for (int i = 1; i <= n; ++i) {
    const ItemValue& a = w.itemNum[1][i];
    const ItemValue& b = w.itemNum[2][i];
    // C is computed before the text is built, because a minuend-first problem shows C itself.
    w.itemNum[3][i] = d.compute(a, b, whole);
    const QString text =
        (d.minuendFirst ? w.itemNum[3][i].text() : b.text()) + d.sign + a.text() + kEquals;
    w.itemText[1][i] = text;
    // The padding count may depend on the problem text, so the text is built before the blanks are
    // counted.
    w.append(text + blanks(d.problemBlanks(w, i, text)));
  }
  w.closeProblems(d.problemClose);
  // If the user cancels, the problems stay on the sheet without a key.
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i)
    w.append(w.itemText[1][i].text() + d.answer(w, i).text() + blanks(d.keyBlanks(w, i)));
  w.closeKey(KeyClose::K1);
}

// The width counts UTF-16 code units of the text.
int textWidth(const QString& t) { return static_cast<int>(t.size()); }
// Whole-number operands are stored as single-precision values.
ItemValue wholeSingle(long long v) { return ItemValue(static_cast<float>(v)); }

}  // namespace

void likt_Click(自动出题& w, Ports& p) {
  static const OralDrill d{
      .drawA =
          [](RandomSource& r, bool whole) {
            // In whole mode A is a drawn number times 10000. In decimal mode it is a drawn number
            // divided by 100, formatted with two places and read back as a double.
            return whole ? wholeSingle(draw(r, 8, 2) * 10000)
                         : ItemValue(readBackQuotient(draw(r, 900, 100), 100.0f, 2));
          },
      .drawB = [](RandomSource& r,
                  bool whole) { return wholeSingle(whole ? draw(r, 90, 10) * 1000 : draw(r, 90, 10)); },
      // Single plus single stays single; a double operand makes the sum double.
      .compute =
          [](const ItemValue& a, const ItemValue& b, bool whole) {
            return whole ? ItemValue(a.single() + b.single()) : ItemValue(a.number() + b.single());
          },
      .sign = kPlus,
      .minuendFirst = false,
      .problemBlanks = [](const 自动出题&, int, const QString& text) { return 21 - textWidth(text); },
      .answer = [](const 自动出题& w, int i) { return w.itemNum[3][i]; },
      .keyBlanks = [](const 自动出题& w, int i) { return 13 - w.itemNum[3][i].length(); },
      .problemClose = ProblemClose::P2,
  };
  runOralDrill(w, p, d);
}

// Subtraction is built from addition: C = A + B is shown as C − A, and the key answers with B from
// itemNum[2].
void uikt_Click(自动出题& w, Ports& p) {
  static const OralDrill d{
      .drawA = [](RandomSource& r, bool whole) { return wholeSingle(whole ? draw(r, 8, 2) * 10000 : draw(r, 8, 2)); },
      .drawB =
          [](RandomSource& r, bool whole) {
            return whole ? wholeSingle(draw(r, 90, 10) * 1000)
                         : ItemValue(readBackQuotient(draw(r, 900, 100), 100.0f, 2));
          },
      .compute =
          [](const ItemValue& a, const ItemValue& b, bool whole) {
            return whole ? ItemValue(a.single() + b.single()) : ItemValue(a.single() + b.number());
          },
      .sign = kWideMinus,
      .minuendFirst = true,
      .problemBlanks = [](const 自动出题& w, int i,
                          const QString& text) { return 29 - w.itemNum[2][i].length() - textWidth(text); },
      .answer = [](const 自动出题& w, int i) { return w.itemNum[2][i]; },
      .keyBlanks = [](const 自动出题& w, int i) { return 18 - w.itemNum[3][i].length(); },
      .problemClose = ProblemClose::P1,
  };
  runOralDrill(w, p, d);
}

// In decimal mode both operands are one-place text quotients, for example 0.3 and 1.2, and the
// product 0.36 is rounded to two places.
void tikt_Click(自动出题& w, Ports& p) {
  static const OralDrill d{
      .drawA =
          [](RandomSource& r, bool whole) {
            return whole ? wholeSingle(draw(r, 8, 2) * 10) : ItemValue(formattedQuotient(draw(r, 8, 2), 10.0f, 1));
          },
      .drawB =
          [](RandomSource& r, bool whole) {
            return whole ? wholeSingle(draw(r, 90, 10) * 10) : ItemValue(formattedQuotient(draw(r, 90, 10), 10.0f, 1));
          },
      // Single times single is single; text operands are read as doubles.
      .compute =
          [](const ItemValue& a, const ItemValue& b, bool whole) {
            // In whole mode the single product is written with two places and read back as a
            // double. In decimal mode the double product goes through roundThrough at two places.
            return ItemValue(whole ? readBack(fixedTextSingle(a.single() * b.single(), 2))
                                   : roundThrough(a.number() * b.number(), 2));
          },
      .sign = kTimes,
      .minuendFirst = false,
      .problemBlanks = [](const 自动出题&, int, const QString& text) { return 20 - textWidth(text); },
      .answer = [](const 自动出题& w, int i) { return w.itemNum[3][i]; },
      .keyBlanks = [](const 自动出题& w, int i) { return 13 - w.itemNum[3][i].length(); },
      .problemClose = ProblemClose::P1,
  };
  runOralDrill(w, p, d);
}

// Division is built from multiplication: the dividend C = A × B is shown divided by A, and the key
// answers with B.
void bikt_Click(自动出题& w, Ports& p) {
  const bool whole = isWhole(p.mode);
  const int n = 50;
  // The dividend as the problem shows it: two decimals in decimal mode, a whole number otherwise.
  auto dividendText = [whole](double c) { return whole ? doubleText(c) : fixedText(c, 2); };
  // Used twice, in the problem pass and again in the key pass. In whole mode the product is taken
  // in single precision and only then widened.
  auto product = [whole](const ItemValue& a, const ItemValue& b) {
    return whole ? static_cast<double>(a.single() * b.single()) : a.number() * b.number();
  };
  w.append(kOralHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i)
    w.itemNum[1][i] = whole ? ItemValue(static_cast<float>(draw(p.rnd, 9, 2) * 10))
                            : ItemValue(formattedQuotient(draw(p.rnd, 9, 2), 10.0f, 1));
  w.lineBreak();
  for (int i = 1; i <= n; ++i)
    w.itemNum[2][i] = whole ? ItemValue(static_cast<float>(draw(p.rnd, 90, 10)))
                            : ItemValue(singleText(static_cast<float>(draw(p.rnd, 90, 10)) / 10.0f));
  for (int i = 1; i <= n; ++i) {
    const ItemValue& a = w.itemNum[1][i];
    const ItemValue& b = w.itemNum[2][i];
    const double prod = product(a, b);
    // C is stored as two-place text, and its numeric reading is what the range test below uses.
    w.itemNum[3][i] = whole ? fixedTextSingle(static_cast<float>(prod), 2) : fixedText(prod, 2);
    const double c = w.itemNum[3][i].number();
    // An item whose stored dividend is not above 0 and below 1000 gets no problem line, and
    // itemText[1] is not set for it here.
    if (!(c > 0 && c < 1000)) continue;
    const QString text = dividendText(c) + kDivide + a.text() + kEquals;
    w.itemText[1][i] = text;
    w.append(padTo(text, 25));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    const ItemValue& a = w.itemNum[1][i];
    const ItemValue& b = w.itemNum[2][i];
    // The key recomputes the product from A and B instead of reading the stored text, and writes
    // only items with a product below 1000.
    const double c = product(a, b);
    if (!(c < 1000)) continue;
    const QString text = dividendText(c) + kDivide + a.text() + kEquals;
    w.itemText[1][i] = text;
    // Pads to 24 units after taking off both the answer's length and the text's.
    w.append(text + b.text() + blanks(24 - b.length() - static_cast<int>(text.size())));
  }
  w.closeKey(KeyClose::K2);
}

}  // namespace kv
