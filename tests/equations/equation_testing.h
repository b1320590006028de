#pragma once
// A fresh keyboard window of each kind, for the tests that drive them by keys.
#include "equations/equationwindows.h"

#include <memory>

namespace kv::eq {

inline std::unique_ptr<EquationWindow> makeWindow(WindowKind k) {
  switch (k) {
    case WindowKind::Simplifier: return std::make_unique<整式方程器>();
    case WindowKind::Quadratic: return std::make_unique<一元二次方程器>();
    case WindowKind::Linear: return std::make_unique<一元一次方程器>();
  }
  return nullptr;
}

}  // namespace kv::eq
