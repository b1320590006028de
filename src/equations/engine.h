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

// A product whose expansion would need more terms than this is refused with kTooManyTerms.
inline constexpr int kMaxTerms = 200;

class ExpressionEngine {
public:
  ExpressionEngine(WindowKind kind, Transcript& surface, const QString& enteredLine)
      : kind_(kind), surface_(surface), enteredLine_(enteredLine) {}

  // Working lists: signed terms of a split sum, running product / divisor, factor chain and
  // final term list, working copy of a chain and the collection slots.
  QStringList termListA, termListB, factorList, slotList;
  void clearLists();

  // Exact arithmetic of two number texts; the result is a signed rational text.
  static QString yfth(QChar op, const QString& a, const QString& b);
  // Arithmetic of two term texts in x; empty for "+"/"-" of unlike terms.
  static QString woft(QChar op, const QString& t1, const QString& t2);

  // "+"/"-": the signed terms of s into termListA; "×"/"÷": the factor chain of s into factorList.
  void boxe(QChar op, const QString& s);
  QString qaati(QChar op);
  QString tbft();
  QString lmft(const QString& s);
  QString trkg(const QString& s);
  void brkg(const QString& s);
  QString frkg(const QString& s);
  QString rkft(QString s);
  QString wumoa();

  // The simplification driver: prints every step of s and returns its last form (empty after
  // the stop on a bracket stage that comes out as the number 0).
  QString simplify(QString s);

  // Helpers shared with the windows.
  // Split of a term into coefficient text and power part.
  static void splitTerm(const QString& t, QString& coef, QString& power);
  // Exponent of a power part ("" 0, "x" 1, "x^-2" -2).
  static long long exponentOf(const QString& power);
  // Appends a term to a sum text, giving it a "+" when it carries no sign of its own.
  static void appendTerm(QString& sum, const QString& term);

private:
  bool equationMode() const { return enteredLine_.contains(u'='); }
  void stepLine(const QString& e, bool plain = false);
  QString openBrackets(const QString& s, bool plusOnlyBeforeX) const;
  void checkSize(const QStringList& l) const;

  WindowKind kind_;
  Transcript& surface_;
  const QString& enteredLine_;
};

}  // namespace kv::eq
