// Questions about the ground of the current map at half-tile positions:
// whether a position lies inside, whether the foot cells of a character may
// be left or entered in a direction, bushes, counters, tags and the event
// standing at a position.
#pragma once

#include <cstdint>

struct MapState;

// Inside, on each axis unless the map loops on it: 0 <= x < 2W - 1 (room
// for the second foot cell) and 0 <= y < 2H.
bool IsInsideMap(const MapState& state, int32_t x, int32_t y);

// Whether the foot cells (x, f) and (x + 1, f), f = y + 1, of a character
// at (x, y) let it move in direction d (2, 4, 6, 8; other values test only
// walls and quarters). Layers are asked top first; a layer with a solid
// cell decides, and the layers below it then only apply their quarter
// blocks. The edge tests follow the game's half- or whole-tile movement.
bool IsCellPassable(const MapState& state, int32_t x, int32_t y, int32_t d);

// Both foot cells are bush on one layer. False with no map loaded.
bool IsBushAt(const MapState& state, int32_t x, int32_t y);
// The chip at (x, y), (x - 1, y) or (x + 1, y) is a counter on some layer.
// False with no map loaded.
bool IsCounterAt(const MapState& state, int32_t x, int32_t y);
// The larger tag of the two foot cells on the topmost layer that has a tag
// there; 0 with none or with no map loaded.
uint8_t GetTileTagAt(const MapState& state, int32_t x, int32_t y);
// The id of the first map event standing exactly at (x, y); -1 for none.
int32_t GetEventIdAt(const MapState& state, int32_t x, int32_t y);
