#pragma once
// Shared pieces of the single-operation and equation drills: how a drawn number becomes an item
// value, item-value arithmetic by kind, and the two section shapes that many drills share.
#include "exercise/exercise.h"

#include <functional>
#include <vector>

namespace kv::arith {

// ---- Drawn numbers -------------------------------------------------------------------------

// A whole-number draw times `mult`, held in single precision.
ItemValue wholeDraw(RandomSource& rnd, long long K, long long B, float mult = 1.0f);
// A draw divided by `div` in single precision and formatted with `decimals` places: a text
// that keeps its zeros (430 / 100 gives "4.30").
QString formattedDraw(RandomSource& rnd, long long K, long long B, float div, int decimals);
// ... and read back as a double, which drops them (4.3).
double readBackDraw(RandomSource& rnd, long long K, long long B, float div, int decimals);
// A draw divided by `div` in single precision and written without a pattern ("2" for 2.0).
QString plainDraw(RandomSource& rnd, long long K, long long B, float div);
// 100 to 999, or 1.00 to 9.99 read back.
ItemValue threeDigits(bool whole, RandomSource& rnd);

// ---- Arithmetic on item values ----------------------------------------------------------------
// Two singles give a single, two whole numbers a whole number; a double or a text operand makes
// the result a double (a text is read as a number first).
ItemValue add(const ItemValue& a, const ItemValue& b);
ItemValue sub(const ItemValue& a, const ItemValue& b);
ItemValue mul(const ItemValue& a, const ItemValue& b);
// A value formatted with `decimals` places (by its own precision) and read back as a double.
double readBackValue(const ItemValue& v, int decimals);
// A value formatted with `decimals` places by its own precision: a text that keeps its zeros.
QString fixedValue(const ItemValue& v, int decimals);

// Rounding to a whole number with halves going up (only where a drill names it); the implicit
// rounding of the runtime is roundHalfEven.
long long roundHalfUp(double v);

// ---- Texts ------------------------------------------------------------------------------------
inline const QString kAbout = QStringLiteral("≈");
inline const QString kSolvedPrefix = QStringLiteral("解：X=");
inline const QString kSimplifyHeading = QStringLiteral("简便计算下面各题，并写出简算过程：");

// ---- Shape 1: two drawing loops, one problem cell and one key cell per item -------------------
// Heading, reseed, A for every item, line break, B for every item, the problem cells, P1, the
// question, and on OK the key cells and the key's closing order.
// Every drill writes its table with designated initializers (.problemWidth = 25, .keyWidth = 17),
// so that no width is known by its place in the list.
struct TwoDrawDrill {
  QString heading;
  QString prompt;
  int items = 0;
  std::function<ItemValue(bool whole, RandomSource& rnd)> drawA;  // into itemNum1
  std::function<ItemValue(bool whole, RandomSource& rnd)> drawB;  // into itemNum2
  // Computes what the problem needs, stores the problem text in itemText1(i) and returns it.
  std::function<QString(自动出题& w, int i, bool whole)> problem;
  // The problem cell: the problem padded to this many characters.
  int problemWidth = 0;
  // The whole key cell of item i, blanks included, its blanks counted by keyWidth.
  std::function<QString(自动出题& w, int i, bool whole, int keyWidth)> keyCell;
  int keyWidth = 0;
  KeyClose keyClose = KeyClose::K1;
};
void runTwoDrawDrill(const TwoDrawDrill& drill, 自动出题& w, Ports& p);
// The problem "x sign y tail" of item i, x from itemNum[first] and y from itemNum1, stored in
// itemText1(i) and returned.
QString pairProblem(自动出题& w, int i, int first, const QString& sign, const QString& tail);
// The key cell of item i: its problem itemText[problem](i) and itemNum[answer](i) together in
// `width` characters.
QString keyAfterProblem(const 自动出题& w, int i, int answer, int width, int problem = 1);

// ---- Shape 2: equations -----------------------------------------------------------------------
// Numbers drawn item by item; one group of equation cells per form; on OK, per form, the
// equations again and the solutions written "解：X=".
struct EquationForm {
  int equationArray;  // itemText index of the equation
  int answerArray;    // itemText index of the answer text
  int equationWidth;  // problem list
  int keyWidth;       // equations repeated in the key
  int answerWidth;
  std::function<QString(const 自动出题& w, int i, bool whole)> equation;
  std::function<QString(const 自动出题& w, int i, bool whole)> solution;
};
struct EquationDrill {
  int items;
  // Draws the numbers of item i and stores them; false when a redraw loop gave up.
  std::function<bool(自动出题& w, int i, bool whole, RandomSource& rnd)> drawItem;
  std::vector<EquationForm> forms;
  KeyClose keyClose;
};
void runEquationDrill(const EquationDrill& drill, 自动出题& w, Ports& p);

// The message shown when a redraw loop reaches its cap.
void reportRedrawCap(Ports& p);

}  // namespace kv::arith
