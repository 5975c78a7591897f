// The four global tables the software renderer blends with. The rows of the
// product, delta and 64-step tables a draw reads are built when a draw first
// needs them (ReadyBlendRows), so a start-up does not write the megabyte of
// tables; the blend graph weights whenever the blend graph or its parameters
// change.
#pragma once

#include <cstdint>

// [f][c] = f * c / 255, truncated.
extern int32_t BlendProductTable[256][256];
// Row f, slot j (1..511) = f * (j - 256) / 255 truncated toward zero; slot 0
// stays 0. A signed difference k in -255..255 is read at slot 256 + k.
extern int32_t BlendDeltaTable[256][512];
// [m][k][j] at m * 4096 + k * 64 + j = (k * m + j * (63 - m)) / 63: the
// weight-m mix of a 6-bit source value k and destination value j.
extern uint8_t BlendLerp64Table[64 * 64 * 64];
// Weight of each blend-image byte value.
extern uint8_t BlendGraphWeights[256];
// 1 once BuildBlendTables has run.
extern int32_t BlendTablesBuilt;

// Builds the product, delta and 64-step tables whole and sets
// BlendTablesBuilt.
void BuildBlendTables();
// Builds, where not built yet, what a draw with this parameter (0..255) and
// bright colour (0xRRGGBB) reads: product rows param and each bright
// channel, delta row param and 64-step plane param / 4.
void ReadyBlendRows(int param, uint32_t bright);
// Test hook: the tables zeroed and every row unbuilt, as before the first
// draw of the process.
void ForgetBlendRows();

// BlendGraphWeights[v] = clamp(256 v / (range + 1) + 256 - q, 0, 255) with
// q = border * (65536 / (range + 1) + 256) / 256; both arguments 0..255.
void BuildBlendGraphWeights(int border, int range);
