#pragma once
// The text-based polynomial engine of the equation windows.  Numbers, terms and polynomials are
// texts ("+3x^2", "-1/3x", "+.25"); every intermediate form is a text, so each printed step shows
// exactly what the engine holds.  Each window owns one engine with its own working lists.
#include "equations/rational.h"
#include "equations/transcript.h"

#include <QString>
#include <QStringList>

namespace kv::eq {

// Which window the engine works for: the three differ only in what the driver prints.
enum class WindowKind { Simplifier, Quadratic, Linear };

// How a simplification prints its steps.  Expression: each form as "=form" (the linear window
// prints no step then); Equation: each form as the left side "form=0", right-aligned (the
// simplifier window writes "=form" either way).  The window decides this for each call.
enum class StepStyle { Expression, Equation };

// A product whose expansion would need more terms than this is refused with kTooManyTerms.
inline constexpr int kMaxTerms = 200;

class ExpressionEngine {
public:
  ExpressionEngine(WindowKind kind, Transcript& surface) : kind_(kind), surface_(surface) {}

  // Working lists the routines below hand their data through (each routine says which it reads
  // and writes): termListA the signed terms of a split sum, termListB the running product or the
  // dividends, factorList a factor chain (and a finished term list), slotList the working copy of
  // a chain and the collection slots.
  QStringList termListA, termListB, factorList, slotList;
  void clearLists();

  // Exact arithmetic of two number texts; the result is a signed rational text.
  static QString yfth(QChar op, const QString& a, const QString& b);
  // Arithmetic of two term texts in x; empty for "+"/"-" of unlike terms.
  static QString woft(QChar op, const QString& t1, const QString& t2);

  // "+"/"-": the signed terms of s into termListA; "×"/"÷": the factor chain of s into factorList.
  void boxe(QChar op, const QString& s);
  // Reads termListA and termListB, writes no list.  "×": the product of the two sums, every term
  // of termListB times every term of termListA; "÷": every term of termListB divided by the sum of
  // termListA, which must add up to one term.  Returns the resulting sum.
  QString qaati(QChar op);
  // Reads the factor chain in factorList ("f1", "×f2", "÷f3", ...) and multiplies it out left to
  // right, using slotList as its copy and termListA/termListB as scratch; returns the product as
  // a sum.  Leaves factorList, slotList and termListB empty.
  QString tbft();
  // Multiplies out every product term of the bracket-free sum s (through tbft); returns the sum
  // and leaves its terms in factorList.
  QString lmft(const QString& s);
  // Replaces the content of every round bracket of s by its lmft form; returns the text.  Lists as
  // lmft.
  QString trkg(const QString& s);
  // Splits s at the signs outside brackets into termListA, writing a bracket term as
  // "+1×(...)"/"-1×(...)"; clears termListB.
  void brkg(const QString& s);
  // Expands a sum whose terms may multiply brackets (through brkg and tbft); returns the flat sum
  // and leaves its terms in termListA and factorList.
  QString frkg(const QString& s);
  // Works out square brackets innermost first (trkg, then frkg) and turns each into a round one;
  // braces become square brackets once none is left.  Prints each stage as "=..." except in the
  // linear window; returns the text with round brackets only.  Lists as frkg.
  QString rkft(QString s);
  // Reads the terms in termListA and collects like terms into seven slots (x^3, x^2, x, the
  // number, x^-1, x^-2, x^-3) held in slotList; terms of other powers stand first, uncollected.
  // Returns the collected sum.
  QString wumoa();

  // The simplification driver: prints the steps of s in the given style and returns its last
  // form (empty after the stop on a bracket stage that comes out as the number 0).
  QString simplify(QString s, StepStyle style);

  // Helpers shared with the windows.
  // Split of a term into coefficient text and power part.
  static void splitTerm(const QString& t, QString& coef, QString& power);
  // Exponent of a power part ("" 0, "x" 1, "x^-2" -2).
  static long long exponentOf(const QString& power);
  // Appends a term to a sum text, giving it a "+" when it carries no sign of its own.
  static void appendTerm(QString& sum, const QString& term);

private:
  void stepLine(const QString& e, StepStyle style, bool plain = false);
  QString openBrackets(const QString& s, bool plusOnlyBeforeX) const;
  void checkSize(const QStringList& l) const;

  WindowKind kind_;
  Transcript& surface_;
};

}  // namespace kv::eq
