// The straight row loops of upright rectangles (sprites, tiles, boxes)
// against the reference walk, and which quads take them.
#include "platform/d3d/d3d_raster_internal.h"

#include "tests/platform/d3d/d3d_raster_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Corner {
  float x, y, u, v;
};

RasterVertex Decoded(const Corner& k, uint32_t diffuse) {
  RasterVertex v{};
  v.x = k.x;
  v.y = k.y;
  for (int c = 0; c < 4; ++c) v.diffuse[c] = (diffuse >> (8 * c)) & 0xFF;
  v.uv[0][0] = v.uv[1][0] = k.u;
  v.uv[0][1] = v.uv[1][1] = k.v;
  return v;
}

const int kOrders[][6] = {
    {0, 1, 2, 3, 2, 1},  // the library's: the first and fourth carry the colour
    {0, 1, 3, 0, 3, 2},  // along the other diagonal
    {1, 3, 2, 2, 0, 1},  // the first triangle's corners turned
    {0, 2, 1, 3, 1, 2},  // counter-clockwise
    {2, 0, 3, 1, 3, 0},  // along the other diagonal, from the bottom
};

// The six vertices of a quad from its corners top left, top right, bottom
// left, bottom right, in one of the orders drawers use: split along either
// diagonal, starting at any corner of each triangle, either winding; the
// first and fourth carry the colours. Gives them as the walk decodes them.
void AddQuad(RasterVertices& list, const Corner (&c)[4], int order, uint32_t diffuse, uint32_t secondDiffuse,
             RasterVertex (&decoded)[6]) {
  for (int i = 0; i < 6; ++i) {
    const Corner& k = c[kOrders[order][i]];
    const uint32_t colour = i == 0 ? diffuse : i == 3 ? secondDiffuse : 0;
    list.Add(k.x, k.y, colour, k.u, k.v);
    decoded[i] = Decoded(k, colour);
  }
}

struct RasterQuad {
  RasterVertex v[6];
};

