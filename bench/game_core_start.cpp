// The demo game, headless, through the player's own start-up (the headless
// runner's, on its fake clock), beside the floor of any start:
// - BM_StartFloor: what every player must do before its first frame,
//   straight through the libraries, in real time: SDL video and joysticks,
//   a hidden 640 x 480 window, its renderer and streaming texture, one
//   black frame presented; fontconfig and FreeType started, and the default
//   font's face found and opened at 16 pixels. Counter: floor_ms.
// - BM_StartFloorWithAssets: the floor, and the files the demo opens before
//   its first frame (the system graphics, the start map's images and music)
//   read and decoded straight through libpng and libvorbisfile, as any
//   player of the game must (bench/start_assets.h). Counters: floor_ms, and
//   files, how many were decoded or read.
// - BM_StartToFirstFrame: from the folder check to the first presented
//   frame, each step's share of the real time: process set-up (game state,
//   fonts), Game.dat and Game.ini, the library's start, the databases, the
//   game scene, the start block, the first frame. The waits the start-up
//   prescribes (the 200 ms of pumping after the window is made, the 100 ms
//   clock measurement, the timer test's polls, the display timing) are sleeps
//   on the fake clock: they take no real time here and are shown apart, in
//   fake ms (waits_ms). Counters: the shares, total_ms of real work, and
//   vs_100ms_goal, the work against a goal of 100 ms; cpu_ms, the main
//   thread's CPU time of it (the rest is waiting for the disk and for the
//   other threads: writing Game.ini goes to the disk before it is renamed).
//   The demo folder is written first and left to age past the folder
//   cache's trust window, as a game folder a player starts is: listings of
//   folders changed a moment ago are read again at every use.
// - BM_IdleFrame: one idle frame of the running demo (the pass's input
//   sample, the frame's updates and drawing, the present; not the pacing
//   wait), in the main thread's CPU time, over frames 60-600 of one run.
//   Counter: frame_budget, its median share of the 16.7 ms of a 60 Hz frame.
//
// Run in one process, the floor and the start are not alike: whatever runs
// first pages the shared libraries in for the rest, and fontconfig and the
// font matches start once a process. bench/start_vs_floor.sh runs each in a
// process of its own, interleaved, and gives the start against the floor.
#include "bench/bench_folder.h"
#include "bench/bench_headless.h"
#include "bench/ratio_timing.h"
#include "bench/start_assets.h"
#include "engine/core/api.h"
#include "game/core/draw_links.h"
#include "game/core/frame_steps.h"
#include "game/core/program_start.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/system_state.h"
#include "tests/support/graphics/library_records.h"
#include "tools/demo_game/demo_game.h"
#include "tools/headless_runner/headless_run.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpuMs() { return ThreadCpuSeconds() * 1e3; }

const std::string& DemoFolder() {
  static BenchFolder folder;
  static const bool written = (WriteDemoGame(folder.Path()), std::this_thread::sleep_for(kFolderSettles), true);
  (void)written;
  return folder.Path();
}

// The default font's face opened at 16 pixels, as the player's first font
// opens it; false when there is none.
bool OpenDefaultFace(FT_Library library, FT_Face* face) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  int index = 0;
  bool opened = false;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    opened = FT_New_Face(library, reinterpret_cast<const char*>(file), index, face) == 0 &&
             FT_Set_Pixel_Sizes(*face, 0, 16) == 0;
  }
  if (match != nullptr) FcPatternDestroy(match);
  return opened;
}

// A game folder and the files of it that its first frame needs.
struct FirstFrameAssets {
  std::string folder;
  std::vector<std::string> files;
};

