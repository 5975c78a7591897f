// Loading a 500 x 500 map with 100 events (the map file read and parsed,
// its tileset taken, its events' characters made), plain and scrambled,
// against reading the same file's bytes alone through the same file layer,
// timed in the same run. The counter "x_read_bytes" is the ratio of the
// load's median time to the plain read's (medians, so that rounds slowed by
// a busy machine do not move it).
#include "bench/ratio_timing.h"
#include "engine/core/files/file_table.h"
#include "game/core/game_state.h"
#include "game/data/files/data_file_io.h"
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tests/support/environment/recording_banner.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/map_file_writer.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<MapEvent> HundredEvents() {
  std::vector<MapEvent> events;
  for (int32_t i = 0; i < 100; ++i) {
    MapEvent event(99 - i);
    event.name = "event " + std::to_string(i);
    event.x = i * 5;
    event.y = i * 3;
    EventPage& page = event.pages[0];
    page.graphicName = "Chara\\walker.png";
    page.commands = {Cmd({kCmdShowMessage, i}, {"a line of text"}), MoveCmd(Route({Step(1), Step(4, {i})})),
                     Cmd({kCmdBlank})};
    page.route = Route({Step(2), Step(3)});
    events.push_back(event);
  }
  return events;
}

void BM_LoadLargeMap(benchmark::State& state) {
  RecordingHooks hooks;
  RecordingBanner banner;
  TempGameFolder folder;
  InstallFileFunctionTable(nullptr);
  BuildGameState();
  DbTypeContents& maps = TheSystemDatabase->contents.emplace_back();
  maps.itemCodes = {2000, 1000, 1001, 1002, 1003};
  maps.rows[0].texts = {"Maps\\Large.mps"};
  maps.rows[0].numbers = {-2, -2, 0, -2};
  const DataFileKeys keys = state.range(0) ? DataFileKeys{{0x35, 0x9C, 0xE1}} : DataFileKeys{{0, 0, 0}};
  folder.Write("Data/Maps/Large.mps", WriteMapFileFixture(MakeMapFixture(500, 500, HundredEvents()), keys));
  std::vector<double> load, reference;
  for (auto _ : state) {
    const double seconds = SecondsOf([&] {
      if (!LoadMap(*TheMapState, 0)) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(TheMapState->map.tiles[0].Data());
    });
    reference.push_back(SecondsOf([&] {
      DataFileBuffer file;
      ReadWholeDataFile("Data\\Maps\\Large.mps", file);
      benchmark::DoNotOptimize(file.buffer.data());
    }));
    load.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["x_read_bytes"] = MedianOf(load) / MedianOf(reference);
  TearDownGameState();
}

}  // namespace

BENCHMARK(BM_LoadLargeMap)->ArgName("scrambled")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
