/*
 * Walks a menu tree depth first and stops at the first command whose control satisfies the
 * predicate.
 */
#include "core/menus.h"

namespace kv {

bool anyCommand(const MenuNode& node, const std::function<bool(const QString&)>& has) {
  if (node.children.empty()) return has(node.control);
  for (const MenuNode& child : node.children)
    if (anyCommand(child, has)) return true;
  return false;
}

}  // namespace kv
