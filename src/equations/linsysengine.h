#pragma once
// The working engine of the linear-system window 二元一次方程器: numeric lines with their steps and
// clever-calculation rewrites, one linear equation in x with aligned step lines, and y of a first
// equation written in terms of x.  Everything is text in the window's notation ("＋" "－" "×" "÷",
// the ASCII "-" only as the sign of a number, "/" as a fraction bar); every value is an exact
// fraction on checked 64-bit integers.  The engine writes into the transcript it is given and never
// draws; a failure inside one run ends that run only, with its message in the transcript.
#include "core/signs.h"
#include "equations/rational.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kv::eq::ls {

// The signs as characters, under the names core/signs.h gives them; the same signs as texts are
// written kv::kWidePlus, kv::kWideMinus, kv::kTimes and kv::kDivide.
using signchar::kWidePlus;
using signchar::kWideMinus;
using signchar::kTimes;
using signchar::kDivide;
inline const QString kCrLf = QStringLiteral("\r\n");

inline const QString kBracketsIncomplete = QStringLiteral(" 括号不完整！");
inline const QString kBadDecimal = QStringLiteral(" 小数输错了！");
inline const QString kBadFraction = QStringLiteral(" 分数输错了！");
inline const QString kCheckLine = QStringLiteral("  请检查，算式是否有错！");
inline const QString kNotLinear = QStringLiteral("   此方程不是一元一次方程！");
inline const QString kDivisorZero = QStringLiteral("  除数为零！");
inline const QString kCheckEquation = QStringLiteral("  请检查，是否是一元一次方程，如果是，化简后重新输入！");
inline const QString kNoSolution = QStringLiteral("  此方程无解！");
inline const QString kEverySolution = QStringLiteral("  此方程有无数个解！");
// The same for the equation in x that a system comes to: the words are about the system.
inline const QString kSystemNoSolution = QStringLiteral("  此方程组无解！");
inline const QString kSystemEverySolution = QStringLiteral("  此方程组有无数个解！");
inline const QString kTooLarge = QStringLiteral("  ") + kOutOfRange;
// A typed equation is read up to this many characters; a longer one is refused by its length.
inline constexpr int kLongestTyped = 400;
inline const QString kTooLong = QStringLiteral("  此方程太长，请化简后重新输入！");
inline const QString kNoSystem = QStringLiteral(" 此方程不能组成二元一次方程! ");
inline const QString kSimpleEquation = QStringLiteral("请输入简单的整数方程！");
// The platform's own words for a division by zero, shown in a message box titled "错误".
inline const QString kDivisionByZeroBox = QStringLiteral("除数为零");
inline const QString kNoOperator = QStringLiteral("请输入正确的算式！");

// Why a run stopped, recorded where it is found; refusalText gives the words the transcript
// shows.  Callers test the recorded value, never the text.
enum class Refusal {
  BracketsIncomplete,
  BadDecimal,
  BadFraction,
  CheckLine,
  NoOperator,
  NotLinear,
  DivisorZero,
  CheckEquation,
  NoSolution,
  EverySolution,
  SystemNoSolution,
  SystemEverySolution,
  TooLarge,
  NoSystem,
  TooLong,
};
QString refusalText(Refusal r);

// Why a computation stopped; never leaves the engine.
struct Fault {
  enum Kind { DivideByZero, Overflow, Invalid, Cancelled } kind;
  bool everyX = false;  // Cancelled: x cancels and every x solves it (else none does)
};

bool isOperator(QChar c);
bool isSign(QChar c);  // "＋" or "－"
bool hasOperator(const QString& s);

// What a typed equation's signs, bars and unwritten products mean, decided in this one place: the
// steps work on `text` and the exact reading reads `reading`, so neither decides again.
struct EquationForm {
  // The form the steps work on and print: "×" written out before and after a bracket, a fraction
  // before a letter its coefficient (2/3x is 2/3×x; after "÷" the two are one divisor, 4÷2/3x is
  // 4÷2/3÷x), a bar before a letter or a bracket or after a bracket written "÷", a bar that divides
  // by a number alone followed by "×" before a letter (x/2y is x/2×y), a "＋" that opens a side or
  // a bracket dropped, and a bracket that opens with "－" started from 0.  x over a number keeps
  // its bar, x/5, as the steps write that term.
  QString text;
  // The same with every division written "÷" (x/5 as x÷5, a÷bx as a÷b÷x) and every product "×"
  // (2x as 2×x, xy as x×y): a "/" is left only between the two numbers of a fraction.
  QString reading;
  // False for a line read nowhere: a number after a letter (x3), a fraction with two bars (1/2/3),
  // a bar after what a bar divides by (x/1/2, x/(1)/2: is it x÷1÷2 or x÷(1/2)?), a bar after a
  // bracket or a number that follows "÷" (6÷(x)/2), a bar with nothing to divide, two signs in a
  // row.
  bool readable = true;
};
EquationForm equationForm(const QString& typed);
// The form's `text`.
QString explicitEquationProducts(const QString& s);
// What a numeric line means, for the exact reading: every product "×", and every bar that is no
// fraction of two numbers a "÷" that binds its two neighbours before any "÷" around them, as the
// steps' fraction bar of a bracket's value does (15/(12＋1/2) is 15÷(12＋1/2), 6÷(1＋2)/3 is
// 6÷[(1＋2)÷3]).  Not readable as the equations' form says (two signs in a row, a bar with nothing
// to divide); `chained` where a bar follows what a bar divides by ((1＋2)/3/4 is 3/3/4 to the steps:
// a fraction with two bars).
struct LineForm {
  QString reading;
  bool readable = true;
  bool chained = false;
};
LineForm lineForm(const QString& line);
// The same for a numeric line: "×" before every "(" or "[" that follows a number or bracket, and
// after every ")" or "]" that a number or bracket follows; a bar beside a bracket stays the
// fraction bar of its value.
QString explicitLineProducts(const QString& s);
// A number and the letter after it are one term, so after "÷" both divide: a÷bx is written
// a÷b÷x, which every step reads the same way.
QString divisorLetters(const QString& s);
QString exchangeSigns(QString s);
// A negative number after a sign joins it: 5－-2×x is 5＋2×x, 3＋-0.5 is 3－0.5 (the number is the
// first factor of its term, so the value stays).
QString joinedSigns(QString s);
// Parentheses inside parentheses, outside square brackets: the outer pair becomes a square
// bracket, as a pupil's (2(x＋1)＋3) means [2(x＋1)＋3].
QString outerParenthesesSquare(const QString& s);
// A bracket whose whole content is one bracket group is dropped, the inner one kept: (((6x))) is
// (6x), [((16＋2))×9] is [(16＋2)×9].
QString redundantBracketsRemoved(QString s);
// Parentheses pair up, none inside another; square brackets pair up, none inside a parenthesis or
// another square bracket.
bool bracketsWellFormed(const QString& s);


