#pragma once
// Other processes that keep processors busy while a test judges a document, so that it can compare
// the verdict on a busy machine with the one on an idle machine.  The children die with the test, even
// when it is killed (a timeout, a crash): the kernel ends them once their parent is gone.
#include "support/childprocess.h"

#include <memory>
#include <vector>

namespace kv::test {

class BusyMachine {
public:
  explicit BusyMachine(int n) {
    for (int i = 0; i < n; ++i)
      children_.push_back(std::make_unique<Child>([] {
        volatile unsigned long k = 0;
        for (;;) k = k + 1;
      }));
  }
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

private:
  std::vector<std::unique_ptr<Child>> children_;
};

}  // namespace kv::test
