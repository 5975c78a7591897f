/*
 * Checks how a graph too large or oddly sized for one texture is split into pieces, and that
 * pixels reach the right piece. A graph record holds handles to its pieces; a piece gives its
 * place in the graph, its used size and the image whose texture it lies in. The tests follow that
 * chain from graph to piece to image to surface. They start Direct3D first, then set the options
 * that graph creation depends on.
 */
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/images/image_record.h"
#include "tests/engine/graphics/graphs/graphics_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using TextureGraphs = GraphicsTest;

// Lengths are covered by power-of-two textures, the last one rounded up: 640 gives 512 and 128,
// while 2000 gives 1024 and then 1024 for the remaining 976. With single set, a larger texture is
// preferred to a split, so 640 gives 1024, but 3000 still needs 2048 plus 1024 for the last 952.
TEST_F(TextureGraphs, PieceSizesSuitTheDevice) {
  StartDirect3D();
  struct Case {
    int length, single;
    std::vector<int> sizes;
  } cases[] = {
      {640, 0, {512, 128}}, {480, 0, {512}}, {1000, 0, {1024}}, {2000, 0, {1024, 1024}}, {20, 0, {32}},
      {32, 0, {32}},        {33, 0, {64}},   {640, 1, {1024}},  {3000, 1, {2048, 1024}},
  };
  for (const Case& c : cases) {
    int sizes[64] = {};
    const int count = ComputeTexturePieceSizes(c.length, sizes, c.single);
    // Building the vector from the returned count checks the number of pieces and their sizes
    // together.
    EXPECT_EQ(std::vector<int>(sizes, sizes + count), c.sizes) << c.length;
  }
}

TEST_F(TextureGraphs, AScreenSizedGraphIsTwoPiecesInOneRow) {
  StartDirect3D();
  const int graph = CreateBlankGraph(640, 480, 0);
  ASSERT_GE(graph, 0);
  const GraphRecord* record = LookupGraph(graph);
  ASSERT_EQ(record->pieceCount, 2);
  const Surface3DRecord* left = LookupSurface3D(record->pieces[0]);
  const Surface3DRecord* right = LookupSurface3D(record->pieces[1]);
  EXPECT_EQ(left->usedWidth, 512);
  EXPECT_EQ(left->usedHeight, 480);
  // A piece's x is its offset in the graph, so the right piece starts where the left one's 512
  // columns end.
  EXPECT_EQ(right->x, 512);
  EXPECT_EQ(right->usedWidth, 128);
  const ImageRecord* image = LookupImageRecord(left->image);
  EXPECT_EQ(image->width, 512);
  EXPECT_EQ(image->height, 512);
  // The texture is 512 high but only 480 rows are used, so v stops at 0.9375 and the unused rows
  // are not sampled.
  EXPECT_FLOAT_EQ(left->corners[3].v, 480.0f / 512.0f);
  EXPECT_EQ(image->colorFormatIndex, TextureFormatKind(record->format));
}

TEST_F(TextureGraphs, BlendAndDrawableGraphsTakeTexturesUpToTheLargestOthersScreenSizedOnes) {
  StartDirect3D();
  enum Kind { kPlain, kBlend, kDrawable };
  struct Case {
    Kind kind;
    int width, height;
    std::vector<int> columns, rows;  // texture widths and heights
  } cases[] = {
      {kPlain, 640, 480, {512, 128}, {512}}, {kBlend, 640, 480, {1024}, {512}}, {kDrawable, 640, 480, {1024}, {512}},
      {kPlain, 480, 640, {512}, {512, 128}}, {kBlend, 480, 640, {512}, {1024}}, {kPlain, 2000, 40, {1024, 1024}, {64}},
      {kBlend, 2000, 40, {2048}, {64}},      {kBlend, 20, 20, {32}, {32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.width << " x " << c.height);
    GraphicsState.blendImageOption = c.kind == kBlend ? 1 : 0;
    GraphicsState.drawableGraphs = c.kind == kDrawable ? 1 : 0;
    const int graph = CreateBlankGraph(c.width, c.height, 0);
    // Both options are cleared before the first assertion, which could leave the test early.
    GraphicsState.blendImageOption = GraphicsState.drawableGraphs = 0;
    const GraphRecord* record = LookupGraph(graph);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->pieceCount, static_cast<int>(c.columns.size() * c.rows.size()));
    int i = 0;
    // Pieces are stored row by row, and i runs on across rows. The offset must grow by the current
    // texture's size before the index advances.
    for (size_t row = 0, y = 0; row < c.rows.size(); y += c.rows[row], ++row) {
      for (size_t column = 0, x = 0; column < c.columns.size(); x += c.columns[column], ++column, ++i) {
        const Surface3DRecord* piece = LookupSurface3D(record->pieces[i]);
        ASSERT_NE(piece, nullptr);
        const ImageRecord* image = LookupImageRecord(piece->image);
        EXPECT_EQ(image->width, c.columns[column]) << i;
        EXPECT_EQ(image->height, c.rows[row]) << i;
        EXPECT_EQ(piece->x, x) << i;
        EXPECT_EQ(piece->y, y) << i;
        // The last texture may reach past the graph: at width 2000 the second piece starts at 1024
        // and uses 976 of its 1024 columns.
        EXPECT_EQ(piece->usedWidth, std::min<int>(c.columns[column], c.width - static_cast<int>(x))) << i;
        EXPECT_EQ(piece->usedHeight, std::min<int>(c.rows[row], c.height - static_cast<int>(y))) << i;
      }
    }
    FreeGraph(graph, 0);
  }
}

