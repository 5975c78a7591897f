// Loading a database of 100 types x 1,000 rows x 20 contents (12 numbers,
// 8 texts) from its ".dat" and ".project" files, against reading the same
// two files' bytes alone, timed in the same run. The counter "x_read_bytes"
// is the ratio of the load's time to the plain read's.
#include "engine/core/files/file_table.h"
#include "game/data/files/data_file_io.h"
#include "game/data/files/database_file.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadLargeDatabase(benchmark::State& state) {
  RecordingHooks hooks;
  TempGameFolder folder;
  InstallFileFunctionTable(nullptr);
  DbFixture fixture;
  for (int t = 0; t < 100; ++t) fixture.types.push_back(MakeDbFixtureType(t, 12, 8, 1000));
  PutDatabaseFiles(folder, kUserDatabaseName, fixture);
  double load = 0, reference = 0;
  for (auto _ : state) {
    const double seconds = SecondsOf([&] {
      Database db;
      if (!LoadDatabase(db, kUserDatabaseName)) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(db.contents.data());
    });
    reference += SecondsOf([&] {
      DataFileBuffer dat, project;
      ReadWholeDataFile("Data\\BasicData\\DataBase.dat", dat);
      ReadWholeDataFile("Data\\BasicData\\DataBase.project", project);
      benchmark::DoNotOptimize(dat.buffer.data());
      benchmark::DoNotOptimize(project.buffer.data());
    });
    load += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_read_bytes"] = load / reference;
}

}  // namespace

BENCHMARK(BM_LoadLargeDatabase)->UseManualTime()->Unit(benchmark::kMillisecond);
