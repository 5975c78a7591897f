#include "tests/engine/softrender/draw_cases.h"
#include "tests/engine/softrender/draw_fixtures.h"
#include "tests/engine/softrender/draw_row.h"
#include "tests/engine/softrender/reference.h"
#include "tests/engine/softrender/test_images.h"

#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/softrender/softrender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace softtest;

namespace {

constexpr int kDestWidth = 26, kDestHeight = 16;
constexpr float kPi = 3.14159265358979f;

// The quarter turns, their float neighbours on both sides, and any angle.
float RandomAngle(std::mt19937& rng) {
  static const float quarters[] = {0, kPi / 2, kPi, 3 * kPi / 2, 2 * kPi, -kPi / 2, -kPi};
  const float q = quarters[rng() % 7];
  switch (rng() % 4) {
    case 0: return q;
    case 1: return std::nextafter(q, 100.0f);
    case 2: return std::nextafter(q, -100.0f);
    default: return std::uniform_real_distribution<float>(-7, 7)(rng);
  }
}

float RandomScale(std::mt19937& rng) {
  static const float scales[] = {0.25f, 0.5f, 1, 1.5f, 2, 3, 4};
  if (rng() % 2) return scales[rng() % 7];
  return std::uniform_real_distribution<float>(0.25f, 4)(rng);
}

struct TurnedDraw {
  int x, y;
  float angle, scale;
  int turn;
};

// Draws the case with the blit and with the reference and compares.
void CheckRotated(const DrawCase& c, std::mt19937& rng, int width, int height, const TurnedDraw& t,
                  int destWidth = kDestWidth, int destHeight = kDestHeight) {
  CaseImages im(c, rng, width, height, destWidth, destHeight);
  BlitSoftImageRotated(&im.dest->m, &im.src->m, t.x, t.y, t.angle, t.scale, c.trans, t.turn, im.blendImage);
  ref::BlitRotated(&im.expected->m, im.src->m, t.x, t.y, t.angle, t.scale, c.trans, t.turn, im.blendImage);
  const std::string diff = im.Difference();
  ASSERT_TRUE(diff.empty()) << c.Describe() << " source " << width << "x" << height << " at (" << t.x << ", " << t.y
                            << ") angle " << t.angle << " scale " << t.scale << " turn " << t.turn << ": " << diff;
}

// Now and then unturned and unscaled, where the source's rows are drawn as
// they lie.
TurnedDraw RandomDraw(std::mt19937& rng) {
  TurnedDraw t = {static_cast<int>(rng() % 32) - 5, static_cast<int>(rng() % 22) - 4, RandomAngle(rng),
                  RandomScale(rng), rng() % 4 == 0 ? 1 : 0};
  if (rng() % 8 == 0) t.angle = 0, t.scale = 1;
  return t;
}

// A named source turned onto a black 24 x 24 destination in mode 0: each
// destination pixel names the source pixel it shows (0: none).
Pixels Turned(int width, int height, int x, int y, float angle, float scale, int turn = 0) {
  ResetDrawState(24, 24);
  auto src = NamedSource(width, height);
  auto dest = MakeImage(24, 24, 1);
  BlitSoftImageRotated(&dest->m, &src->m, x, y, angle, scale, 0, turn, nullptr);
  return Rows(dest->m);
}

}  // namespace

TEST(BlitSoftImageRotated, MatchesTheReferenceInEveryCase) {
  ResetDrawState(kDestWidth, kDestHeight);
  std::mt19937 rng(7105);
  ForEachDrawCase([&](const DrawCase& c) {
    if (::testing::Test::HasFatalFailure()) return;
    for (int n = 0; n < 2; ++n) {
      const int width = 1 + static_cast<int>(rng() % 9), height = 1 + static_cast<int>(rng() % 9);
      CheckRotated(c, rng, width, height, RandomDraw(rng));
    }
  });
}

// The gathers test four (SSE2) or eight (AVX2) positions at once and load
// 4-byte pixels with one vector gather under AVX2; the 32-bit add and
// subtract draw their runs with AVX2 rows. Long spans over a wide
// destination, with every source kind and blend image, both ways.
TEST(BlitSoftImageRotated, WideLoopsMatchTheReferenceWithAndWithoutAvx2) {
  std::mt19937 rng(71052);
  ResetDrawState(64, 20);
  ForEachWideLoopCase([&](const DrawCase& c) {
    const int width = 1 + static_cast<int>(rng() % 9), height = 1 + static_cast<int>(rng() % 9);
    TurnedDraw t = RandomDraw(rng);
    t.x += 20, t.scale *= 2, t.turn = 0;
    CheckRotated(c, rng, width, height, t, 64, 20);
  });
}

