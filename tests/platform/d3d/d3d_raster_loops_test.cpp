// The specialised triangle loop against the reference walk over seeded cases.
#include "platform/d3d/d3d_raster_internal.h"

#include "tests/platform/d3d/d3d_raster_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace {

// A w x h texture turned by angle and scaled about (cx, cy), as a listed quad.
void AddTurnedQuad(RasterVertices& quad, float cx, float cy, int w, int h, float angle, float scale, uint32_t diffuse,
                   float z) {
  // Turns each corner's offset from the quad's middle and adds (cx, cy). The corner of a 4-wide
  // quad at scale 2, angle 0 and cx 5 lies at 5 - 2 * 2 = 1, its opposite at 9. The texture
  // coordinates stay 0 to 1 whatever the scale, so scale alone decides whether the texture is
  // stretched or shrunk.
  float cosA = std::cos(angle), sinA = std::sin(angle);
  auto corner = [&](int px, int py, float u, float v, uint32_t colour) {
    float hx = (px - w * 0.5f) * scale, ky = (py - h * 0.5f) * scale;
    quad.Add(cx + hx * cosA - ky * sinA, cy + hx * sinA + ky * cosA, colour, u, v, z);
  };
  // Two listed triangles that share the top-right to bottom-left edge. Both compute the shared
  // corners by the same expressions, so the positions are bit-identical and the edge leaves no
  // gap. Flat shading takes the colour of a triangle's first vertex, so only those two carry
  // diffuse; a 0 showing up in the result means the wrong vertex was read.
  corner(0, 0, 0, 0, diffuse);
  corner(w, 0, 1, 0, 0);
  corner(0, h, 0, 1, 0);
  corner(w, h, 1, 1, diffuse);
  corner(0, h, 0, 1, 0);
  corner(w, 0, 1, 0, 0);
}

// Each seed builds a random target, texture, state and one to three quads, then compares both
// walks pixel by pixel. The seed is in the failure label, so a failing case can be run alone by
// narrowing the loop. Adding or moving a draw from rng changes the cases that follow it within a
// seed.
TEST(D3DRasterLoops, TheSteppedLoopDrawsWhatTheReferenceDraws) {
  const RasterFormat targets[] = {RasterFormat::kR5G6B5,   RasterFormat::kX1R5G5B5, RasterFormat::kA1R5G5B5,
                                  RasterFormat::kA4R4G4B4, RasterFormat::kX8R8G8B8, RasterFormat::kA8R8G8B8};
  const RasterFormat textures[] = {RasterFormat::kR5G6B5, RasterFormat::kX8R8G8B8, RasterFormat::kA4R4G4B4,
                                   RasterFormat::kA8R8G8B8, RasterFormat::kA1R5G5B5};
  const float quarter = 1.5707963267948966f;
  int drawnPixels = 0;
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    std::mt19937 rng(seed);
    int width = Between(rng, 1, 14), height = Between(rng, 1, 14);
    RasterFormat targetFormat = Pick(rng, targets);
    int tw = Between(rng, 1, 9), th = Between(rng, 1, 9);
    RasterImage texels(tw, th, Pick(rng, textures));
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) texels.Set(x, y, static_cast<uint32_t>(rng()));
    // The key is read back from texel (0, 0), so it has the form the texture's format stores and
    // matches a texel that is really there. The next line widens the range upwards by 0 to 2.
    RasterTexture texture{texels.surface, rng() % 2 == 0, texels.At(0, 0), texels.At(0, 0)};
    texture.colorKeyHigh += rng() % 3;

    RasterState state = RandomPlainRasterState(rng, width, height, &texture);
    // A quarter of the cases have vertices without texture coordinates; Add drops u and v for that
    // format, while the state still names a texture.
    DWORD fvf = rng() % 4 == 0 ? kRasterColorVertex : kRasterTexturedVertex;
    // Without this check a state that slipped out of the specialised set would go through the
    // general loop, still match the reference, and leave the stepped loop untested.
    ASSERT_TRUE(FastRasterLoopApplies(state, fvf)) << seed;

    RasterVertices vertices(fvf);
    // Several quads in one list can overlap, so later ones blend with and depth-test against
    // pixels the same draw has just written.
    for (int n = Between(rng, 1, 3); n > 0; --n) {
      // Quarter turns give edges along the axes, and their nearest float neighbours give edges
      // that are barely slanted. The float nearest a quarter turn is slightly above it, so its
      // cosine is a tiny negative number; the neighbour below gives a tiny positive one. Loops
      // that single out upright quads must agree with the reference on both sides.
      float turns[] = {0.0f,
                       quarter,
                       2 * quarter,
                       3 * quarter,
                       std::nextafter(quarter, 0.0f),
                       std::nextafter(quarter, 4.0f),
                       std::nextafter(0.0f, 1.0f),
                       0.3f};
      float scales[] = {0.25f, 0.5f, 1.0f, 1.0f, 1.5f, 2.0f, 4.0f};
      // Centres fall on half-pixel steps, so unturned edges often run exactly through pixel
      // centres, where the fill rule decides: width 4 at scale 1 and cx 4 gives edges at 2 and 6.
      // The 0.37 below moves some cases off that grid.
      float cx = Between(rng, 0, 2 * width) * 0.5f, cy = Between(rng, 0, 2 * height) * 0.5f;
      if (rng() % 4 == 0) cx += 0.37f;
      AddTurnedQuad(vertices, cx, cy, tw, th, Pick(rng, turns), Pick(rng, scales), static_cast<uint32_t>(rng()),
                    static_cast<float>(rng() % 1000) / 999.0f);
    }
    const int drawn = CompareSeededCaseWithReference(rng, seed, state, vertices, targetFormat, width, height);
    // A mismatch gives -1 and has already been reported with its pixel; stopping here keeps later
    // seeds from burying it.
    ASSERT_GE(drawn, 0);
    drawnPixels += drawn;
  }
  // An empty viewport, culling, or the alpha and depth tests can leave a seed with no pixel drawn,
  // and two untouched targets compare equal. The total shows that the seeds as a whole exercise
  // the loop.
  EXPECT_GT(drawnPixels, 2000) << "the cases draw";
}

