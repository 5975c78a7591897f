// Saving and loading a large game state in the running demo game (headless),
// against writing and reading the same bytes with plain file calls in the
// same run. The state: every numeric variable group full (10 groups of
// 100,000, 1,000,000 values), 10,000 string variables of 100 bytes, the self
// variables of 200 map events, 100 pictures, and a 500 x 500 start map with
// 200 events in place of the demo's.
//
// In the first two, each iteration times the whole operation and its
// reference, then the operation's steps one by one in its own order on the
// same state. Every figure is the least over the iterations (what the work
// costs when nothing else on a shared machine got in its way; the save's
// file steps excepted, below; the first load in a process and the frame
// after a load are timed apart, in the last two), and the steps' shares of
// the operation add up: "rest" is what the steps leave unexplained (1 -
// their sum).
// - BM_SaveGameSlot: SaveGameSlot. x_plain: its time against open, write,
//   fsync, close and rename of the same bytes over the previous file (save_ms
//   and plain_ms: the two in milliseconds). Shares: copy (the live game
//   into the slot), records, scramble (each timed alone), and the file
//   steps inside the fastest save itself, through the file-replace seam
//   (write, flush, close, rename, folder_flush: the flush of a file varies
//   much more than the rest, so the steps are those of the save they add up
//   in).
// - BM_LoadGameSlot: LoadGameSlot into a slot and into the running game.
//   slot_x_plain and game_x_plain: against one read of the save file with
//   open, read and close into a buffer of its size; game_x_slot: the load
//   into the game against the load into a slot (slot_ms, game_ms and
//   plain_ms: the three in milliseconds). Shares of the load into a
//   slot: read, clear (the slot's previous contents let go), unscramble,
//   records, check (the check byte); of the load into
//   the game: the same steps together (slot_part), map (the saved map's file
//   read and checked) and replace (the live game reset and the body read
//   into it).
// - BM_LoadGameSlotAndFrame: the load into the game as its load command makes
//   it (the file read into the slot and the game replaced, in one call) and
//   the frame after it, which frees the replaced game, rebuilds the scene's
//   graphics, restarts the music and then runs as any frame; an ordinary
//   frame follows each. A frame is timed from the start of its pass to the
//   start of the next, in real time and in the main thread's CPU time
//   (_cpu_ms). load_ms, frame_after_ms, plain_frame_ms (the ordinary one)
//   and with_frame_ms (the load and the frame after it, least of their
//   sums); with_frame_x_load: the two against the load alone;
//   with_frame_x_plain: against one plain read of the file.
// - BM_FirstLoadGameSlot: the first load in a process, which the least over
//   the iterations above leaves out. Each iteration starts this program
//   afresh on the save this process wrote; the fresh process loads it into
//   the game 1 + 5 times, each with the frame after it, as above. first_ms
//   (first_load_ms and first_frame_ms: its two parts) against later_ms,
//   the least of the five later loads with their frames (later_load_ms:
//   the load alone); first_x_later: the two in one process; _cpu: the same
//   in the main thread's CPU time. Each figure is the median over the
//   processes (the first load varies much more than the later ones).
#include "bench/bench_folder.h"
#include "bench/bench_headless.h"
#include "bench/ratio_timing.h"
#include "engine/core/api.h"
#include "game/core/core_objects.h"
#include "game/core/frame_steps.h"
#include "game/core/save_file_body.h"
#include "game/core/save_file_names.h"
#include "game/core/save_live_restore.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/files/data_file_io.h"
#include "game/data/files/file_replace.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tests/support/game_files/map_file_writer.h"
#include "tests/support/graphics/library_records.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_scene.h"
#include "tools/headless_runner/headless_run.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kMapSize = 500, kMapEvents = 200, kPictures = 100;
constexpr int32_t kGroups = 10, kGroupSize = 100000, kStrings = 10000, kStringBytes = 100;
constexpr int32_t kSlot = 1;
constexpr char kSaveName[] = "Save\\SaveData";

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double SecondsOf(const std::function<void()>& work) {
  const double start = Now();
  work();
  return Now() - start;
}

