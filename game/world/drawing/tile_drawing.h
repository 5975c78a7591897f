// The tile layers drawn in one of three passes: the chips below the
// characters, one row of chips at the characters' level, or the chips
// above them. Plain chips are C x C cells of the tileset's base image;
// autotiles are built of four C/2 quarter cells of their image, which holds
// its animation frames side by side and one chip row per digit value.
#pragma once

#include "game/world/drawing/scene_map_part.h"

#include <array>
#include <cstdint>

constexpr int kPassBelow = 0, kPassLevel = 1, kPassAbove = 2;

// The four quarter cells (top-left, top-right, bottom-left, bottom-right;
// 1-based, cell 0 being the whole image) of an autotile number's digits,
// for an image of `frames` frames at animation frame `frame`.
std::array<int32_t, 4> AutotileQuarterCells(int32_t tile, int32_t frames, int32_t frame);

// Draws the pass: rows -1 to 15 of the screen for passes 0 and 2, the
// screen row that shows map row `row` for pass 1. Loads the tileset's
// images first when the map's image names changed. Passes 0 and 2 take the
// map's shake offsets off the renderer's pixel scroll. A negative tile
// number ends the game after its message box.
void DrawTileLayers(TileLayerRenderer& renderer, int pass, int32_t row);
