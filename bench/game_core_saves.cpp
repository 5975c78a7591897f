// Saving and loading a large game state in the running demo game (headless),
// against writing and reading the same bytes with plain file calls in the
// same run. The state: every numeric variable group full (10 groups of
// 100,000, 1,000,000 values), 10,000 string variables of 100 bytes, the self
// variables of 200 map events, 100 pictures, and a 500 x 500 start map with
// 200 events in place of the demo's.
// - BM_SaveGameSlot: SaveGameSlot (copy of the live game, records, scramble,
//   write, flush, close, rename, folder flush). Counters: x_plain, its time
//   against write, fsync and rename of the same bytes; the shares of each
//   step (copy, records and scramble timed alone, the file steps inside the
//   save through the file-replace seam); file_MB.
// - BM_LoadGameSlot: LoadGameSlot into a slot and into the running game.
//   Counters: slot_x_plain and game_x_plain against reading the file whole
//   with read; the shares of reading the file, unscrambling it and reading
//   its records into a slot (each timed alone) in the load into a slot;
//   game_x_slot, the load into the game (which reads the file into the slot
//   first, then the body again into the game) against the load into a slot.
#include "game/core/core_objects.h"
#include "game/core/frame_steps.h"
#include "game/core/save_file_body.h"
#include "game/core/save_file_names.h"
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
#include "tests/support/library_records.h"
#include "tests/support/map_file_writer.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_scene.h"
#include "tools/headless_runner/headless_run.h"
#include "bench/bench_folder.h"
#include "bench/bench_headless.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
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
    for (int32_t i = 0; i < kGroupSize; ++i) store.numericGroups[static_cast<size_t>(g)][static_cast<size_t>(i)] = g * kGroupSize + i;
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
      .writeFile = [](HANDLE f, const void* b, DWORD n, DWORD* w) {
        const double start = Now();
        const BOOL ok = real.writeFile(f, b, n, w);
        fileSteps["write"] += Now() - start;
        return ok;
      },
      .flushFile = [](HANDLE f) {
        const double start = Now();
        const BOOL ok = real.flushFile(f);
        fileSteps["flush"] += Now() - start;
        return ok;
      },
      .closeFile = [](HANDLE f) {
        const double start = Now();
        const BOOL ok = real.closeFile(f);
        fileSteps["close"] += Now() - start;
        return ok;
      },
      .moveFile = [](const char* from, const char* to) {
        const double start = Now();
        const BOOL ok = real.moveFile(from, to);
        fileSteps["rename"] += Now() - start;
        return ok;
      },
      .flushFolder = [](const char* name) {
        const double start = Now();
        const BOOL ok = real.flushFolder(name);
        fileSteps["folder_flush"] += Now() - start;
        return ok;
      },
  };
}

// The same bytes written with write, fsync and rename; read back with read.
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

double PlainRead(const std::string& folder, std::vector<uint8_t>& into) {
  const std::string target = folder + "/plain.sav";
  return SecondsOf([&] {
    const int fd = open(target.c_str(), O_RDONLY);
    const off_t size = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    into.resize(static_cast<size_t>(size));
    const ssize_t got = read(fd, into.data(), into.size());
    close(fd);
    benchmark::DoNotOptimize(got);
  });
}

benchmark::State* running = nullptr;
std::string gameFolder;
void (*measure)() = nullptr;
int passes = 0;

// Runs the demo on the large map and measures at the start of its fifth
// pass, once the start map is loaded.
void InTheRunningGame(benchmark::State& state, void (*work)()) {
  BenchHeadless();
  gameFolder = LargeGameFolder();
  running = &state;
  measure = work;
  passes = 0;
  FrameSteps steps = FrameStepsSeam.Real();
  steps.passBegins = [] {
    if (++passes != 5) return;
    FillLargeState();
    measure();
  };
  const Seam<FrameSteps>::Override hook(FrameStepsSeam, steps);
  HeadlessOptions options;
  options.folder = gameFolder;
  options.frames = 6;
  ResetLibraryRecords();
  if (RunHeadless(options) != 0) state.SkipWithError("the game did not run");
  ResetLibraryRecords();
}

