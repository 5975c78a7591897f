// The stepped loop's bilinear rows (a clamped texture stretched over an
// upright quad, filtered several pixels at a time) against the reference
// walk.
#include "platform/d3d/d3d_raster_internal.h"

#include "tests/platform/d3d/d3d_raster_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

// Where the quad lies, which part of the texture it shows, and the width of
// the target it is drawn into.
struct Stretch {
  const char* name;
  float left, top, right, bottom, u0, v0, u1, v1;
  int width = 48;
};

// What a draw does with each sample: stage 0's colour and alpha operations
// (the texture as argument 1, the diffuse colour as argument 2), the colour
// key, the blend, the alpha test (GREATER 40) and the depth test (LESS).
struct Draw {
  const char* name;
  DWORD colorOp, alphaOp;
  bool key, blend;
  DWORD srcBlend, destBlend;
  bool alphaTest, depth;
};

// Texture formats of 16 and 32 bits with alpha, and one without it, onto the
// two screen formats (whose rows write several samples at a time) and one
// the rows leave to the per-pixel operations; sizes, fractions and offsets
// along both axes; positions before the first texel and past the last;
// rows longer than a pass of the rows and ending anywhere against the
// lanes; every way a sample is written; the AVX2 lanes (where the processor
// has them) and the SSE2 lanes.
TEST(D3DRasterBilinear, StretchedRowsMatchTheReference) {
  constexpr int kHeight = 5, kTexelRows = 3;
  const Stretch stretches[] = {
      {"twice the size", -0.5f, -0.5f, 45.5f, 5.5f, 0, 0, 1, 1},
      {"shrunk", -0.5f, -0.5f, 13.5f, 1.5f, 0, 0, 1, 1},
      {"off the pixel centres", 0.37f, 0.21f, 37.9f, 4.63f, 0.1f, 0.2f, 0.8f, 0.9f},
      {"beyond the texture's edges", 1.5f, -0.5f, 30.5f, 5.5f, -1.5f, -0.75f, 2.5f, 1.75f},
      {"far beyond them", 0.5f, -0.5f, 19.5f, 5.5f, -600.0f, 9.0f, 700.0f, 12.0f},
      {"right to left", -0.5f, -0.5f, 41.5f, 5.5f, 1, 1, 0, 0},
      {"one pixel wide", 6.5f, -0.5f, 7.5f, 5.5f, 0.3f, 0, 0.6f, 1},
      {"past the target's left", -9.25f, -2.5f, 20.5f, 4.5f, 0, 0, 1, 1},
      {"longer than a pass", -0.5f, -0.5f, 265.5f, 1.5f, 0, 0.5f, 1, 0.9f, 268},
  };
  constexpr DWORD kTexel = D3DTOP_SELECTARG1, kDiffuse = D3DTOP_SELECTARG2, kBoth = D3DTOP_MODULATE;
  const Draw draws[] = {
      {"written", kTexel, kTexel, false, false, D3DBLEND_ONE, D3DBLEND_ZERO, false, false},
      {"keyed", kTexel, kTexel, true, false, D3DBLEND_ONE, D3DBLEND_ZERO, false, false},
      {"blended by the diffuse alpha", kTexel, kDiffuse, false, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false,
       false},
      {"keyed, added by the texel's alpha", kTexel, kTexel, true, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, false},
      {"keyed, tested and blended by the texel's alpha times the diffuse", kTexel, kBoth, true, true, D3DBLEND_SRCALPHA,
       D3DBLEND_INVSRCALPHA, true, false},
      {"modulated by the diffuse, blended by other factors", kBoth, kTexel, false, true, D3DBLEND_INVDESTCOLOR,
       D3DBLEND_SRCCOLOR, false, false},
      {"keyed, depth-tested", kTexel, kTexel, true, false, D3DBLEND_ONE, D3DBLEND_ZERO, false, true},
  };
  // Textures of many texels and of the fewest the rows take, two.
  const struct {
    RasterFormat format;
    int width;
  } textures[] = {{RasterFormat::kR5G6B5, 23},
                  {RasterFormat::kA4R4G4B4, 23},
                  {RasterFormat::kA8R8G8B8, 23},
                  {RasterFormat::kR5G6B5, 2},
                  {RasterFormat::kA8R8G8B8, 2}};
  const RasterFormat targets[] = {RasterFormat::kR5G6B5, RasterFormat::kX8R8G8B8, RasterFormat::kA1R5G5B5};
  std::mt19937 rng(3);
  std::set<std::string> drawnCases;  // stretch and draw pairs that drew a pixel somewhere
  for (bool avx2 : {true, false}) {
    AllowRasterAvx2Rows(avx2);
    for (const auto& [textureFormat, texelsWide] : textures) {
      RasterImage texels(texelsWide, kTexelRows, textureFormat);
      for (int y = 0; y < kTexelRows; ++y)
        for (int x = 0; x < texelsWide; ++x) {
          // Two neighbouring columns of keyed texels in every fifth pair, so
          // some samples have four keyed taps and some one to three.
          const bool keyed = x % 5 == 1 || x % 5 == 2 || (x + y) % 7 == 0;
          texels.Set(x, y, keyed ? 0x1234u : static_cast<uint32_t>(rng()));
        }
      RasterTexture texture{texels.surface, true, 0x1234u, 0x1234u};
      for (RasterFormat targetFormat : targets) {
        // The lanes change only the samples, which the screen formats show.
        if (!avx2 && targetFormat == RasterFormat::kA1R5G5B5) continue;
        for (const Stretch& stretch : stretches) {
          for (const Draw& draw : draws) {
            RasterState state = PlainRasterState(stretch.width, kHeight, &texture);
            state.stages[0].magFilter = D3DTFG_LINEAR;
            state.stages[0].minFilter = D3DTFN_LINEAR;
            RasterStage& stage = state.stages[0];
            stage.colorOp = draw.colorOp;
            stage.alphaOp = draw.alphaOp;
            stage.colorArg2 = stage.alphaArg2 = D3DTA_DIFFUSE;
            state.colorKeyEnable = draw.key;
            state.alphaBlendEnable = draw.blend;
            state.srcBlend = draw.srcBlend;
            state.destBlend = draw.destBlend;
            state.alphaTestEnable = draw.alphaTest;
            state.alphaFunc = D3DCMP_GREATER;
            state.alphaRef = 40;
            state.zEnable = draw.depth;
            state.zFunc = D3DCMP_LESS;
            const uint32_t diffuse = 0x9F000000u | (static_cast<uint32_t>(rng()) & 0xFFFFFF);
            RasterVertices vertices(kRasterTexturedVertex);
            const Stretch& s = stretch;
            vertices.Add(s.left, s.top, diffuse, s.u0, s.v0, 0.25f)
                .Add(s.right, s.top, 0, s.u1, s.v0, 0.5f)
                .Add(s.left, s.bottom, 0, s.u0, s.v1, 0.5f);
            vertices.Add(s.right, s.bottom, diffuse, s.u1, s.v1, 0.75f)
                .Add(s.left, s.bottom, 0, s.u0, s.v1, 0.5f)
                .Add(s.right, s.top, 0, s.u1, s.v0, 0.5f);
            const std::string label =
                std::string(avx2 ? "avx2 " : "sse2 ") + "texture " + std::to_string(static_cast<int>(textureFormat)) +
                " of " + std::to_string(texelsWide) + " target " + std::to_string(static_cast<int>(targetFormat)) +
                " " + stretch.name + ", " + draw.name;
            const int drawn = CompareLoopsWithReference(state, vertices, targetFormat, stretch.width, kHeight,
                                                        static_cast<uint32_t>(rng()), 0x8000, label);
            if (drawn < 0) AllowRasterAvx2Rows(true);
            ASSERT_GE(drawn, 0);
            if (drawn > 0) drawnCases.insert(std::string(stretch.name) + ", " + draw.name);
          }
        }
      }
    }
  }
  AllowRasterAvx2Rows(true);
  for (const Stretch& stretch : stretches)
    for (const Draw& draw : draws)
      EXPECT_TRUE(drawnCases.count(std::string(stretch.name) + ", " + draw.name))
          << stretch.name << ", " << draw.name << " draws nothing";
}

}  // namespace
