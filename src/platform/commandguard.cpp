/*
 * Runs a view's command inside a catch-all, so any exception it throws becomes one message through
 * the dialog port made for that view.
 */
#include "platform/commandguard.h"

#include "platform/commondialog.h"

#include <exception>

namespace kv {

void runViewCommand(QWidget* view, const std::function<void()>& command, const QString& caption) {
  try {
    command();
  } catch (const std::exception& e) {
    // The text from what() is decoded as local 8-bit bytes, not UTF-8.
    makeDialogPort(view)->message(QStringLiteral("内部错误：") + QString::fromLocal8Bit(e.what()), caption);
  } catch (...) {
    makeDialogPort(view)->message(QStringLiteral("内部错误。"), caption);
  }
}

}  // namespace kv
