/*
 * Both accessors return one static seam: tests write it, saves only read it.
 */
#include "frame/saveseam.h"

namespace kv {

SaveSeam& testSaveSeam() {
  static SaveSeam seam;
  return seam;
}

const SaveSeam& saveSeam() { return testSaveSeam(); }

}  // namespace kv
