/*
 * Each timer tick scrolls one label up and another left, each restarting at the far edge once
 * wholly out of view; a click opens the main window.
 */
#include "frame/welcome.h"

#include "core/numbers.h"

namespace kv {

void 欢迎界面::Form_Load() {
  label1Top = height;
  label2Left = width;
  // A form height of 3000 gives a step of 15 per tick.
  scrollStep = static_cast<std::int16_t>(roundHalfEven(height) / 200);
  scrollHorizontalOn = true;
  scrollVerticalOn = true;
}

void 欢迎界面::Timer1_Timer() {
  if (scrollVerticalOn) {
    label1Top = label1Top - scrollStep;
    if (label1Top < -label1Height) label1Top = height;
  }
  if (scrollHorizontalOn) {
    label2Left = label2Left - scrollStep;
    if (label2Left < -label2Width) label2Left = width;
  }
}

void 欢迎界面::Form_Click(WindowPort& windows) {
  windows.unload(cls::Welcome);
  windows.show(cls::MainWindow);
}

}  // namespace kv
