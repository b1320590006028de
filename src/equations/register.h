#pragma once
namespace kv {
// The keyboard equation windows.
void registerEquationWindows();
}  // namespace kv