// States outside the specialised loop's set (up to four stages of any
// operation and argument, each with a texture of its own or none, either
// coordinate set, flat or Gouraud shading, a texture factor, the specular
// colour) take the general loop, which draws what the reference draws.
TEST(D3DRasterLoops, TheGeneralLoopDrawsWhatTheReferenceDrawsForEveryOtherState) {
  const RasterFormat formats[] = {RasterFormat::kR5G6B5,   RasterFormat::kX1R5G5B5, RasterFormat::kA1R5G5B5,
                                  RasterFormat::kA4R4G4B4, RasterFormat::kX8R8G8B8, RasterFormat::kA8R8G8B8};
  const DWORD ops[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE2X,
                       D3DTOP_MODULATE4X, D3DTOP_ADD,        D3DTOP_SUBTRACT, D3DTOP_DISABLE};
  const DWORD args[] = {D3DTA_TEXTURE,
                        D3DTA_DIFFUSE,
                        D3DTA_CURRENT,
                        D3DTA_TFACTOR,
                        D3DTA_SPECULAR,
                        D3DTA_CURRENT | D3DTA_COMPLEMENT,
                        D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE};
  const DWORD addresses[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP};
  const DWORD fvfs[] = {kRasterColorVertex, kRasterTexturedVertex, kRasterTwoTextureVertex};
  const float quarter = 1.5707963267948966f;
  int drawnPixels = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    int width = Between(rng, 1, 14), height = Between(rng, 1, 14);
    // The state points into textures, and their surfaces point into memory the images own, so both
    // arrays must outlive the comparison at the end of the seed. RasterImage cannot be copied,
    // hence the pointers.
    std::unique_ptr<RasterImage> images[4];
    RasterTexture textures[4];
    RasterState state = RandomPlainRasterState(rng, width, height, nullptr);
    state.shadeMode = rng() % 2 ? D3DSHADE_FLAT : D3DSHADE_GOURAUD;
    state.textureFactor = static_cast<uint32_t>(rng());
    const int stages = Between(rng, 1, 4);
    for (int i = 0; i < stages; ++i) {
      RasterStage& stage = state.stages[i];
      stage.colorOp = Pick(rng, ops);
      // Disabling stage 0 would switch off the whole cascade, so it gets an addition instead.
      // Later stages may still be disabled, which ends the cascade early.
      if (i == 0 && stage.colorOp == D3DTOP_DISABLE) stage.colorOp = D3DTOP_ADD;
      stage.alphaOp = Pick(rng, ops);
      stage.colorArg1 = Pick(rng, args);
      stage.colorArg2 = Pick(rng, args);
      stage.alphaArg1 = Pick(rng, args);
      stage.alphaArg2 = Pick(rng, args);
      // The index may name a coordinate set the vertices lack: the formats picked below carry
      // none, one or two sets, and index 2 is beyond them all.
      stage.texCoordIndex = static_cast<DWORD>(Between(rng, 0, 2));
      stage.address = Pick(rng, addresses);
      if (rng() % 3 == 0) stage.magFilter = D3DTFG_LINEAR;
      stage.texture = nullptr;
      // The stage keeps no texture although its arguments may still ask for one, so both walks
      // must agree on that case too.
      if (rng() % 4 == 0) continue;
      images[i] = std::make_unique<RasterImage>(Between(rng, 1, 9), Between(rng, 1, 9), Pick(rng, formats));
      for (int y = 0; y < images[i]->surface.height; ++y)
        for (int x = 0; x < images[i]->surface.width; ++x) images[i]->Set(x, y, static_cast<uint32_t>(rng()));
      textures[i] = {images[i]->surface, rng() % 2 == 0, images[i]->At(0, 0),
                     images[i]->At(0, 0) + static_cast<uint32_t>(rng() % 3)};
      stage.texture = &textures[i];
    }
    const DWORD fvf = Pick(rng, fvfs);

    RasterVertices vertices(fvf);
    for (int n = Between(rng, 1, 3); n > 0; --n) {
      const float turns[] = {0.0f, quarter, std::nextafter(quarter, 0.0f), 0.3f, 2.1f};
      const float scales[] = {0.5f, 1.0f, 1.0f, 1.5f, 3.0f};
      const int w = Between(rng, 1, 9), h = Between(rng, 1, 9);
      const float cx = Between(rng, 0, 2 * width) * 0.5f, cy = Between(rng, 0, 2 * height) * 0.5f;
      const float angle = Pick(rng, turns), scale = Pick(rng, scales);
      const float cosA = std::cos(angle), sinA = std::sin(angle);
      // Each corner its own colour, so Gouraud shading shows; the second
      // set runs the other way round the quad.
      auto corner = [&](int px, int py) {
        // Texture coordinates are the corner's pixel offsets, not 0 to 1, so they leave the
        // texture and bring in the address mode. For w = 4 the first set's u runs from 0 to 4 and
        // the second's from 1 down to -1. Depth is drawn per corner, so it varies across a
        // triangle.
        const float hx = (px - w * 0.5f) * scale, ky = (py - h * 0.5f) * scale;
        vertices.Add(cx + hx * cosA - ky * sinA, cy + hx * sinA + ky * cosA, static_cast<uint32_t>(rng()),
                     static_cast<float>(px), static_cast<float>(py), static_cast<float>(rng() % 1000) / 999.0f,
                     1.0f - static_cast<float>(px) / 2, 1.0f - static_cast<float>(py) / 3);
      };
      for (const auto& [px, py] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}, {0, h}, {w, 0}}) corner(px, py);
    }
    // The target format is drawn from rng while the arguments are evaluated, before the function
    // draws the two fills.
    const int drawn = CompareSeededCaseWithReference(rng, seed, state, vertices, Pick(rng, formats), width, height);
    ASSERT_GE(drawn, 0);
    drawnPixels += drawn;
  }
  EXPECT_GT(drawnPixels, 600) << "the cases draw";
}

