// Turned images and triangles on a 640 x 480 destination, 16-bit and 32-bit.
// Each figure is a ratio (below 1 is faster) against pixman's operation on
// the same images and against a plain loop doing the same work, compiled
// with the benchmarks' optimisation, both measured in the same run:
// vs_pixman and vs_plain. Every time is the fastest of many runs, so that
// other work on a shared machine disturbs the ratios less.
// - turn: a 640 x 480 source turned 30 degrees at scale 1.5 about the centre;
//   pixman: a nearest-filter affine composite (SRC; OVER with a solid mask of
//   alpha 128 for the blend);
// - flat: the two triangle halves of the screen in one colour; pixman:
//   pixman_composite_triangles with a solid source and an a1 mask;
// - quad: the source on four corners as two textured triangles, the
//   identity and the 30-degree mapping at scale 1.5; pixman as for turn.
// Opaque is blend mode 0, blend is mode 1 at 128.
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/softrender/softrender.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// The fastest of the calls made over ~0.2 s, in seconds (after one warm-up call).
double FastestSecondsOf(const std::function<void()>& f) {
  f();
  double fastest = 1e9;
  const auto end = Clock::now() + std::chrono::milliseconds(200);
  while (Clock::now() < end) {
    const auto start = Clock::now();
    f();
    fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return fastest;
}

constexpr int kWidth = 640, kHeight = 480;
constexpr float kAngle = 30.0f * 3.14159265f / 180.0f;
constexpr float kScale = 1.5f;

enum Shape { kTurn, kFlat, kQuadIdentity, kQuadTurned };
enum Op { kOpaque, kBlend };

struct Surfaces {
  MEMIMG src{}, dest{};
  pixman_image_t* pixSrc = nullptr;
  pixman_image_t* pixDest = nullptr;
  int type;

  explicit Surfaces(int pixelType) : type(pixelType) {
    std::mt19937 rng(1);
    for (MEMIMG* m : {&src, &dest}) {
      InitSoftImage(m, kWidth, kHeight, -1, 0, type, 0, 0, 0);
      for (int i = 0; i < m->pitch * m->height; ++i) m->pixels[i] = static_cast<uint8_t>(rng());
    }
    const pixman_format_code_t format = type == 1 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
    pixSrc = pixman_image_create_bits(format, kWidth, kHeight, reinterpret_cast<uint32_t*>(src.pixels), src.pitch);
    pixDest = pixman_image_create_bits(format, kWidth, kHeight, reinterpret_cast<uint32_t*>(dest.pixels), dest.pitch);
  }
  ~Surfaces() {
    pixman_image_unref(pixSrc);
    pixman_image_unref(pixDest);
    ReleaseMemImg(&src);
    ReleaseMemImg(&dest);
  }
};

Surfaces& SurfacesOf(int type) {
  static Surfaces s16(0), s32(1);
  return type == 1 ? s32 : s16;
}

// Destination (x, y) to source position: turned back by the angle about the
// destination's centre and divided by the scale, the source's centre there.
struct Mapping {
  double a, b, c, d, e, f;  // u = a x + b y + c, v = d x + e y + f
};

Mapping MappingOf(Shape shape) {
  if (shape == kQuadIdentity) return {1, 0, 0, 0, 1, 0};
  const double cs = std::cos(double(kAngle)) / kScale, sn = std::sin(double(kAngle)) / kScale;
  const double cx = kWidth / 2.0, cy = kHeight / 2.0;
  return {cs, sn, -(cs * cx + sn * cy) + kWidth / 2.0, -sn, cs, -(-sn * cx + cs * cy) + kHeight / 2.0};
}

// The source's corners top-left, top-right, bottom-left, bottom-right on the
// destination under the mapping of the shape.
void QuadCorners(Shape shape, int32_t corners[8]) {
  const double cs = std::cos(double(kAngle)) * kScale, sn = std::sin(double(kAngle)) * kScale;
  const double sx[4] = {0, kWidth, 0, kWidth}, sy[4] = {0, 0, kHeight, kHeight};
  for (int i = 0; i < 4; ++i) {
    if (shape == kQuadIdentity) {
      corners[2 * i] = static_cast<int32_t>(sx[i]), corners[2 * i + 1] = static_cast<int32_t>(sy[i]);
      continue;
    }
    const double px = sx[i] - kWidth / 2.0, py = sy[i] - kHeight / 2.0;
    corners[2 * i] = static_cast<int32_t>(std::lround(kWidth / 2.0 + px * cs - py * sn));
    corners[2 * i + 1] = static_cast<int32_t>(std::lround(kHeight / 2.0 + px * sn + py * cs));
  }
}

// The two halves of the screen.
const TexturedTriangle kHalves[2] = {{{{0, 0, 0, 0}, {kWidth, 0, 0, 0}, {0, kHeight, 0, 0}}},
                                     {{{kWidth, 0, 0, 0}, {0, kHeight, 0, 0}, {kWidth, kHeight, 0, 0}}}};
constexpr uint32_t kFlat32 = 0x00336699, kFlat16 = 0x3193;

void SetState(Op op) {
  GraphicsState.drawArea = {0, 0, kWidth, kHeight};
  GraphicsState.blendMode = op == kOpaque ? 0 : 1;
  GraphicsState.blendParam = op == kOpaque ? 255 : 128;
  GraphicsState.brightColor = 0xFFFFFF;
  SoftMmxFlag = 0;
}

void OurDraw(Shape shape, Surfaces& s) {
  switch (shape) {
    case kTurn: BlitSoftImageRotated(&s.dest, &s.src, kWidth / 2, kHeight / 2, kAngle, kScale, 0, 0, nullptr); break;
    case kFlat:
      for (const TexturedTriangle& t : kHalves)
        RasterTexturedTriangle(&s.dest, nullptr, t, 0, nullptr, s.type == 1 ? kFlat32 : kFlat16);
      break;
    default: {
      int32_t corners[8];
      QuadCorners(shape, corners);
      RasterTexturedQuad(&s.dest, &s.src, corners, 0, nullptr);
    }
  }
}

pixman_fixed_t Fixed(double v) { return pixman_double_to_fixed(v); }

void PixmanDraw(Shape shape, Op op, Surfaces& s) {
  const pixman_color_t half = {0, 0, 0, 0x8080};
  if (shape == kFlat) {
    const pixman_color_t color =
        s.type == 1 ? pixman_color_t{0x3333, 0x6666, 0x9999, static_cast<uint16_t>(op == kOpaque ? 0xFFFF : 0x8080)}
                    : pixman_color_t{0x3131, 0x3030, 0x9C9C, static_cast<uint16_t>(op == kOpaque ? 0xFFFF : 0x8080)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    pixman_triangle_t tris[2];
    for (int i = 0; i < 2; ++i) {
      const TexturedVertex* v = kHalves[i].vertex;
      tris[i] = {{Fixed(v[0].x), Fixed(v[0].y)}, {Fixed(v[1].x), Fixed(v[1].y)}, {Fixed(v[2].x), Fixed(v[2].y)}};
    }
    pixman_composite_triangles(op == kOpaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, solid, s.pixDest, PIXMAN_a1, 0, 0, 0, 0,
                               2, tris);
    pixman_image_unref(solid);
    return;
  }
  const Mapping m = MappingOf(shape);
  pixman_transform_t t = {
      {{Fixed(m.a), Fixed(m.b), Fixed(m.c)}, {Fixed(m.d), Fixed(m.e), Fixed(m.f)}, {0, 0, pixman_fixed_1}}};
  pixman_image_set_transform(s.pixSrc, &t);
  pixman_image_set_filter(s.pixSrc, PIXMAN_FILTER_NEAREST, nullptr, 0);
  pixman_image_t* mask = op == kBlend ? pixman_image_create_solid_fill(&half) : nullptr;
  pixman_image_composite32(op == kOpaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, s.pixSrc, mask, s.pixDest, 0, 0, 0, 0, 0, 0,
                           kWidth, kHeight);
  if (mask) pixman_image_unref(mask);
  pixman_image_set_transform(s.pixSrc, nullptr);
}

// --- The plain loops: the same work written simply.

// The blend at 128 as the renderer's rules give it: a 32-bit channel is
// d + floor((s - d) 128 / 256), X kept; a 16-bit field d + (s - d) 128 / 255
// truncated toward zero.
inline uint32_t Half(uint32_t s, uint32_t d) { return (s * 128 + d * 128) >> 8; }
inline uint32_t Delta(int s, int d) { return static_cast<uint32_t>(d + (s - d) * 128 / 255); }

template <class Pixel>
inline Pixel BlendHalf(Pixel s, Pixel d) {
  if constexpr (sizeof(Pixel) == 4) {
    return static_cast<Pixel>((d & 0xFF000000u) | (Half((s >> 16) & 255, (d >> 16) & 255) << 16) |
                              (Half((s >> 8) & 255, (d >> 8) & 255) << 8) | Half(s & 255, d & 255));
  } else {
    return static_cast<Pixel>((Delta(s >> 11, d >> 11) << 11) | (Delta((s >> 5) & 63, (d >> 5) & 63) << 5) |
                              Delta(s & 31, d & 31));
  }
}

// Every destination pixel mapped back in 16.16 and drawn when inside.
template <class Pixel, bool Blend>
void PlainMapped(const Mapping& m, Surfaces& s) {
  const int32_t du = static_cast<int32_t>(m.a * 65536), dv = static_cast<int32_t>(m.d * 65536);
  for (int y = 0; y < kHeight; ++y) {
    uint32_t u = static_cast<uint32_t>(static_cast<int32_t>((m.b * y + m.c) * 65536));
    uint32_t v = static_cast<uint32_t>(static_cast<int32_t>((m.e * y + m.f) * 65536));
    Pixel* d = reinterpret_cast<Pixel*>(s.dest.pixels + y * s.dest.pitch);
    for (int x = 0; x < kWidth; ++x, u += du, v += dv) {
      if (u >= uint32_t{kWidth} << 16 || v >= uint32_t{kHeight} << 16) continue;
      const Pixel p = reinterpret_cast<const Pixel*>(s.src.pixels + (v >> 16) * s.src.pitch)[u >> 16];
      d[x] = Blend ? BlendHalf(p, d[x]) : p;
    }
  }
}

// The identity: each row of the source over the destination's.
template <class Pixel, bool Blend>
void PlainUnmapped(Surfaces& s) {
  for (int y = 0; y < kHeight; ++y) {
    const Pixel* from = reinterpret_cast<const Pixel*>(s.src.pixels + y * s.src.pitch);
    Pixel* d = reinterpret_cast<Pixel*>(s.dest.pixels + y * s.dest.pitch);
    for (int x = 0; x < kWidth; ++x) d[x] = Blend ? BlendHalf(from[x], d[x]) : from[x];
  }
}

// Both halves row by row: the columns inside each edge pair, filled.
template <class Pixel, bool Blend>
void PlainFlat(Pixel color, Surfaces& s) {
  for (int y = 0; y < kHeight; ++y) {
    Pixel* d = reinterpret_cast<Pixel*>(s.dest.pixels + y * s.dest.pitch);
    const int edge = kWidth - (y * kWidth + kHeight - 1) / kHeight;  // the diagonal's column
    const int spans[2][2] = {{0, edge}, {edge, kWidth - 1}};
    for (const auto& span : spans)
      for (int x = span[0]; x <= span[1]; ++x) d[x] = Blend ? BlendHalf(color, d[x]) : color;
  }
}

template <class Pixel>
void PlainDrawOf(Shape shape, Op op, Surfaces& s) {
  if (shape == kFlat) {
    const Pixel color = static_cast<Pixel>(sizeof(Pixel) == 4 ? kFlat32 : kFlat16);
    if (op == kOpaque)
      PlainFlat<Pixel, false>(color, s);
    else
      PlainFlat<Pixel, true>(color, s);
  } else if (shape == kQuadIdentity) {
    if (op == kOpaque)
      PlainUnmapped<Pixel, false>(s);
    else
      PlainUnmapped<Pixel, true>(s);
  } else if (op == kOpaque) {
    PlainMapped<Pixel, false>(MappingOf(shape), s);
  } else {
    PlainMapped<Pixel, true>(MappingOf(shape), s);
  }
}

void PlainDraw(Shape shape, Op op, Surfaces& s) {
  if (s.type == 1)
    PlainDrawOf<uint32_t>(shape, op, s);
  else
    PlainDrawOf<uint16_t>(shape, op, s);
}

void BM_Turned(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const Shape shape = static_cast<Shape>(state.range(1));
  const Op op = static_cast<Op>(state.range(2));
  static bool tables = false;
  if (!tables) BuildBlendTables(), tables = true;
  Surfaces& s = SurfacesOf(type);
  SetState(op);
  const double pixman = FastestSecondsOf([&] { PixmanDraw(shape, op, s); });
  const double plain = FastestSecondsOf([&] {
    PlainDraw(shape, op, s);
    benchmark::ClobberMemory();
  });
  double ours = 1e9;
  for (auto _ : state) {
    const auto start = Clock::now();
    OurDraw(shape, s);
    benchmark::ClobberMemory();
    ours = std::min(ours, std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["vs_pixman"] = ours / pixman;
  state.counters["vs_plain"] = ours / plain;
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bits32", "shape", "blend"});
  for (int type : {0, 1})
    for (int shape = kTurn; shape <= kQuadTurned; ++shape)
      for (int op : {kOpaque, kBlend}) b->Args({type, shape, op});
}

BENCHMARK(BM_Turned)->Apply(Args)->Unit(benchmark::kMicrosecond);

}  // namespace
