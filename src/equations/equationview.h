#pragma once
// The Qt view of an equation window: a plain surface that paints the transcript line by line in
// a monospaced CJK face and passes every key on to the window's state.
#include "equations/equationwindows.h"

#include <QList>
#include <QRectF>
#include <QWidget>

namespace kv {

class EquationView : public QWidget {
  Q_OBJECT
public:
  EquationView(eq::EquationWindow& state, const QString& designCaption);
  ~EquationView() override;

  // The box of each character of a transcript line: one column per character, two for a wide
  // (CJK or full-width) one, every column as wide as a digit of `font`.  The transcripts line up
  // their "=" signs by counting characters, so "×" and "÷", which a CJK face draws full-width,
  // must still take one column.
  static QList<QRectF> characterBoxes(const QString& line, const QFont& font);

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  eq::EquationWindow& state_;
};

}  // namespace kv
