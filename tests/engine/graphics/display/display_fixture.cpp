/*
 * Puts a virtual display around each test and supplies a colour pattern that can be drawn into the
 * back screen and looked for again in the presented frame. SetUp makes the window and clears the
 * shared records but starts no device; a test calls Start, draws, presents and counts mismatches.
 * Because the device and window state lives in globals, both SetUp and TearDown reset it.
 */
#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/window_links.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"
#include "platform/display/virtual_display.h"
#include "platform/window/window.h"

#include <cstring>

namespace {

// Fresh records also drop the path switches that Start sets, and the zero count withdraws a
// surface failure that a test staged but never used up.
void ResetDevice() {
  ScreenDevice = ScreenDeviceRecord{};
  DisplayDevice = DisplayDeviceRecord{};
  FailNextSurfaces(0, 0);
}

}  // namespace

constexpr char kClass[] = "karu display test";
// A 16-bit back screen keeps 5, 6 and 5 bits; the engine widens by shifting.
constexpr uint32_t kBackScreenPrecision = 0xF8FCF8;

void DisplayTest::SetUp() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProcedure();
  windowClass.lpszClassName = kClass;
  RegisterClassExA(&windowClass);
  window_ = CreateWindowExA(0, kClass, "display", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(window_, nullptr);
  SystemRecord& record = GetSystemRecord();
  // A window state of its own: an end, close or destruction another test
  // left requested would make every pump inside a present report the end.
  record.window = WindowState{};
  record.windowSettings.handle = window_;
  record.windowSettings.runWhileInactive = 1;
  record.window.active = 1;
  record.windowSettings.positionSet = 1;  // restyles keep the window at (100, 50)
  record.windowSettings.x = 100;
  record.windowSettings.y = 50;
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  // The client area is kept in screen coordinates: an origin at (100, 50) gives the rectangle
  // (100, 50, 740, 530).
  record.window.clientRect = RECT{origin.x, origin.y, origin.x + 640, origin.y + 480};
  clock_ = std::make_unique<FakeClock>(10'000'000);
  ResetVirtualDisplay();
  ResetPresentedFrames();
  ResetDevice();
  ResetGraphicsState();
}

void DisplayTest::TearDown() {
  // The device ends while its records and window still exist; the resets below would take away
  // what the end works on.
  EndDirectDrawSystem();
  EndGraphicsSystem();
  ResetDevice();
  ResetGraphicsState();
  GetSystemRecord().windowSettings.windowMode = 0;
  GetSystemRecord().windowSettings.handle = nullptr;
  GetSystemRecord().windowSettings.positionSet = 0;
  GetSystemRecord().window.clientRect = RECT{};
  ResetVirtualDisplay();
  clock_.reset();
  // The window goes first, since a class cannot be unregistered while a window of it exists.
  DestroyWindow(window_);
  UnregisterClassA(kClass, nullptr);
}

int DisplayTest::Start(DrawPath path, bool windowMode, int bits, bool emulatedFront) {
  SetEmulatedFrontScreen(emulatedFront && GetWindowsVersionCode() == 0x108 ? 1 : 0);
  GetSystemRecord().windowSettings.windowMode = windowMode ? 1 : 0;
  ScreenDevice.requestedColorBits = bits;
  ScreenDevice.colorBits = bits;
  // The switches must stand before InitDirectDrawSystem runs. They are only set here, so a test
  // that starts a second path clears the earlier one itself.
  if (path == DrawPath::NoDirectDraw) EnableDirectDrawDevice(0);
  if (path == DrawPath::DirectDraw) SetDirect3DDisabled(1);
  // Software images shown through DirectDraw: the flag alone.
  if (path == DrawPath::SoftwareImage) ScreenDevice.softwareImageFlag = 1;
  const int result = InitDirectDrawSystem();
  if (result == 0) SelectDrawScreen(kBackScreen);
  return result;
}

// Red changes every 3 columns, green every 2 rows and blue every 5 diagonals, so a shifted picture
// or swapped channels show up as mismatches. At (3, 0) only 3 / 3 is odd, which gives 0xF80000; at
// (4, 2) all three quotients are 1, which gives 0xF8FCF8.
uint32_t DisplayTest::PatternRgb(int x, int y) {
  return ((x / 3) % 2 ? 0xF80000u : 0) | ((y / 2) % 2 ? 0xFC00u : 0) | (((x + y) / 5) % 2 ? 0xF8u : 0);
}

void DisplayTest::DrawPatternIntoBackScreen() {
  int width, height;
  QueryScreenSize(&width, &height);
  auto pack = [](int x, int y) {
    const uint32_t rgb = PatternRgb(x, y);
    return PackScreenColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  };
  if (ScreenDevice.softwareScreensExist) {
    ReadyBackImageForWrite(true);  // as the renderer's draws ready it
    DrawPatternIntoImage(&ScreenDevice.backImage);
    return;
  }
  IDirectDrawSurface7* back = GetBackSurface();
  ASSERT_NE(back, nullptr);
  DDSURFACEDESC2 desc{};
  ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
  const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  auto* pixels = static_cast<uint8_t*>(desc.lpSurface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t v = pack(x, y);
      // Rows step by the pitch, which can exceed width times bytes. The copy takes the low bytes
      // of the packed value, two of them on a 16-bit surface.
      std::memcpy(pixels + y * desc.lPitch + x * bytes, &v, bytes);
    }
  back->Unlock(nullptr);
}

void DisplayTest::DrawPatternIntoImage(MEMIMG* image) {
  const int bytes = MemImgBytesPerPixel(*image);
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      const uint32_t rgb = PatternRgb(x, y);
      const uint32_t v = PackScreenColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
      std::memcpy(image->pixels + y * image->pitch + x * bytes, &v, bytes);
    }
}

int DisplayTest::PresentedMismatches() {
  const PresentedFrame frame = LastPresentedFrame();
  // A missing or wrongly sized frame gives -1, so it cannot pass for a perfect match of 0.
  if (frame.width != 640 || frame.height != 480) return -1;
  int mismatches = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) mismatches += (frame.Rgb(x, y) & kBackScreenPrecision) != PatternRgb(x, y);
  return mismatches;
}

int DisplayTest::PresentedLitPixels() {
  const PresentedFrame frame = LastPresentedFrame();
  if (frame.width != 640 || frame.height != 480) return -1;
  int lit = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) lit += frame.Rgb(x, y) != 0;
  return lit;
}

void ForgetMainWindow() {
  MSG left;
  // A null window and a zero range take in all of the thread's messages; they are removed without
  // being dispatched.
  while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
  }
  GetSystemRecord().window = WindowState{};
  WindowPumpLinks.Reset();
}
