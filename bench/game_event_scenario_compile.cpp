// Compiling a 10,000-line scenario script (speech, choices, branches,
// labels, a 30-line header) against reading the same file's lines alone
// through the same file layer (ApiOpenLibraryFile and the ApiReadTextLine
// loop), timed in the same run. Counters: "x_read_lines", the compile's
// median time over the read's; "x_plain_split", over a plain loop that
// splits the same lines, already in memory, into their fields as
// string views (spaces out, commas to separators, 15 fields), the least
// any compiler must do; "lines_per_ms" of the compile.
#include "bench/ratio_timing.h"
#include "engine/core/api.h"
#include "engine/core/files/file_table.h"
#include "game/core/game_state.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_compiler.h"
#include "game/event/scenario/scenario_objects.h"
#include "tests/support/environment/recording_banner.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/scenario_script_writer.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string_view>
#include <vector>

namespace {

constexpr int kLines = 10000;

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The script's lines as the reader hands them out.
std::vector<std::string> ReadLines(const char* path) {
  std::vector<std::string> lines;
  const int file = ApiOpenLibraryFile(path, 0);
  char line[512];
  int length;
  while ((length = ApiReadTextLine(line, sizeof line, file)) >= 0)
    lines.emplace_back(line, static_cast<size_t>(length));
  ApiCloseLibraryFile(file);
  return lines;
}

// The plain split: each line's spaces dropped and commas made separators
// into one scratch buffer, then cut into at most 15 views.
size_t SplitPlainly(const std::vector<std::string>& lines) {
  size_t fields = 0;
  std::string scratch;
  std::array<std::string_view, 15> views;
  for (const std::string& line : lines) {
    scratch.clear();
    for (char c : line) {
      if (c == ' ') continue;
      scratch += c == ',' ? '\t' : c;
    }
    size_t n = 0, i = 0;
    while (n < views.size() && i < scratch.size()) {
      while (i < scratch.size() && scratch[i] == '\t') ++i;
      const size_t start = i;
      while (i < scratch.size() && scratch[i] != '\t') ++i;
      if (i > start) views[n++] = std::string_view(scratch).substr(start, i - start);
    }
    fields += n;
    benchmark::DoNotOptimize(views);
  }
  return fields;
}

void BM_CompileScenarioScript(benchmark::State& state) {
  RecordingHooks hooks;
  RecordingBanner banner;
  TempGameFolder folder;
  InstallFileFunctionTable(nullptr);
  BuildGameState();
  for (int32_t row = 0; row < 3; ++row) TheScenarioNameMaps->charaNameMap[LargeScenarioSpeakers()[row]] = row;
  LargeScenarioShape shape;
  folder.Write("Data/Bench/Event_Auto/large.txt", LargeScenarioScript(kLines, &shape));
  const char* path = "Data\\Bench\\Event_Auto\\large.txt";
  const std::vector<std::string> lines = ReadLines(path);
  std::vector<double> compile, read, split;
  for (auto _ : state) {
    ScenarioEvent event = ConstructScenarioEvent("Bench\\Event_Auto\\large.txt", kScenarioAutomaticEvent);
    const double seconds = SecondsOf([&] { CompileScenarioEvent(event); });
    if (event.CommandCount() != shape.commandRows || !banner.Banners().empty()) {
      state.SkipWithError("the script did not compile as written");
      break;
    }
    read.push_back(SecondsOf([&] { benchmark::DoNotOptimize(ReadLines(path).size()); }));
    split.push_back(SecondsOf([&] { benchmark::DoNotOptimize(SplitPlainly(lines)); }));
    compile.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  if (!compile.empty()) {
    state.counters["x_read_lines"] = MedianOf(compile) / MedianOf(read);
    state.counters["x_plain_split"] = MedianOf(compile) / MedianOf(split);
    state.counters["lines_per_ms"] = kLines / (MedianOf(compile) * 1000.0);
  }
  TearDownGameState();
}

}  // namespace

BENCHMARK(BM_CompileScenarioScript)->UseManualTime()->Unit(benchmark::kMillisecond);
