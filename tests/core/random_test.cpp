// The one redraw loop of the program.
#include "core/random.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(RedrawUntil, StopsAtTheFirstAcceptedDraw) {
  int calls = 0;
  // The draw is accepted only on its third call, so the loop must stop there and report success.
  EXPECT_TRUE(redrawUntil([&] { return ++calls == 3; }));
  EXPECT_EQ(calls, 3);
}

TEST(RedrawUntil, GivesUpAfterTheCap) {
  int calls = 0;
  EXPECT_FALSE(redrawUntil([&] {
    ++calls;
    return false;
  }));
  // A draw never accepted is tried exactly kRedrawCap times before false is returned.
  EXPECT_EQ(calls, kRedrawCap);
}