// The gathers read whole 4-byte words: none reaches past an image's last
// byte or before its first, whatever the pixel size, width, turn and scale,
// with AVX2 and without. The images touch unreadable pages.
TEST(BlitSoftImageRotated, GathersReadNothingOutsideTheImages) {
  std::mt19937 rng(71053);
  ResetDrawState(40, 30);
  ForEachWideLoopCase([&](const DrawCase& c) {
    if (c.mode != 0 || c.bright != 0xFFFFFF || c.trans == 2) return;
    for (bool flushToEnd : {true, false}) {
      const int width = 1 + static_cast<int>(rng() % 9), height = 1 + static_cast<int>(rng() % 5);
      GuardedImage src(width, height, c.wide ? 1 : 0, c.kind, flushToEnd, &rng);
      GuardedImage blend(width, height, 2, kPlain, flushToEnd, &rng);
      const MEMIMG* blendImage = c.blend ? &blend.m : nullptr;
      auto dest = MakeImage(40, 30, c.wide ? 1 : 0);
      auto expected = MakeImage(40, 30, c.wide ? 1 : 0);
      GraphicsState.drawArea = {0, 0, 40, 30};
      SetBlend(c.mode, c.param);
      const float angle = RandomAngle(rng), scale = 2 + static_cast<float>(rng() % 3);
      BlitSoftImageRotated(&dest->m, &src.m, 20, 15, angle, scale, c.trans, 0, blendImage);
      ref::BlitRotated(&expected->m, src.m, 20, 15, angle, scale, c.trans, 0, blendImage);
      ASSERT_EQ(FirstDifference(dest->m, expected->m), "") << c.Describe() << " " << width << "x" << height;
    }
  });
}

TEST(BlitSoftImageRotated, WorkedExamples) {
  // Angle 0: the unscaled blit at (x - width / 2, y - height / 2).
  {
    const Pixels got = Turned(4, 3, 10, 10, 0, 1);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const bool inside = x >= 8 && x < 12 && y >= 9 && y < 12;
        EXPECT_EQ(got[y][x], inside ? Named(x - 8, y - 9) : 0u) << x << ", " << y;
      }
  }
  struct Case {
    const char* what;
    int width, height;
    float angle, scale;
    // Where source pixel (u, v) lands; every other pixel stays black.
    int (*x)(int u, int v);
    int (*y)(int u, int v);
  } cases[] = {
      {"a quarter turn clockwise", 4, 2, kPi / 2, 1, [](int, int v) { return 11 - v; },
       [](int u, int) { return 8 + u; }},
      {"a half turn, about the grid point", 4, 2, kPi, 1, [](int u, int) { return 12 - u; },
       [](int, int v) { return 11 - v; }},
      {"the same at angle 0", 4, 2, 0, 1, [](int u, int) { return 8 + u; }, [](int, int v) { return 9 + v; }},
  };
  for (const Case& c : cases) {
    Pixels want(24, std::vector<uint32_t>(24, 0));
    for (int v = 0; v < c.height; ++v)
      for (int u = 0; u < c.width; ++u) want[c.y(u, v)][c.x(u, v)] = Named(u, v);
    EXPECT_EQ(Turned(c.width, c.height, 10, 10, c.angle, c.scale), want) << c.what;
  }
  // Scale 2: every source pixel covers 2 x 2 pixels of columns and rows 8 to 11.
  {
    const Pixels got = Turned(2, 2, 10, 10, 0, 2);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const bool inside = x >= 8 && x < 12 && y >= 8 && y < 12;
        EXPECT_EQ(got[y][x], inside ? Named((x - 8) / 2, (y - 8) / 2) : 0u) << x << ", " << y;
      }
  }
  // An eighth turn of 5 x 5: a diamond of 25 pixels from (10, 8) to (10, 14)
  // and from (7, 11) to (13, 11); some source pixels twice, some never.
  {
    const Pixels got = Turned(5, 5, 10, 10, kPi / 4, 1);
    std::vector<int> shown(26, 0);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        EXPECT_EQ(got[y][x] != 0, std::abs(x - 10) + std::abs(y - 11) <= 3) << x << ", " << y;
        if (got[y][x] != 0) ++shown[(got[y][x] - 1) % 16 + 5 * ((got[y][x] - 1) / 16)];
      }
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0), 0);
    EXPECT_NE(std::count(shown.begin(), shown.end(), 2), 0);
  }
  // The turn flag mirrors left to right about x (the quad's edge pixels):
  // source pixel (u, v) at (12 - u, 8 + v).
  {
    Pixels want(24, std::vector<uint32_t>(24, 0));
    for (int v = 0; v < 3; ++v)
      for (int u = 0; u < 4; ++u) want[8 + v][12 - u] = Named(u, v);
    EXPECT_EQ(Turned(4, 3, 10, 10, 0, 1, 1), want);
  }
}

