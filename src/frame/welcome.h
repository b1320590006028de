#pragma once
// The welcome screen 欢迎界面: two captions scroll across it, one upwards and one leftwards, until a
// click closes it and shows the main window.  Positions and sizes are in twips, single precision.
#include "core/twips.h"
#include "platform/windows.h"

#include <cstdint>

namespace kv {

class 欢迎界面 {
public:
  // The window's inner size, set by the view before loading.
  float height = 0, width = 0;
  float label1Top = 0, label1Height = 0;  // Label1 scrolls upwards
  float label2Left = 0, label2Width = 0;  // Label2 scrolls leftwards
  std::int16_t scrollStep = 0;
  bool scrollHorizontalOn = false;
  bool scrollVerticalOn = false;

  // Places both captions just outside the window and sets the step; the view then shows the
  // window and starts the 20 ms timer.
  void Form_Load();
  void Timer1_Timer();
  void Form_Click(WindowPort& windows);
};

inline constexpr int kWelcomeTickMs = 20;

}  // namespace kv
