#include "equations/linsyswindow.h"

#include "core/numbers.h"
#include "equations/linsysexact.h"
#include "equations/linsysinternal.h"

#include <QRegularExpression>

#include <algorithm>

namespace kv::eq {

using namespace ls;

namespace {
const QString kNarrowMargin = QStringLiteral("     ∣");
const QString kWideMargin = QStringLiteral("            ∣");
const QString kErrorTitle = QStringLiteral("错误");
const QString kSolved = QStringLiteral("是方程组的解！");
constexpr QChar kBrace = QChar(0x2223);

QString afterLast(const QString& s, QChar c) { return s.mid(s.lastIndexOf(c) + 1); }

// The second equation of a system: what follows the brace.  A Backspace at the prompt takes the
// blank after the brace sign, so the sign itself ends the brace as well.
QString secondEquation(const QString& screen) {
  return screen.mid(std::max(screen.lastIndexOf(u' '), screen.lastIndexOf(kBrace)) + 1);
}

// Every parenthesis that holds y becomes a square bracket, so that y's expression, itself a
// parenthesis, can stand inside it: 6÷(y＋1) becomes 6÷[y＋1].
QString squareGroupsAroundY(QString s) {
  for (qsizetype i = 0, open = -1; i < s.size(); ++i) {
    if (s[i] == u'(') {
      open = i;
    } else if (s[i] == u')' && open >= 0) {
      if (s.mid(open, i - open).contains(u'y')) {
        s[open] = u'[';
        s[i] = u']';
      }
      open = -1;
    }
  }
  return s;
}
// Every y of the second equation replaced by y's expression "(R)" or "(R)÷c".  After "÷" the
// whole expression is the divisor: 6÷y becomes 6×c÷(R), as dividing by (R)÷c multiplies by c.
QString yReplaced(const QString& equation, const QString& yText) {
  const qsizetype close = yText.lastIndexOf(u')');
  const QString body = yText.left(close + 1), divisor = yText.mid(close + 1);
  QString out;
  for (const QChar c : equation) {
    if (c != u'y') {
      out += c;
    } else if (out.endsWith(kDivide) && divisor.startsWith(kDivide)) {
      out.chop(1);
      out += kTimes + divisor.mid(1) + kDivide + body;
    } else {
      out += yText;
    }
  }
  return out;
}
// The equation with y's expression "(R)" or "(R)÷c" in place of every y.
QString withYExpression(QString equation, const QString& yText) {
  // y/4 divides y by 4; once y's expression stands there, "÷3/4" would read 3/4 as one fraction.
  // A bar before y divides by y as well.
  equation.replace(QStringLiteral("y/"), QStringLiteral("y") + kDivide);
  equation.replace(QStringLiteral("/y"), kDivide + QStringLiteral("y"));
  // A parenthesis around parentheses is a square bracket, as the solver reads it, so that
  // ((y＋1)) holds y's expression two deep, not three.
  equation = divisorLetters(outerParenthesesSquare(equation));
  // y's expression is itself a bracket: a parenthesis around y is multiplied out first, as
  // parentheses cannot nest.
  bool yInParenthesis = false;
  for (qsizetype i = 0, open = -1; i < equation.size(); ++i) {
    if (equation[i] == u'(') open = i;
    else if (equation[i] == u')') open = -1;
    else if (equation[i] == u'y' && open >= 0) yInParenthesis = true;
  }
  if (yInParenthesis) {
    QString scratch, expanded;
    // A bracket whose numbers cannot be worked out leaves the equation to the solver's checks.
    try {
      expanded = Engine(scratch).expand(explicitEquationProducts(equation));
    } catch (const Fault&) {
      expanded.clear();
    }
    // A bracket that cannot be multiplied out (a division by it, a product of two brackets) keeps
    // y's expression inside a square bracket instead, where the solver works it out itself.
    if (!expanded.isEmpty() && bracketsWellFormed(expanded)) equation = expanded;
    else if (!equation.contains(u'[')) equation = squareGroupsAroundY(equation);
  }
  return yReplaced(equation, yText);
}
// y's expression with x's value text in place of x.
QString yAtX(const QString& yText, const QString& xValue) {
  QString yExpr;
  for (qsizetype i = 0; i < yText.size(); ++i) {
    if (yText[i] != u'x') {
      yExpr += yText[i];
      continue;
    }
    if (i > 0 && yText[i - 1].isDigit()) yExpr += kTimes;
    yExpr += xValue;
    // x/2: x's value ends with its blank, so the bar after it divides.
    if (i + 1 < yText.size() && yText[i + 1] == u'/') {
      yExpr += kDivide;
      ++i;
    }
  }
  // A negative x after a sign joins it (14－-1.8 is 14＋1.8), so the y line holds no "－-".
  return joinedSigns(yExpr);
}
}  // namespace

二元一次方程器& 二元一次方程器::defaultWindow() {
  static 二元一次方程器 w;
  return w;
}

void 二元一次方程器::Form_Load() {
  clear();
  screenText = QStringLiteral(" ");
}

QStringList 二元一次方程器::lines() const {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return screenText.split(breaks);
}

void 二元一次方程器::type(const QString& keys) {
  for (const QChar c : keys) {
    if (c == kTimes) key(u'*');
    else if (c == kDivide) key(u'\\');
    else if (c == kWidePlus) key(u'+');
    else if (c == kWideMinus) key(u'-');
    else if (c == u'\r' || c == u'\n') key(13);
    else if (c == u'\b') key(8);
    else key(c.unicode());
  }
}

void 二元一次方程器::key(char16_t code) {
  QString typed;
  if ((code >= u'0' && code <= u'9') || code == u'.' || code == u'/' || code == u'(' || code == u')' ||
      code == u'[' || code == u']' || code == u'=')
    typed = QChar(code);
  else if (code == u'+') typed = kWidePlus;
  else if (code == u'-') typed = kWideMinus;
  else if (code == u'*') typed = kTimes;
  else if (code == u'\\') typed = kDivide;
  else if (code == u'x' || code == u'X') typed = QStringLiteral("x");
  else if (code == u'y' || code == u'Y') typed = QStringLiteral("y");
  if (!typed.isEmpty()) {
    screenText += typed;
    return;
  }
  if (code == 8) {
    if (!screenText.isEmpty()) {
      screenText.chop(1);
      workEquation = screenText;
    }
  } else if (code == 13) {
    process(false);
  } else if (code == u'g' || code == u'G') {
    process(true);
  } else if (code == u'c' || code == u'C') {
    clear();
  } else if (code == u'm' || code == u'M') {
    if (showMain) showMain();
    clear();
  }
}

void 二元一次方程器::clear() {
  screenText.clear();
  firstEquation.clear();
  solvedText.clear();
  solvedTextWide.clear();
  yExpression.clear();
  firstWithoutY = false;
  eqPos = 0;
}

void 二元一次方程器::process(bool working) {
  if (screenText.contains(u'y') && !screenText.contains(u'x')) screenText.replace(u'y', u'x');
  if (firstEquation.isEmpty()) {
    workEquation = screenText;
    firstEquation = screenText;
  } else {
    workEquation = firstEquation;
  }
  const bool x = workEquation.contains(u'x'), eq = workEquation.contains(u'='),
             y = workEquation.contains(u'y');
  if (x && eq && y) system(working);
  else if (x && eq) oneEquation(working);
  else if (!eq) numericLine(working);
}

void 二元一次方程器::numericLine(bool working) {
  if (working) screenText = firstEquation;
  if (!hasOperator(workEquation)) {
    screenText += refusalText(Refusal::NoOperator);
    return;
  }
  workEquation = explicitLineProducts(workEquation);
  Engine engine(screenText);
  const Engine::LineOutcome outcome = engine.numericLine(workEquation);
  yExpression.clear();
  if (outcome == Engine::LineOutcome::DivideByZero) {
    if (dialogs) dialogs->message(kDivisionByZeroBox, kErrorTitle);
    if (!working) screenText = firstEquation;
    return;
  }
  if (working) return;
  const QString tail = outcome == Engine::LineOutcome::Failed ? screenText.mid(screenText.lastIndexOf(u' '))
                                                              : screenText.mid(screenText.lastIndexOf(u'='));
  screenText = firstEquation + kCrLf + tail.trimmed();
}

void 二元一次方程器::oneEquation(bool working) {
  // The solver replaces the transcript by its working; a message of its checks lands after the
  // problem itself, never after an earlier message.
  screenText = firstEquation;
  Engine engine(screenText);
  bool solved = engine.solve(workEquation);
  eqPos = engine.eqPos;
  yExpression.clear();
  // Where the text working cannot go on (brackets it cannot take apart, a factor 0, numbers past
  // its range on the way), the exact reading of the equation answers or says why there is none.
  const auto why = engine.refusal();
  if (!solved && (why == Refusal::CheckEquation || why == Refusal::TooLarge)) {
    const ExactEquation exact = readExactEquation(workEquation);
    if (exact.reading == ExactEquation::Reading::NotLinear) {
      screenText = firstEquation;
      Engine(screenText).refuseWith(trimmedLeft(workEquation), Refusal::NotLinear);
      return;
    }
    if (exact.reading == ExactEquation::Reading::Linear && exact.b == 0) {
      const ExactWorking w = exactOneWorking(exact, trimmedLeft(workEquation));
      screenText = w.solverText;
      solved = w.solved;
      if (solved) screenText += u' ';
    }
  }
  if (!solved || working) return;
  screenText = firstEquation + kCrLf + screenText.mid(screenText.lastIndexOf(u'x')).trimmed();
}

// The first equation: y in terms of x, the brace opened for the second equation.
void 二元一次方程器::firstOfSystem(const QString& margin) {
  const QString continuation = margin + u' ';
  screenText = margin + u' ' + screenText;
  Engine engine(screenText);
  const ExactEquation exact = readExactEquation(workEquation);
  using Reading = ExactEquation::Reading;
  // Cleared of its divisors it holds a product of the unknowns: no linear system, before any line.
  if (exact.reading == Reading::NotLinear) return engine.refuseWith(workEquation, Refusal::NotLinear);
  if (exact.reading == Reading::Linear) {
    if (exact.b == 0) {
      // Neither x nor y stays: the equation says nothing of either unknown.
      if (exact.a == 0) return engine.refuseWith(workEquation, Refusal::NoSystem);
      // y cancels in it: it gives x, and y is written in terms of x from the second equation.
      firstWithoutY = true;
      screenText += kCrLf + continuation;
      return;
    }
    // y in terms of x by the text working in whatever order the pupil wrote x and y (x＝2y＋1 is
    // the textbook's own form); where that working cannot go on, y's expression from the
    // collected equation stands for it and the second equation is worked out from the values.
    QString scratch;
    QStringList expanded;
    yExpression = Engine(scratch).yInTermsOfX(workEquation, expanded, true);
    const bool shortLines = std::ranges::all_of(expanded, [](const QString& l) { return l.size() <= kLongestLine; });
    if (yExpression.isEmpty() || !shortLines) {
      if (yExpression.isEmpty()) yExpression = yExpressionOf(exact);
      expanded.clear();
    }
    for (const QString& line : expanded) screenText += kCrLf + QString(margin.size() + 2, u' ') + line;
    screenText += kCrLf + continuation;
    return;
  }
  // A form the exact reading does not take: the text working's own checks say what is wrong.
  if (engine.withoutY(workEquation)) {
    firstWithoutY = true;
    screenText += kCrLf + continuation;
    return;
  }
  QStringList expanded;
  yExpression = engine.yInTermsOfX(workEquation, expanded);
  if (yExpression.isEmpty()) return;
  // Multiplied-out forms stand under the first equation, so that the text after the last blank
  // is still the second equation alone.
  for (const QString& line : expanded) screenText += kCrLf + QString(margin.size() + 2, u' ') + line;
  screenText += kCrLf + continuation;
}

二元一次方程器::Run 二元一次方程器::textWorking(const QString& typedFirst, const QString& typedSecond,
                                              bool working) {
  Run run;
  QString yText = yExpression;
  // A system that is not of first degree in x and y is refused before any working.
  auto refused = [&](const QString& message) {
    run.transcript = screenText + kCrLf + message;
    return run;
  };
  if (firstWithoutY) {
    QString scratch;
    QStringList expanded;
    yText = Engine(scratch).yInTermsOfX(typedSecond, expanded, true);
    if (yText.isEmpty()) return refused(scratch);
  } else if (QString scratch; Engine(scratch).degreeRefusal(typedSecond)) {
    Engine refusing(scratch);
    refusing.refuseWith(typedSecond, *refusing.degreeRefusal(typedSecond));
    return refused(scratch);
  }
  // The equation y's expression goes into: the second, or the first when y cancels in it.
  const QString into = withYExpression(firstWithoutY ? typedFirst.trimmed() : typedSecond, yText);
  // The solver writes into a transcript of its own: its working, or only a message when a check
  // fails before the working starts.  Either follows the two equation lines once.
  QString solverText;
  const bool solved = [&] {
    Engine engine(solverText);
    const bool ok = engine.solve(into, true);
    run.eqPos = engine.eqPos;
    return ok;
  }();
  run.transcript = screenText + kCrLf + solverText;
  if (!solved) return run;
  run.transcript += u' ';
  Engine engine(run.transcript);
  run.xValue = afterLast(run.transcript, u'=');
  const QString yExpr = yAtX(yText, run.xValue);
  run.transcript += kCrLf + QStringLiteral("y=") + yExpr;
  const Engine::LineOutcome outcome = engine.numericLine(yExpr);
  if (outcome == Engine::LineOutcome::DivideByZero) run.transcript += refusalText(Refusal::DivisorZero);
  if (outcome != Engine::LineOutcome::Done) return run;
  // y's expression that is x alone ((7 ) when y＝x) keeps x's blank; y's value is shown without it.
  run.yValue = afterLast(run.transcript, u'=').trimmed();
  // The answer is shown only when it makes both equations, as typed, hold.
  for (const QString& typed : {typedFirst, typedSecond}) {
    const Check check = checkSolution(typed, run.xValue, run.yValue);
    if (check == Check::Holds) continue;
    run.transcript +=
        refusalText(check == Check::DividesByZero ? Refusal::SystemNoSolution : Refusal::CheckEquation);
    return run;
  }
  run.transcript += kCrLf;
  if (working) run.transcript += kCrLf;
  run.solved = true;
  return run;
}

namespace {
// Whether the text working came to the outcome of the exact reading, in lines the window shows.
bool agrees(const 二元一次方程器::Run& run, const ExactSystem& exact) {
  for (const QString& line : run.transcript.split(kCrLf))
    if (line.trimmed().size() > kLongestLine) return false;
  switch (exact.outcome) {
    case ExactSystem::Outcome::One: {
      const auto x = exactValue(run.xValue), y = exactValue(run.yValue);
      return run.solved && x && y && *x == exact.x && *y == exact.y;
    }
    case ExactSystem::Outcome::None: return !run.solved && run.transcript.endsWith(kSystemNoSolution);
    case ExactSystem::Outcome::Every: return !run.solved && run.transcript.endsWith(kSystemEverySolution);
    case ExactSystem::Outcome::NoY: return false;
  }
  return false;
}
}  // namespace

void 二元一次方程器::system(bool working) {
  const QString& view = working ? solvedTextWide : solvedText;
  if (!view.isEmpty()) {
    screenText = view;
    return;
  }
  const QString margin = working ? kWideMargin : kNarrowMargin;
  if (yExpression.isEmpty() && !firstWithoutY) return firstOfSystem(margin);
  const QString typedFirst = firstEquation;
  const QString typedSecond = secondEquation(screenText);
  // Nothing typed after the brace yet: the key waits for the second equation.
  if (typedSecond.isEmpty()) return;
  using Reading = ExactEquation::Reading;
  const ExactEquation p = readExactEquation(typedFirst), q = readExactEquation(typedSecond);
  const bool exact = p.reading == Reading::Linear && q.reading == Reading::Linear;
  const ExactSystem outcome = exact ? solveExact(p, q) : ExactSystem{};
  Run run;
  if (p.reading == Reading::Linear && q.reading == Reading::NotLinear) {
    // Not of first degree once cleared of its divisors: refused before any working.
    QString message;
    Engine(message).refuseWith(typedSecond, Refusal::NotLinear);
    run.transcript = screenText + kCrLf + message;
  } else {
    run = textWorking(typedFirst, typedSecond, working);
    if (exact && outcome.outcome != ExactSystem::Outcome::NoY && !agrees(run, outcome)) {
      // The text working went astray or grew past what the window shows: the working from the
      // values, collected term by term, takes its place.
      const ExactWorking w = exactWorking(p, q, outcome);
      run = {};
      run.transcript = screenText + kCrLf + w.solverText;
      if (w.solved) {
        run.solved = true;
        run.xValue = w.xValue;
        run.yValue = w.yValue;
        run.transcript += u' ' + kCrLf + w.yLines + kCrLf + (working ? kCrLf : QString());
      }
    }
  }
  firstEquation = screenText;
  yExpression.clear();
  firstWithoutY = false;
  eqPos = run.eqPos;
  screenText = run.transcript;
  if (!run.solved) {
    // A refusal or a failed run is the outcome of this system: both keys show it until the window
    // is cleared.
    solvedText = solvedTextWide = screenText;
    return;
  }
  solvedText = firstEquation + kCrLf + blanks(5) + kCrLf + kNarrowMargin + u' ' + QStringLiteral("x=") +
               run.xValue + kCrLf + kNarrowMargin + u' ' + QStringLiteral("y=") + run.yValue + kCrLf + blanks(7) +
               kSolved;
  solvedTextWide = screenText + QStringLiteral("x=") + run.xValue + QStringLiteral("y=") + run.yValue + kSolved;
  screenText = working ? solvedTextWide : solvedText;
}

}  // namespace kv::eq
