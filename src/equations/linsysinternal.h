#pragma once
// Helpers that the source files of the linear-system engine share; the window uses only
// linsysengine.h.
#include "equations/linsysengine.h"
#include "equations/rational.h"

#include <QList>
#include <optional>

namespace kv::eq::ls {


// An evaluation is at most this long, as the original evaluator's table allowed.
inline constexpr int kLongestExpression = 100;
// The passes of a numeric line and the rounds of the solver never need more; a text that would is
// reported, never worked on for ever.
inline constexpr int kMostPasses = 8;
inline constexpr int kMostRounds = 40;

inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// A character of a number: a digit or the decimal point.
inline bool isNumberChar(QChar c) { return isDigit(c) || c == u'.'; }
// One of the two unknowns.
inline bool isLetter(QChar c) { return c == u'x' || c == u'y'; }
// A parenthesis or a square bracket, opening or closing.
inline bool opens(QChar c) { return c == u'(' || c == u'['; }
inline bool closes(QChar c) { return c == u')' || c == u']'; }
bool hasAny(const QString& s, const char16_t* chars);
inline bool hasSign(const QString& s) { return s.contains(kWidePlus) || s.contains(kWideMinus); }
inline bool hasProduct(const QString& s) { return s.contains(kTimes) || s.contains(kDivide); }
inline bool hasBracket(const QString& s) { return hasAny(s, u"()[]"); }

QString trimmedLeft(QString s);
// The screen column of a line's first "=" (-1 without one): each of the four operator signs takes
// two columns, every other character one.
int equalsColumn(const QString& line);
QString toParentheses(QString s);
Fault faultOf(const EngineError& e);

// A number written with two points or two bars (1.2.3, 1/2/3) in a text, or beyond the exact range;
// a bar after a letter or a bracket divides, so x/1/2 holds no such number.  Two points come before
// two bars, two bars before a number too large.
std::optional<Refusal> numberFault(const QString& text);

// One operand: a number with an optional ASCII sign, or a fraction of two such numbers.
Rational operand(const QString& text);
std::optional<Rational> numberOf(const QString& text);
// Whole numbers plainly, terminating values as decimals with a "0" before the point, others n/d:
// `exactText` of the value, so the steps and the exact working write a number alike.
QString numberText(const Rational& r);
QString fractionText(const Rational& r);
// Whether numberText writes the value as a whole number or a decimal rather than as n/d: it
// terminates within the digits a decimal is shown with.
inline bool writtenAsDecimal(const Rational& r) { return !numberText(r).contains(u'/'); }

// The partner of every bracket, by position (-1 for one without): a closing bracket of either
// shape pairs with the last one still open; one with nothing open stays alone.
QList<qsizetype> bracketPartners(const QString& s);
QList<qsizetype> signPositions(const QString& s);
// Pieces cut at the given characters (the characters dropped).
QStringList cutAt(const QString& s, const char16_t* at);
// Terms cut before every sign: the first without a sign, the others beginning with theirs.
QStringList termsBeforeSigns(const QString& s);

// The two sides of an equation: the text before the first "=" and the text up to the next one.
// A text without "=" is no equation.
struct Sides {
  QString left, right;
};
Sides splitSides(const QString& equation);

// Brackets that pair up but nest deeper than a square bracket around parentheses.
bool nestedTooDeep(const QString& s);

// A typed equation in the form the steps work on: the blanks before it dropped, a bracket that
// only holds a bracket dropped, parentheses around parentheses made square, the unwritten
// products written.
QString stepsForm(const QString& typed);
// What the steps refuse in that form before any working: brackets that do not pair (or nest too
// deep), else a mistyped number or one past the range.
std::optional<Refusal> formFault(const QString& typed, const QString& form);

}  // namespace kv::eq::ls