// The demo game with a 500 x 500 start map of 200 events.
const std::string& LargeGameFolder() {
  static BenchFolder folder;
  static const bool written = [] {
    WriteDemoGame(folder.Path());
    MapFileFixture map;
    map.header.name = "Large";
    map.header.tileset = 0;
    map.header.width = map.header.height = kMapSize;
    map.tiles[0] = TileLayer(kMapSize, kMapSize, 0);  // grass
    map.tiles[1] = TileLayer(kMapSize, kMapSize, 100000);
    map.tiles[2] = TileLayer(kMapSize, kMapSize, 100000);
    for (int32_t id = 0; id < kMapEvents; ++id) {
      MapEvent event(id);
      event.x = 20 + id % 100 * 4;
      event.y = 20 + id / 100 * 4;
      map.events.push_back(event);
    }
    map.header.eventCount = kMapEvents;
    std::ofstream(folder.Path() + "/Data/MapData/Start.mps", std::ios::binary) << WriteMapFileFixture(map);
    std::this_thread::sleep_for(kFolderSettles);  // past the folder cache's trust window
    return true;
  }();
  (void)written;
  return folder.Path();
}

// Fills the live game with the large state.
void FillLargeState() {
  VariableStore& store = *TheVariableStore;
  store.numericGroups.assign(kGroups, std::vector<int32_t>(kGroupSize));
  for (int32_t g = 0; g < kGroups; ++g) {
    for (int32_t i = 0; i < kGroupSize; ++i)
      store.numericGroups[static_cast<size_t>(g)][static_cast<size_t>(i)] = g * kGroupSize + i;
  }
  store.stringVariables.assign(kStrings, std::string(kStringBytes, 'k'));
  const size_t map = static_cast<size_t>(TheMapState->mapId);
  if (store.selfVariables.size() <= map) store.selfVariables.resize(map + 1);
  store.selfVariables[map].assign(kMapEvents, std::vector<int32_t>(10, 7));
  PictureValues values;
  values.opacity = 255;
  for (int32_t n = 1; n <= kPictures; ++n) ShowPicture(*ThePictureList, n, kDemoCellsImage, 2, 2, values, false);
}

// The file steps inside SaveGameSlot, timed through the file-replace seam.
std::map<std::string, double> fileSteps;
FileReplaceSteps TimedFileSteps() {
  static FileReplaceSteps real;
  real = FileReplaceSeam.Get();
  return FileReplaceSteps{
      .writeFile =
          [](HANDLE f, const void* b, DWORD n, DWORD* w) {
            const double start = Now();
            const BOOL ok = real.writeFile(f, b, n, w);
            fileSteps["write"] += Now() - start;
            return ok;
          },
      .startWriteBack = [](HANDLE f) { return real.startWriteBack(f); },  // the save makes no such call
      .flushFile =
          [](HANDLE f) {
            const double start = Now();
            const BOOL ok = real.flushFile(f);
            fileSteps["flush"] += Now() - start;
            return ok;
          },
      .closeFile =
          [](HANDLE f) {
            const double start = Now();
            const BOOL ok = real.closeFile(f);
            fileSteps["close"] += Now() - start;
            return ok;
          },
      .moveFile =
          [](const char* from, const char* to) {
            const double start = Now();
            const BOOL ok = real.moveFile(from, to);
            fileSteps["rename"] += Now() - start;
            return ok;
          },
      .flushFolder =
          [](const char* name) {
            const double start = Now();
            const BOOL ok = real.flushFolder(name);
            fileSteps["folder_flush"] += Now() - start;
            return ok;
          },
  };
}

benchmark::State* running = nullptr;
std::string gameFolder;
void (*measure)() = nullptr;
int passes = 0;

// The same bytes written with open, write, fsync, close and rename over the
// file the previous iteration left, as the save replaces the save before it
// (the caller removes the last one).
double PlainWrite(const std::string& folder, const SaveBuffer& save) {
  const std::string temp = folder + "/plain.tmp", target = folder + "/plain.sav";
  return SecondsOf([&] {
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const ssize_t wrote = write(fd, save.buffer.data(), static_cast<size_t>(save.cursor));
    fsync(fd);
    close(fd);
    rename(temp.c_str(), target.c_str());
    benchmark::DoNotOptimize(wrote);
  });
}

// One read of the whole file as a plain program reads it: open, a buffer of
// its size (not filled first), read, close.
double PlainRead(const std::string& path, size_t size) {
  return SecondsOf([&] {
    const int fd = open(path.c_str(), O_RDONLY);
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    const ssize_t got = read(fd, bytes.get(), size);
    close(fd);
    if (got != static_cast<ssize_t>(size)) running->SkipWithError("the plain read fell short");
    benchmark::DoNotOptimize(bytes.get());
  });
}

