#pragma once
#include "frame/documentview.h"
#include "quickcalc/tallyvo.h"

#include <memory>

namespace kv {

// The Qt view of Tallyvo: 文件, 出题, 计算 and 编辑 in its menu bar, and the box that shows the
// sheet or the key.
class TallyvoView : public DocumentView {
  Q_OBJECT
public:
  explicit TallyvoView(Tallyvo& state);
  // A window made by 新建文件: it owns its own fresh state for as long as it exists.
  explicit TallyvoView(std::unique_ptr<Tallyvo> own);
  ~TallyvoView() override;

  // Runs 出题 or 计算 on this window, reading the program's number mode once.
  void runCommand(const QString& control);
  Tallyvo& state() { return state_; }

private:
  std::unique_ptr<Tallyvo> own_;
  Tallyvo& state_;
};

}  // namespace kv
