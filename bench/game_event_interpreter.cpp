// Interpreter throughput: 1,000,000 variable operations (command 121),
// each setting a numeric variable through SetLocalIntVariable, run by
// RunInterpreterFrame frame after frame (lists of 40,000 commands, under the
// frame's budget of 50,000), against a plain loop making the same stores
// into an int array, timed in the same run on the thread's CPU time.
// "x_array" is the ratio, "commands_per_s" the rate per CPU second.
#include "bench/ratio_timing.h"
#include "game/core/game_state.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/event/interpreter_frame.h"
#include "tests/support/game_files/event_commands.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCommands = 1000000;
constexpr int kListLength = 40000;
constexpr int32_t kVariables = 5000;

void BM_InterpreterSetsVariables(benchmark::State& state) {
  BuildGameState();
  TheSystemState->sceneNumber = kSceneGame;
  CommandList list;
  std::vector<int32_t> indexes, values;
  for (int i = 0; i < kListLength; ++i) {
    const int32_t index = (i * 7) % kVariables;
    list.push_back(commands::SetTo(2000000 + index, i & 0xFFFF));
    indexes.push_back(index);
    values.push_back(i & 0xFFFF);
  }
  std::vector<int32_t> plain(kVariables);
  EventInterpreter interpreter;
  double interpreted = 0, reference = 0;
  for (auto _ : state) {
    const double seconds = CpuSecondsOf([&] {
      for (int done = 0; done < kCommands; done += kListLength) {
        BeginEventList(interpreter, list, -1, -1);
        RunInterpreterFrame(interpreter);
      }
    });
    reference += CpuSecondsOf([&] {
      for (int done = 0; done < kCommands; done += kListLength) {
        for (int i = 0; i < kListLength; ++i) {
          benchmark::DoNotOptimize(plain.data());
          plain[static_cast<size_t>(indexes[static_cast<size_t>(i)])] = values[static_cast<size_t>(i)];
        }
      }
      benchmark::ClobberMemory();
    });
    interpreted += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_array"] = interpreted / reference;
  state.counters["commands_per_s"] = static_cast<double>(state.iterations()) * kCommands / interpreted;
  TearDownGameState();
}

}  // namespace

BENCHMARK(BM_InterpreterSetsVariables)->UseManualTime()->Unit(benchmark::kMillisecond);
