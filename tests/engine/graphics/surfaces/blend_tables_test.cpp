/*
 * Pins the tables behind blending: products over 255, signed differences scaled by a factor,
 * interpolation in 64 steps, and the weights that a border and a range give. The tables are
 * globals that outlive a test, so each test builds what it reads first. One test checks rows built
 * on demand against copies of the whole build, then builds everything again so that it leaves no
 * half-filled tables behind.
 */
#include "engine/graphics/surfaces/blend_tables.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BlendTables, HoldTheirDefinedEntries) {
  BuildBlendTables();
  EXPECT_EQ(BlendTablesBuilt, 1);
  EXPECT_EQ(BlendProductTable[255][255], 255);
  EXPECT_EQ(BlendProductTable[128][255], 128);
  EXPECT_EQ(BlendProductTable[0][200], 0);
  EXPECT_EQ(BlendProductTable[100][31], 12);
  // The second index is a signed difference plus 256, so slot 1 stands for -255 and slot 511 for
  // 255.
  EXPECT_EQ(BlendDeltaTable[255][256 - 255], -255);
  EXPECT_EQ(BlendDeltaTable[255][511], 255);
  // 254 / 255 is almost 1, yet the entry is 0: the quotient is cut, not rounded.
  EXPECT_EQ(BlendDeltaTable[1][256 + 254], 0);
  EXPECT_EQ(BlendDeltaTable[100][256 - 31], -12);  // truncated toward zero
  EXPECT_EQ(BlendDeltaTable[200][0], 0);           // slot 0 never written
  // The index is weight * 4096 + k * 64 + j. Weight 63 gives k alone and weight 0 gives j alone.
  for (int k = 0; k < 64; k += 7) {
    for (int j = 0; j < 64; j += 5) {
      EXPECT_EQ(BlendLerp64Table[63 * 4096 + k * 64 + j], k);
      EXPECT_EQ(BlendLerp64Table[0 * 4096 + k * 64 + j], j);
    }
  }
  // (250 + 760) / 63 is 1010 / 63, which is cut to 16.
  EXPECT_EQ(BlendLerp64Table[25 * 4096 + 10 * 64 + 20], (10 * 25 + 20 * 38) / 63);
}

// What a draw reads, built for it alone, equals the whole build; rows no
// draw asked for stay unbuilt.
TEST(BlendTables, ADrawBuildsTheRowsItReadsAsTheWholeBuildDoes) {
  BuildBlendTables();
  // These must be copies, because forgetting and rebuilding rows changes the tables in place.
  const std::vector<int32_t> product(&BlendProductTable[0][0], &BlendProductTable[0][0] + 256 * 256);
  const std::vector<int32_t> delta(&BlendDeltaTable[0][0], &BlendDeltaTable[0][0] + 256 * 512);
  const std::vector<uint8_t> lerp(BlendLerp64Table, BlendLerp64Table + 64 * 64 * 64);
  ForgetBlendRows();
  EXPECT_EQ(BlendTablesBuilt, 0);
  // Factor 77 needs product and delta row 77 and interpolation row 77 / 4 = 19; the colour's three
  // bytes need product rows 0x10, 0x20 and 0xFE.
  ReadyBlendRows(77, 0x1020FE);
  const auto productRow = [&](int f) {
    return std::vector<int32_t>(product.begin() + f * 256, product.begin() + (f + 1) * 256);
  };
  for (int f : {77, 0x10, 0x20, 0xFE}) {
    EXPECT_EQ(std::vector<int32_t>(BlendProductTable[f], BlendProductTable[f] + 256), productRow(f)) << f;
  }
  EXPECT_EQ(std::vector<int32_t>(BlendDeltaTable[77], BlendDeltaTable[77] + 512),
            std::vector<int32_t>(delta.begin() + 77 * 512, delta.begin() + 78 * 512));
  EXPECT_EQ(std::vector<uint8_t>(BlendLerp64Table + 19 * 4096, BlendLerp64Table + 20 * 4096),
            std::vector<uint8_t>(lerp.begin() + 19 * 4096, lerp.begin() + 20 * 4096));
  // The whole build would hold 78, 16 and 43 in these three slots, so a zero shows that the row
  // was not built.
  EXPECT_EQ(BlendProductTable[78][255], 0);  // not asked for
  EXPECT_EQ(BlendDeltaTable[0x10][511], 0);
  EXPECT_EQ(BlendLerp64Table[20 * 4096 + 63], 0);
  BuildBlendTables();
}

TEST(BlendGraphWeights, FollowBorderAndRange) {
  BuildBlendGraphWeights(0, 0);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(BlendGraphWeights[v], 255);
  BuildBlendGraphWeights(255, 255);
  // With border 255 the formula v + 256 - 510 reaches 0 at v = 254 and 1 at v = 255; lower results
  // are held at 0.
  for (int v = 0; v < 255; ++v) EXPECT_EQ(BlendGraphWeights[v], 0) << v;
  EXPECT_EQ(BlendGraphWeights[255], 1);
  BuildBlendGraphWeights(128, 255);  // range 255: v + 256 - 2 * border
  EXPECT_EQ(BlendGraphWeights[0], 0);
  EXPECT_EQ(BlendGraphWeights[10], 10);
  EXPECT_EQ(BlendGraphWeights[200], 200);
  BuildBlendGraphWeights(100, 0);  // range 0: a hard threshold near the border
  EXPECT_EQ(BlendGraphWeights[99], 0);
  EXPECT_EQ(BlendGraphWeights[101], 255);
}