// The least seconds of each named figure over the iterations.
class LeastSeconds {
public:
  void Take(const std::string& name, double seconds) {
    const auto [at, fresh] = least_.try_emplace(name, seconds);
    if (!fresh) at->second = std::min(at->second, seconds);
  }
  double operator[](const std::string& name) const { return least_.at(name); }

  // Each step's share of the whole, and the rest that no step explains.
  void ReportShares(benchmark::State& state, const std::vector<std::string>& steps, const std::string& whole,
                    const std::string& prefix = "") const {
    double sum = 0;
    for (const std::string& step : steps) {
      state.counters[prefix + step] = (*this)[step] / (*this)[whole];
      sum += (*this)[step];
    }
    state.counters[prefix + "rest"] = 1 - sum / (*this)[whole];
  }

private:
  std::map<std::string, double> least_;
};

// Runs the demo in gameFolder for the frames, calling onPass at the start
// of each pass of its loop (counted from 1).
void (*passHook)(int pass) = nullptr;
void RunTheGame(benchmark::State& state, void (*onPass)(int pass), int frames) {
  BenchHeadless();
  running = &state;
  passHook = onPass;
  passes = 0;
  FrameSteps steps = FrameStepsSeam.Real();
  steps.passBegins = [] { passHook(++passes); };
  const Seam<FrameSteps>::Override hook(FrameStepsSeam, steps);
  HeadlessOptions options;
  options.folder = gameFolder;
  options.frames = frames;
  ResetLibraryRecords();
  if (RunHeadless(options) != 0) state.SkipWithError("the game did not run");
  ResetLibraryRecords();
}

// Runs the demo on the large map and measures at the start of its fifth
// pass, once the start map is loaded.
constexpr int kStatePass = 5;
void InTheRunningGame(benchmark::State& state, void (*work)()) {
  BenchHeadless();
  gameFolder = LargeGameFolder();
  measure = work;
  RunTheGame(
      state,
      [](int pass) {
        if (pass != kStatePass) return;
        FillLargeState();
        measure();
      },
      kStatePass + 1);
}

void MeasureSave() {
  benchmark::State& state = *running;
  const std::string saveFolder = gameFolder + "/Save";
  const Seam<FileReplaceSteps>::Override timed(FileReplaceSeam, TimedFileSteps());
  const std::string path = SaveFilePath(kSlot, kSaveName);
  const std::vector<std::string> memorySteps{"copy", "records", "scramble"};
  const std::vector<std::string> fileStepNames{"write", "flush", "close", "rename", "folder_flush"};
  LeastSeconds least;
  double bytes = 0, fastest = 0;
  std::map<std::string, double> fileStepsOfFastest;
  for (auto _ : state) {
    fileSteps.clear();
    const double seconds = SecondsOf([] {
      if (!SaveGameSlot(kSlot, true, kSaveName)) running->SkipWithError("the save was not written");
    });
    least.Take("save", seconds);
    if (fileStepsOfFastest.empty() || seconds < fastest) {
      fastest = seconds;
      fileStepsOfFastest = fileSteps;
    }
    // The in-memory steps of the same save, alone.
    GameStateSnapshot& snapshot = SnapshotOfSlot(*TheSaveSlotManager, kSlot);
    least.Take("copy", SecondsOf([&] { CopyLiveIntoSnapshot(snapshot); }));
    SaveBuffer buffer;
    least.Take("records", SecondsOf([&] { WriteSaveFilePlain(snapshot, buffer); }));
    least.Take("scramble", SecondsOf([&] { ScrambleNewDataFile(path.c_str(), buffer, kSaveHeaderLayout, 1); }));
    least.Take("plain", PlainWrite(saveFolder, buffer));
    bytes = buffer.cursor;
    state.SetIterationTime(seconds);
  }
  remove((saveFolder + "/plain.sav").c_str());
  for (const std::string& step : fileStepNames) least.Take(step, fileStepsOfFastest[step]);
  state.counters["x_plain"] = least["save"] / least["plain"];
  state.counters["save_ms"] = least["save"] * 1e3;
  state.counters["plain_ms"] = least["plain"] * 1e3;
  std::vector<std::string> steps = memorySteps;
  steps.insert(steps.end(), fileStepNames.begin(), fileStepNames.end());
  least.ReportShares(state, steps, "save");
  state.counters["file_MB"] = bytes / 1e6;
}

