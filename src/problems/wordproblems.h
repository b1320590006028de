#pragma once
// Word problems (kinds 1..kWordKinds) and verbal problems (kinds 1..kVerbalKinds): their sentences, their solution
// formulas and the common tail that turns a formula and its value into a solution line.
//
// Everything here is pure: the builders of the two windows (builders.h) store the results in
// their own fields.
#include "core/numbermode.h"
#include <QString>
#include <array>
#include <expected>
#include <map>
#include <optional>
#include <utility>
#include <variant>

namespace kv {

// A problem's numbers fill its slots 1..kWordSlots; every table and loop over the slots counts from here.
inline constexpr int kWordSlots = 16;

// The numbers of one problem, w[1]..w[kWordSlots] (w[0] unused); w[11] is the kind.
struct WordArgs {
  std::array<float, kWordSlots + 1> w{};
  float& operator[](int k) { return w[static_cast<std::size_t>(k)]; }
  float operator[](int k) const { return w[static_cast<std::size_t>(k)]; }
  // The kind when w[11] holds a whole number, else 0 (no case matches).
  int kind() const;
};

// How the builders test the number mode they were handed: most tests ask "整数 or not", a few ask
// "小数 or not".
struct BuilderMode {
  bool whole = true;
  bool decimalExact = false;
  static BuilderMode of(NumberMode m) { return {isWhole(m), isDecimalExact(m)}; }
  static BuilderMode wholeNumbers() { return {true, false}; }
  static BuilderMode decimals() { return {false, true}; }
};

// A value handed to the tail: single, double or whole number, each written by its own rule.
using ResultNumber = std::variant<float, double, long long>;

struct CaseOutcome {
  bool empty = false;                 // the case gives no solution for these numbers
  QString formula;
  std::optional<ResultNumber> value;  // none: the formula text is the whole answer
  bool formulaInScratch = false;      // the case keeps its formula in the scratch element
  // The value as arithmetic on the numbers the problem writes (writtenArithmetic): "=" or "≈" and
  // the rounding are decided on its exact value.  Empty: on the value's text.
  QString exactValue;
  // The value is the whole number a "大约" question answers, in either number mode: it is written
  // as it is, and the exact value only decides between "=" and "≈".
  bool wholeEstimate = false;
};

// What can be wrong with a template or a slot expression.  The templates are the program's own
// data, checked by a test that builds every one; a fault reaching a user would be a defect.
enum class TemplateFault { BadExpression, BadSlot, UnclosedPlaceholder };

// A slot expression: slots wK (K 1..kWordSlots), whole literals, + - * / and parentheses, evaluated in
// double precision.
std::expected<double, TemplateFault> slotValue(const QString& expr, const WordArgs& a);
// A slot expression with each slot replaced by the decimal its single is written as ("w3*w6-w5"
// gives "10*400-600"): the arithmetic a problem shows, for exact evaluation.
QString writtenArithmetic(const QString& expr, const WordArgs& a);
// The number a placeholder writes for a slot expression of value `value`: a lone slot as its
// single's text; an expression computed exactly from the slots' written decimals and rounded to 7
// significant digits, so 5.1×16 reads 81.6 and not the 81.60001 of the singles' binary fractions.
QString writtenNumberText(const QString& expr, double value, const WordArgs& a);
// {expression} placeholders of a template replaced by writtenNumberText of the expression.
// `names` supplies texts such as {diffText34}.
std::expected<QString, TemplateFault> buildTemplate(const QString& tpl, const WordArgs& a,
                                                    const std::map<QString, QString>* names = nullptr);

// The forms the cases use.  A fault never ends the program: the template comes back as written
// and an expression gives NaN (no number), and the fault is counted in templateFaultCount().
QString expandTemplate(const QString& tpl, const WordArgs& a, const std::map<QString, QString>* names = nullptr);
float slotExpression(const QString& expr, const WordArgs& a);
// Faults met by expandTemplate and slotExpression since the program started.
int& templateFaultCount();

// The word-problem kinds are numbered 1..kWordKinds; every table and draw of them counts from here.
inline constexpr int kWordKinds = 88;
// The verbal-problem kinds are numbered 1..kVerbalKinds, likewise.
inline constexpr int kVerbalKinds = 16;

// The kinds whose quantities are all counts of things (machine parts, pictures) and days: kinds 15
// to 28, 81, 85 and 86.  A count is whole in every number mode, so in decimal mode such a kind
// takes the whole numbers its draw scaled to tenths (74 for 7.4, as whole-number mode draws it)
// and is worked as whole-number mode works it.
bool countsOnlyKind(int kind);
// The numbers kind a.kind() states in `mode`: for a counts-only kind in decimal mode, w1 and w2
// ten times over and the sums and products of slots 5 to 10, 12 and 13 made from them again;
// otherwise `a` as drawn.
WordArgs statedArgs(const WordArgs& a, const BuilderMode& mode);

// Word-problem kinds 1..kWordKinds.  `paperCopy` selects the test-paper window's wording of kind 51.
QString wordSentence(const WordArgs& a, bool paperCopy = false);
CaseOutcome wordCase(const WordArgs& a, const BuilderMode& mode);

// Verbal kinds 1..kVerbalKinds (the caller removes the paper's offset of 80).
QString verbalSentence(const WordArgs& a, int kind);
CaseOutcome verbalCase(const WordArgs& a, int kind, const QString& diffText34, const QString& diffText12,
                       const BuilderMode& mode);
// The two difference texts: the larger number, " -", the smaller.
QString differenceText(float x, float y);
// The verbal draws put the larger number of each pair first: the sentences say "a与b的差" and
// "c与d的差", which a pupil works as a − b and c − d.
template <class T>
void largerFirst(T& a, T& b, T& c, T& d) {
  if (a < b) std::swap(a, b);
  if (c < d) std::swap(c, d);
}

// The solution line's rounding: decimal mode, and whole-number mode below 1, write the result
// with two decimals; whole-number mode otherwise keeps seven significant digits.
inline constexpr int kTailDecimals = 2;
inline constexpr int kTailSignificantDigits = 7;

// What the tail produces: the solution line, the evaluated number and its "0.00" text.
struct TailResult {
  QString line;
  std::optional<double> evaluated;  // none when the value was empty
  QString evaluatedText;
};
// Word problems take the absolute value first; verbal problems keep the sign.
// `exactValue`, when given, is the value as an arithmetic text of decimals (CaseOutcome::exactValue
// with its slots written out): the result is then written from it, "=" only where the written
// number is that value.  Decimal mode rounds to kTailDecimals; whole-number mode keeps
// kTailSignificantDigits (kTailDecimals below 1); a `wholeEstimate` is the case's whole number in both.
TailResult solutionTail(const QString& formula, const std::optional<ResultNumber>& v, bool takeAbsolute,
                        const BuilderMode& mode, const QString& exactValue = {}, bool wholeEstimate = false);

}  // namespace kv