// A turned image cut by the draw area keeps the pixels it has without the
// cut, and its blend image turns with it.
TEST(BlitSoftImageRotated, ClippingAndTheBlendImageFollowTheSource) {
  std::mt19937 rng(3);
  auto src = MakeImage(7, 5, 1);
  FillRandom(&src->m, &rng);
  auto blend = MakeImage(7, 5, 2);
  FillRandom(&blend->m, &rng);
  auto draw = [&](IntRect area, const MEMIMG* blendImage) {
    ResetDrawState(24, 24);
    BuildBlendGraphWeights(0, 255);  // weight = byte value
    GraphicsState.drawArea = area;
    SetBlend(0, 0);
    auto dest = MakeImage(24, 24, 1);
    BlitSoftImageRotated(&dest->m, &src->m, 11, 12, 0.6f, 1.7f, 0, 0, blendImage);
    return Rows(dest->m);
  };
  const Pixels whole = draw({0, 0, 24, 24}, nullptr);
  const Pixels cut = draw({5, 9, 14, 24}, nullptr);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) EXPECT_EQ(cut[y][x], x >= 5 && x < 14 && y >= 9 ? whole[y][x] : 0u) << x << ", " << y;
  // Over black with weight w the colour is Mix(0, s, w, 8): the pixel showing
  // source (u, v) is scaled by the blend byte at (u, v).
  const Pixels weighted = draw({0, 0, 24, 24}, &blend->m);
  int compared = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      if (whole[y][x] == 0) continue;
      int u = -1, v = -1;
      for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 7; ++i)
          if (GetPixel(src->m, i, j) == whole[y][x]) u = i, v = j;
      const uint32_t w = BlendGraphWeights[blend->m.pixels[v * blend->m.pitch + u]];
      uint32_t want = 0;
      for (int ch = 0; ch < 3; ++ch) want |= ((((whole[y][x] >> (8 * ch)) & 0xFFu) * w) >> 8) << (8 * ch);
      EXPECT_EQ(weighted[y][x], want) << x << ", " << y;
      ++compared;
    }
  EXPECT_GT(compared, 20);
}

// The pixel rules take no shortcut of the blits.
TEST(BlitSoftImageRotated, PixelRulesTakeNoShortcut) {
  struct Case {
    const char* what;
    int type, kind, mode, param, trans;
    uint32_t src, dst, want;
    // clang-format off
  } cases[] = {
      {"32-bit blend at 128 is Mix, X unchanged", 1, kPlain, 1, 128, 0, C32(201, 10, 99, 0x33),
       C32(10, 200, 99, 0x77), C32(105, 105, 99, 0x77)},
      // clang-format on
      {"16-bit blend at 100 is DeltaMix: 31 over 0", 0, kPlain, 1, 100, 0, C16(31, 0, 31), C16(0, 63, 0),
       C16(12, 39, 12)},
      {"16-bit blend at 100: 0 over 31", 0, kPlain, 1, 100, 0, C16(0, 0, 0), C16(31, 0, 31), C16(19, 0, 19)},
      {"alpha 0 in mode 0 without transparency leaves the pixel", 1, kAlpha, 0, 0, 0, C32(255, 255, 255, 0),
       C32(1, 2, 3, 0x44), C32(1, 2, 3, 0x44)},
      {"alpha 255 in mode 0 is no copy", 1, kAlpha, 0, 0, 0, C32(255, 255, 255, 255), C32(1, 2, 3, 0x44),
       C32(254, 254, 254, 0x44)},
      {"subtract at p 0 draws nothing", 1, kPlain, 3, 0, 0, C32(9, 9, 9), C32(7, 8, 9, 0x11), C32(7, 8, 9, 0x11)},
      {"subtract at p 0 draws nothing from a palette", 1, kPalette, 3, 0, 0, C32(9, 9, 9), C32(7, 8, 9, 0x11),
       C32(7, 8, 9, 0x11)},
      {"32-bit add at 255 merges the low bits", 1, kPlain, 2, 255, 0, C32(100, 100, 2), C32(200, 100, 3, 77),
       C32(255, 201, 5, 0)},
  };
  for (const Case& c : cases) {
    ResetDrawState(4, 4);
    SetBlend(c.mode, c.param);
    auto src = MakeImage(1, 1, c.type, c.kind);
    if (c.kind == kPalette)
      std::memcpy(src->m.palette, &c.src, c.type == 1 ? 4 : 2);
    else
      SetPixel(&src->m, 0, 0, c.src);
    auto dest = MakeImage(4, 4, c.type);
    SetPixel(&dest->m, 1, 1, c.dst);
    BlitSoftImageRotated(&dest->m, &src->m, 1, 1, 0, 1, c.trans, 0, nullptr);
    EXPECT_EQ(GetPixel(dest->m, 1, 1), c.want) << c.what;
  }
}

