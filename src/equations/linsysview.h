#pragma once
// The Qt view of 二元一次方程器: a plain white surface that draws the transcript line by line and
// passes every key on to the window's state.
#include "equations/linsyswindow.h"
#include "platform/dialogs.h"

#include <QList>
#include <QRectF>
#include <QWidget>

namespace kv {

class LinsysView : public QWidget {
  Q_OBJECT
public:
  explicit LinsysView(eq::二元一次方程器& state);
  ~LinsysView() override;

  // The box of each character: one column, two for a wide one (CJK, full-width, and "×" "÷",
  // which the transcript counts as two columns when it lines up its "=" signs).
  static QList<QRectF> characterBoxes(const QString& line, const QFont& font);

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  eq::二元一次方程器& state_;
  QtDialogPort dialogs_;
};

}  // namespace kv
