// Full-screen 640 x 480 draws into 16-bit and 32-bit memory images. Each
// figure is reported as the ratio of our draw's time to that of anchors on
// the same images, all timed in the same run (below 1 is faster): vs_plain,
// the plain -O3 loop of the draw's own per-pixel formula
// (softrender_plain_loops.h, checked against our draw's pixels first), built
// for the x86-64 baseline and for AVX2, whichever is faster, and for the
// plain copy memcpy (the plain way to copy, faster than any loop); vs_pixman,
// pixman's nearest operation; vs_memcpy, a memcpy of the destination's bytes.
// pixman's nearest operations: SRC for the copy, OVER with a solid mask of
// alpha p for the blend, ADD for add and for subtract (pixman has no
// subtract; ADD is the same saturating arithmetic), MULTIPLY, and SRC with a
// nearest-filter scale. The bright colour is a solid component-alpha mask of
// that colour; the transparent colour is a source whose keyed pixels have
// alpha 0 (the copy then is OVER).
#include "bench/best_mean_seconds.h"
#include "bench/softrender_plain_loops.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/softrender/softrender.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace softbench;

struct Surfaces {
  MEMIMG src{}, half{}, dest{};
  std::vector<uint8_t> startDest;  // the destination's first pixels
  pixman_image_t* pixSrc = nullptr;
  pixman_image_t* pixKeyed = nullptr;  // the source with alpha 0 where it is transparent
  std::vector<uint32_t> keyed;
  pixman_image_t* pixHalf = nullptr;
  pixman_image_t* pixDest = nullptr;

  explicit Surfaces(int type) {
    std::mt19937 rng(1);
    for (MEMIMG* m : {&src, &dest}) InitSoftImage(m, kWidth, kHeight, -1, 0, type, 0, 0, 0);
    InitSoftImage(&half, kWidth / 2, kHeight / 2, -1, 0, type, 0, 0, 0);
    for (MEMIMG* m : {&src, &half, &dest}) {
      for (int i = 0; i < m->pitch * m->height; ++i) m->pixels[i] = static_cast<uint8_t>(rng());
    }
    // A quarter of the source pixels hold the transparent colour 0.
    const int bpp = type == 1 ? 4 : 2;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (rng() % 4 == 0) std::memset(src.pixels + y * src.pitch + x * bpp, 0, bpp);
    startDest.assign(dest.pixels, dest.pixels + Bytes());
    const pixman_format_code_t format = type == 1 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
    pixSrc = pixman_image_create_bits(format, kWidth, kHeight, reinterpret_cast<uint32_t*>(src.pixels), src.pitch);
    pixHalf =
        pixman_image_create_bits(format, kWidth / 2, kHeight / 2, reinterpret_cast<uint32_t*>(half.pixels), half.pitch);
    pixDest = pixman_image_create_bits(format, kWidth, kHeight, reinterpret_cast<uint32_t*>(dest.pixels), dest.pitch);
    keyed.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, src.pixels + y * src.pitch + x * bpp, bpp);
        if (type == 0) v = ((v >> 11) << 19) | (((v >> 5) & 63) << 10) | ((v & 31) << 3);
        keyed[static_cast<size_t>(y) * kWidth + x] = v == 0 ? 0 : (v | 0xFF000000u);
      }
    pixKeyed = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, keyed.data(), kWidth * 4);
  }
  ~Surfaces() {
    for (pixman_image_t* p : {pixSrc, pixKeyed, pixHalf, pixDest}) pixman_image_unref(p);
    for (MEMIMG* m : {&src, &half, &dest}) ReleaseMemImg(m);
  }
  size_t Bytes() const { return static_cast<size_t>(dest.pitch) * kHeight; }
  void RestoreDest() { std::memcpy(dest.pixels, startDest.data(), Bytes()); }
};

Surfaces& SurfacesOf(int type) {
  static Surfaces s16(0), s32(1);
  return type == 1 ? s32 : s16;
}

// A solid mask: alpha for every channel, or the bright colour per channel.
pixman_image_t* MakeMask(uint16_t alpha, bool bright) {
  const pixman_color_t color =
      bright ? pixman_color_t{uint16_t(0x8080 * alpha / 0xFFFF), uint16_t(0xC0C0 * alpha / 0xFFFF), alpha, alpha}
             : pixman_color_t{0, 0, 0, alpha};
  pixman_image_t* mask = pixman_image_create_solid_fill(&color);
  if (bright) pixman_image_set_component_alpha(mask, 1);
  return mask;
}