// Sources and blend images over 4096 rows are drawn from every row.
TEST(BlitSoftImageRotated, DrawsImagesOfManyRows) {
  ResetDrawState(24, 8);
  std::mt19937 rng(4096);
  for (const DrawCase& c :
       {DrawCase{true, kPlain, 0, true, 0xFFFFFF, 0, 255, 0}, DrawCase{false, kAlpha, 1, true, 0x80C040, 2, 128, 0}}) {
    CheckRotated(c, rng, 3, 6000, TurnedDraw{12, 4, kPi / 2 + 0.01f, 0.004f, 0}, 24, 8);
  }
}

// Draws the fixed-point arithmetic cannot hold, and the blits' refusals:
// nothing is drawn.
TEST(BlitSoftImageRotated, RefusesWhatItCannotDraw) {
  ResetDrawState(16, 16);
  RefusalImages im(9);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  MEMIMG* dest = &im.dest->m;
  const MEMIMG* src = &im.src->m;
  struct Case {
    const char* what;
    MEMIMG* dest;
    const MEMIMG* src;
    int x, y;
    float angle, scale;
    const MEMIMG* blend;
    int mode;
    bool unturnedOnly = false;  // the mirrored draw, as triangles, has no steps
  } cases[] = {
      {"scale 0", dest, src, 8, 8, 0.3f, 0, nullptr, 0},
      {"scale -0", dest, src, 8, 8, 0.3f, -0.0f, nullptr, 0},
      {"scale NaN", dest, src, 8, 8, 0.3f, nan, nullptr, 0},
      {"scale infinite", dest, src, 8, 8, 0.3f, inf, nullptr, 0},
      {"angle NaN", dest, src, 8, 8, nan, 1, nullptr, 0},
      {"angle infinite", dest, src, 8, 8, -inf, 1, nullptr, 0},
      {"centre right of the range", dest, src, 8192, 8, 0, 1, nullptr, 0},
      {"centre above the range", dest, src, 8, -8193, 0, 1, nullptr, 0},
      {"a corner beyond the range", dest, src, 8, 8, 0.2f, 5000, nullptr, 0},
      {"a corner just beyond the range", dest, src, 0, 0, 0, 4096, nullptr, 0},
      {"8192 source pixels per pixel", dest, src, 8, 8, 0, 1.0f / 8192, nullptr, 0, true},
      {"the walk's start beyond the range", dest, src, 8, 8, 0, 1.0f / 3000, nullptr, 0, true},
      {"positions down the box's edge beyond the range", dest, src, 8, 8, 0, 1.0f / 2000, nullptr, 0, true},
      {"a source 8192 wide", dest, &im.wide->m, 8, 8, 0, 0.001f, nullptr, 0},
      {"blend image narrower than the source", dest, src, 8, 8, 0.5f, 2, &im.narrowBlend->m, 0},
      {"blend image shorter than the source", dest, src, 8, 8, 0.5f, 2, &im.shortBlend->m, 0},
      {"16-bit source into a 32-bit destination", dest, &im.src16->m, 8, 8, 0, 1, nullptr, 0},
      {"palette destination", &im.paletteDest->m, src, 8, 8, 0, 1, nullptr, 0},
      {"alpha destination", &im.alphaDest->m, src, 8, 8, 0, 1, nullptr, 0},
      {"single-channel images", &im.greyDest->m, &im.grey->m, 8, 8, 0, 1, nullptr, 0},
      {"blend mode 5", dest, src, 8, 8, 0, 1, nullptr, 5},
  };
  for (const Case& c : cases) {
    for (int turn : {0, 1}) {
      if (turn && c.unturnedOnly) continue;
      SetBlend(c.mode, 255);
      Mark(c.dest);
      BlitSoftImageRotated(c.dest, c.src, c.x, c.y, c.angle, c.scale, 0, turn, c.blend);
      EXPECT_TRUE(StillMarked(*c.dest)) << c.what << " turn " << turn;
    }
  }
  // Just inside: corners at the range's edges, and a box whose left edge
  // maps back 3000 source pixels above and 4000 below the source (1000 a
  // pixel).
  SetBlend(0, 255);
  BlitSoftImageRotated(dest, src, 0, 0, 0, 4095.5f, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(*dest, 0, 0), GetPixel(*src, 2, 2));
  Mark(dest);
  BlitSoftImageRotated(dest, src, 8, 8, 0, 1.0f / 1000, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(*dest, 8, 8), GetPixel(*src, 2, 2));
  EXPECT_EQ(GetPixel(*dest, 7, 8), 0x5A5A5A5Au);
}
