/*
 * Precomputes integer blend results so that they can be looked up by index. BuildBlendTables fills
 * three fixed tables and then sets the built flag; BuildBlendGraphWeights refills the fourth for a
 * given border and range.
 */
#include "engine/graphics/blend_tables.h"

int32_t BlendProductTable[256][256];
int32_t BlendDeltaTable[256][512];
uint8_t BlendLerp64Table[64 * 64 * 64];
uint8_t BlendGraphWeights[256];
int32_t BlendTablesBuilt = 0;

void BuildBlendTables() {
  for (int f = 0; f < 256; ++f) {
    for (int c = 0; c < 256; ++c) BlendProductTable[f][c] = f * c / 255;
    // C++ division truncates toward zero, as the table wants.
    for (int j = 1; j < 512; ++j) BlendDeltaTable[f][j] = f * (j - 256) / 255;
  }
  for (int m = 0; m < 64; ++m) {
    for (int k = 0; k < 64; ++k) {
      for (int j = 0; j < 64; ++j) {
        // The weights m and 63 - m add up to 63, so the result stays within 0 to 63.
        BlendLerp64Table[m * 4096 + k * 64 + j] =
            static_cast<uint8_t>((k * m + j * (63 - m)) / 63);
      }
    }
  }
  BlendTablesBuilt = 1;
}

void BuildBlendGraphWeights(int border, int range) {
  border = border < 0 ? 0 : (border > 255 ? 255 : border);
  range = range < 0 ? 0 : (range > 255 ? 255 : range);
  // The added 1 keeps the divisor above zero for range 0.
  const int d = range + 1;
  // Border 128 and range 63 give d = 64 and q = 640: the weight is 0 up to v = 96, 128 at v = 128,
  // and 255 from v = 160 on.
  const int q = border * (65536 / d + 256) / 256;
  for (int v = 0; v < 256; ++v) {
    int w = 256 * v / d + 256 - q;
    if (w < 0) w = 0;
    if (w > 255) w = 255;
    BlendGraphWeights[v] = static_cast<uint8_t>(w);
  }
}
