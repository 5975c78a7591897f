// One frame of 100 moving pictures of 64 x 64 cells on a 640 x 480 screen of
// software images, 16- and 32-bit: a quarter each opaque, alpha 128,
// additive and multiplicative, half of them turning, zooms from 50 to 200
// percent, twenty with a positive tone (two passes), half in layer 0 and
// half in layer 1. Counters: "ms" the median CPU time of UpdatePictures and
// both layers drawn (the thread's), "x_goal" that time over the goal of
// 2 ms, "x_entries" over the same draw calls, recorded from that frame,
// issued straight to the library's draw entries, and "x_blits" over them
// issued to the software renderer (memory images of the same graphs).
#include "bench/bench_game_screen.h"
#include "bench/ratio_timing.h"
#include "engine/graphics/display/screen_device.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "game/world/drawing/world_draw_calls.h"
#include "tests/support/graphics/direct_draws.h"
#include "tests/support/graphics/draw_recorder.h"
#include "tests/support/media/image_writers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPictures = 100;
constexpr int32_t kLongMove = 1000000;  // every picture stays in transition

// The 100 pictures, each moving, from four cells of 64 x 64.
void ShowPictures() {
  PictureList& list = *ThePictureList;
  for (int i = 0; i < kPictures; ++i) {
    const int32_t number = i % 2 == 0 ? i : 100000 + i;
    PictureValues v;
    v.x = 20 + i % 10 * 60;
    v.y = 20 + i / 10 * 44;
    v.pattern = 1 + i % 4;
    v.blend = i % 4 == 2 ? 1 : i % 4 == 3 ? 3 : 0;
    v.opacity = i % 4 == 1 ? 128 : 255;
    v.zoomX = v.zoomY = 50 + i * 150 / (kPictures - 1);
    v.anchor = 1;
    if (i % 5 == 0) v.colour = 160 << 16 | 130 << 8 | 110;  // twenty with a positive tone
    ShowPicture(list, number, "Cells.png", 4, 1, v, false);
    v.x += 40;
    v.y += 30;
    v.frames = kLongMove;
    if (i % 2 == 1) v.angle = 3600 * 100;  // turning
    MovePicture(list, number, v);
  }
}

void UpdateAndDraw() {
  UpdatePictures(*ThePictureList);
  DrawPictureLayer(*ThePictureList, 0);
  DrawPictureLayer(*ThePictureList, 1);
}

// The recorded calls through the library's draw entries.
void IssueToEntries(const std::vector<RecordedDrawCall>& calls) {
  const WorldDrawCalls& entries = WorldDrawSeam.Real();
  for (const RecordedDrawCall& c : calls) {
    const auto& a = c.args;
    switch (c.kind) {
      case DrawCallKind::kBlend: entries.setBlendModeAndParam(a[0], a[1]); break;
      case DrawCallKind::kBright: entries.setBrightColor(a[0], a[1], a[2]); break;
      case DrawCallKind::kAtPoint: entries.drawAtPoint(a[0], a[1], a[2], a[3]); break;
      case DrawCallKind::kStretched: entries.drawStretched(a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case DrawCallKind::kPart: entries.drawPart(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], 0); break;
      case DrawCallKind::kRotated: entries.drawRotated(a[0], a[1], c.reals[0], c.reals[1], a[2], a[3], a[4]); break;
      // The picture layers draw none of these.
      case DrawCallKind::kFillBox:
      case DrawCallKind::kBlendGraph:
      case DrawCallKind::kCopyScreen: break;
    }
  }
}

void BM_PictureFrame(benchmark::State& state) {
  BenchGameScreen game(static_cast<int>(state.range(0)));
  if (!game.Started()) {
    state.SkipWithError("no software screen");
    return;
  }
  game.Folder().Write("Data/Cells.png", PngFile(SamplePicture(256, 64, 9), PngOptions{}));
  ShowPictures();
  UpdateAndDraw();

  std::vector<RecordedDrawCall> calls;
  std::unique_ptr<DirectDraws> direct;
  {
    DrawRecorder recorder;
    UpdateAndDraw();
    calls = recorder.Calls();
    direct = std::make_unique<DirectDraws>(calls);
  }

  std::vector<double> ours, entries, blits;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    UpdateAndDraw();
    const double second = ThreadCpuSeconds();
    IssueToEntries(calls);
    const double third = ThreadCpuSeconds();
    direct->Replay(&ScreenDevice.backImage);
    const double end = ThreadCpuSeconds();
    ours.push_back(second - start);
    entries.push_back(third - second);
    blits.push_back(end - third);
  }
  const double frame = MedianOf(ours);
  state.counters["ms"] = frame * 1e3;
  state.counters["x_goal"] = frame / 2e-3;
  state.counters["x_entries"] = frame / MedianOf(entries);
  state.counters["x_blits"] = frame / MedianOf(blits);
  state.counters["draws"] = static_cast<double>(direct->DrawCount());
  ClearPictureList(*ThePictureList, true);
}

}  // namespace

BENCHMARK(BM_PictureFrame)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