void MeasureLoad() {
  benchmark::State& state = *running;
  if (!SaveGameSlot(kSlot, true, kSaveName)) return state.SkipWithError("the save was not written");
  const std::string path = SaveFilePath(kSlot, kSaveName);
  char fileName[32];
  snprintf(fileName, sizeof fileName, "/Save/SaveData%02d.sav", kSlot);
  const std::string filePath = gameFolder + fileName;
  const size_t fileBytes = static_cast<size_t>(ApiGetFileSizeByName(path.c_str()));
  const uint8_t projectVersion = TheVariableDatabase->version;
  SaveSlotManager& manager = *TheSaveSlotManager;
  const std::vector<std::string> slotSteps{"read", "clear", "unscramble", "records", "check"};
  const std::vector<std::string> gameSteps{"slot_part", "map", "replace"};
  LeastSeconds least;
  for (auto _ : state) {
    manager.slotCached[kSlot] = false;  // read the file again
    const double intoSlot = SecondsOf([] {
      if (!LoadGameSlot(kSlot, false, false, kSaveName)) running->SkipWithError("the load into a slot failed");
    });
    const double intoGame = SecondsOf([] {
      if (!LoadGameSlot(kSlot, true, false, kSaveName)) running->SkipWithError("the load into the game failed");
    });
    ReleaseReplacedLiveParts();
    least.Take("slot", intoSlot);
    least.Take("game", intoGame);
    least.Take("plain", PlainRead(filePath, fileBytes));

    // The steps of the same loads, alone, in their order.
    SaveBuffer file;
    SaveBodyLayout layout;
    double slotPart = 0;
    const auto timeSlotStep = [&](const std::string& step, const std::function<void()>& work) {
      const double seconds = SecondsOf(work);
      least.Take(step, seconds);
      slotPart += seconds;
    };
    timeSlotStep("read", [&] { ReadWholeDataFile(path.c_str(), file); });
    timeSlotStep("clear", [&] { ClearSnapshot(manager, kSlot); });
    GameStateSnapshot& snapshot = SnapshotOfSlot(manager, kSlot);
    timeSlotStep("unscramble", [&] { UnscrambleDataFile(path.c_str(), file, kSaveHeaderLayout); });
    timeSlotStep("records", [&] {
      std::string title;
      CheckSaveHeader(file, TheGameInfo->Text(kTextTitle), title);
      ReadGameStateBody(PartsOf(snapshot), file, SaveBodyTarget::kSlot, projectVersion, nullptr, &layout);
    });
    timeSlotStep("check", [&] {
      if (file.ReadU8() != kSaveMarker || !DataFileIsWhole(file, kSaveHeaderLayout)) {
        running->SkipWithError("the save did not pass its checks");
      }
    });
    least.Take("slot_part", slotPart);
    MapData map;
    least.Take("map", SecondsOf([&] {
                 if (!ReadMapFileOfId(snapshot.map.mapId, map)) running->SkipWithError("the saved map was not read");
               }));
    least.Take("replace", SecondsOf([&] { ReplaceLiveGame(file, layout, snapshot, projectVersion, std::move(map)); }));
    ReleaseReplacedLiveParts();
    state.SetIterationTime(intoSlot + intoGame);
  }
  state.counters["slot_x_plain"] = least["slot"] / least["plain"];
  state.counters["game_x_plain"] = least["game"] / least["plain"];
  state.counters["game_x_slot"] = least["game"] / least["slot"];
  state.counters["slot_ms"] = least["slot"] * 1e3;
  state.counters["game_ms"] = least["game"] * 1e3;
  state.counters["plain_ms"] = least["plain"] * 1e3;
  least.ReportShares(state, slotSteps, "slot", "slot_");
  least.ReportShares(state, gameSteps, "game", "game_");
  state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
}

// One load into the running game as its load command makes it, the frame
// after it and an ordinary frame after that, in real and in the main
// thread's CPU seconds; and one plain read of the save file beside them.
struct LoadSample {
  double load = 0, frameAfter = 0, plainFrame = 0;
  double loadCpu = 0, frameAfterCpu = 0, plainFrameCpu = 0;
  double plainRead = 0;
};
std::vector<LoadSample> loadSamples;
size_t loadsWanted = 0;
bool saveAtStatePass = false;
double markReal = 0, markCpu = 0;  // where the frame being timed began

