// A 320 x 240 graph stretched over a 640 x 480 32-bit target with bilinear
// filtering, drawn as the 3D device draws a stretched graph: one texture of
// the graph's size, one quad of six pre-transformed vertices (format 0x144)
// shifted by half a pixel, flat shading, stage 0 selecting the texture,
// clamped addressing, no blend; the batch goes to the rasteriser directly.
// vs_pixman: its time over pixman's bilinear scaling (SRC, a scale transform)
// of the same images in the same run; frame_share: its time over 16.7 ms.
#include "bench/best_mean_seconds.h"
#include "bench/d3d_quads.h"
#include "platform/d3d/d3d_raster.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <array>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480, kGraphWidth = 320, kGraphHeight = 240;

void BM_StretchBilinear(benchmark::State& state) {
  std::vector<uint32_t> graph(static_cast<size_t>(kGraphWidth) * kGraphHeight),
      dest(static_cast<size_t>(kWidth) * kHeight);
  std::mt19937 rng(27);
  for (uint32_t& p : graph) p = rng() & 0xFFFFFF;

  RasterTexture texture;
  texture.surface = {reinterpret_cast<uint8_t*>(graph.data()), kGraphWidth, kGraphHeight, kGraphWidth * 4,
                     RasterFormat::kX8R8G8B8};
  RasterState rs = d3dbench::TexturedQuadState(&texture, kWidth, kHeight);
  rs.stages[0].magFilter = D3DTFG_LINEAR;
  rs.stages[0].minFilter = D3DTFN_LINEAR;
  const RasterTarget target{
      {reinterpret_cast<uint8_t*>(dest.data()), kWidth, kHeight, kWidth * 4, RasterFormat::kX8R8G8B8}, {}};
  std::vector<d3dbench::Vertex> quad;
  d3dbench::AddQuad(quad, -0.5f, -0.5f, kWidth - 0.5f, kHeight - 0.5f, 0xFFFFFFFF);

  pixman_image_t* pixSrc =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, kGraphWidth, kGraphHeight, graph.data(), kGraphWidth * 4);
  pixman_image_t* pixDest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dest.data(), kWidth * 4);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(pixSrc, &scale);
  pixman_image_set_filter(pixSrc, PIXMAN_FILTER_BILINEAR, nullptr, 0);

  auto raster = [&] { RasterDrawPrimitive(rs, target, D3DPT_TRIANGLELIST, kRasterTexturedVertex, quad.data(), 6); };
  auto pixman = [&] {
    pixman_image_composite32(PIXMAN_OP_SRC, pixSrc, nullptr, pixDest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  };
  const std::array<double, 2> t2 = BestMeanSeconds<2>({raster, pixman});
  for (auto _ : state) {
    raster();
    benchmark::ClobberMemory();
  }
  pixman_image_unref(pixSrc);
  pixman_image_unref(pixDest);
  state.counters["vs_pixman"] = t2[0] / t2[1];
  state.counters["frame_share"] = t2[0] / 0.0167;
}

BENCHMARK(BM_StretchBilinear)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