struct Isolation;

class Engine {
public:
  explicit Engine(QString& screen) : screen_(screen) {}

  // The refusal of the last run, if it ended in one; its words stand in the transcript.
  std::optional<Refusal> refusal() const { return refusal_; }
  // The words of a refusal appended to the transcript, and the refusal recorded.
  void refuse(Refusal r);
  // The transcript replaced by a text and the words of the refusal.
  void refuseWith(const QString& text, Refusal r);

  // The evaluators: `steps` gives "\r\n=" and the expression after every operation, `value` the
  // expression after the last operation (the value), `quietValue` the same but a failure ends it
  // with what it has instead of raising.  Check messages go into the transcript.
  QString steps(const QString& expr);
  QString value(const QString& expr);
  QString quietValue(const QString& expr);
  // The value of a text with bracket groups, one group at a time; a group holding one number keeps
  // it, and a text without an operator is its own value.
  QString groupsValue(QString s);

  // A rewrite of a stretch with the same value, or empty.  The sign is the one before the stretch;
  // after "－" the rewrite is of the subtracted group (signs exchanged).
  QString rewrite(const QString& sign, QString stretch);

  enum class LineOutcome { Done, Failed, DivideByZero };
  // A numeric line worked out into the transcript.
  LineOutcome numericLine(const QString& line);

  // One linear equation in x: the transcript becomes the working.  False when the run failed (the
  // transcript then ends with its message).  `ofSystem`: the equation that a system comes to, whose
  // "no solution" and "every x" are said of the system.
  bool solve(const QString& equation, bool ofSystem = false);
  // The x the last `solve` came to; nothing when it ended in a refusal.
  std::optional<Rational> answer() const { return answer_; }
  int eqPos = 0;

  // y of the first equation of a system in terms of x, "(" … ")" with an optional "÷c"; empty when
  // the equation is refused, the transcript then holding the equation and the message.  The
  // multiplied-out forms go to `expanded`.  A first equation must write x before y with a sign
  // between them; `anyOrder` drops that form rule, for the second equation of a system whose first
  // gave x alone (y＝2, 2y＋x＝7).
  QString yInTermsOfX(const QString& equation, QStringList& expanded, bool anyOrder = false);

  // Pieces, public for the tests.
  void printStep(const QString& line, int column);
  QString moveTerms(const QString& equation, const QString& t);
  QString isolate(QString equation, const QString& t);
  QString expand(QString s);
  // The same where a caller outside the engine multiplies out: empty where the bracket's numbers
  // cannot be worked out, so that no fault leaves the engine.
  QString multipliedOut(const QString& s);
  // The equation with a divisor that holds x multiplied across ("…=0"), or as it was when there
  // is none; nothing when the divisor is in a shape the working cannot clear.
  std::optional<QString> clearDivisors(QString s);

private:
  friend struct Isolation;
  enum class Mode { Steps, Value, Quiet };
  QString evaluate(QString e, Mode mode);
  QString rewriteSearch(const QString& line);
  QString commonFactor(const QString& s);
  QString groupValue(const QString& content);
  // `s` with every parenthesis whose content holds none of `kept` replaced by its value.
  QString numericGroupsWorkedOut(const QString& s, const char16_t* kept);
  // The first open … close group of `e`: its value when x stands outside it; otherwise the
  // equation rewritten as "group = the rest solved for it" (a parenthesis after it worked out).
  void workOutGroup(QString& e, QChar open, QChar close);
  bool zeroValue(const QString& text);
  // The working of an equation that passed the checks, stage by stage; the value of x.
  Rational solveSteps(QString e);
  void startWorking(const QString& e);
  void squareBrackets(QString& e);
  void parentheses(QString& e);
  QString collectAndDivide(QString e);
  Rational answerLine(const QString& valueText);

  QString& screen_;
  std::optional<Refusal> refusal_;
  std::optional<Rational> answer_;
};

}  // namespace kv::eq::ls