// At the state pass the large state (and its save, when asked); then pairs
// of passes: a load into the game at the start of the first, whose frame
// then rebuilds the scene's graphics, restarts the music and frees the
// replaced game; an ordinary frame in the second. A frame is timed from
// the start of its pass to the start of the next.
void LoadEveryOtherPass(int pass) {
  const double real = Now(), cpu = ThreadCpuSeconds();
  if (pass == kStatePass) {
    FillLargeState();
    if (saveAtStatePass && !SaveGameSlot(kSlot, true, kSaveName)) running->SkipWithError("the save was not written");
  }
  if (pass <= kStatePass || loadSamples.size() > loadsWanted) return;
  if ((pass - kStatePass) % 2 == 0) {  // the frame after the load has run
    LoadSample& sample = loadSamples.back();
    sample.frameAfter = real - markReal;
    sample.frameAfterCpu = cpu - markCpu;
    markReal = real;
    markCpu = cpu;
    return;
  }
  if (!loadSamples.empty()) {  // the ordinary frame has run
    LoadSample& sample = loadSamples.back();
    sample.plainFrame = real - markReal;
    sample.plainFrameCpu = cpu - markCpu;
  }
  if (loadSamples.size() == loadsWanted) {
    loadSamples.emplace_back();  // none wanted: nothing more to time
    return;
  }
  LoadSample& sample = loadSamples.emplace_back();
  char fileName[32];
  snprintf(fileName, sizeof fileName, "/Save/SaveData%02d.sav", kSlot);
  const std::string path = SaveFilePath(kSlot, kSaveName);
  sample.plainRead = PlainRead(gameFolder + fileName, static_cast<size_t>(ApiGetFileSizeByName(path.c_str())));
  TheSaveSlotManager->slotCached[kSlot] = false;
  const double loadReal = Now(), loadCpu = ThreadCpuSeconds();
  if (!LoadGameSlot(kSlot, true, false, kSaveName)) running->SkipWithError("the load into the game failed");
  markReal = Now();
  markCpu = ThreadCpuSeconds();
  sample.load = markReal - loadReal;
  sample.loadCpu = markCpu - loadCpu;
}

// The loads and frames of LoadEveryOtherPass, in gameFolder.
std::vector<LoadSample> TimeLoadsAndFrames(benchmark::State& state, size_t loads, bool saveFirst) {
  loadSamples.clear();
  loadsWanted = loads;
  saveAtStatePass = saveFirst;
  RunTheGame(state, LoadEveryOtherPass, kStatePass + 1 + 2 * static_cast<int>(loads));
  loadSamples.resize(std::min(loadSamples.size(), loads));
  if (loadSamples.size() < loads || loadSamples.back().plainFrame == 0) state.SkipWithError("a frame did not run");
  return loadSamples;
}

void BM_LoadGameSlotAndFrame(benchmark::State& state) {
  BenchHeadless();
  gameFolder = LargeGameFolder();
  const std::vector<LoadSample> samples = TimeLoadsAndFrames(state, static_cast<size_t>(state.max_iterations), true);
  LeastSeconds least;
  for (const LoadSample& sample : samples) {
    least.Take("load", sample.load);
    least.Take("frame_after", sample.frameAfter);
    least.Take("plain_frame", sample.plainFrame);
    least.Take("with_frame", sample.load + sample.frameAfter);
    least.Take("load_cpu", sample.loadCpu);
    least.Take("frame_after_cpu", sample.frameAfterCpu);
    least.Take("plain_frame_cpu", sample.plainFrameCpu);
    least.Take("with_frame_cpu", sample.loadCpu + sample.frameAfterCpu);
    least.Take("plain", sample.plainRead);
  }
  size_t next = 0;
  for (auto _ : state) {
    if (next < samples.size()) state.SetIterationTime(samples[next].load + samples[next].frameAfter);
    ++next;
  }
  if (samples.empty()) return;
  for (const char* name : {"load", "frame_after", "plain_frame", "with_frame"}) {
    state.counters[std::string(name) + "_ms"] = least[name] * 1e3;
    state.counters[std::string(name) + "_cpu_ms"] = least[std::string(name) + "_cpu"] * 1e3;
  }
  state.counters["with_frame_x_load"] = least["with_frame"] / least["load"];
  state.counters["with_frame_x_load_cpu"] = least["with_frame_cpu"] / least["load_cpu"];
  state.counters["with_frame_x_plain"] = least["with_frame"] / least["plain"];
}

