// A presented frame reaches a real X server: Xvfb is started, SDL's X11
// driver opens the window, and the pixels are read back with XGetImage.
#include "platform/ddraw.h"
#include "platform/display_output.h"
#include "platform/virtual_display.h"
#include "platform/window.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

// Where this program is missing or not executable, the test is skipped instead of failing.
constexpr char kXvfb[] = "/usr/bin/Xvfb";

// Colour expected at a pixel. Red changes every 8 columns, green every 4 rows and blue along
// diagonals 16 wide, so a shifted frame or swapped channels give mismatches. At (17, 9), 17 / 8
// and 9 / 4 are both 2, which is even, and 26 / 16 is 1, so the pixel is pure blue, 0x0000FF.
uint32_t Pattern(int x, int y) {
  return ((x / 8) % 2 ? 0xFF0000u : 0) | ((y / 4) % 2 ? 0xFF00u : 0) | (((x + y) / 16) % 2 ? 0xFFu : 0);
}

// Owns an Xvfb child process on a free display number, from construction until destruction. After
// the constructor, Running() tells whether a server came up.
class XvfbServer {
public:
  XvfbServer() {
    if (access(kXvfb, X_OK) != 0) return;
    // Starts between 90 and 139 depending on the process, so that test processes running side by
    // side seldom try the same number. A failed fork or a server that does not come up leaves pid_
    // at -1, and the next number is tried.
    for (int number = 90 + getpid() % 50; number < 200 && pid_ <= 0; ++number) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (access(socket.c_str(), F_OK) == 0) continue;
      display_ = ":" + std::to_string(number);
      pid_ = fork();
      if (pid_ == 0) {
        execl(kXvfb, kXvfb, display_.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child without running the exit handlers
        // and destructors it inherited from the test.
        _exit(127);
      }
      // The server is ready to be reached once its socket exists. The wait is at most 100 times 50
      // ms, about five seconds.
      for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (access(socket.c_str(), F_OK) != 0) Stop();
    }
  }
  ~XvfbServer() { Stop(); }
  bool Running() const { return pid_ > 0; }
  const std::string& Display() const { return display_; }

private:
  // Can be called again without effect, as pid_ is reset. waitpid collects the child so that no
  // zombie is left behind.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string display_;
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
  // These have to be set before the display is reset and the window is created, because SDL reads
  // them when its video part and renderer start.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  ResetVirtualDisplay();

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = PlainProcedure;
  windowClass.lpszClassName = "karu xvfb test";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "karu xvfb test", "xvfb", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 30, 640,
                                480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  Pump();

  IDirectDraw7* dd = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  dd->CreateClipper(0, &clipper, nullptr);
  clipper->SetHWnd(0, window);
  // Used twice: the primary surface is described by its capability alone, while the offscreen one
  // also needs a width and height.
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
  // Rows are lPitch bytes apart, which may be more than 640 * 4, so the row is found in bytes
  // before the pixels are indexed.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch)[x] = Pattern(x, y);
  back->Unlock(nullptr);

  // A connection separate from SDL's, so the pixels come from the server and not from anything the
  // client side keeps.
  Display* x = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(x, nullptr);
  // -1 means that no image has been read yet, so a test that never gets one cannot pass as having
  // no mismatches.
  int mismatches = -1;
  // SDL talks to the server over its own connection, and XSync covers only this one. The frame is
  // therefore presented and read again, with a pause each time, until it matches or 40 tries are
  // over.
  for (int attempt = 0; attempt < 40 && mismatches != 0; ++attempt) {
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
    // The mask removes the byte above the 24 colour bits, which the pattern leaves at 0.
    for (int yy = 0; yy < 480; ++yy)
      for (int xx = 0; xx < 640; ++xx) mismatches += (XGetPixel(image, xx, yy) & 0xFFFFFF) != Pattern(xx, yy);
    XDestroyImage(image);
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(LastPresentedFrame().Rgb(17, 9), Pattern(17, 9));
  XCloseDisplay(x);

  // The surfaces and the clipper are released before the DirectDraw object that made them, and the
  // window they draw to goes last.
  back->Release();
  primary->Release();
  clipper->Release();
  dd->Release();
  DestroyWindow(window);
  UnregisterClassA("karu xvfb test", nullptr);
}

}  // namespace
