// What the input-sample benchmarks share: the main window (offscreen) with
// the input devices and one virtual game controller, one pass over SDL's
// keyboard state array as the reference, and the loop that times one
// frame's sample, idle or with a key and a pad's stick changing before every
// sample ("busy"). Counters: frame_budget, the sample's share of a 60 Hz
// frame (16.7 ms); vs_sdl_keyboard, its time over the reference pass,
// measured in the same run.
#pragma once

#include "bench/ratio_timing.h"
#include "engine/core/input/input_devices.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "platform/input/pad_injection.h"
#include "platform/window/window.h"
#include "platform/window/window_injection.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

// The devices and the window end with the object (the window's lock file
// goes with the window).
struct InputBenchDevices {
  HWND window = nullptr;
  int pad = -1;
  InputBenchDevices() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SystemRecord& record = GetSystemRecord();
    record.log.logOff = 1;
    record.windowSettings.windowMode = 1;
    record.windowSettings.runWhileInactive = 1;
    CreateMainWindow();
    record.window.active = 1;
    window = record.windowSettings.handle;
    pad = PlugVirtualPad(VirtualPadKind::kGameController);
    InitInputDevices();
  }
  ~InputBenchDevices() {
    EndInputDevices();
    UnplugVirtualPad(pad);
    SystemRecord& record = GetSystemRecord();
    if (IsWindow(window)) DestroyWindow(window);
    MSG left;
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassA(record.windowSettings.className, nullptr);
    record.windowSettings.handle = nullptr;
    record.window = WindowState{};
  }
  InputBenchDevices(const InputBenchDevices&) = delete;
  InputBenchDevices& operator=(const InputBenchDevices&) = delete;
};

inline double SdlKeyboardPassSeconds() {
  return MeanSecondsOf([] {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    int down = 0;
    for (int i = 0; i < count; ++i) down += state[i];
    benchmark::DoNotOptimize(down);
  });
}

template <typename Sample>
void TimeInputSamples(benchmark::State& state, const InputBenchDevices& devices, Sample sample) {
  constexpr double kFrameSeconds = 1.0 / 60.0;
  const bool busy = state.range(0) != 0;
  const double reference = SdlKeyboardPassSeconds();
  double ours = 0;
  int64_t samples = 0;
  bool down = false;
  for (auto _ : state) {
    if (busy) {
      down = !down;
      InjectKey(devices.window, 29, down);  // Z
      SetVirtualPadAxis(devices.pad, kPadLeftX, down ? 32767 : 0);
    }
    const auto start = std::chrono::steady_clock::now();
    sample();
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++samples;
  }
  const double mean = ours / static_cast<double>(samples);
  state.counters["frame_budget"] = mean / kFrameSeconds;
  state.counters["vs_sdl_keyboard"] = mean / reference;
}
