#pragma once
namespace kv {
// Main window, and the login, welcome, password and help windows.
void registerFrameWindows();
}  // namespace kv
