#pragma once
namespace kv {
// The test-paper windows 试卷出题 and 分数试卷 (the exam is not built yet).
void registerPaperWindows();
}  // namespace kv
