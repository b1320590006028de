#pragma once
// The keyboard window 二元一次方程器: a problem typed key by key — a numeric line, one linear
// equation in x, or a system of two linear equations in x and y — worked out into one transcript
// text that the view draws line by line.  Enter shows the result, g or G the working.
#include "equations/linsysengine.h"
#include "platform/dialogs.h"

#include <QString>
#include <QStringList>
#include <functional>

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
  // The first equation of the system being typed has no y once it is simplified: x comes from it
  // and y's expression from the second equation.
  bool firstWithoutY = false;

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
  };

private:
  Run textWorking(const QString& typedFirst, const QString& typedSecond, bool working);
  void process(bool working);
  void numericLine(bool working);
  void oneEquation(bool working);
  void system(bool working);
  void firstOfSystem(const QString& margin);
  void clear();
};

}  // namespace kv::eq
