#include "papers/register.h"

#include "papers/examview.h"
#include "papers/paperviews.h"
#include "platform/windows.h"

namespace kv {

void registerPaperWindows() {
  WindowRegistry::instance().add(cls::Paper, [] { return new PaperView(试卷出题::defaultWindow()); });
  registerDocumentWindowMaker(cls::Paper, [] { return new PaperView(std::make_unique<试卷出题>()); });
  WindowRegistry::instance().add(cls::FractionPaper,
                                 [] { return new FractionPaperView(分数试卷::defaultWindow()); });
  registerDocumentWindowMaker(cls::FractionPaper, [] { return new FractionPaperView(std::make_unique<分数试卷>()); });
  WindowRegistry::instance().add(cls::Exam,
                                 [] { return new ExamView(六年级数学分数试卷::defaultWindow(), WindowRegistry::instance()); });
  // 退出系统 and every other end of the program first ask about an exam under way and unsaved results.
  WindowRegistry::instance().setEndGuard(cls::Exam, &ExamView::mayEndProgram);
}

}  // namespace kv
