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

  // Reads s; writes the signed terms of s ("+"/"-") to termListA, or its factor chain ("×"/"÷") to factorList.
  void boxe(QChar op, const QString& s);
  // Reads termListA and termListB; returns their product ("×") or each term of B over the one-term sum of A ("÷").
  QString qaati(QChar op);
  // Reads the chain in factorList, works it left to right via slotList/termListA/B; returns the product as a sum.
  QString tbft();
  // Reads the bracket-free sum s; returns it with every product multiplied out, its terms left in factorList.
  QString lmft(const QString& s);
  // Reads s; returns it with the content of every round bracket multiplied out by lmft (lists as lmft).
  QString trkg(const QString& s);
  // Reads s; writes its terms split outside brackets to termListA ("±1×(...)" for a bracket), clears termListB.
  void brkg(const QString& s);
  // Reads s, a sum of bracket products; returns it expanded, its terms left in termListA and factorList.
  QString frkg(const QString& s);
  // Reads s; turns square and curly brackets into worked-out round ones (trkg, frkg); prints each stage (not Linear).
  QString rkft(QString s);
  // Reads termListA; collects like terms in slotList (x^3 .. x^-3), other powers first; returns the sum.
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