// The floor's steps in real ms, with the game's first frame's files decoded
// after them when given; a negative value when a step failed.
double StartFloorMs(const FirstFrameAssets* assetsOf) {
  const double begin = NowMs();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
    return -1;
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480) : nullptr;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  const bool fonts = FcInit() && FT_Init_FreeType(&library) == 0 && OpenDefaultFace(library, &face);
  GameAssets assets;
  const bool decoded = !assetsOf || DecodeGameAssets(assetsOf->folder, assetsOf->files, &assets);
  if (texture) {
    const std::vector<uint32_t> frame(640 * 480, 0);
    SDL_UpdateTexture(texture, nullptr, frame.data(), 640 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  const double end = NowMs();
  if (face != nullptr) FT_Done_Face(face);
  if (library != nullptr) FT_Done_FreeType(library);
  FcFini();
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return texture && fonts && decoded ? end - begin : -1;
}

// floor_ms of the floor, or of the floor with a game's first frame's files.
void TimeStartFloor(benchmark::State& state, const FirstFrameAssets* assetsOf) {
  BenchHeadless();
  for (auto _ : state) {
    const double ms = StartFloorMs(assetsOf);
    if (ms < 0) {
      state.SkipWithError("no window, renderer, default face or decoded assets");
      return;
    }
    state.counters["floor_ms"] = ms;
  }
  if (assetsOf) state.counters["files"] = static_cast<double>(assetsOf->files.size());
}

void BM_StartFloor(benchmark::State& state) { TimeStartFloor(state, nullptr); }
BENCHMARK(BM_StartFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartFloorWithAssets(benchmark::State& state) {
  const FirstFrameAssets assets{DemoFolder(), DemoFirstFrameFiles()};
  TimeStartFloor(state, &assets);
}
BENCHMARK(BM_StartFloorWithAssets)->Iterations(1)->Unit(benchmark::kMillisecond);

struct StartMarks {
  std::vector<std::pair<std::string, double>> marks;  // step, real ms when reached
  double cpuBegin = 0, cpuEnd = 0;                    // the main thread's CPU ms
  uint32_t fakeStart = 0, fakeFirstFrame = 0;
};
StartMarks startMarks;

void MarkStep(const char* step) {
  startMarks.marks.emplace_back(step, NowMs());
  if (startMarks.fakeStart == 0 && std::string(step) == "process set-up") {
    startMarks.fakeStart = static_cast<uint32_t>(ApiReadMillisecondClock(0));
  }
}

void BM_StartToFirstFrame(benchmark::State& state) {
  BenchHeadless();
  const std::string& folder = DemoFolder();
  for (auto _ : state) {
    startMarks = StartMarks{};
    const Seam<StartUpWatch>::Override watch(StartUpWatchLinks, {.reached = MarkStep});
    GameDrawing drawing = GameDrawSeam.Real();
    drawing.presentFrame = [] {
      const int result = GameDrawSeam.Real().presentFrame();
      if (startMarks.fakeFirstFrame != 0) return result;
      MarkStep("first frame");
      startMarks.cpuEnd = ThreadCpuMs();
      startMarks.fakeFirstFrame = static_cast<uint32_t>(ApiReadMillisecondClock(0));
      return result;
    };
    const Seam<GameDrawing>::Override present(GameDrawSeam, drawing);
    HeadlessOptions options;
    options.folder = folder;
    options.frames = 1;
    startMarks.marks.emplace_back("begin", NowMs());
    startMarks.cpuBegin = ThreadCpuMs();
    ResetLibraryRecords();
    if (RunHeadless(options) != 0) state.SkipWithError("the demo game did not run");
    ResetLibraryRecords();
  }
  const auto& marks = startMarks.marks;
  if (marks.size() < 2) return;
  const double total = marks.back().second - marks.front().second;
  for (size_t i = 1; i < marks.size(); ++i) {
    state.counters[marks[i].first] = (marks[i].second - marks[i - 1].second) / total;
  }
  state.counters["total_ms"] = total;
  state.counters["vs_100ms_goal"] = total / 100.0;
  state.counters["cpu_ms"] = startMarks.cpuEnd - startMarks.cpuBegin;
  state.counters["waits_ms"] = static_cast<double>(startMarks.fakeFirstFrame - startMarks.fakeStart);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<double> frameCpu;
double passStart = 0;

void BM_IdleFrame(benchmark::State& state) {
  BenchHeadless();
  const std::string& folder = DemoFolder();
  for (auto _ : state) {
    frameCpu.clear();
    FrameSteps steps = FrameStepsSeam.Real();
    steps.passBegins = [] { passStart = ThreadCpuMs(); };
    const Seam<FrameSteps>::Override passes(FrameStepsSeam, steps);
    GameDrawing drawing = GameDrawSeam.Real();
    drawing.presentFrame = [] {
      const int result = GameDrawSeam.Real().presentFrame();
      frameCpu.push_back(ThreadCpuMs() - passStart);
      return result;
    };
    const Seam<GameDrawing>::Override present(GameDrawSeam, drawing);
    HeadlessOptions options;
    options.folder = folder;
    options.frames = 600;
    ResetLibraryRecords();
    if (RunHeadless(options) != 0) state.SkipWithError("the demo game did not run");
    ResetLibraryRecords();
  }
  if (frameCpu.size() < 600) return;
  std::vector<double> idle(frameCpu.begin() + 60, frameCpu.end());
  std::nth_element(idle.begin(), idle.begin() + static_cast<long>(idle.size() / 2), idle.end());
  const double median = idle[idle.size() / 2];
  state.counters["frame_ms"] = median;
  state.counters["frame_budget"] = median / (1000.0 / 60.0);
}
BENCHMARK(BM_IdleFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
