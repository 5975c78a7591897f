// A 320 x 240 graph stretched over a 640 x 480 32-bit back screen with the
// bilinear draw filter through ApiDrawGraphStretched on the Direct3D path
// (the graph a texture graph, one quad to the device, the frame ending with
// the scene), against pixman's bilinear scaling (SRC, a scale transform) of
// the same pixels, each round timing both so they meet the same load.
// vs_pixman: the quotient of their medians; frame_share: the API's frame over
// 16.7 ms.
#include "bench/ratio_timing.h"
#include "engine/core/api.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/graphics/graphs/graph_record.h"
#include "tests/support/graphics/started_screen.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480, kGraphWidth = 320, kGraphHeight = 240;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_StretchBilinearDirect3D(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless asked for another
  StartedScreen screen(32, ScreenPath::Direct3D, true);
  std::vector<uint32_t> pixels(static_cast<size_t>(kGraphWidth) * kGraphHeight),
      dest(static_cast<size_t>(kWidth) * kHeight);
  std::mt19937 random(27);
  for (uint32_t& p : pixels) p = random() & 0xFFFFFF;
  GraphImage image{};
  AllocGraphImage32(kGraphWidth, kGraphHeight, &image);
  for (int y = 0; y < kGraphHeight; ++y)
    for (int x = 0; x < kGraphWidth; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * kGraphWidth + x];
      PutGraphImagePixel(&image, x, y, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, 255);
    }
  const int graph = TransferImageToGraph(&image, nullptr, 1);
  FreeGraphImage(&image);
  if (graph <= 0 || LookupGraph(graph)->format.texture != 1) {
    state.SkipWithError("the graph is not a texture graph");
    return;
  }
  ApiChooseDrawFilter(1);

  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, kGraphWidth, kGraphHeight, pixels.data(), kGraphWidth * 4);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dest.data(), kWidth * 4);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(source, &scale);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);

  std::vector<double> ours, reference;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ApiDrawGraphStretched(0, 0, kWidth, kHeight, graph, 0);
    EndSceneCurrentDevice();
    const auto middle = std::chrono::steady_clock::now();
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    ours.push_back(Seconds(middle - start));
    reference.push_back(Seconds(std::chrono::steady_clock::now() - middle));
  }
  pixman_image_unref(source);
  pixman_image_unref(target);
  ApiChooseDrawFilter(0);
  state.counters["vs_pixman"] = MedianOf(ours) / MedianOf(reference);
  state.counters["frame_share"] = MedianOf(ours) / (1.0 / 60);
}

BENCHMARK(BM_StretchBilinearDirect3D)->Unit(benchmark::kMillisecond);

}  // namespace