// Triangles reaching far beyond the guard band and slivers with far texture
// coordinates: the stepped loop still draws what the reference draws.
TEST(D3DRasterLoops, FarAndSliverTrianglesMatchTheReference) {
  struct Corner {
    float x, y, u, v;
  };
  // By plain geometry, the first triangle's top edge passes y = -1 near x = 0, halfway between -5
  // and 3, so the target lies beneath it. The sliver across a centre spans x from 1.75 to 2.0039
  // at y = 0 and so takes in column 2. The vertical sliver has its left edge exactly on that
  // column's centres.
  struct Case {
    const char* name;
    Corner c[3];
  } cases[] = {
      {"beyond the band", {{-1e30f, -5, 0, 0}, {1e30f, 3, 1, 0}, {2.5f, 1e20f, 0.5f, 1}}},
      {"huge coordinates", {{-3e6f, 0.5f, -2e9f, 0}, {4e6f, 7.25f, 2e9f, 1}, {1.5f, 9e5f, 0, 3e9f}}},
      {"vertical sliver", {{2, -8000, 0, 0}, {2.00390625f, 8000, 1e9f, 1}, {2, 8000.00390625f, -1e9f, 5e8f}}},
      {"sliver across a centre", {{1.5f, -16000, 3e8f, 0}, {2.0f, 16000, -3e8f, 7}, {2.00390625f, 0, 1e9f, -1e9f}}},
      {"long thin diagonal", {{-16000, -16001, 0, 0}, {16000, 15999, 1e7f, 1e7f}, {-16000, -15990, -1e7f, 2}}},
  };
  RasterImage texels(3, 2, RasterFormat::kA8R8G8B8);
  // The product wraps at 32 bits, giving six different texels: the second is 0xFE204060.
  for (int i = 0; i < 6; ++i) texels.Set(i % 3, i / 3, 0xFF102030u * static_cast<uint32_t>(i + 1));
  RasterTexture texture{texels.surface};
  std::set<std::string> drawn;
  for (DWORD address : {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP}) {
    for (bool linear : {false, true}) {
      RasterState state = PlainRasterState(8, 8, &texture);
      state.stages[0].address = address;
      if (linear) state.stages[0].magFilter = D3DTFG_LINEAR;
      for (const Case& c : cases) {
        RasterVertices vertices(kRasterTexturedVertex);
        for (const Corner& k : c.c) vertices.Add(k.x, k.y, 0xFF808080u, k.u, k.v);
        RasterImage fast(8, 8, RasterFormat::kX8R8G8B8, 0x123456), reference(8, 8, RasterFormat::kX8R8G8B8, 0x123456);
        RasterTarget f{fast.surface, {}}, r{reference.surface, {}};
        ASSERT_EQ(RasterDrawPrimitive(state, f, D3DPT_TRIANGLELIST, vertices.fvf(), vertices.data(), 3), DD_OK);
        ASSERT_EQ(RasterDrawPrimitiveReference(state, r, D3DPT_TRIANGLELIST, vertices.fvf(), vertices.data(), 3),
                  DD_OK);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            ASSERT_EQ(fast.At(x, y), reference.At(x, y))
                << c.name << " at " << x << "," << y << " address " << address << " linear " << linear;
        // Counted from the reference alone. A case needs to draw under just one of the address and
        // filter pairs to pass the check at the end.
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            if (reference.At(x, y) != 0x123456) drawn.insert(c.name);
      }
    }
  }
  for (const Case& c : cases) EXPECT_TRUE(drawn.count(c.name)) << c.name << " covers no pixel";
}

