#pragma once
namespace kv {
// The test-paper windows and the exam (not built yet).
void registerPaperWindows();
}  // namespace kv
