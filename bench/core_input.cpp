// One frame's input sample through the engine's entries, headless, with the
// keyboard, one virtual game controller and the mouse: the pump round
// (ApiProcessMessage), all keys, pad 1 with and without the keyboard, the
// mouse buttons, position and wheel. "idle": nothing happens between
// samples; "busy": a key and the pad's stick change before every sample, so
// the pump takes events and every read refreshes. Counters: frame_budget,
// the sample's share of a 60 Hz frame (16.7 ms); vs_sdl_keyboard, its time
// over one pass over SDL_GetKeyboardState's array, measured in this run.
#include "bench/input_sample_timing.h"
#include "engine/core/api.h"

#include <benchmark/benchmark.h>

namespace {

// One window and one set of devices for every run of the benchmark, ended
// at exit.
InputBenchDevices& Devices() {
  static InputBenchDevices devices;
  return devices;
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

void BM_InputSample(benchmark::State& state) {
  TimeInputSamples(state, Devices(), [] { benchmark::DoNotOptimize(SampleInput()); });
}

BENCHMARK(BM_InputSample)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
