#pragma once
#include "drills/exercise.h"
#include "frame/documentview.h"

namespace kv {

// The Qt view of 自动出题: builds the 算题 and 出题 menus from the command table and shows the box
// text that the commands set.  Building it is the window's loading: it titles the window from the
// number mode.
class ExerciseView : public DocumentView {
  Q_OBJECT
public:
  explicit ExerciseView(自动出题& state);
  ~ExerciseView() override;

  // Runs the command of a menu control on this window with the program's ports.
  void runCommand(const QString& control);

private:
  void addMenuNode(QMenu* parent, const MenuNode& node);
  自动出题& state_;
};

// Caption the loading gives, by number mode; empty when the mode is neither "整数" nor "小数".
QString exerciseLoadCaption();
inline const QString kExerciseDesignCaption = QStringLiteral("整数、小数出题自动化");

void registerExerciseWindow();

}  // namespace kv
