// A scenario folder loaded one slice a frame, as a game's loading screen
// does, through the scenario hook (command 10001) run by the main
// interpreter: the name maps rebuilt, "DataOfficial" listed, then one slice
// a frame until the items loaded meet the total, on the real clock. The
// folder: 300 scripts of 20 to 2,000 lines (200 automatic, 100 free; speech,
// choices, branches and labels, tests/support/game_files/scenario_script_writer.h) and
// six data files of 400 rows. Figures against the 20 ms each slice is given:
// - median_x_slice, largest_x_slice: a frame's time over 20 ms (1 is the
//   slice exactly; above it, the item the call began ran on);
// - idle_cpu_x_wall: the process's CPU time over the wall time of slices
//   with nothing left to do (they sleep out their 20 ms: near 0);
// - frames: the frames the whole load took.
#include "bench/ratio_timing.h"
#include "game/core/game_state.h"
#include "game/data/records/database.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/event/event_objects.h"
#include "game/event/interpreter_frame.h"
#include "game/event/scenario/scenario_hook.h"
#include "game/event/scenario/scenario_loading.h"
#include "platform/files/files.h"
#include "platform/hooks.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/scenario_folder_writer.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr double kSliceSeconds = 0.020;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A script of exactly `lines` lines: the compiler's large script (header,
// speech, choices, branches, labels), or for fewer lines than its header a
// short one of speech.
std::string Script(int lines) {
  if (lines >= 31) return LargeScenarioScript(lines);
  std::vector<std::string> shortScript = {"イベント名,短い台本", "条件終了"};
  while (static_cast<int>(shortScript.size()) < lines) shortScript.push_back("＠,主人公,こんにちは\\n元気です");
  return ScenarioScript(shortScript);
}

std::string DataFile(int kind) {
  const char* const headers[] = {"キャラ名", "キャラ名", "サークル名", "ホーム名", "位置名", "コマンド名"};
  std::vector<std::vector<std::string>> rows = {{headers[kind], "データ" + std::to_string(kind)}};
  for (int i = 1; i < 400; ++i) rows.push_back({"ここに指定名！", std::to_string(i), "値", "説明の文"});
  return ScenarioDataFile(rows);
}

void WriteFolder(const TempFolder& game) {
  ScenarioFolderLayout layout("DataOfficial");
  for (int i = 0; i < 300; ++i) {
    // 20 to 2,000 lines, spread evenly over the scripts in a mixed order.
    const int lines = 20 + (i * 7 % 300) * (2000 - 20) / 299;
    layout.File(i < 200 ? "Event_Auto" : "Event_Free", "s" + std::to_string(i) + ".txt", Script(lines));
  }
  for (int kind = 0; kind < 6; ++kind) layout.File(ScenarioDataSubfolder(kind), "d.txt", DataFile(kind));
  layout.WriteTo(game);
}

// The game state with the characters the scripts name, banners and message
// boxes answered at once, and the game folder current.
class BenchScenarioGame {
public:
  explicit BenchScenarioGame(const TempFolder& game) {
    BuildGameState();
    TheSystemState->sceneNumber = kSceneGame;
    GameFolder = game.Path() + "/";
    DataFolder = GameFolder + "\\Data\\";
    SetCurrentDirectoryA(GameFolder.c_str());
    DbTypeContents characters;
    characters.rows.clear();
    for (const std::string& name : LargeScenarioSpeakers()) characters.rows.push_back({{}, {name}});
    TheVariableDatabase->contents.assign(1, characters);
  }
  ~BenchScenarioGame() { TearDownGameState(); }

private:
  Seam<ErrorBannerShow>::Override banner_{ErrorBannerSeam, {.showErrorBanner = [](const ErrorBannerLayout&) {}}};
  Seam<PlatformHooks>::Override boxes_{PlatformHooksSeam, [] {
                                         PlatformHooks hooks = PlatformHooksSeam.Get();
                                         hooks.messageBox = [](const char*, const char*, unsigned) { return IDOK; };
                                         return hooks;
                                       }()};
};

// The scenario hook as a one-command event of the main interpreter, run for
// one frame: what a game's loading event does each frame.
class HookEvent {
public:
  HookEvent(ScenarioHookOperation operation, std::string text)
      : list_{Cmd({kCmdScenarioHook, operation}, {std::move(text)}), Cmd({kCmdBlank})} {}
  void RunFrame() const {
    BeginEventList(*TheMainInterpreter, list_, -1, -1);
    RunInterpreterFrame(*TheMainInterpreter);
  }

private:
  CommandList list_;
};

int32_t Variable(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }

void BM_ScenarioFolderSliceByFrame(benchmark::State& state) {
  const TempFolder game("karu_bench_");
  WriteFolder(game);
  BenchScenarioGame running(game);
  const HookEvent rebuild(kScenarioRebuildNameMaps, ""), list(kScenarioLoadFolder, "DataOfficial"),
      slice(kScenarioLoadSlice, "");
  std::vector<double> frames;
  double idleCpu = 0, idleWall = 0;
  int64_t loads = 0;
  for (auto _ : state) {
    *TheScenarioManager = ScenarioManager{};
    rebuild.RunFrame();
    list.RunFrame();
    do {
      const double start = WallSeconds();
      slice.RunFrame();
      frames.push_back(WallSeconds() - start);
    } while (Variable(kScenarioItemsLoaded) < Variable(kScenarioItemsTotal));
    if (Variable(kScenarioItemsTotal) != 306)
      state.SkipWithError("the folder did not list 300 scripts and six data files");
    ++loads;
    // Slices with nothing left: they only sleep.
    for (int i = 0; i < 5; ++i) {
      const double wall = WallSeconds(), cpu = ProcessCpuSeconds();
      slice.RunFrame();
      idleCpu += ProcessCpuSeconds() - cpu;
      idleWall += WallSeconds() - wall;
    }
  }
  state.counters["frames"] = static_cast<double>(frames.size()) / static_cast<double>(loads);
  state.counters["median_x_slice"] = MedianOf(frames) / kSliceSeconds;
  state.counters["largest_x_slice"] = *std::max_element(frames.begin(), frames.end()) / kSliceSeconds;
  state.counters["idle_cpu_x_wall"] = idleCpu / idleWall;
}
BENCHMARK(BM_ScenarioFolderSliceByFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
