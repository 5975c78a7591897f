// Full-screen 640 x 480 draws into 16-bit and 32-bit memory images. Each
// figure is reported as a ratio against a plain memcpy of the destination's
// bytes and against pixman's nearest operation on the same images, both
// measured in the same run: vs_memcpy and vs_pixman (below 1 is faster).
// pixman's nearest operations: SRC for the copy, OVER with a solid mask of
// alpha p for the blend, ADD for add and for subtract (pixman has no
// subtract; ADD is the same saturating arithmetic), MULTIPLY, and SRC with a
// nearest-filter scale. The bright colour is a solid component-alpha mask of
// that colour; the transparent colour is a source whose keyed pixels have
// alpha 0 (the copy then is OVER).
#include "engine/graphics/blend_tables.h"
#include "engine/graphics/graphics_state.h"
#include "engine/softrender/softrender.h"

#include "bench/ratio_timing.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

enum Op { kCopy, kBlend128, kBlend100, kAdd, kSubtract, kMultiply, kScaled2x };
enum Variant { kPlainDraw = 0, kBright = 1, kTransparent = 2, kBrightTransparent = 3 };

struct Surfaces {
  MEMIMG src{}, half{}, dest{};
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
    const pixman_format_code_t format = type == 1 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
    pixSrc = pixman_image_create_bits(format, kWidth, kHeight, reinterpret_cast<uint32_t*>(src.pixels), src.pitch);
    pixHalf = pixman_image_create_bits(format, kWidth / 2, kHeight / 2,
                                       reinterpret_cast<uint32_t*>(half.pixels), half.pitch);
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
};

Surfaces& SurfacesOf(int type) {
  static Surfaces s16(0), s32(1);
  return type == 1 ? s32 : s16;
}

double MemcpyTime(int type) {
  static double t[2] = {0, 0};
  if (t[type] == 0) {
    Surfaces& s = SurfacesOf(type);
    const size_t bytes = static_cast<size_t>(s.dest.pitch) * kHeight;
    t[type] = MeanSecondsOf([&] {
      std::memcpy(s.dest.pixels, s.src.pixels, bytes);
      benchmark::ClobberMemory();
    });
  }
  return t[type];
}

// A solid mask: alpha for every channel, or the bright colour per channel.
pixman_image_t* MakeMask(uint16_t alpha, bool bright) {
  const pixman_color_t color = bright ? pixman_color_t{uint16_t(0x8080 * alpha / 0xFFFF), uint16_t(0xC0C0 * alpha / 0xFFFF), alpha, alpha}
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
  static const int modes[] = {0, 1, 1, 2, 3, 4, 0};
  static const int params[] = {255, 128, 100, 255, 255, 255, 255};
  GraphicsState.drawArea = {0, 0, kWidth, kHeight};
  GraphicsState.blendMode = modes[op];
  GraphicsState.blendParam = params[op];
  GraphicsState.brightColor = (variant & kBright) ? 0x80C0FF : 0xFFFFFF;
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

void BM_Draw(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const Op op = static_cast<Op>(state.range(1));
  const Variant variant = static_cast<Variant>(state.range(2));
  static bool tables = false;
  if (!tables) BuildBlendTables(), tables = true;
  Surfaces& s = SurfacesOf(type);
  SetState(op, variant);
  const double pixman = MeanSecondsOf([&] { PixmanOp(op, variant, s); });
  const double memcpyTime = MemcpyTime(type);
  SetState(op, variant);
  double ours = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    OurOp(op, variant, s);
    benchmark::ClobberMemory();
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  ours /= static_cast<double>(runs);
  state.counters["vs_memcpy"] = ours / memcpyTime;
  state.counters["vs_pixman"] = ours / pixman;
  state.SetBytesProcessed(runs * static_cast<int64_t>(s.dest.pitch) * kHeight);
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
