#pragma once
namespace kv {
// The quick-calculation drill sheet Tallyvo (not built yet).
void registerQuickCalcWindows();
}  // namespace kv