void MeasureSave() {
  benchmark::State& state = *running;
  const std::string saveFolder = gameFolder + "/Save";
  const Seam<FileReplaceSteps>::Override timed(FileReplaceSeam, TimedFileSteps());
  double save = 0, copy = 0, records = 0, scramble = 0, plain = 0, bytes = 0;
  fileSteps.clear();
  for (auto _ : state) {
    GameStateSnapshot& snapshot = SnapshotOfSlot(*TheSaveSlotManager, kSlot);
    copy += SecondsOf([&] { CopyLiveIntoSnapshot(snapshot); });
    SaveBuffer buffer;
    records += SecondsOf([&] { WriteSaveFilePlain(snapshot, buffer); });
    scramble += SecondsOf([&] { ScrambleNewDataFile("bench", buffer, kSaveHeaderLayout, 1); });
    const double seconds = SecondsOf([] {
      if (!SaveGameSlot(kSlot, true, kSaveName)) running->SkipWithError("the save was not written");
    });
    save += seconds;
    plain += PlainWrite(saveFolder, buffer);
    bytes = buffer.cursor;
    state.SetIterationTime(seconds);
  }
  state.counters["x_plain"] = save / plain;
  state.counters["copy"] = copy / save;
  state.counters["records"] = records / save;
  state.counters["scramble"] = scramble / save;
  for (const auto& [step, seconds] : fileSteps) state.counters[step] = seconds / save;
  state.counters["file_MB"] = bytes / 1e6;
}

void MeasureLoad() {
  benchmark::State& state = *running;
  const std::string saveFolder = gameFolder + "/Save";
  if (!SaveGameSlot(kSlot, true, kSaveName)) return state.SkipWithError("the save was not written");
  const std::string path = SaveFilePath(kSlot, kSaveName);
  std::vector<uint8_t> plainBytes;
  {
    // The plain reference file holds the save's own bytes.
    SaveBuffer file;
    ReadWholeDataFile(path.c_str(), file);
    file.cursor = static_cast<int32_t>(file.buffer.size());
    PlainWrite(saveFolder, file);
  }
  const uint8_t projectVersion = TheVariableDatabase->version;
  double slot = 0, game = 0, plain = 0, read = 0, unscramble = 0, records = 0;
  for (auto _ : state) {
    SaveBuffer file;
    read += SecondsOf([&] { ReadWholeDataFile(path.c_str(), file); });
    unscramble += SecondsOf([&] { UnscrambleDataFile(path.c_str(), file, kSaveHeaderLayout); });
    ClearSnapshot(*TheSaveSlotManager, kSlot + 1);
    GameStateSnapshot& spare = SnapshotOfSlot(*TheSaveSlotManager, kSlot + 1);
    records += SecondsOf([&] {
      std::string title;
      CheckSaveHeader(file, TheGameInfo->Text(kTextTitle), title);
      ReadGameStateBody(PartsOf(spare), file, SaveBodyTarget::kSlot, projectVersion);
    });
    TheSaveSlotManager->slotCached[kSlot] = false;  // read the file again
    const double intoSlot = SecondsOf([] {
      if (!LoadGameSlot(kSlot, false, false, kSaveName)) running->SkipWithError("the load into a slot failed");
    });
    const double intoGame = SecondsOf([] {
      if (!LoadGameSlot(kSlot, true, false, kSaveName)) running->SkipWithError("the load into the game failed");
    });
    ReleaseReplacedLiveParts();
    slot += intoSlot;
    game += intoGame;
    plain += PlainRead(saveFolder, plainBytes);
    state.SetIterationTime(intoSlot + intoGame);
  }
  state.counters["slot_x_plain"] = slot / plain;
  state.counters["game_x_plain"] = game / plain;
  state.counters["read"] = read / slot;
  state.counters["unscramble"] = unscramble / slot;
  state.counters["records"] = records / slot;
  state.counters["game_x_slot"] = game / slot;
  state.counters["file_MB"] = static_cast<double>(plainBytes.size()) / 1e6;
}

void BM_SaveGameSlot(benchmark::State& state) { InTheRunningGame(state, MeasureSave); }
void BM_LoadGameSlot(benchmark::State& state) { InTheRunningGame(state, MeasureLoad); }

}  // namespace

BENCHMARK(BM_SaveGameSlot)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameSlot)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