// The first load of a process: a fresh process of this program per
// iteration, named by these variables, loads the save this process wrote.
constexpr char kFirstLoadGame[] = "KARU_BENCH_FIRST_LOAD_GAME";
constexpr char kFirstLoadFigures[] = "KARU_BENCH_FIRST_LOAD_FIGURES";
constexpr size_t kLaterLoads = 5;

// In the fresh process: the first load and kLaterLoads more, each with the
// frame after it, written to the figures file a line each: load, frame
// after, their CPU seconds.
void FirstLoadInThisProcess(benchmark::State& state, const std::string& figures) {
  gameFolder = getenv(kFirstLoadGame);
  const std::vector<LoadSample> samples = TimeLoadsAndFrames(state, 1 + kLaterLoads, false);
  std::ofstream out(figures);
  for (const LoadSample& sample : samples)
    out << sample.load << ' ' << sample.frameAfter << ' ' << sample.loadCpu << ' ' << sample.frameAfterCpu << '\n';
  for (auto _ : state) state.SetIterationTime(1e-9);
}

// Runs this program afresh for the first load; its samples, none when it
// failed.
std::vector<LoadSample> FirstLoadInFreshProcess(const std::string& figures) {
  setenv(kFirstLoadGame, gameFolder.c_str(), 1);
  setenv(kFirstLoadFigures, figures.c_str(), 1);
  std::string filter = "--benchmark_filter=^BM_FirstLoadGameSlot/";
  char program[] = "/proc/self/exe";
  char* argv[] = {program, filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int status = -1;
  if (posix_spawn(&child, program, &actions, nullptr, argv, environ) == 0) waitpid(child, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  unsetenv(kFirstLoadGame);
  unsetenv(kFirstLoadFigures);
  std::vector<LoadSample> samples;
  std::ifstream in(figures);
  LoadSample sample;
  while (in >> sample.load >> sample.frameAfter >> sample.loadCpu >> sample.frameAfterCpu) samples.push_back(sample);
  remove(figures.c_str());
  if (status != 0 || samples.size() != 1 + kLaterLoads) samples.clear();
  return samples;
}

void BM_FirstLoadGameSlot(benchmark::State& state) {
  if (const char* figures = getenv(kFirstLoadFigures)) return FirstLoadInThisProcess(state, figures);
  InTheRunningGame(state, [] {
    if (!SaveGameSlot(kSlot, true, kSaveName)) running->SkipWithError("the save was not written");
  });
  std::this_thread::sleep_for(kFolderSettles);  // the save's folder settles, as a saved game's has
  static BenchFolder figuresFolder;
  std::map<std::string, std::vector<double>> figures;
  for (auto _ : state) {
    const std::vector<LoadSample> samples = FirstLoadInFreshProcess(figuresFolder.Path() + "/figures");
    if (samples.empty()) {
      state.SkipWithError("the fresh process gave no figures");
      break;
    }
    LeastSeconds later;
    for (size_t i = 1; i < samples.size(); ++i) {
      later.Take("real", samples[i].load + samples[i].frameAfter);
      later.Take("cpu", samples[i].loadCpu + samples[i].frameAfterCpu);
      later.Take("load", samples[i].load);
    }
    const LoadSample& first = samples[0];
    figures["first_ms"].push_back((first.load + first.frameAfter) * 1e3);
    figures["first_load_ms"].push_back(first.load * 1e3);
    figures["first_frame_ms"].push_back(first.frameAfter * 1e3);
    figures["first_cpu_ms"].push_back((first.loadCpu + first.frameAfterCpu) * 1e3);
    figures["later_ms"].push_back(later["real"] * 1e3);
    figures["later_load_ms"].push_back(later["load"] * 1e3);
    figures["later_cpu_ms"].push_back(later["cpu"] * 1e3);
    figures["first_x_later"].push_back((first.load + first.frameAfter) / later["real"]);
    figures["first_x_later_cpu"].push_back((first.loadCpu + first.frameAfterCpu) / later["cpu"]);
    state.SetIterationTime(first.load + first.frameAfter);
  }
  for (const auto& [name, values] : figures) state.counters[name] = MedianOf(values);
}

void BM_SaveGameSlot(benchmark::State& state) { InTheRunningGame(state, MeasureSave); }
void BM_LoadGameSlot(benchmark::State& state) { InTheRunningGame(state, MeasureLoad); }

}  // namespace

BENCHMARK(BM_SaveGameSlot)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameSlot)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameSlotAndFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoadGameSlot)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