void PixmanOp(Op op, Variant variant, Surfaces& s) {
  const bool bright = variant & kBright;
  pixman_image_t* src = (variant & kTransparent) ? s.pixKeyed : s.pixSrc;
  pixman_image_t* mask = nullptr;
  pixman_op_t pop = PIXMAN_OP_SRC;
  switch (op) {
    case kCopy: pop = (variant & kTransparent) ? PIXMAN_OP_OVER : PIXMAN_OP_SRC; break;
    case kBlend128: pop = PIXMAN_OP_OVER, mask = MakeMask(0x8080, bright); break;
    case kBlend100: pop = PIXMAN_OP_OVER, mask = MakeMask(0x6464, bright); break;
    case kAdd:
    case kSubtract: pop = PIXMAN_OP_ADD; break;
    case kMultiply: pop = PIXMAN_OP_MULTIPLY; break;
    case kScaled2x: {
      pixman_transform_t t;
      pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
      pixman_image_set_transform(s.pixHalf, &t);
      pixman_image_set_filter(s.pixHalf, PIXMAN_FILTER_NEAREST, nullptr, 0);
      pixman_image_composite32(PIXMAN_OP_SRC, s.pixHalf, nullptr, s.pixDest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
      pixman_image_set_transform(s.pixHalf, nullptr);
      return;
    }
  }
  if (mask == nullptr && bright) mask = MakeMask(0xFFFF, true);
  pixman_image_composite32(pop, src, mask, s.pixDest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  if (mask) pixman_image_unref(mask);
}

void SetState(Op op, Variant variant) {
  GraphicsState.drawArea = {0, 0, kWidth, kHeight};
  GraphicsState.blendMode = kOpModes[op];
  GraphicsState.blendParam = kOpParams[op];
  GraphicsState.brightColor = (variant & kBright) ? kBrightColor : 0xFFFFFF;
  SoftMmxFlag = 0;
}

void OurOp(Op op, Variant variant, Surfaces& s) {
  const int transparent = (variant & kTransparent) ? 1 : 0;
  if (op == kScaled2x) {
    const int32_t corners[4] = {0, 0, kWidth, kHeight};
    BlitSoftImageScaled(&s.dest, &s.half, corners, transparent, nullptr);
  } else {
    BlitSoftImage(&s.dest, &s.src, 0, 0, transparent, nullptr);
  }
}

void PlainOp(const PlainDraw& draw, bool avx2, Surfaces& s) {
  DrawPlainLoop(draw, avx2, s.dest.pixels, draw.op == kScaled2x ? s.half.pixels : s.src.pixels);
}

// Our draw and the plain loops from the same first destination: the same pixels.
bool SamePixelsAsThePlainLoops(Op op, Variant variant, const PlainDraw& draw, Surfaces& s) {
  s.RestoreDest();
  OurOp(op, variant, s);
  const std::vector<uint8_t> ours(s.dest.pixels, s.dest.pixels + s.Bytes());
  bool same = true;
  for (bool avx2 : {false, HasAvx2PlainLoops()}) {
    s.RestoreDest();
    PlainOp(draw, avx2, s);
    same = same && std::memcmp(ours.data(), s.dest.pixels, s.Bytes()) == 0;
  }
  s.RestoreDest();
  return same;
}

void BM_Draw(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const Op op = static_cast<Op>(state.range(1));
  const Variant variant = static_cast<Variant>(state.range(2));
  static bool tables = false;
  if (!tables) BuildBlendTables(), tables = true;
  Surfaces& s = SurfacesOf(type);
  SetState(op, variant);
  const PlainDraw draw{type == 1, op, variant, static_cast<uint32_t>(kOpParams[op]), kBrightColor, 0};
  if (!SamePixelsAsThePlainLoops(op, variant, draw, s)) {
    state.SkipWithError("our draw and a plain loop differ");
    return;
  }
  // Timed once per case (the framework calls this function more than once).
  static std::map<std::array<int64_t, 3>, std::array<double, 5>> timings;
  const std::array<int64_t, 3> key = {state.range(0), state.range(1), state.range(2)};
  if (timings.count(key) == 0) {
    const bool avx2 = HasAvx2PlainLoops();
    timings[key] = BestMeanSeconds<5>({
        [&] { OurOp(op, variant, s); },
        [&] { PlainOp(draw, false, s); },
        [&] { PlainOp(draw, avx2, s); },
        [&] { PixmanOp(op, variant, s); },
        [&] { std::memcpy(s.dest.pixels, s.src.pixels, s.Bytes()); },
    });
  }
  const std::array<double, 5>& t = timings[key];
  int64_t runs = 0;
  for (auto _ : state) {
    OurOp(op, variant, s);
    benchmark::ClobberMemory();
    ++runs;
  }
  const bool plainCopy = op == kCopy && variant == kPlainDraw;
  state.counters["vs_plain"] = t[0] / (plainCopy ? t[4] : std::min(t[1], t[2]));
  state.counters["vs_pixman"] = t[0] / t[3];
  state.counters["vs_memcpy"] = t[0] / t[4];
  state.SetBytesProcessed(runs * static_cast<int64_t>(s.Bytes()));
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bits32", "op", "variant"});
  for (int type : {0, 1}) {
    for (int op = kCopy; op <= kMultiply; ++op)
      for (int variant = 0; variant < 4; ++variant) b->Args({type, op, variant});
    b->Args({type, kScaled2x, kPlainDraw});
    b->Args({type, kScaled2x, kTransparent});
  }
}

BENCHMARK(BM_Draw)->Apply(Args)->Unit(benchmark::kMicrosecond);

}  // namespace
