// The numeric line: rewrites, bracket groups and the evaluator's steps, one "=" step per line.
#include "equations/linsysexact.h"
#include "equations/linsysinternal.h"

namespace kv::eq::ls {

// --- numeric line --------------------------------------------------------------------------------

Engine::LineOutcome Engine::numericLine(const QString& input) {
  refusal_.reset();
  const qsizetype start = screen_.size();
  // A parenthesis around parentheses is the square bracket a pupil means: ((1＋2)×3) is [(1＋2)×3].
  QString line = outerParenthesesSquare(redundantBracketsRemoved(trimmedLeft(input)));
  // Brackets that pair up but nest deeper than the working takes are refused before any line.
  if (nestedTooDeep(line)) {
    // Brackets nested deeper than the steps take: the exact value, in one step.
    bool byZero = false;
    const auto v = exactValue(line, &byZero);
    if (byZero) return LineOutcome::DivideByZero;
    if (!v || !fitsWorking(*v)) {
      refuse(Refusal::CheckLine);
      return LineOutcome::Failed;
    }
    screen_ += kCrLf + u'=' + exactText(*v);
    return LineOutcome::Done;
  }
  QStringList seen{line};
  QString stepText;
  try {
    for (int pass = 0; pass < kMostPasses; ++pass) {
      bool again = false;
      // A line that opens with "－" opens with a negative number, or takes a bracket from 0; the
      // rewrites never take that sign for a subtraction.
      if (line.startsWith(kWideMinus) && line.size() > 1 && (line[1] == u'(' || line[1] == u'[')) line.prepend(u'0');
      else if (line.startsWith(kWideMinus)) line[0] = u'-';
      if (!hasBracket(line)) {
        const QString r = rewriteSearch(line);
        if (!r.isEmpty() && !seen.contains(r)) {
          screen_ += kCrLf + u'=' + r;
          line = r;
          seen << r;
          again = true;
        }
      }
      if (line.startsWith(kWideMinus)) line[0] = u'-';
      if (line.contains(u'(') || line.contains(u'[')) {
        if ((line.contains(u'(') && !line.contains(u')')) || (line.contains(u'[') && !line.contains(u']'))) {
          refuse(Refusal::BracketsIncomplete);
          return LineOutcome::Failed;
        }
        for (const QChar open : {QChar(u'('), QChar(u'[')}) {
          const QChar close = open == u'(' ? u')' : u']';
          while (line.contains(open)) {
            const qsizetype p = line.indexOf(open), q = line.indexOf(close);
            // A closing bracket before the opening one can never be paired.
            if (q < p) {
              refuse(Refusal::BracketsIncomplete);
              return LineOutcome::Failed;
            }
            QString content = line.mid(p + 1, q - p - 1);
            if (content.startsWith(kWideMinus)) content[0] = u'-';
            const QString v = hasOperator(content) ? value(content) : content;
            line = line.left(p) + v + line.mid(q + 1);
            screen_ += kCrLf + u'=' + line;
          }
        }
        seen << line;
      }
      stepText = steps(line);
      if (!again) break;
    }
  } catch (const Fault& f) {
    if (f.kind == Fault::DivideByZero) return LineOutcome::DivideByZero;
    refuse(Refusal::CheckLine);
    return LineOutcome::Failed;
  }
  screen_ += stepText;
  if (refusal_) return LineOutcome::Failed;
  // The decimal form of a fraction whose denominator has no prime factor but 2 and 5.
  const qsizetype eq = screen_.lastIndexOf(u'=');
  if (eq >= start) {
    const QString v = screen_.mid(eq + 1);
    const qsizetype bar = v.indexOf(u'/');
    if (bar > 0 && v.indexOf(u'/', bar + 1) < 0) {
      const auto n = numberOf(v.left(bar)), d = numberOf(v.mid(bar + 1));
      if (n && d && !d->isZero() && n->den() == 1 && d->den() == 1 && d->num() != 1) {
        const Rational r = *n / *d;
        if (writtenAsDecimal(r)) screen_ += u'=' + numberText(r);
      }
    }
  }
  return LineOutcome::Done;
}

}  // namespace kv::eq::ls
