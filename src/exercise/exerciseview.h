#pragma once
#include "exercise/exercise.h"
#include "frame/documentview.h"

#include <memory>

namespace kv {

// The Qt view of 自动出题: builds the 算题 and 出题 menus from the command table and shows the box
// text that the commands set.  Building it is the window's loading: it titles the window from the
// number mode.
class ExerciseView : public DocumentView {
  Q_OBJECT
public:
  explicit ExerciseView(自动出题& state);
  // A window made by 新建文件: it owns its own fresh state for as long as it exists.
  explicit ExerciseView(std::unique_ptr<自动出题> own);
  ~ExerciseView() override;

  // Runs the command of a menu control on this window with the program's ports.
  void runCommand(const QString& control);

private:
  std::unique_ptr<自动出题> own_;
  自动出题& state_;
};

}  // namespace kv
