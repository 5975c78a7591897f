// ReadIntVariable and WriteIntVariable over a mix of ID ranges (self
// variables, numeric variables of two groups, common self variables,
// literals, system variables, coordinates and variable-database cells),
// against reading and writing a plain int array the same number of times,
// timed in the same run. The counters "x_array" are the ratios.
#include "game/core/game_state.h"
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// IDs of every writable kind, in a fixed mixed order.
std::vector<int32_t> MixedIds() {
  std::vector<int32_t> ids;
  for (int i = 0; i < 4096; ++i) {
    switch (i % 8) {
      case 0: ids.push_back(1000000 + (i % 500) * 10 + i % 10); break;  // self
      case 1: ids.push_back(2000000 + i % 5000); break;                 // numeric group 0
      case 2: ids.push_back(2300000 + i % 3000); break;                 // numeric group 3
      case 3: ids.push_back(15000000 + (i % 10) * 100 + i % 5); break;  // common self
      case 4: ids.push_back(2000000 + (i * 7) % 5000); break;           // numeric again
      case 5: ids.push_back(9000000 + (i % 2 ? 9 : 29)); break;         // system variables
      case 6: ids.push_back(9180000 + i % 5); break;                    // hero coordinates
      case 7: ids.push_back(1100000000 + (i % 50) * 100); break;        // variable database
    }
  }
  return ids;
}

void Prepare() {
  BuildGameState();
  TheMapState->mapId = 1;
  Database& variables = *TheVariableDatabase;
  variables.contents.resize(1);
  variables.definitions.resize(1);
  variables.contents[0].itemCodes = {1000};
  SetDbDataCount(variables, 0, 50);
}

void BM_ReadIntVariable(benchmark::State& state) {
  Prepare();
  const std::vector<int32_t> ids = MixedIds();
  for (int32_t id : ids) WriteIntVariable(*TheVariableStore, id, id & 0xFF);
  std::vector<int32_t> plain(ids.size());
  double reads = 0, reference = 0;
  for (auto _ : state) {
    const double seconds = SecondsOf([&] {
      int64_t sum = 0;
      for (int32_t id : ids) sum += ReadIntVariable(*TheVariableStore, id);
      benchmark::DoNotOptimize(sum);
    });
    reference += SecondsOf([&] {
      int64_t sum = 0;
      for (size_t i = 0; i < ids.size(); ++i) {
        benchmark::DoNotOptimize(plain.data());
        sum += plain[i];
      }
      benchmark::DoNotOptimize(sum);
    });
    reads += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_array"] = reads / reference;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ids.size()));
}

void BM_WriteIntVariable(benchmark::State& state) {
  Prepare();
  const std::vector<int32_t> ids = MixedIds();
  std::vector<int32_t> plain(ids.size());
  double writes = 0, reference = 0;
  int32_t value = 0;
  for (auto _ : state) {
    const double seconds = SecondsOf([&] {
      for (int32_t id : ids) WriteIntVariable(*TheVariableStore, id, ++value & 0xFF);
    });
    reference += SecondsOf([&] {
      for (size_t i = 0; i < ids.size(); ++i) {
        benchmark::DoNotOptimize(plain.data());
        plain[i] = ++value & 0xFF;
      }
      benchmark::ClobberMemory();
    });
    writes += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_array"] = writes / reference;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ids.size()));
}

}  // namespace

BENCHMARK(BM_ReadIntVariable)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIntVariable)->UseManualTime()->Unit(benchmark::kMicrosecond);
