/*
 * Creates a window, hands it to the library's record, sets the depth and drawing path, and then
 * starts DirectDraw, which reads those settings. Pixel reads go to the software image when there
 * is one and otherwise lock the back surface. The end stops the library before it destroys the
 * window.
 */
#include "tests/support/graphics/started_screen.h"

#include "engine/core/library/system_record.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"

#include <cstring>

namespace {

constexpr char kClass[] = "karu started screen";

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

StartedScreen::StartedScreen(int bits, ScreenPath path, bool visible) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = kClass;
  RegisterClassExA(&windowClass);
  window_ = CreateWindowExA(0, kClass, "screen", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
  SystemRecord& record = GetSystemRecord();
  record.windowSettings.handle = window_;
  record.windowSettings.runWhileInactive = 1;
  record.window.active = 1;
  // The blank records come before the choices below; resetting later would wipe out the depth and
  // the software flag.
  ScreenDevice = ScreenDeviceRecord{};
  DisplayDevice = DisplayDeviceRecord{};
  ResetGraphicsState();
  ScreenDevice.requestedColorBits = ScreenDevice.colorBits = bits;
  const bool softwareImages = path == ScreenPath::SoftwareImages;
  ScreenDevice.softwareImageFlag = softwareImages ? 1 : 0;
  if (path == ScreenPath::DirectDraw) SetDirect3DDisabled(1);
  // A successful start is not enough: the software and Direct3D paths also have to be really in
  // use, so that a test never runs on another path unnoticed.
  started_ = InitDirectDrawSystem() == 0 && (!softwareImages || ScreenDevice.softwareScreensExist) &&
             (path != ScreenPath::Direct3D || Direct3DState.ready);
  SelectDrawScreen(kBackScreen);
}

StartedScreen::~StartedScreen() {
  EndDirectDrawSystem();
  EndGraphicsSystem();
  ScreenDevice = ScreenDeviceRecord{};
  DisplayDevice = DisplayDeviceRecord{};
  ResetGraphicsState();
  SystemRecord& record = GetSystemRecord();
  // The handle is cleared before the window goes, so the record does not keep a dead one. The
  // class comes last, as it cannot be unregistered while a window of it exists.
  record.windowSettings.handle = nullptr;
  DestroyWindow(window_);
  UnregisterClassA(kClass, nullptr);
}

MEMIMG& StartedScreen::BackImage() { return ScreenDevice.backImage; }

namespace {

// Two-byte pixels are 5:6:5 and their low bits stay zero, so white 0xFFFF becomes 0xF8FCF8.
// Four-byte pixels just lose their top byte.
uint32_t WidenedRgb(const uint8_t* at, int bytes) {
  if (bytes == 2) {
    uint16_t v;
    std::memcpy(&v, at, 2);
    return (v >> 11 & 0x1Fu) << 19 | (v >> 5 & 0x3Fu) << 10 | (v & 0x1Fu) << 3;
  }
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v & 0xFFFFFF;
}

}  // namespace

uint32_t StartedScreen::Rgb(int x, int y) {
  if (ScreenDevice.softwareScreensExist) {
    const MEMIMG& image = ScreenDevice.backImage;
    // A point outside gives 0, the same as a black pixel.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    const int bytes = MemImgBytesPerPixel(image);
    return WidenedRgb(image.pixels + y * image.pitch + x * bytes, bytes);
  }
  // Pending Direct3D work reaches the surface first.
  EndSceneCurrentDevice();
  IDirectDrawSurface7* back = GetBackSurface();
  DDSURFACEDESC2 desc{};
  if (back == nullptr || back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
  uint32_t rgb = 0;
  // The range is tested inside the lock rather than by an early return, so that Unlock is still
  // reached.
  if (x >= 0 && y >= 0 && x < static_cast<int>(desc.dwWidth) && y < static_cast<int>(desc.dwHeight)) {
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    rgb = WidenedRgb(static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes);
  }
  back->Unlock(nullptr);
  return rgb;
}

void StartedScreen::Fill(uint32_t rgb) {
  MEMIMG& image = ScreenDevice.backImage;
  // Pixel type 0 is packed to 5:6:5: 0xFF8040 becomes 0xFC08, which Rgb reads back as 0xF88040.
  const uint32_t value =
      image.pixelType == 0 ? (rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F) : rgb;
  FillMemImgRect(&image, nullptr, value);
}