// A state outside the specialised loop's set is left to the general loop.
TEST(D3DRasterLoops, OnlyTheLoopsStatesTakeIt) {
  RasterImage texels(2, 2, RasterFormat::kA8R8G8B8);
  RasterTexture texture{texels.surface};
  RasterState plain = PlainRasterState(4, 4, &texture);
  // The unchanged state must qualify first; otherwise the refusals below would not show that the
  // one change caused them.
  EXPECT_TRUE(FastRasterLoopApplies(plain, kRasterTexturedVertex));
  struct Case {
    const char* name;
    void (*change)(RasterState&);
    DWORD fvf;
  } cases[] = {
      {"Gouraud", [](RasterState& s) { s.shadeMode = D3DSHADE_GOURAUD; }, kRasterTexturedVertex},
      {"second stage", [](RasterState& s) { s.stages[1].colorOp = D3DTOP_SELECTARG1; }, kRasterTexturedVertex},
      {"factor",
       [](RasterState& s) {
         // The operation changes along with the argument because SELECTARG1 never reads the second
         // argument, and a factor there alone would not rule the loop out.
         s.stages[0].colorOp = D3DTOP_MODULATE;
         s.stages[0].colorArg2 = D3DTA_TFACTOR;
       },
       kRasterTexturedVertex},
      {"factor selected", [](RasterState& s) { s.stages[0].alphaArg1 = D3DTA_TFACTOR; }, kRasterTexturedVertex},
      {"complement", [](RasterState& s) { s.stages[0].colorArg1 |= D3DTA_COMPLEMENT; }, kRasterTexturedVertex},
      {"add", [](RasterState& s) { s.stages[0].alphaOp = D3DTOP_ADD; }, kRasterTexturedVertex},
      {"two sets", [](RasterState&) {}, kRasterTwoTextureVertex},
  };
  for (const Case& c : cases) {
    RasterState state = plain;
    c.change(state);
    EXPECT_FALSE(FastRasterLoopApplies(state, c.fvf)) << c.name;
  }
}

