// A presented frame reaches a real X server: Xvfb is started, SDL's X11
// driver opens the window, and the pixels are read back with XGetImage.
#include "platform/display/ddraw.h"
#include "platform/display/display_output.h"
#include "platform/display/virtual_display.h"
#include "platform/window/window.h"

#include "tests/support/environment/scoped_environment.h"
#include "tests/support/servers/xvfb_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

// SDL's X11 driver opens the session bus and keeps its connection until the
// process ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

uint32_t Pattern(int x, int y) {
  return ((x / 8) % 2 ? 0xFF0000u : 0) | ((y / 4) % 2 ? 0xFF00u : 0) | (((x + y) / 16) % 2 ? 0xFFu : 0);
}

// The test's window and its class, gone at the end of the test however it
// ends: with the last window SDL's video ends, and the next test starts it
// again under the restored environment.
struct TestWindow {
  HWND window = nullptr;
  ~TestWindow() {
    if (window && IsWindow(window)) DestroyWindow(window);
    UnregisterClassA("karu xvfb test", nullptr);
  }
};

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

TEST(XvfbPresentTest, APresentedFrameReadsBackFromTheXServer) {
  XvfbServer server;
  if (!server.Running()) GTEST_SKIP() << "Xvfb is not available";
  const ScopedEnvironment environment[] = {
      {"SDL_VIDEODRIVER", "x11"},
      {"DISPLAY", server.Display().c_str()},
      {"SDL_RENDER_DRIVER", "software"},
      {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
  };
  ResetVirtualDisplay();
  TestWindow test;

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = PlainProcedure;
  windowClass.lpszClassName = "karu xvfb test";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "karu xvfb test", "xvfb", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 30, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  test.window = window;
  Pump();

  IDirectDraw7* dd = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  dd->CreateClipper(0, &clipper, nullptr);
  clipper->SetHWnd(0, window);
  DDSURFACEDESC2 desc{};
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  primary->SetClipper(clipper);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = 640, desc.dwHeight = 480;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &back, nullptr), DD_OK);
  DDSURFACEDESC2 locked{};
  ASSERT_EQ(back->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch)[x] = Pattern(x, y);
  back->Unlock(nullptr);

  Display* x = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(x, nullptr);
  // The server shows the frame once it has mapped the window: present and
  // read back until the pixels match, for at most a generous time.
  int mismatches = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (mismatches != 0 && std::chrono::steady_clock::now() < deadline) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT dest{origin.x, origin.y, origin.x + 640, origin.y + 480};
    ASSERT_EQ(primary->Blt(&dest, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    Pump();
    XSync(x, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XImage* image = XGetImage(x, DefaultRootWindow(x), origin.x, origin.y, 640, 480, AllPlanes, ZPixmap);
    if (!image) continue;
    mismatches = 0;
    for (int yy = 0; yy < 480; ++yy)
      for (int xx = 0; xx < 640; ++xx) mismatches += (XGetPixel(image, xx, yy) & 0xFFFFFF) != Pattern(xx, yy);
    XDestroyImage(image);
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(LastPresentedFrame().Rgb(17, 9), Pattern(17, 9));
  XCloseDisplay(x);

  back->Release();
  primary->Release();
  clipper->Release();
  dd->Release();
}

}  // namespace
