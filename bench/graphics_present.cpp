// Presenting one 640 x 480 frame in each mode of the display device, with
// the vertical-blank wait off, into a headless SDL window (the offscreen
// driver unless SDL_VIDEODRIVER says otherwise). Figures are ratios against
// references measured in the same run:
// - x_floor: against SDL alone presenting a ready 640 x 480 XRGB frame in the
//   same window at the same scale (update the texture, copy, present): what
//   any present must pay at least.
// - x_32bit (16-bit cases): against the 32-bit present of the same mode
//   (the quotient of the two x_floor figures).
#include "bench/ratio_timing.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "platform/window/platform_window.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

enum Path { kDirectDraw, kSoftwareImage, kNoDirectDraw };

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

struct Device {
  HWND window = nullptr;
  Device(Path path, bool windowMode, int bits, double scale) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXA windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = Procedure;
      windowClass.lpszClassName = "karu bench";
      RegisterClassExA(&windowClass);
      registered = true;
    }
    window = CreateWindowExA(0, "karu bench", "bench", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, nullptr, nullptr);
    SystemRecord& record = GetSystemRecord();
    record.windowSettings.handle = window;
    record.windowSettings.runWhileInactive = 1;
    record.windowSettings.windowMode = windowMode ? 1 : 0;
    record.windowSettings.extendRate = scale;
    record.window.active = 1;
    ScreenDevice = ScreenDeviceRecord{};
    DisplayDevice = DisplayDeviceRecord{};
    ResetGraphicsState();
    ScreenDevice.requestedColorBits = ScreenDevice.colorBits = bits;
    if (path == kNoDirectDraw) EnableDirectDrawDevice(0);
    if (path == kSoftwareImage) ScreenDevice.softwareImageFlag = 1;
    InitDirectDrawSystem();
    SelectDrawScreen(kBackScreen);
    ChangeVSyncWait(0);
  }
  ~Device() {
    EndDirectDrawSystem();
    GetSystemRecord().windowSettings.handle = nullptr;
    DestroyWindow(window);
  }
};

// SDL alone: a ready 640 x 480 XRGB frame shown in the device's window at
// the scale the device presents at (full screen: letter-boxed to the
// desktop, as the display output shows a full-screen picture).
class Floor {
public:
  Floor(const Device& device, bool windowMode, double scale)
      : renderer_(SDL_GetRenderer(device.window->sdl)),
        frame_(640 * 480, 0x00A05A30),
        shown_(windowMode ? static_cast<int>(scale) : 1) {
    if (renderer_)
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
  ~Floor() {
    if (texture_) SDL_DestroyTexture(texture_);
  }
  bool Ready() const { return texture_ != nullptr; }
  void Present() {
    SDL_RenderSetLogicalSize(renderer_, 640 * shown_, 480 * shown_);
    SDL_UpdateTexture(texture_, nullptr, frame_.data(), 640 * 4);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> frame_;
  int shown_;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// x_floor of the 32-bit present of each mode, for the 16-bit figure of the
// same mode (the 32-bit cases run first; both ratios share the floor).
std::map<std::pair<int64_t, int64_t>, double> g_floorRatioOf32;

// Each round presents once through the device and once through SDL alone,
// so both meet the same load on a shared machine; the figures are the
// quotients of their median times.
void BM_Present(benchmark::State& state) {
  const Path path = static_cast<Path>(state.range(0));
  const bool windowMode = state.range(1) != 0;
  const int bits = static_cast<int>(state.range(2));
  const double scale = static_cast<double>(state.range(3));
  Device device(path, windowMode, bits, scale);
  PresentFrame();  // the window's renderer exists from here on
  Floor floor(device, windowMode, scale);
  if (!floor.Ready()) {
    state.SkipWithError("no SDL renderer");
    return;
  }
  PresentFrame();
  floor.Present();
  // Medians of the rounds: a round that another process interrupts on a
  // busy machine does not move them.
  std::vector<double> ours, reference;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PresentFrame();
    const auto middle = std::chrono::steady_clock::now();
    floor.Present();
    ours.push_back(Seconds(middle - start));
    reference.push_back(Seconds(std::chrono::steady_clock::now() - middle));
  }
  const double ratio = MedianOf(ours) / MedianOf(reference);
  state.counters["x_floor"] = ratio;
  const std::pair<int64_t, int64_t> mode{state.range(0), state.range(1) * 10 + state.range(3)};
  if (bits == 32)
    g_floorRatioOf32[mode] = ratio;
  else if (g_floorRatioOf32.count(mode))
    state.counters["x_32bit"] = ratio / g_floorRatioOf32[mode];
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"path", "window", "bits", "scale"});
  for (int path : {kDirectDraw, kSoftwareImage, kNoDirectDraw}) {
    for (int bits : {32, 16}) {
      b->Args({path, 0, bits, 1});
      b->Args({path, 1, bits, 1});
      b->Args({path, 1, bits, 2});
    }
  }
}

BENCHMARK(BM_Present)->Apply(Args)->Unit(benchmark::kMicrosecond);

}  // namespace
