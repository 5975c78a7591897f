// Rewriting a rectangle of one tile layer of the current map, with the
// corner codes of the autotiles around it worked out again.
//
// An autotile cell holds a x 100,000 + four digits, one per quarter (top
// left, top right, bottom left, bottom right), each saying what the quarter
// borders: 0 an outer corner, 1 a vertical edge, 2 a horizontal edge, 3 an
// inner corner, 4 the inside (4444: surrounded by the same autotile).
#pragma once

#include <array>
#include <cstdint>

struct MapState;

// The kind of one quarter from its two side neighbours (the one above or
// below, the one left or right) and the diagonal one between them.
int32_t ClassifyAutotileCorner(bool vertical, bool horizontal, bool diagonal);
// The four-digit corner code of a cell from its 3 x 3 neighbourhood (row by
// row, the cell itself at 4): an entry is set where the neighbour holds the
// same autotile or lies outside the map.
int32_t ComputeAutotileCornerCode(const std::array<bool, 9>& sameAround);

// Fills width x height cells from (x, y) of layer 0-2 with chip `chip`: 0-7
// the full autotile chip + 1, 8 and up plain chip chip - 8; the rectangle is
// cut at the map's right and bottom edges. Every autotile cell (2 and up) in
// the rectangle's border and the ring around it gets its corner code again;
// the empty autotile 1 and plain chips are left as they are. Nothing
// happens for a layer, a chip (beyond the tileset's chip flags) or a corner
// outside the map. Only cells the layer holds are read and written: one
// that a save left smaller than the map reads the empty tile beyond it.
void RewriteTiles(MapState& state, int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t chip);
