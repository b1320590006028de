#pragma once
// Helpers that the source files of the linear-system engine share; the window uses only
// linsysengine.h.
#include "equations/linsysengine.h"
#include "equations/rational.h"

#include <QList>
#include <optional>

namespace kv::eq::ls {

inline const QString kPlusS(kPlus), kMinusS(kMinus), kTimesS(kTimes), kDivideS(kDivide);

// An evaluation is at most this long, as the original evaluator's table allowed.
inline constexpr int kLongestExpression = 100;
// The passes of a numeric line and the rounds of the solver never need more; a text that would is
// reported, never worked on for ever.
inline constexpr int kMostPasses = 8;
inline constexpr int kMostRounds = 40;

inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool hasAny(const QString& s, const char16_t* chars);
inline bool hasSign(const QString& s) { return s.contains(kPlus) || s.contains(kMinus); }
inline bool hasProduct(const QString& s) { return s.contains(kTimes) || s.contains(kDivide); }
inline bool hasBracket(const QString& s) { return hasAny(s, u"()[]"); }

QString trimmedLeft(QString s);
QString toParentheses(QString s);
Fault faultOf(const EngineError& e);

// One operand: a number with an optional ASCII sign, or a fraction of two such numbers.
Rational operand(const QString& text);
std::optional<Rational> numberOf(const QString& text);
// Whole numbers plainly, terminating values as decimals with a "0" before the point, others n/d.
QString numberText(const Rational& r);
QString fractionText(const Rational& r);

QString exchangeSigns(QString s);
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

// The degree rule of the one-variable solver (see linsysdegree.cpp).
enum class Degree { First, Higher, Unreadable };
Degree degreeInX(const QString& equation);
// Both sides of an equation worked out exactly at the given x and y: true when they agree.  A
// divisor that becomes 0 raises DivideByZero, a text the rule cannot read Invalid.
bool sidesAgree(const QString& equation, const Rational& x, const Rational& y = Rational(0));

}  // namespace kv::eq::ls
