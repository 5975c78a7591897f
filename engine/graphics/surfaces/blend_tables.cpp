/*
 * Fills the blending lookup tables, whole or row by row on demand. ReadyBlendRows consults the
 * built flags and computes just the missing rows, while BuildBlendTables recomputes everything and
 * sets the same flags. ForgetBlendRows must clear values and flags together, or later draws would
 * read zeroed rows as ready. The graph weights have no flag and are recomputed at each call.
 */
#include "engine/graphics/surfaces/blend_tables.h"

#include <cstring>

int32_t BlendProductTable[256][256];
int32_t BlendDeltaTable[256][512];
uint8_t BlendLerp64Table[64 * 64 * 64];
uint8_t BlendGraphWeights[256];
int32_t BlendTablesBuilt = 0;

namespace {

// The rows and planes built so far. Their values never change, so a row
// once built stays built; draws run one at a time under the library's lock.
bool productBuilt[256];
bool deltaBuilt[256];
bool lerpBuilt[64];

void BuildProductRow(int f) {
  for (int c = 0; c < 256; ++c) BlendProductTable[f][c] = f * c / 255;
  productBuilt[f] = true;
}

void BuildDeltaRow(int f) {
  // C++ division truncates toward zero, as the table wants.
  for (int j = 1; j < 512; ++j) BlendDeltaTable[f][j] = f * (j - 256) / 255;
  deltaBuilt[f] = true;
}

void BuildLerpPlane(int m) {
  for (int k = 0; k < 64; ++k) {
    for (int j = 0; j < 64; ++j) {
      // Plane 63 yields k and plane 0 yields j; the weights sum to 63, so the result stays within
      // 0..63.
      BlendLerp64Table[m * 4096 + k * 64 + j] = static_cast<uint8_t>((k * m + j * (63 - m)) / 63);
    }
  }
  lerpBuilt[m] = true;
}

void ReadyProductRow(uint32_t f) {
  // Only the low byte counts, so ReadyBlendRows can pass the bright colour merely shifted.
  if (!productBuilt[f & 0xFFu]) BuildProductRow(static_cast<int>(f & 0xFFu));
}

}  // namespace

void BuildBlendTables() {
  for (int f = 0; f < 256; ++f) {
    BuildProductRow(f);
    BuildDeltaRow(f);
  }
  for (int m = 0; m < 64; ++m) BuildLerpPlane(m);
  BlendTablesBuilt = 1;
}

void ForgetBlendRows() {
  std::memset(BlendProductTable, 0, sizeof BlendProductTable);
  std::memset(BlendDeltaTable, 0, sizeof BlendDeltaTable);
  std::memset(BlendLerp64Table, 0, sizeof BlendLerp64Table);
  std::memset(productBuilt, 0, sizeof productBuilt);
  std::memset(deltaBuilt, 0, sizeof deltaBuilt);
  std::memset(lerpBuilt, 0, sizeof lerpBuilt);
  BlendTablesBuilt = 0;
}

void ReadyBlendRows(int param, uint32_t bright) {
  const uint32_t p = static_cast<uint32_t>(param) & 0xFFu;
  ReadyProductRow(p);
  ReadyProductRow(bright >> 16);
  ReadyProductRow(bright >> 8);
  ReadyProductRow(bright);
  if (!deltaBuilt[p]) BuildDeltaRow(static_cast<int>(p));
  if (!lerpBuilt[p >> 2]) BuildLerpPlane(static_cast<int>(p >> 2));
}

void BuildBlendGraphWeights(int border, int range) {
  border = border < 0 ? 0 : (border > 255 ? 255 : border);
  range = range < 0 ? 0 : (range > 255 ? 255 : range);
  const int d = range + 1;
  // With border 128 and range 0, q is 32896: v = 127 clamps to 0, v = 128 gives 128 and v = 129
  // clamps to 255, nearly a hard step. A wider range flattens the slope.
  const int q = border * (65536 / d + 256) / 256;
  for (int v = 0; v < 256; ++v) {
    int w = 256 * v / d + 256 - q;
    if (w < 0) w = 0;
    if (w > 255) w = 255;
    BlendGraphWeights[v] = static_cast<uint8_t>(w);
  }
}