TEST_F(TextureGraphs, UploadsLandInTheRightPieceAndDerivedGraphsCrossBorders) {
  StartDirect3D();
  // The texel reader below steps four bytes per pixel, so the textures must be 32-bit.
  GraphicsState.colorDepthOption = 32;
  GraphicsState.alphaTestOption = 0;
  const int graph = CreateBlankGraph(640, 40, 0);
  const GraphRecord* record = LookupGraph(graph);
  ASSERT_EQ(record->pieceCount, 2);
  EXPECT_EQ(GetTextureColorFormat(record->format).bitDepth, 32);
  const GraphImage& picture = RandomImage(640, 40, 5);
  ASSERT_EQ(LoadImageIntoGraph(picture, nullptr, 0, 0, graph, "wide.bmp", 0), 0);

  // Adding textureX and textureY lets the same reader serve derived pieces, which begin partway
  // into a texture. The mask drops the top byte, leaving only colour to compare.
  auto texel = [](const Surface3DRecord* piece, int x, int y) {
    const DirectDrawSurface& s = *LookupImageRecord(piece->image)->surface;
    uint32_t v;
    std::memcpy(&v, s.pixels + (piece->textureY + y) * s.pitch + (piece->textureX + x) * 4, 4);
    return v & 0xFFFFFF;
  };
  auto source = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, picture.pixels + y * picture.pitch + x * 4, 4);
    return v & 0xFFFFFF;
  };
  const Surface3DRecord* right = LookupSurface3D(record->pieces[1]);
  // Column 5 of the right piece is graph column 512 + 5 = 517.
  EXPECT_EQ(texel(right, 5, 7), source(517, 7));

  // 500..539 crosses the border at 512: one piece on each side.
  const int derived = DeriveSubGraph(500, 10, 40, 20, graph);
  ASSERT_GE(derived, 0);
  const GraphRecord* sub = LookupGraph(derived);
  ASSERT_EQ(sub->pieceCount, 2);
  const Surface3DRecord* a = LookupSurface3D(sub->pieces[0]);
  const Surface3DRecord* b = LookupSurface3D(sub->pieces[1]);
  // Columns 500 to 511 make 12 in the left piece; the other 28 of the 40 fall in the right one.
  EXPECT_EQ(a->usedWidth, 12);
  EXPECT_EQ(b->x, 12);
  EXPECT_EQ(b->usedWidth, 28);
  EXPECT_EQ(texel(a, 0, 0), source(500, 10));
  EXPECT_EQ(texel(b, 0, 0), source(512, 10));
  // The derived piece refers to the parent's image instead of holding a copy of its pixels.
  EXPECT_EQ(a->image, LookupSurface3D(record->pieces[0])->image);

  // A rectangle written beside a piece leaves that piece alone.
  const GraphImage& patch = RandomImage(4, 4, 6);
  const uint32_t before = texel(LookupSurface3D(record->pieces[0]), 0, 0);
  // Columns 600 to 603 lie wholly in the right piece, where they start at 600 - 512 = 88.
  ASSERT_EQ(TransferImageRectToGraph(patch, nullptr, {0, 0, 4, 4}, 600, 0, graph), 0);
  EXPECT_EQ(texel(LookupSurface3D(record->pieces[0]), 0, 0), before);
  uint32_t patchPixel;
  std::memcpy(&patchPixel, patch.pixels, 4);
  EXPECT_EQ(texel(right, 600 - 512, 0), patchPixel & 0xFFFFFF);
}

TEST_F(TextureGraphs, TooManyPiecesRefuseTheGraph) {
  StartDirect3D();
  Direct3DState.maxTextureSize = 64;  // a 1000 x 1000 graph then needs more than 64 pieces
  // Each side takes 16 textures of 64, so 256 pieces would be needed.
  EXPECT_EQ(CreateGraphWithImage(1000, 1000, 1, 0, 0), -1);
  // A refused creation must leave neither a graph record nor any surfaces behind.
  EXPECT_EQ(CountGraphs(), 0);
  EXPECT_EQ(CountSurfaces3D(), 0);
}