TEST(D3DRasterRectangles, StraightRowsDrawWhatTheReferenceDraws) {
  const RasterFormat formats[] = {RasterFormat::kR5G6B5,   RasterFormat::kX1R5G5B5, RasterFormat::kA1R5G5B5,
                                  RasterFormat::kA4R4G4B4, RasterFormat::kX8R8G8B8, RasterFormat::kA8R8G8B8};
  // Where a quad's left edge lies against the pixel centres, and where its
  // texture starts against the texels: most draws one to one, some not.
  const float edges[] = {-0.5f, -0.5f, -0.5f, 0.0f, 0.25f, -0.75f, 0.5f};
  const float texelStarts[] = {0.0f, 0.0f, 1.0f, -1.0f, 0.5f, 0.25f};
  int straight = 0, drawnPixels = 0;
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    std::mt19937 rng(seed);
    const int width = Between(rng, 1, 16), height = Between(rng, 1, 16);
    const RasterFormat targetFormat = Pick(rng, formats);
    const int tw = Between(rng, 1, 12), th = Between(rng, 1, 12);
    RasterImage texels(tw, th, Pick(rng, formats));
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) texels.Set(x, y, static_cast<uint32_t>(rng()));
    RasterTexture texture{texels.surface, rng() % 2 == 0, texels.At(0, 0), texels.At(0, 0)};
    texture.colorKeyHigh += rng() % 3;

    RasterState state = RandomPlainRasterState(rng, width, height, rng() % 6 == 0 ? nullptr : &texture);
    RasterStage& stage = state.stages[0];
    if (rng() % 2 == 0) {  // the sprite draw: the texel's colour, the diffuse alpha
      stage.colorOp = D3DTOP_SELECTARG1;
      stage.colorArg1 = D3DTA_TEXTURE;
      stage.alphaOp = D3DTOP_SELECTARG2;
      stage.alphaArg2 = D3DTA_DIFFUSE;
    }
    if (rng() % 2 == 0) state.srcBlend = D3DBLEND_SRCALPHA;  // the pairs the blends mostly use
    if (rng() % 2 == 0) state.zEnable = false;
    if (rng() % 2 == 0) {  // the whole target, as the library's draws have it
      state.viewportX = state.viewportY = 0;
      state.viewportWidth = width;
      state.viewportHeight = height;
    }
    const DWORD fvf = rng() % 5 == 0 ? kRasterColorVertex : kRasterTexturedVertex;
    ASSERT_TRUE(FastRasterLoopApplies(state, fvf)) << seed;

    RasterVertices vertices(fvf);
    std::vector<RasterQuad> quads;
    for (int n = Between(rng, 1, 3); n > 0; --n) {
      // A quad of pw x ph pixels reading texels from (su, sv); now and then
      // one of a different size than its texels or mirrored.
      const int pw = Between(rng, 1, tw + 1), ph = Between(rng, 1, th + 1);
      const float left = static_cast<float>(Between(rng, -2, width - 1)) + Pick(rng, edges);
      const float top = static_cast<float>(Between(rng, -2, height - 1)) + Pick(rng, edges);
      const float su = Pick(rng, texelStarts), sv = Pick(rng, texelStarts);
      float du = static_cast<float>(pw), dv = static_cast<float>(ph);
      if (rng() % 8 == 0) du += 1;
      if (rng() % 8 == 0) dv = -dv;
      const Corner corners[4] = {{left, top, su / tw, sv / th},
                                 {left + pw, top, (su + du) / tw, sv / th},
                                 {left, top + ph, su / tw, (sv + dv) / th},
                                 {left + pw, top + ph, (su + du) / tw, (sv + dv) / th}};
      const uint32_t diffuse = static_cast<uint32_t>(rng());
      const uint32_t second = rng() % 6 == 0 ? static_cast<uint32_t>(rng()) : diffuse;
      const int order = Between(rng, 0, 4);
      quads.emplace_back();
      AddQuad(vertices, corners, order, diffuse, second, quads.back().v);
    }
    const int drawn = CompareSeededCaseWithReference(rng, seed, state, vertices, targetFormat, width, height);
    ASSERT_GE(drawn, 0);
    drawnPixels += drawn;
    // How many of the quads the straight rows take (drawn again into a
    // scratch target).
    RasterImage scratch(width, height, targetFormat);
    RasterDepth scratchDepth(width, height, 0);
    RasterTarget scratchTarget{scratch.surface, scratchDepth.surface};
    const RasterContext dc{state,
                           scratchTarget,
                           {std::max(state.viewportX, 0), std::max(state.viewportY, 0),
                            std::min(state.viewportX + state.viewportWidth, width),
                            std::min(state.viewportY + state.viewportHeight, height)},
                           fvf != kRasterColorVertex,
                           true,
                           true};
    for (const RasterQuad& quad : quads) straight += FillRasterRectangleFast(dc, quad.v);
  }
  EXPECT_GT(drawnPixels, 3000) << "the cases draw: " << drawnPixels;
  EXPECT_GT(straight, 600) << "the cases take the straight rows: " << straight;
}

