// 1,000 sprites of 32 x 32 drawn into a 640 x 480 back screen per frame
// through ApiDrawGraphAtPoint. Opaque sprites, and sprites blended at 128
// with their transparent colour skipped; software images (the goal is under
// 1.2x), DirectDraw (reported: each sprite locks the back screen, and a
// blend copies its rectangle through the work surface and back) and
// Direct3D (the sprite a texture graph, its quads batched to the device; the
// frame ends with the scene). Each round draws one frame through the API and
// the same frame by the anchor, so both meet the same load; the figure is
// the quotient of their medians. x_blit (software images, DirectDraw): the
// anchor is the same BlitSoftImage calls made directly on memory images,
// the cost of the API lock, the draw entry's checks and the draw path.
// x_pixman and x_plain (Direct3D): the anchors are pixman drawing the same
// sprites with the same blend into memory (bench/pixman_sprites.h) and a
// plain SIMD loop of the device's formula (bench/plain_sprites.h), each
// round timing the frame and both; the blits would not do, as at 128 they
// take a half-sum shortcut rather than the blend the device does.
// frame_share: the API's frame over the 16.7 ms of a frame at 60 Hz;
// vs_software_images (Direct3D): its frame over the software-image frame of
// the same case measured earlier in the run.
#include "bench/pixman_sprites.h"
#include "bench/plain_sprites.h"
#include "bench/ratio_timing.h"
#include "engine/core/api.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/softrender/softrender.h"

#include "platform/d3d/d3d.h"
#include "tests/support/graphics/started_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kSprites = 1000, kSide = 32;
constexpr double kFrameSeconds = 1.0 / 60;  // a frame at 60 Hz

// A sprite graph of seeded colours, a fifth of them the transparent colour:
// a 2D graph, or on a started Direct3D screen a texture graph.
int MakeSprite(bool texture) {
  GraphImage image{};
  AllocGraphImage32(kSide, kSide, &image);
  std::mt19937 random(5);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const uint32_t r = random();
      const bool key = r % 5 == 0;
      PutGraphImagePixel(&image, x, y, key ? 0 : r >> 16 & 0xFF, key ? 0 : r >> 8 & 0xFF, key ? 0 : r & 0xFF, 255);
    }
  int graph;
  if (texture) {
    graph = TransferImageToGraph(&image, nullptr, 1);
  } else {
    graph = CreateGraphWithImage(kSide, kSide, 0, 0, 0);
    TransferImageToGraph2D(image, nullptr, 0, 0, LookupGraph(graph));
  }
  FreeGraphImage(&image);
  return graph;
}

