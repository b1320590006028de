#pragma once
// The Qt views of the two paper windows: the rich-text box and the menus 文件, 试卷, 计算, 编辑.
// The menu items run the commands of the window's state; the views only bind them.
#include "frame/documentview.h"
#include "papers/papercommands.h"
#include "papers/fractionpaper.h"
#include "papers/wholepaper.h"

#include <memory>

namespace kv {

class PaperView : public DocumentView {
  Q_OBJECT
public:
  explicit PaperView(试卷出题& state);
  // A window made by 新建文件 owns its own fresh state.
  explicit PaperView(std::unique_ptr<试卷出题> own);
  ~PaperView() override;
  // Runs 试卷 or 计算 on this window with the program's ports.
  void runCommand(const QString& control);
  试卷出题& state() { return state_; }

private:
  std::unique_ptr<试卷出题> own_;
  试卷出题& state_;
};

class FractionPaperView : public DocumentView {
  Q_OBJECT
public:
  explicit FractionPaperView(分数试卷& state);
  explicit FractionPaperView(std::unique_ptr<分数试卷> own);
  ~FractionPaperView() override;
  void runCommand(const QString& control);
  分数试卷& state() { return state_; }

private:
  std::unique_ptr<分数试卷> own_;
  分数试卷& state_;
};

}  // namespace kv
