#pragma once
// The hundred fraction item kinds of the fraction paper 分数试卷 and the exam 六年级数学分数试卷
// (1–20 口算, 21–40 简算, 41–60 脱式计算, 61–80 解方程, 81–100 列式计算) and the operand source
// that kinds 41–76 and 78–100 share.
//
// A generator draws its numbers, draws again until its tests pass and writes the item's slots.
// It appends nothing to any document: the paper's section builder appends the item's cell
// (fractionItemCell below) after the call.
#include "core/itemslots.h"
#include "core/random.h"
#include "fractions/fraction.h"

#include <QString>
#include <expected>

namespace kv {

// Which window calls the generator.  Kind 90 is stricter in the exam than on the paper; every
// other kind behaves alike in both.
enum class FractionItemWindow { Paper, Exam };

// What a fraction window holds for its item generators: the item slots and the four operand
// texts of the last call of drawFractionOperands.
struct FractionItemState {
  ItemSlots items;  // not "slots": that word is a Qt keyword macro
  QString operandA;
  QString operandB;
  QString operandC;
  QString operandD;
};

inline constexpr int kFractionItemKinds = 100;

// Item generator k (1 to 100).  Writes items.expr[k]; kinds 61 to 100 also items.shown[k];
// kinds 38 to 40 also items.expr[101 .. 103] (the evaluable form of their six-operand text);
// kinds 41–46, 49, 50, 52–54, 58–62 also items.value[k] (the evaluator's text of the item).
// Kinds 41–76 and 78–100 leave the operands of the accepted draw in operandA .. operandD.
// No other slot is touched.  False when a redraw loop reached its cap (the window reports it);
// the slots are then left as the last attempt wrote them and must not be used.  A k outside
// 1 .. 100 is false as well and writes nothing.
bool fractionItem(int k, FractionItemState& st, RandomSource& rnd, FractionItemWindow window);

// The operand source: reseeds `rnd`, then draws four operand texts into operandA .. operandD,
// each a whole number 2 to 10, an exact decimal 0.25 to 4.5 ("0" before the point below 1) or a
// fraction in lowest terms over 3, 6, 7 or 9; never "1".  False when the redraw cap was reached.
bool drawFractionOperands(FractionItemState& st, RandomSource& rnd);

// n with every factor 2 and then every factor 5 divided out (n ≥ 1): 1 exactly when a fraction
// in lowest terms over n has a terminating decimal form.
int ebio(int n);

// Where item k keeps the text its value is taken from: kinds 38 to 40 print three products of
// six operands that the evaluator cannot read, so their evaluable forms stand in slots 101 to
// 103; every other kind's in its own slot k.  The generators write there and every key reads
// there, the fraction paper's and the exam's alike.
std::size_t evaluableSlot(int k);
// The text that item k is evaluated from (items.expr at evaluableSlot(k)).
const QString& evaluableText(const ItemSlots& items, int k);
// The key value of item k, the fraction paper's and the exam's alike: the exact value of its
// evaluable text in lowest terms, a whole number without "/1"; a fault where the text cannot be
// evaluated (a zero divisor, a value too large).
std::expected<QString, FractionFault> itemKeyValue(const ItemSlots& items, int k);

// The text the paper prints for item k: its cell (the item's printed text, expr for 1 to 60,
// shown for 61 to 100, padded to 82 characters; nothing when that text is empty), and for kinds
// 81 to 100 a CR LF after it in every case.
QString fractionItemCell(int k, const ItemSlots& items);

}  // namespace kv
