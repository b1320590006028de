/*
 * Each value lives in a function-local static, made on first call; every caller shares it through
 * the returned reference.
 */
#include "platform/appstate.h"

namespace kv {

QString& numberMode() {
  static QString mode;
  return mode;
}

int& newDocCount() {
  static int count = 0;
  return count;
}

}  // namespace kv
