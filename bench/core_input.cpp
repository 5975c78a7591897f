// One frame's input sample through the engine's entries, headless, with the
// keyboard, one virtual game controller and the mouse: the pump round
// (ApiProcessMessage), all keys, pad 1 with and without the keyboard, the
// mouse buttons, position and wheel. "idle": nothing happens between
// samples; "busy": a key and the pad's stick change before every sample, so
// the pump takes events and every read refreshes. Counters: frame_budget,
// the sample's share of a 60 Hz frame (16.7 ms); vs_sdl_keyboard, its time
// over one pass over SDL_GetKeyboardState's array, measured in this run.
#include "engine/core/api.h"
#include "engine/core/input_devices.h"
#include "engine/core/main_window.h"
#include "engine/core/system_record.h"
#include "platform/pad_injection.h"
#include "platform/window.h"
#include "platform/window_injection.h"
#include "bench/ratio_timing.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

struct InputSetUp {
  int pad = -1;
  InputSetUp() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SystemRecord& record = GetSystemRecord();
    record.log.logOff = 1;
    record.windowSettings.windowMode = 1;
    record.windowSettings.runWhileInactive = 1;
    CreateMainWindow();
    record.window.active = 1;
    pad = PlugVirtualPad(VirtualPadKind::kGameController);
    InitInputDevices();
  }
};

// One window and one set of devices for every run of the benchmark.
InputSetUp& Input() {
  static InputSetUp input;
  return input;
}

int SampleInput() {
  unsigned char keys[256];
  int x = 0, y = 0;
  int sum = ApiProcessMessage();
  sum += ApiReadAllKeyStates(keys) + keys[44];
  sum += ApiReadPadButtons(1 | 0x1000);
  sum += ApiReadPadButtons(1);
  sum += ApiReadMouseButtons();
  sum += ApiReadMousePosition(&x, &y) + x + y;
  sum += ApiTakeMouseWheelDelta();
  return sum;
}

double SdlKeyboardPassSeconds() {
  return MeanSecondsOf([] {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    int down = 0;
    for (int i = 0; i < count; ++i) down += state[i];
    benchmark::DoNotOptimize(down);
  });
}

void BM_InputSample(benchmark::State& state) {
  const bool busy = state.range(0) != 0;
  InputSetUp& input = Input();
  HWND window = GetSystemRecord().windowSettings.handle;
  const double reference = SdlKeyboardPassSeconds();
  double ours = 0;
  int64_t samples = 0;
  bool down = false;
  for (auto _ : state) {
    if (busy) {
      down = !down;
      InjectKey(window, 29, down);  // Z
      SetVirtualPadAxis(input.pad, kPadLeftX, down ? 32767 : 0);
    }
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SampleInput());
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++samples;
  }
  const double mean = ours / static_cast<double>(samples);
  state.counters["frame_budget"] = mean / kFrameSeconds;
  state.counters["vs_sdl_keyboard"] = mean / reference;
}

BENCHMARK(BM_InputSample)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
