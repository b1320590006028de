/*
 * Queued values are served first, in the order they were pushed; once none is left, the seeded
 * engine takes over.
 */
#include "support/scriptedrandom.h"

namespace kv::test {

double ScriptedRandom::next() {
  if (!values_.empty()) {
    double r = values_.front();
    values_.pop_front();
    return r;
  }
  return engine_.next();
}

// For example, v=3, K=10 and B=1 queue (3-1+0.5)/10 = 0.25.
void ScriptedRandom::pushDraw(long long v, long long K, long long B) { values_.push_back(rFor(v, K, B)); }

}  // namespace kv::test
