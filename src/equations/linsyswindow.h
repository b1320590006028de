#pragma once
// The keyboard window 二元一次方程器: a problem typed key by key — a numeric line, one linear
// equation in x, or a system of two linear equations in x and y — worked out into one transcript
// text that the view draws line by line.  Enter shows the result, g or G the working.
#include "equations/linsysengine.h"
#include "equations/linsysexact.h"
#include "platform/dialogs.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv::eq {

class 二元一次方程器 {
public:
  二元一次方程器() = default;
  static 二元一次方程器& defaultWindow();

  // Loading the window (each time it is opened after being closed): the transcript is one blank
  // and no problem is pending, so a problem typed in a reopened window is the one worked out.
  void Form_Load();

  // One key press by character code: Enter 13, Backspace 8, '*' types "×", '\\' types "÷".
  void key(char16_t code);
  // Keys for a whole text; "×" "÷" "＋" "－" are typed with their keys, '\r' is Enter, '\b' Backspace.
  void type(const QString& keys);
  // The transcript split at its line breaks: what the surface shows.
  QStringList lines() const;

  QString screenText = QStringLiteral(" ");
  QString firstEquation;
  QString workEquation;
  QString solvedText;
  QString solvedTextWide;
  QString yExpression;
  int eqPos = 0;
  // The reading of the first equation of the system being typed, once it is taken.
  ls::ExactEquation first;

  // Shows the main window (key m); set by the program, recorded by tests.
  std::function<void()> showMain;
  // Message boxes (a division by zero in a numeric line); none in the fuzz harness.
  DialogPort* dialogs = nullptr;

  // One run of the text working on a system: the transcript it leaves and, when it solved the
  // system, the values it printed.
  struct Run {
    QString transcript;
    bool solved = false;
    QString xValue, yValue;
    int eqPos = 0;
    // Why the run stopped short of an answer.
    std::optional<ls::Refusal> refusal;
  };

private:
  // The system's working by the steps (y's expression put into the other equation), or from the
  // values of the reading; the reading decides which, before either is written.
  struct Substitution {
    QString yText;  // y in terms of x
    QString into;   // the equation in x it makes
  };
  std::optional<Substitution> substitution(const QString& typedFirst, const QString& typedSecond) const;
  Run stepsOf(const Substitution& s, bool working);
  // Whether a run of the steps comes to the reading's outcome.
  static bool agrees(const Run& run, const ls::ExactSystem& outcome);
  Run valuesOf(const ls::ExactEquation& second, const ls::ExactSystem& outcome, bool working);
  void process(bool working);
  void numericLine(bool working);
  void oneEquation(bool working);
  void system(bool working);
  void firstOfSystem(const QString& margin);
  void clear();
};

}  // namespace kv::eq
