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
// The equation in x that y's expression makes, as long as the steps take it: multiplied out, each
// of its terms takes the coefficient before it, and the line stays within the working's width.
constexpr qsizetype kLongestSubstitution = 40;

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
  // The equation's form says which bars divide: the one it leaves after y is y over a number, y/4,
  // which once y's expression stands there is written "÷4" ("÷3/4" would read 3/4 as a fraction).
  equation = explicitEquationProducts(equation);
  equation.replace(QStringLiteral("y/"), QStringLiteral("y") + kDivide);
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
    QString scratch;
    const QString expanded = Engine(scratch).multipliedOut(equation);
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
  first = {};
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
  yExpression.clear();
  // The reading decides the outcome: the value, a division by 0, or the words; the steps only
  // show the way to that value.
  const ExactLine read = readExactLine(workEquation);
  if (read.dividesByZero) {
    if (dialogs) dialogs->message(kDivisionByZeroBox, kErrorTitle);
    if (!working) screenText = firstEquation;
    return;
  }
  if (read.refusal) {
    // Refused before any working: after the words nothing more.
    screenText += refusalText(*read.refusal);
    if (!working) screenText = firstEquation + kCrLf + refusalText(*read.refusal).trimmed();
    return;
  }
  const QString line = explicitLineProducts(workEquation);
  QString steps = screenText;
  const qsizetype start = steps.size();
  // Where the steps stop short of the value, they go on from it; where they pass a line that is
  // not the value, the working is written from the values.
  const std::optional<QString> kept = Engine(steps).numericLine(line) == Engine::LineOutcome::Done
                                          ? workingOnValue(steps.mid(start), *read.value)
                                          : std::nullopt;
  screenText += kept ? *kept : exactLineWorking(line, *read.value);
  if (working) return;
  screenText = firstEquation + kCrLf + screenText.mid(screenText.lastIndexOf(u'=')).trimmed();
}

void 二元一次方程器::oneEquation(bool working) {
  // The working replaces the transcript; a refusal lands after the problem itself, never after an
  // earlier message.
  screenText = firstEquation;
  yExpression.clear();
  const ExactEquation read = readExactEquation(workEquation);
  Engine engine(screenText);
  if (const auto why = refusalOf(read, workEquation, false)) {
    if (*why == Refusal::NotLinear) engine.refuseWith(trimmedLeft(workEquation), *why);
    else engine.refuse(*why);
    return;
  }
  // The reading's outcome, and its working from the values; the steps' working is shown in its
  // place only where the steps come to the same outcome.
  const ExactWorking exact = exactOneWorking(read, trimmedLeft(workEquation));
  QString steps = firstEquation;
  bool kept = false;
  if (oneStepsApply(read)) {
    Engine stepsEngine(steps);
    const bool solved = stepsEngine.solve(workEquation);
    const auto x = stepsEngine.answer();
    kept = exact.solved ? solved && x && exactOf(*x) == read.c / read.a
                        : !solved && stepsEngine.refusal() == exact.verdict;
    if (kept) eqPos = stepsEngine.eqPos;
  }
  screenText = kept ? steps : exact.solverText;
  if (exact.solved && !kept) screenText += u' ';
  if (!exact.solved || working) return;
  // The answer line opens at the last "x" of the working.
  screenText = firstEquation + kCrLf + screenText.mid(screenText.lastIndexOf(u'x')).trimmed();
}

// The first equation: read once; y in terms of x, the brace opened for the second equation.
void 二元一次方程器::firstOfSystem(const QString& margin) {
  const QString continuation = margin + u' ';
  screenText = margin + u' ' + screenText;
  Engine engine(screenText);
  first = readExactEquation(workEquation);
  if (const auto why = firstRefusalOf(first, workEquation)) {
    // Refused: the next key reads a first equation again.
    first = {};
    return engine.refuseWith(workEquation, *why);
  }
  if (first.b == 0) {
    // y cancels in it: it gives x, and y is written in terms of x from the second equation.
    screenText += kCrLf + continuation;
    return;
  }
  // y in terms of x by the steps, in whatever order the pupil wrote x and y (x＝2y＋1 is the
  // textbook's own form); past what the steps take, y's expression from the collected equation.
  QStringList expanded;
  if (first.stepsApply) {
    QString scratch;
    yExpression = Engine(scratch).yInTermsOfX(workEquation, expanded, true);
  }
  if (yExpression.isEmpty()) yExpression = yExpressionOf(first);
  // Multiplied-out forms are shown where they fit a line of the working.
  if (!std::ranges::all_of(expanded, [&](const QString& l) { return margin.size() + 2 + l.size() <= kLongestLine; }))
    expanded.clear();
  // Multiplied-out forms stand under the first equation, so that the text after the last blank
  // is still the second equation alone.
  const QString indent(margin.size() + 2, u' ');
  for (const QString& line : expanded) screenText += kCrLf + indent + line;
  screenText += kCrLf + continuation;
}

