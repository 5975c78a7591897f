// One full-screen transition frame, 640 x 480 on a screen of software
// images, 16- and 32-bit: the captured screen drawn over the live one by
// DrawTransition, as the plain fade at alpha 128 and as the rule-graphic
// wipe half way (border level 128, range 64). Counters: "ms" the median CPU
// time of the frame's transition (the thread's, so other processes on a
// loaded machine do not count), and "x_memcpy" that time over a memcpy of
// the frame's bytes, measured in the same run.
#include "bench/bench_game_screen.h"
#include "bench/ratio_timing.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphs/memimg.h"
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "game/display/screen_effects.h"
#include "tests/support/media/image_writers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum TransitionKind { kPlainFade = 0, kRuleWipe = 1 };

// A rule graphic of diagonal grey ramps, every level present.
RgbaPicture RuleRamps() {
  RgbaPicture picture{640, 480, {}};
  picture.pixels.resize(640u * 480u);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      picture.pixels[static_cast<size_t>(y) * 640 + x] = 0xFF000000 | static_cast<uint32_t>((x + y) & 0xFF) * 0x010101u;
  return picture;
}

// Seeded colours on the back screen, so the blends see varied pixels.
void FillSeeded(MEMIMG& image, int bits, uint32_t seed) {
  const RgbaPicture picture = SamplePicture(640, 480, seed);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t rgb = picture.At(x, y) & 0xFFFFFF;
      uint8_t* pixel = image.pixels + static_cast<ptrdiff_t>(y) * image.pitch;
      if (bits == 16) {
        const uint16_t packed = static_cast<uint16_t>((rgb >> 8 & 0xF800) | (rgb >> 5 & 0x07E0) | (rgb >> 3 & 0x1F));
        std::memcpy(pixel + x * 2, &packed, 2);
      } else {
        std::memcpy(pixel + x * 4, &rgb, 4);
      }
    }
}

void BM_TransitionFrame(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const auto kind = static_cast<TransitionKind>(state.range(1));
  BenchGameScreen game(bits);
  if (!game.Started()) {
    state.SkipWithError("no software screen");
    return;
  }
  SystemState& system = *TheSystemState;
  RecreateScreenBuffers(system);
  game.Folder().Write(DataFolder + "Rule\\ramps.png", PngFile(RuleRamps(), PngOptions{}));
  Database& db = *TheSystemDatabase;
  if (db.contents.size() < 12) db.contents.resize(12);
  db.contents[11].itemCodes = {2000};
  db.contents[11].rows.resize(1);
  db.contents[11].rows[0].texts = {"Rule\\ramps.png"};
  // Plain: 255 frames at counter 128 give alpha 128; the wipe: 2 frames at
  // counter 1 give border level 128.
  SetTransitionGraphic(system, kind == kRuleWipe ? 0 : -1, kind == kRuleWipe ? 2 : 255, false);
  if (kind == kRuleWipe && system.ruleGraph < 0) {
    state.SkipWithError("no rule graphic");
    return;
  }
  MEMIMG& back = ScreenDevice.backImage;
  FillSeeded(back, bits, 1);
  CaptureScreen(system.capturedScreen);
  FillSeeded(back, bits, 2);
  const size_t bytes = static_cast<size_t>(back.pitch) * 480;
  std::vector<uint8_t> copy(back.pixels, back.pixels + bytes);
  const auto start = [&] {
    system.transitionActive = 1;
    system.transitionCounter = kind == kRuleWipe ? 1 : 128;
  };
  start();
  DrawTransition(system);
  if (std::memcmp(copy.data(), back.pixels, bytes) == 0) {
    state.SkipWithError("the transition drew nothing");
    return;
  }

  std::vector<double> ours, reference;
  for (auto _ : state) {
    start();
    const double begin = ThreadCpuSeconds();
    DrawTransition(system);
    const double middle = ThreadCpuSeconds();
    std::memcpy(copy.data(), back.pixels, bytes);
    benchmark::DoNotOptimize(copy.data());
    const double end = ThreadCpuSeconds();
    ours.push_back(middle - begin);
    reference.push_back(end - middle);
  }
  const double frame = MedianOf(ours);
  state.counters["ms"] = frame * 1e3;
  state.counters["x_memcpy"] = frame / std::max(MedianOf(reference), 1e-9);
}

}  // namespace

BENCHMARK(BM_TransitionFrame)
    ->ArgNames({"bits", "rule"})
    ->Args({16, kPlainFade})
    ->Args({32, kPlainFade})
    ->Args({16, kRuleWipe})
    ->Args({32, kRuleWipe})
    ->Unit(benchmark::kMillisecond);
