#pragma once
// The three keyboard equation windows as state and commands: each takes key character codes and
// prints its transcript as lines of text.  The Qt view only paints the lines and passes keys on.
#include "equations/engine.h"
#include "equations/polynomial.h"
#include "equations/transcript.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kv::eq {

inline constexpr char16_t kEnter = 13;
inline constexpr char16_t kBackspace = 8;

// The character code a key press gives the windows: Enter (either key) and Backspace by their
// codes, any other key by the first character it types; 0 for a key that types nothing.
char16_t keyCode(int qtKey, const QString& typed);

class EquationWindow {
public:
  virtual ~EquationWindow() = default;

  // One key press, by character code ('*' types "×", '\\' types "÷").
  void key(char16_t code);
  // Keys for a whole text; "×" and "÷" are typed with their keys, '\r' is Enter, '\b' Backspace.
  void type(const QString& keys);

  QStringList lines() const { return surface.lines(); }

  QString inputLine;
  QString enteredLine;
  Transcript surface;
  ExpressionEngine engine;
  // Shows the main window (key m); set by the program, recorded by tests.
  std::function<void()> showMain;

protected:
  struct KeySet {
    bool caret, colon, equals;
  };
  EquationWindow(WindowKind kind, KeySet keys);

  virtual void enter() = 0;
  virtual void mKey();
  virtual void cKey();

  // Runs a solving step; an engine error prints its message below the transcript.
  void guarded(const std::function<void()>& work);
  // The message for a typed equation "left=right", empty when both sides keep to the grammar.
  static QString equationMessage(const QString& line);

private:
  KeySet keys_;
};

// 混合运算: simplifies an expression in x step by step.
class 整式方程器 final : public EquationWindow {
public:
  整式方程器() : EquationWindow(WindowKind::Simplifier, {true, false, false}) {}
  static 整式方程器& defaultWindow();

protected:
  void enter() override;
};

// 解一元二次方程: brings an equation to the form ax²+bx+c=0 and prints its roots.
class 一元二次方程器 final : public EquationWindow {
public:
  一元二次方程器() : EquationWindow(WindowKind::Quadratic, {true, false, true}) {}
  static 一元二次方程器& defaultWindow();

  // Solves the typed equation "left=right" (the = key): prints it, moves the right side to the
  // left and prints the steps of simplifying it, then, when only x², x and a number remain with x²
  // kept, the roots (one, two real, or two complex ones "x1=…+…i"); otherwise "不是一元二次方程!".
  // An engine error leaves the surface as far as it got (the caller reports it).
  void Qeyytk(const QString& eq);

protected:
  void enter() override;
  void cKey() override;

private:
  void notQuadratic();
};

// 解一元一次方程: equations in one variable, the simple quadratic cases, and proportions.
class 一元一次方程器 final : public EquationWindow {
public:
  一元一次方程器() : EquationWindow(WindowKind::Linear, {false, true, true}) {}
  static 一元一次方程器& defaultWindow();

  // Solves the typed equation "left=right" (the = key): prints it, moves the right side to the
  // left and prints the steps of simplifying it, then the answer lines: for a·x+b=0 the root as a
  // quotient and as an exact number, for a quadratic the roots (with the formula where it has
  // three terms), "无解方程!" where there is none.  A side that comes out as nothing leaves the
  // entered line alone on the surface.
  void Qeyytk(const QString& eq);
  // Solves the typed proportion "a:b=c:d" or "a/b=c/d" (the = key on a proportion): prints the
  // cross product a×d=b×c; where x stands alone in one plain member, isolates it and prints its
  // value; otherwise solves the cross product step by step, a root that makes b or d 0 being none.
  void Qexxwg(const QString& eq);
  static bool isProportion(const QString& line);

protected:
  void enter() override;
  void mKey() override;
  void cKey() override;

private:
  // Answer lines for a simplified left side s of s = 0; `denominators` are members that must not
  // vanish at a root (proportions).
  void answer(const QString& s, const QList<Poly>& denominators = {});
  QString proportionMessage(const QString& line) const;
};

inline const QString kOnlyQuadratic = QStringLiteral("只能解一元二次方程！");
inline const QString kNotQuadratic = QStringLiteral("不是一元二次方程!");
inline const QString kNoSolution = QStringLiteral("无解方程!");
inline const QString kZeroMemberMessage = QStringLiteral("比例中的项不能为0，单击'c'键后重新输入！");

// A double with a sign place: a blank before zero and positive values, no "0" before the point.
QString printedNumber(double v);

}  // namespace kv::eq