// Long rows of the screen's formats, 5:6:5 texels onto 5:6:5 and 32-bit
// ones onto X8R8G8B8, copied and blended at alphas from 0 to 255, keyed and
// not, starting and ending anywhere against the groups of pixels the rows
// take at once; the AVX2 rows (where the processor has them) and the SSE2
// rows.
TEST(D3DRasterRectangles, LongRowsOfTheScreenFormatsMatchTheReference) {
  struct Pair {
    RasterFormat texture, target;
  } pairs[] = {{RasterFormat::kR5G6B5, RasterFormat::kR5G6B5},
               {RasterFormat::kX8R8G8B8, RasterFormat::kX8R8G8B8},
               {RasterFormat::kA8R8G8B8, RasterFormat::kX8R8G8B8}};
  struct Draw {
    const char* name;
    bool blend, key;
    DWORD destBlend;
  } draws[] = {{"copy", false, false, D3DBLEND_ZERO},
               {"keyed copy", false, true, D3DBLEND_ZERO},
               {"blend", true, false, D3DBLEND_INVSRCALPHA},
               {"keyed blend", true, true, D3DBLEND_INVSRCALPHA},
               {"keyed add", true, true, D3DBLEND_ONE}};
  constexpr int kWidth = 40, kHeight = 3, kTexels = 48;
  std::mt19937 rng(7);
  int drawnPixels = 0;
  for (bool avx2 : {true, false}) {
    AllowRasterAvx2Rows(avx2);
    for (const Pair& pair : pairs) {
      RasterImage texels(kTexels, kHeight, pair.texture);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kTexels; ++x) {
          // Texels around the key's range (0x1234 and, from an odd start, 0x1235).
          const int near = x % 7 - 3;
          texels.Set(x, y, near >= -1 && near <= 2 ? 0x1234u + near : static_cast<uint32_t>(rng()));
        }
      for (const Draw& draw : draws) {
        for (uint32_t alpha : {0u, 1u, 127u, 128u, 254u, 255u}) {
          for (int start : {0, 1, 3, 7}) {
            for (int length : {1, 4, 8, 9, 17, 33}) {
              RasterTexture texture{texels.surface, draw.key, 0x1234u, 0x1234u + (start % 2)};
              RasterState state = PlainRasterState(kWidth, kHeight, &texture);
              state.stages[0].alphaOp = D3DTOP_SELECTARG2;
              state.stages[0].alphaArg2 = D3DTA_DIFFUSE;
              state.colorKeyEnable = draw.key;
              state.alphaBlendEnable = draw.blend;
              state.srcBlend = D3DBLEND_SRCALPHA;
              state.destBlend = draw.destBlend;
              // The row from pixel start, reading texels from start + 2.
              const float left = static_cast<float>(start) - 0.5f, u0 = static_cast<float>(start + 2) / kTexels;
              RasterVertices vertices(kRasterTexturedVertex);
              const Corner corners[4] = {{left, -0.5f, u0, 0},
                                         {left + length, -0.5f, u0 + static_cast<float>(length) / kTexels, 0},
                                         {left, kHeight - 0.5f, u0, 1},
                                         {left + length, kHeight - 0.5f, u0 + static_cast<float>(length) / kTexels, 1}};
              RasterVertex decoded[6];
              AddQuad(vertices, corners, 0, alpha << 24 | 0x808080, alpha << 24 | 0x808080, decoded);
              const std::string label = std::string(draw.name) + " alpha " + std::to_string(alpha) + " from " +
                                        std::to_string(start) + " length " + std::to_string(length);
              const int drawn = CompareLoopsWithReference(state, vertices, pair.target, kWidth, kHeight, rng(), 0,
                                                          (avx2 ? "avx2 " : "sse2 ") + label);
              if (drawn < 0) AllowRasterAvx2Rows(true);
              ASSERT_GE(drawn, 0);
              drawnPixels += drawn;
            }
          }
        }
      }
    }
  }
  AllowRasterAvx2Rows(true);
  EXPECT_GT(drawnPixels, 40000) << "the cases draw: " << drawnPixels;
}

