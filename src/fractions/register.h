#pragma once
namespace kv {
// The fraction drill window 分数.
void registerFractionWindows();
}  // namespace kv
