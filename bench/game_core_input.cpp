// One frame's game input sample, headless: the pump round (ApiProcessMessage)
// and SampleInput, which reads the keyboard, pad 1 (one virtual game
// controller) with and without the keyboard, the mouse's buttons, position
// and wheel, works out the game's buttons, directions and repeat and records
// the frame into the replay log. "idle": nothing happens between samples;
// "busy": a key and the pad's stick change before every sample, so the pump
// takes events, every read refreshes and the log gains an entry a frame.
// Counters: frame_budget, the sample's share of a 60 Hz frame (16.7 ms);
// vs_sdl_keyboard, its time over one pass over SDL_GetKeyboardState's array,
// measured in this run.
#include "bench/input_sample_timing.h"
#include "engine/core/api.h"
#include "game/core/game_state.h"
#include "game/core/input_sampling.h"
#include "game/data/input/input_state.h"
#include "game/data/state/data_objects.h"

#include <benchmark/benchmark.h>

namespace {

struct GameInputBench {
  InputBenchDevices devices;
  GameInputBench() { BuildGameState(); }
  ~GameInputBench() { TearDownGameState(); }
};

// One window, one set of devices and one game state for every run, ended
// at exit.
InputBenchDevices& Devices() {
  static GameInputBench bench;
  return bench.devices;
}

void BM_GameInputSample(benchmark::State& state) {
  TimeInputSamples(state, Devices(), [] {
    benchmark::DoNotOptimize(ApiProcessMessage());
    SampleInput(*TheInputState);
    benchmark::DoNotOptimize(TheInputState->gameButtons[0]);
  });
}

BENCHMARK(BM_GameInputSample)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
