#pragma once
namespace kv {
// The quick-calculation drill sheet Tallyvo.
void registerQuickCalcWindows();
}  // namespace kv