// The sprite as a memory image from a 2D graph: the graph's own (false), or
// a copy of its surface with its colour key as transparent colour (true).
bool SpriteImage(int graph, int bits, MEMIMG* out) {
  const Surface2DRecord* piece = LookupSurface2D(LookupGraph(graph)->pieces[0]);
  ImageRecord* image = LookupImageRecord(piece->image);
  if (HasMemImgPixels(image->softImage)) {
    *out = image->softImage;
    return false;
  }
  *out = MEMIMG{};
  InitSoftImage(out, kSide, kSide, -1, image->surface->colorKey, bits == 16 ? 0 : 1, 0, 0, 0);
  for (int y = 0; y < kSide; ++y)
    std::copy_n(image->surface->pixels + y * image->surface->pitch, kSide * bits / 8, out->pixels + y * out->pitch);
  return true;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Whether one frame of draws reaches the device as primitives: the recorded
// draws' vertices cover every sprite's two triangles.
template <typename Frame>
bool DrawsThroughDevice(Frame frame) {
  RecordDirect3DCalls(true);
  frame();
  DWORD vertices = 0;
  for (const Direct3DCall& call : RecordedDirect3DCalls())
    if (call.kind == Direct3DCall::Kind::DrawPrimitive || call.kind == Direct3DCall::Kind::DrawIndexedPrimitive)
      vertices += call.count;
  RecordDirect3DCalls(false);
  return vertices >= 4u * kSprites;
}

// The software-image frame's median per [blended][bits == 32], for the
// Direct3D cases run after it.
double softwareFrame[2][2] = {};

// Each round draws one frame through the API and the same frame by the
// anchor (the blits alone, or pixman for Direct3D).
void BM_Sprites(benchmark::State& state) {
  const auto path = static_cast<ScreenPath>(state.range(0));
  const bool softwareImages = path == ScreenPath::SoftwareImages, direct3D = path == ScreenPath::Direct3D;
  const bool blended = state.range(1) != 0;
  const int bits = static_cast<int>(state.range(2));
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless asked for another
  StartedScreen screen(bits, path, true);
  const int graph = MakeSprite(direct3D);
  if (direct3D && (graph <= 0 || LookupGraph(graph)->format.texture != 1)) {
    state.SkipWithError("the sprite is not a texture graph");
    return;
  }
  // The blits' sprite comes from a 2D twin of the texture graph.
  const int twin = direct3D ? MakeSprite(false) : graph;
  if (LookupGraph(twin) == nullptr || LookupGraph(twin)->format.texture != 0) {
    state.SkipWithError("no 2D sprite for the blits");
    return;
  }
  MEMIMG sprite, target{};
  const bool copied = SpriteImage(twin, bits, &sprite);
  InitSoftImage(&target, 640, 480, -1, 0, bits == 16 ? 0 : 1, 0, 0, 0);
  std::mt19937 random(9);
  std::vector<std::pair<int, int>> at(kSprites);
  for (auto& p : at) p = {static_cast<int>(random() % (640 - kSide)), static_cast<int>(random() % (480 - kSide))};
  SetBlendModeAndParam(blended ? 1 : 0, blended ? 128 : 255);
  const int transparent = blended ? 1 : 0;
  auto frame = [&] {
    for (const auto& [x, y] : at) ApiDrawGraphAtPoint(x, y, graph, transparent);
    if (direct3D) EndSceneCurrentDevice();
  };
  if (direct3D && !DrawsThroughDevice(frame)) {
    state.SkipWithError("the sprites do not reach the device");
    return;
  }

  const PixmanSprites pixman(sprite.pixels, sprite.pitch, kSide, kSide, target.pixels, target.pitch, target.width,
                             target.height, bits == 32, blended, sprite.transparentColor, 128);
  const PlainSprites plain(sprite.pixels, sprite.pitch, kSide, target.pixels, target.pitch, bits == 32, blended,
                           sprite.transparentColor, 128);
  auto anchor = [&] {
    for (const auto& [x, y] : at) {
      if (direct3D)
        pixman.Draw(x, y);
      else
        BlitSoftImage(softwareImages ? &ScreenDevice.backImage : &target, &sprite, x, y, transparent, nullptr);
    }
  };

  std::vector<double> ours, reference, plainReference;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    const auto middle = std::chrono::steady_clock::now();
    anchor();
    const auto end = std::chrono::steady_clock::now();
    if (direct3D)
      for (const auto& [x, y] : at) plain.Draw(x, y);
    ours.push_back(Seconds(middle - start));
    reference.push_back(Seconds(end - middle));
    plainReference.push_back(Seconds(std::chrono::steady_clock::now() - end));
  }
  state.counters[direct3D ? "x_pixman" : "x_blit"] = MedianOf(ours) / MedianOf(reference);
  if (direct3D) state.counters["x_plain"] = MedianOf(ours) / MedianOf(plainReference);
  state.counters["frame_share"] = MedianOf(ours) / kFrameSeconds;
  double& software = softwareFrame[blended][bits == 32];
  if (softwareImages) software = MedianOf(ours);
  if (direct3D && software > 0) state.counters["vs_software_images"] = MedianOf(ours) / software;
  ReleaseMemImg(&target);
  if (copied) ReleaseMemImg(&sprite);
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"path", "blend128", "bits"});  // path: 0 software images, 1 DirectDraw, 2 Direct3D
  for (ScreenPath path : {ScreenPath::SoftwareImages, ScreenPath::DirectDraw, ScreenPath::Direct3D})
    for (int bits : {16, 32})
      for (int blended : {0, 1}) b->Args({static_cast<int>(path), blended, bits});
}

BENCHMARK(BM_Sprites)->Apply(Args)->Unit(benchmark::kMicrosecond);

}  // namespace