// An argument outside the loop's set in the slot the operation does not read
// (as a blend-graph draw leaves the texture factor in stage 0's second alpha
// argument) keeps the loop, which draws what the reference draws.
TEST(D3DRasterLoops, AnArgumentTheOperationDoesNotReadKeepsTheLoop) {
  RasterImage texels(3, 2, RasterFormat::kA8R8G8B8);
  // The alpha bytes come out as 40, 80, C0, 00, 40 and 80 in hex, so blending sees transparent and
  // partly opaque texels.
  for (int i = 0; i < 6; ++i) texels.Set(i % 3, i / 3, 0x40102030u * static_cast<uint32_t>(i + 1));
  RasterTexture texture{texels.surface};
  struct Case {
    const char* name;
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
  } cases[] = {
      {"factor after the selected alpha", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
       D3DTA_TEXTURE, D3DTA_TFACTOR},
      {"specular before the selected colour", D3DTOP_SELECTARG2, D3DTA_SPECULAR, D3DTA_TEXTURE, D3DTOP_MODULATE,
       D3DTA_TEXTURE, D3DTA_DIFFUSE},
      {"complement after the selected colour", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT | D3DTA_COMPLEMENT,
       D3DTOP_SELECTARG2, D3DTA_TFACTOR, D3DTA_DIFFUSE},
  };
  for (const Case& c : cases) {
    RasterState state = PlainRasterState(8, 8, &texture);
    RasterStage& stage = state.stages[0];
    stage.colorOp = c.colorOp;
    stage.colorArg1 = c.colorArg1;
    stage.colorArg2 = c.colorArg2;
    stage.alphaOp = c.alphaOp;
    stage.alphaArg1 = c.alphaArg1;
    stage.alphaArg2 = c.alphaArg2;
    // A vivid factor, so that reading the unused argument by mistake changes the picture. The
    // target stores no alpha; a wrong alpha shows only through the blend set up below.
    state.textureFactor = 0x80FF00FFu;
    state.alphaBlendEnable = true;
    state.srcBlend = D3DBLEND_SRCALPHA;
    state.destBlend = D3DBLEND_INVSRCALPHA;
    EXPECT_TRUE(FastRasterLoopApplies(state, kRasterTexturedVertex)) << c.name;
    RasterVertices vertices(kRasterTexturedVertex);
    // The first quad shows the 3 x 2 texture at its own size, the second at twice that. The second
    // covers columns 3 to 8, and column 8 is cut off by the target's edge.
    vertices.Quad(0, 0, 3, 2, 0xC0608040u).Quad(2.5f, 1.5f, 8.5f, 5.5f, 0x7F336699u);
    // More than 0 demands both things at once: -1 would be a mismatch and 0 a draw that left no
    // mark.
    EXPECT_GT(CompareLoopsWithReference(state, vertices, RasterFormat::kX8R8G8B8, 8, 8, 0x123456, 0, c.name), 0)
        << c.name;
  }
}

}  // namespace