std::optional<二元一次方程器::Substitution> 二元一次方程器::substitution(const QString& typedFirst,
                                                                   const QString& typedSecond) const {
  Substitution s{yExpression, {}};
  const bool firstWithoutY = first.b == 0;
  if (firstWithoutY) {
    QString scratch;
    QStringList expanded;
    s.yText = Engine(scratch).yInTermsOfX(typedSecond, expanded, true);
  }
  if (s.yText.isEmpty()) return std::nullopt;
  // The equation y's expression goes into: the second, or the first when y cancels in it.
  s.into = withYExpression(firstWithoutY ? typedFirst.trimmed() : typedSecond, s.yText);
  // Its working grows with it: past kLongestSubstitution it is written from the values; without x (a
  // second equation of numbers alone) there is no equation in x to work out.
  if (s.into.size() > kLongestSubstitution || !s.into.contains(u'x')) return std::nullopt;
  return s;
}

二元一次方程器::Run 二元一次方程器::stepsOf(const Substitution& s, bool working) {
  Run run;
  const QString &yText = s.yText, &into = s.into;
  // The solver writes into a transcript of its own: its working, which follows the two equation
  // lines once.
  QString solverText;
  const bool solved = [&] {
    Engine engine(solverText);
    const bool ok = engine.solve(into, true);
    run.eqPos = engine.eqPos;
    run.refusal = engine.refusal();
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
  if (outcome != Engine::LineOutcome::Done) {
    run.refusal = outcome == Engine::LineOutcome::DivideByZero ? Refusal::DivisorZero : Refusal::CheckLine;
    return run;
  }
  // y's expression that is x alone ((7 ) when y＝x) keeps x's blank; y's value is shown without it.
  run.yValue = afterLast(run.transcript, u'=').trimmed();
  run.transcript += kCrLf;
  if (working) run.transcript += kCrLf;
  run.solved = true;
  return run;
}

bool 二元一次方程器::agrees(const Run& run, const ExactSystem& outcome) {
  using O = ExactSystem::Outcome;
  if (outcome.outcome == O::One && fitsWorking(outcome.x) && fitsWorking(outcome.y))
    return run.solved && exactValue(run.xValue) == outcome.x && exactValue(run.yValue) == outcome.y;
  if (run.solved) return false;
  switch (outcome.outcome) {
    case O::None: return run.refusal == Refusal::SystemNoSolution;
    case O::Every: return run.refusal == Refusal::SystemEverySolution;
    default: return run.refusal == Refusal::TooLarge;
  }
}

二元一次方程器::Run 二元一次方程器::valuesOf(const ExactEquation& second, const ExactSystem& outcome, bool working) {
  const ExactWorking w = exactWorking(first, second, outcome);
  Run run;
  run.transcript = screenText + kCrLf + w.solverText;
  if (w.solved) {
    run.solved = true;
    run.xValue = w.xValue;
    run.yValue = w.yValue;
    run.transcript += u' ' + kCrLf + w.yLines + kCrLf + (working ? kCrLf : QString());
  }
  return run;
}

void 二元一次方程器::system(bool working) {
  const QString& view = working ? solvedTextWide : solvedText;
  if (!view.isEmpty()) {
    screenText = view;
    return;
  }
  const QString margin = working ? kWideMargin : kNarrowMargin;
  // The first equation is taken once its reading is linear (y's expression then stands, unless y
  // cancels in it): until then this key reads a first equation.
  if (first.reading != ExactEquation::Reading::Linear) return firstOfSystem(margin);
  const QString typedFirst = firstEquation;
  const QString typedSecond = secondEquation(screenText);
  // Nothing typed after the brace yet: the key waits for the second equation.
  if (typedSecond.isEmpty()) return;
  const ExactEquation second = readExactEquation(typedSecond);
  const ExactSystem outcome = solveExact(first, second);
  Run run;
  if (const auto why = refusalOf(second, typedSecond, true)) {
    // Refused before any working: the words stand under the second equation's own line, which
    // is not written again.
    run.transcript = screenText + kCrLf + refusalText(*why);
  } else if (outcome.outcome == ExactSystem::Outcome::NoY) {
    // y cancels in both: they say nothing of y.
    run.transcript = screenText + kCrLf + kNoSystem;
  } else {
    // The steps' working where it comes to the reading's outcome; else the one from the values.
    const auto s = systemStepsApply(first, second) ? substitution(typedFirst, typedSecond) : std::nullopt;
    if (s) run = stepsOf(*s, working);
    if (!s || !agrees(run, outcome)) run = valuesOf(second, outcome, working);
  }
  firstEquation = screenText;
  yExpression.clear();
  first = {};
  eqPos = run.eqPos;
  screenText = run.transcript;
  if (!run.solved) {
    // A refusal or a verdict is the outcome of this system: both keys show it until the window is
    // cleared.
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
