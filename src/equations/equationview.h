#pragma once
// The Qt view of an equation window: a plain surface that paints the transcript line by line in
// a monospaced CJK face and passes every key on to the window's state.
#include "equations/equationwindows.h"

#include <QWidget>

namespace kv {

class EquationView : public QWidget {
  Q_OBJECT
public:
  EquationView(eq::EquationWindow& state, const QString& designCaption);
  ~EquationView() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  eq::EquationWindow& state_;
};

}  // namespace kv
