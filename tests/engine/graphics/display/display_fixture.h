// A display device started on the virtual display under a fake clock, with
// recording hooks, reset again after each test.
#pragma once

#include "engine/core/window/main_window.h"
#include "engine/core/window/window_procedure.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"
#include "platform/display/display_output.h"
#include "platform/window/window.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/recording_hooks.h"

#include <gtest/gtest.h>

#include <memory>

// DirectDraw: surfaces and 2D graphs, Direct3D disabled; Direct3D: the
// default path, graphs as textures of the stand-in device.
enum class DrawPath { DirectDraw, SoftwareImage, NoDirectDraw, Direct3D };

class DisplayTest : public ::testing::Test {
public:
  // The pattern's colour at (x, y): every channel off or at the top of what
  // a 16-bit screen holds.
  static uint32_t PatternRgb(int x, int y);

protected:
  void SetUp() override;
  void TearDown() override;
  // The procedure of the test window: the default one, which leaves the
  // library's window handling out.
  virtual WNDPROC WindowProcedure() const { return DefWindowProcA; }
  // Sets the path, window mode and screen bits, then starts the device; the
  // emulated front screen is on, as library start-up sets it on the newest
  // system, unless asked otherwise.
  int Start(DrawPath path, bool windowMode, int bits, bool emulatedFront = true);
  // Draws the test pattern into the back screen (surface or image).
  void DrawPatternIntoBackScreen();
  // The same into a software screen image.
  static void DrawPatternIntoImage(MEMIMG* image);
  // Pixels of the kept frame that differ from the pattern at 5:6:5
  // precision (640 x 480).
  static int PresentedMismatches();
  // Pixels of the kept frame that are not black; -1 when no 640 x 480 frame
  // was kept.
  static int PresentedLitPixels();

  std::unique_ptr<FakeClock> clock_;
  HWND window_ = nullptr;  // the main window, client area at (100, 50)
  RecordingHooks hooks_;
};

// No main window left behind: the thread's queue drained (the window's end
// posts WM_QUIT, which must not end the next test's pump), the window part
// of the system record and the pump's links cleared.
void ForgetMainWindow();

// The fixture Base with the library's own window procedure on its window,
// the main window forgotten before and after the test.
template <class Base>
class InMainWindow : public Base {
protected:
  WNDPROC WindowProcedure() const override { return MainWindowProc; }
  void SetUp() override {
    ForgetMainWindow();
    Base::SetUp();
  }
  void TearDown() override {
    Base::TearDown();
    ForgetMainWindow();
  }
};
