// A started display device for the draw benchmarks: a full-screen window
// (SDL's offscreen driver) with the back screen as draw screen, in software
// images or DirectDraw, at 16 or 32 bits; ended with the scope.
#pragma once

#include "engine/core/system_record.h"
#include "engine/graphics/display_device.h"
#include "engine/graphics/draw_state.h"
#include "engine/graphics/graph_record.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "platform/window.h"

#include <cstdlib>

// Builds a window, enters it in the global system record, and starts graphics from the global
// device records. The destructor ends graphics before it destroys the window. Because these
// records and the window class name are shared, one object must end before the next begins.
class BenchScreen {
public:
  BenchScreen(bool softwareImages, int bits) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = kClassName;
    RegisterClassExA(&windowClass);
    window_ = CreateWindowExA(0, kClassName, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                              nullptr, nullptr);
    SystemRecord& record = GetSystemRecord();
    record.windowSettings.handle = window_;
    record.windowSettings.runWhileInactive = 1;
    record.window.active = 1;
    ScreenDevice = ScreenDeviceRecord{};
    DisplayDevice = DisplayDeviceRecord{};
    ResetGraphicsState();
    // Set after the records are cleared above, which would wipe the depth and image flag, and
    // before the graphics start.
    ScreenDevice.requestedColorBits = ScreenDevice.colorBits = bits;
    ScreenDevice.softwareImageFlag = softwareImages ? 1 : 0;
    InitDirectDrawSystem();
    SelectDrawScreen(kBackScreen);
  }
  ~BenchScreen() {
    EndDirectDrawSystem();
    EndGraphicsSystem();
    GetSystemRecord().windowSettings.handle = nullptr;
    DestroyWindow(window_);
    // Last, since a window class cannot be unregistered while a window of it exists.
    UnregisterClassA(kClassName, nullptr);
  }
  BenchScreen(const BenchScreen&) = delete;
  BenchScreen& operator=(const BenchScreen&) = delete;

private:
  static constexpr const char* kClassName = "karu draw bench";
  // Static, as a window procedure is called without an object.
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  HWND window_ = nullptr;
};
