// Presenting one 640 x 480 frame in each mode of the display device, with
// the vertical-blank wait off, into a headless SDL window (the offscreen
// driver unless SDL_VIDEODRIVER says otherwise). Each figure is the ratio
// against a memcpy of the back screen's bytes measured in the same run:
// vs_memcpy (the present includes the copy into the window's texture and
// the frame kept for tests).
#include "engine/core/main_window.h"
#include "engine/core/system_record.h"
#include "engine/graphics/display_device.h"
#include "engine/graphics/draw_state.h"
#include "engine/graphics/graph_record.h"
#include "engine/graphics/graphics_state.h"
#include "platform/window.h"
#include "bench/ratio_timing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
    window = CreateWindowExA(0, "karu bench", "bench", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 640, 480,
                             nullptr, nullptr, nullptr, nullptr);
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
  // Bytes of the back screen the game draws into.
  static size_t BackBytes() {
    if (ScreenDevice.softwareScreensExist) return size_t(ScreenDevice.backImage.pitch) * 480;
    DDSURFACEDESC2 desc{};
    GetBackSurface()->GetSurfaceDesc(&desc);
    return size_t(desc.lPitch) * 480;
  }
};

void BM_Present(benchmark::State& state) {
  const Path path = static_cast<Path>(state.range(0));
  const bool windowMode = state.range(1) != 0;
  const int bits = static_cast<int>(state.range(2));
  const double scale = static_cast<double>(state.range(3));
  Device device(path, windowMode, bits, scale);
  const size_t bytes = Device::BackBytes();
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  const double memcpyTime = MeanSecondsOf([&] {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  });
  double ours = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PresentFrame();
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  state.counters["vs_memcpy"] = ours / static_cast<double>(runs) / memcpyTime;
  state.counters["back_bytes_per_pixel"] = static_cast<double>(bytes / (640 * 480));
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"path", "window", "bits", "scale"});
  for (int path : {kDirectDraw, kSoftwareImage, kNoDirectDraw}) {
    for (int bits : {16, 32}) {
      b->Args({path, 0, bits, 1});
      b->Args({path, 1, bits, 1});
      b->Args({path, 1, bits, 2});
    }
  }
}

BENCHMARK(BM_Present)->Apply(Args)->Unit(benchmark::kMicrosecond);

}  // namespace
