/*
 * Tests 欢迎界面's scrolling welcome: Form_Load derives the scroll step and places both captions at
 * the far edges, Timer1_Timer moves them, and Form_Click hands over to the main window.
 */
#include "frame/welcome.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Welcome, StepIsTheRoundedHeightOverTwoHundred) {
  struct Case {
    float height;
    int step;
  };
  // The height is rounded, then divided by 200 without remainder: 6399.4 gives 6399/200 = 31,
  // 6399.6 gives 6400/200 = 32, and 150 gives 0.
  for (const Case& c : {Case{6420.0f, 32}, Case{6399.6f, 32}, Case{6399.4f, 31}, Case{6500.0f, 32},
                        Case{6600.5f, 33}, Case{6601.5f, 33}, Case{150.0f, 0}}) {
    欢迎界面 w;
    w.height = c.height;
    w.width = 9000;
    w.Form_Load();
    EXPECT_EQ(w.scrollStep, c.step) << c.height;
    EXPECT_EQ(w.label1Top, c.height);
    EXPECT_EQ(w.label2Left, 9000.0f);
    EXPECT_TRUE(w.scrollHorizontalOn && w.scrollVerticalOn);
  }
}

TEST(Welcome, CaptionsRestartFromTheFarEdgeOnlyOnceFullyOut) {
  欢迎界面 w;
  w.height = 6420;
  w.width = 9000;
  w.label1Height = 640;
  w.label2Width = 5000;
  w.Form_Load();
  w.label1Top = -640 + 32;  // one tick from exactly the negative of its height
  w.label2Left = -5000 + 40;
  // Each tick moves both captions by the step of 32, so -608 becomes -640; a caption restarts only
  // once past minus its size.
  w.Timer1_Timer();
  EXPECT_EQ(w.label1Top, -640.0f);  // exactly out: not yet moved back
  EXPECT_EQ(w.label2Left, -4992.0f);
  w.Timer1_Timer();
  EXPECT_EQ(w.label1Top, 6420.0f);
  EXPECT_EQ(w.label2Left, 9000.0f);  // -5024 is past its width
}

TEST(Welcome, ClickClosesAndShowsTheMainWindow) {
  欢迎界面 w;
  test::FakeWindows windows;
  w.Form_Click(windows);
  EXPECT_EQ(windows.log, (QStringList{QStringLiteral("unload 欢迎界面"), QStringLiteral("show MDIForm1")}));
}

}  // namespace
}  // namespace kv
