// 1,000 sprites of 32 x 32 drawn into a 640 x 480 back screen per frame
// through ApiDrawGraphAtPoint, against the same BlitSoftImage calls made
// directly on memory images (x_blit): the cost of the API lock, the draw
// entry's checks and the draw path. Opaque sprites, and sprites blended at
// 128 with their transparent colour skipped; software images (the goal is
// under 1.2x) and DirectDraw (reported: each sprite locks the back screen,
// and a blend copies its rectangle through the work surface and back).
// frame_share: the API's frame over the 16.7 ms of a frame at 60 Hz.
#include "bench/ratio_timing.h"
#include "engine/core/api.h"
#include "engine/graphics/display_device.h"
#include "engine/graphics/draw_state.h"
#include "engine/graphics/graph_image.h"
#include "engine/graphics/graph_record.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/image_record.h"
#include "engine/graphics/surface2d.h"
#include "engine/softrender/softrender.h"

#include "tests/support/started_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kSprites = 1000, kSide = 32;
constexpr double kFrameSeconds = 1.0 / 60;  // a frame at 60 Hz

// A sprite graph of seeded colours, a fifth of them the transparent colour.
int MakeSprite() {
  GraphImage image{};
  AllocGraphImage32(kSide, kSide, &image);
  std::mt19937 random(5);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const uint32_t r = random();
      const bool key = r % 5 == 0;
      PutGraphImagePixel(&image, x, y, key ? 0 : r >> 16 & 0xFF, key ? 0 : r >> 8 & 0xFF, key ? 0 : r & 0xFF, 255);
    }
  const int graph = CreateGraphWithImage(kSide, kSide, 0, 0, 0);
  TransferImageToGraph2D(image, nullptr, 0, 0, LookupGraph(graph));
  FreeGraphImage(&image);
  return graph;
}

// The sprite as a memory image: the graph's own, or a copy of its surface
// with its colour key as transparent colour.
void SpriteImage(int graph, int bits, MEMIMG* out) {
  const Surface2DRecord* piece = LookupSurface2D(LookupGraph(graph)->pieces[0]);
  ImageRecord* image = LookupImageRecord(piece->image);
  if (HasMemImgPixels(image->softImage)) {
    *out = image->softImage;
    return;
  }
  *out = MEMIMG{};
  InitSoftImage(out, kSide, kSide, -1, image->surface->colorKey, bits == 16 ? 0 : 1, 0, 0, 0);
  for (int y = 0; y < kSide; ++y)
    std::copy_n(image->surface->pixels + y * image->surface->pitch, kSide * bits / 8, out->pixels + y * out->pitch);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each round draws one frame through the API and the same frame with the
// blits alone, so both meet the same load; the figure is the quotient of
// their medians.
void BM_Sprites(benchmark::State& state) {
  const bool softwareImages = state.range(0) != 0;
  const bool blended = state.range(1) != 0;
  const int bits = static_cast<int>(state.range(2));
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless asked for another
  StartedScreen screen(bits, softwareImages ? ScreenPath::SoftwareImages : ScreenPath::DirectDraw, true);
  const int graph = MakeSprite();
  MEMIMG sprite, target{};
  SpriteImage(graph, bits, &sprite);
  InitSoftImage(&target, 640, 480, -1, 0, bits == 16 ? 0 : 1, 0, 0, 0);
  std::mt19937 random(9);
  std::vector<std::pair<int, int>> at(kSprites);
  for (auto& p : at) p = {static_cast<int>(random() % (640 - kSide)), static_cast<int>(random() % (480 - kSide))};
  SetBlendModeAndParam(blended ? 1 : 0, blended ? 128 : 255);
  const int transparent = blended ? 1 : 0;

  std::vector<double> ours, reference;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [x, y] : at) ApiDrawGraphAtPoint(x, y, graph, transparent);
    const auto middle = std::chrono::steady_clock::now();
    for (const auto& [x, y] : at) BlitSoftImage(softwareImages ? &ScreenDevice.backImage : &target, &sprite, x, y, transparent, nullptr);
    ours.push_back(Seconds(middle - start));
    reference.push_back(Seconds(std::chrono::steady_clock::now() - middle));
  }
  state.counters["x_blit"] = MedianOf(ours) / MedianOf(reference);
  state.counters["frame_share"] = MedianOf(ours) / kFrameSeconds;
  ReleaseMemImg(&target);
  if (!softwareImages) ReleaseMemImg(&sprite);
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"software_images", "blend128", "bits"});
  for (int softwareImages : {1, 0})
    for (int bits : {16, 32})
      for (int blended : {0, 1}) b->Args({softwareImages, blended, bits});
}

BENCHMARK(BM_Sprites)->Apply(Args)->Unit(benchmark::kMicrosecond);

}  // namespace
