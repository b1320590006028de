#pragma once
// The two program-wide values: the number mode set by the main menu and the counter of new
// documents.
#include <QString>

namespace kv {

// The program-wide number mode text ("整数", "小数" or anything else); the main menu sets it.  Only
// the window layer reads it, once when a command starts, and hands the command a NumberMode
// (core/numbermode.h).
QString& numberMode();

// Counter of 新建文件, shared by every document window class.
int& newDocCount();

}  // namespace kv