// Texels of every format onto the two screen formats by their own alpha:
// the alpha the texel's alone, the texel's times the diffuse alpha (either
// argument order) or the diffuse alpha; with and without the colour key and
// the alpha test under every comparison; written, blended over or added.
// Rows start and end anywhere against the groups of four and eight the rows
// take; the AVX2 rows (where the processor has them) and the SSE2 rows.
TEST(D3DRasterRectangles, TexelAlphaRowsMatchTheReference) {
  const RasterFormat textures[] = {RasterFormat::kR5G6B5,   RasterFormat::kX1R5G5B5, RasterFormat::kA1R5G5B5,
                                   RasterFormat::kA4R4G4B4, RasterFormat::kX8R8G8B8, RasterFormat::kA8R8G8B8};
  struct Alpha {
    DWORD op, arg1, arg2;
  } alphas[] = {{D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE},
                {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
                {D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE},
                {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE}};
  struct Blend {
    bool on;
    DWORD destBlend;
  } blends[] = {{false, D3DBLEND_ZERO}, {true, D3DBLEND_INVSRCALPHA}, {true, D3DBLEND_ONE}};
  const uint32_t refs[] = {0, 1, 16, 127, 128, 254, 255};
  const uint32_t diffuseAlphas[] = {0, 1, 128, 255};
  constexpr int kWidth = 40, kHeight = 3, kTexels = 48;
  std::mt19937 rng(11);
  int drawnPixels = 0;
  for (bool avx2 : {true, false}) {
    AllowRasterAvx2Rows(avx2);
    for (RasterFormat textureFormat : textures) {
      RasterImage texels(kTexels, kHeight, textureFormat);
      const uint32_t alphaBits = textureFormat == RasterFormat::kA8R8G8B8   ? 0xFF000000u
                                 : textureFormat == RasterFormat::kA4R4G4B4 ? 0xF000u
                                                                            : 0x8000u;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kTexels; ++x) {
          uint32_t raw = static_cast<uint32_t>(rng());
          // Alphas at the ends of the range now and then.
          if (x % 5 == 0) raw &= ~alphaBits;
          if (x % 5 == 1) raw |= alphaBits;
          texels.Set(x, y, x % 11 == 3 ? 0x1234u : raw);
        }
      for (RasterFormat targetFormat : {RasterFormat::kR5G6B5, RasterFormat::kX8R8G8B8}) {
        for (const Alpha& alpha : alphas) {
          for (const Blend& blend : blends) {
            for (bool key : {false, true}) {
              for (int round = 0; round < 4; ++round) {
                RasterTexture texture{texels.surface, key, 0x1234u, 0x1234u + static_cast<uint32_t>(rng() % 2)};
                RasterState state = PlainRasterState(kWidth, kHeight, &texture);
                RasterStage& stage = state.stages[0];
                stage.alphaOp = alpha.op;
                stage.alphaArg1 = alpha.arg1;
                stage.alphaArg2 = alpha.arg2;
                state.colorKeyEnable = key;
                state.alphaBlendEnable = blend.on;
                state.srcBlend = D3DBLEND_SRCALPHA;
                state.destBlend = blend.destBlend;
                state.alphaTestEnable = round > 0;
                state.alphaFunc = static_cast<DWORD>(Between(rng, 1, 8));
                state.alphaRef = Pick(rng, refs) | (rng() % 2 ? 0x100 : 0);  // only the low byte counts
                const int start = Between(rng, 0, 7), length = Between(rng, 1, kWidth - start);
                const uint32_t diffuse = Pick(rng, diffuseAlphas) << 24 | (static_cast<uint32_t>(rng()) & 0xFFFFFF);
                const float left = static_cast<float>(start) - 0.5f, u0 = static_cast<float>(start + 1) / kTexels;
                const float u1 = u0 + static_cast<float>(length) / kTexels;
                RasterVertices vertices(kRasterTexturedVertex);
                const Corner corners[4] = {{left, -0.5f, u0, 0},
                                           {left + length, -0.5f, u1, 0},
                                           {left, kHeight - 0.5f, u0, 1},
                                           {left + length, kHeight - 0.5f, u1, 1}};
                RasterVertex decoded[6];
                AddQuad(vertices, corners, 0, diffuse, diffuse, decoded);
                const std::string label = std::string(avx2 ? "avx2 " : "sse2 ") + "texture " +
                                          std::to_string(static_cast<int>(textureFormat)) + " target " +
                                          std::to_string(static_cast<int>(targetFormat)) + " alpha op " +
                                          std::to_string(alpha.op) + " dest blend " + std::to_string(blend.destBlend) +
                                          " key " + std::to_string(key) + " round " + std::to_string(round);
                const int drawn =
                    CompareLoopsWithReference(state, vertices, targetFormat, kWidth, kHeight, rng(), 0, label);
                if (drawn < 0) AllowRasterAvx2Rows(true);
                ASSERT_GE(drawn, 0);
                drawnPixels += drawn;
              }
            }
          }
        }
      }
    }
  }
  AllowRasterAvx2Rows(true);
  EXPECT_GT(drawnPixels, 40000) << "the cases draw: " << drawnPixels;
}

// Which quads the straight rows take: an upright rectangle of one flat
// colour, split along a diagonal, reading one texel per pixel inside the
// texture (or untextured), point-sampled, without depth.
TEST(D3DRasterRectangles, OnlyOneToOneUprightQuadsTakeTheStraightRows) {
  RasterImage texels(4, 4, RasterFormat::kR5G6B5);
  RasterTexture texture{texels.surface};
  RasterImage target(8, 8, RasterFormat::kR5G6B5);
  RasterDepth depth(8, 8, 0);
  const Corner kSprite[4] = {{1.5f, 1.5f, 0, 0}, {5.5f, 1.5f, 1, 0}, {1.5f, 5.5f, 0, 1}, {5.5f, 5.5f, 1, 1}};
  struct Case {
    const char* name;
    bool taken;
    void (*change)(Corner (&c)[4], int& order, RasterState& state, uint32_t& second);
  } cases[] = {
      {"a sprite", true, [](Corner(&)[4], int&, RasterState&, uint32_t&) {}},
      {"split along the other diagonal", true, [](Corner(&)[4], int& order, RasterState&, uint32_t&) { order = 1; }},
      {"counter-clockwise", true, [](Corner(&)[4], int& order, RasterState&, uint32_t&) { order = 3; }},
      {"at whole pixels", true,
       [](Corner(&c)[4], int&, RasterState&, uint32_t&) {
         for (Corner& k : c) k.x += 0.5f;
       }},
      {"a quarter pixel off", true,
       [](Corner(&c)[4], int&, RasterState&, uint32_t&) {
         for (Corner& k : c) k.y += 0.25f;
       }},
      {"partly outside the target", true,
       [](Corner(&c)[4], int&, RasterState&, uint32_t&) {
         for (Corner& k : c) k.x += 5;
       }},
      {"untextured", true, [](Corner(&)[4], int&, RasterState& s, uint32_t&) { s.stages[0].texture = nullptr; }},
      {"bilinear", false, [](Corner(&)[4], int&, RasterState& s, uint32_t&) { s.stages[0].magFilter = D3DTFG_LINEAR; }},
      {"with depth", false, [](Corner(&)[4], int&, RasterState& s, uint32_t&) { s.zEnable = true; }},
      {"two colours", false, [](Corner(&)[4], int&, RasterState&, uint32_t& second) { second = 0xFF00FF00; }},
      {"stretched", false,
       [](Corner(&c)[4], int&, RasterState&, uint32_t&) {
         c[1].x += 1;
         c[3].x += 1;
       }},
      {"mirrored", false,
       [](Corner(&c)[4], int&, RasterState&, uint32_t&) {
         std::swap(c[0].u, c[1].u);
         std::swap(c[2].u, c[3].u);
       }},
      {"reading past the texture", false,
       [](Corner(&c)[4], int&, RasterState&, uint32_t&) {
         for (Corner& k : c) k.u += 0.25f;
       }},
      {"a trapezoid", false, [](Corner(&c)[4], int&, RasterState&, uint32_t&) { c[3].x += 1; }},
      {"slanted", false, [](Corner(&c)[4], int&, RasterState&, uint32_t&) { c[2].x += 1; }},
  };
  for (const Case& c : cases) {
    Corner corners[4];
    std::copy(std::begin(kSprite), std::end(kSprite), corners);
    int order = 0;
    RasterState state = PlainRasterState(8, 8, &texture);
    uint32_t second = 0xFF102030;
    c.change(corners, order, state, second);
    RasterVertex q[6];
    for (int i = 0; i < 6; ++i) q[i] = Decoded(corners[kOrders[order][i]], i == 3 ? second : 0xFF102030);
    RasterTarget t{target.surface, depth.surface};
    RasterContext dc{state, t, {0, 0, 8, 8}, true, true, true};
    EXPECT_EQ(FillRasterRectangleFast(dc, q), c.taken) << c.name;
  }
}

}  // namespace
