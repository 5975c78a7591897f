/*
 * Answers what lies at a map position: whether a move is blocked, and which bush, counter, tag or
 * event is there. Coordinates count half tiles, and a character covers two cells side by side with
 * its feet in row y + 1. The tile lookups go from the top layer 2 down to the ground layer 0, so
 * upper layers are asked first.
 */
#include "game/world/map_ground.h"

#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/world/characters/character.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"

#include <algorithm>

namespace {

bool MapLoaded(const MapState& state) { return state.mapId != -1; }

// Quarter mode: the four low bits block the quarters of a tile (0x08
// top-left, 0x04 top-right, 0x02 bottom-left, 0x01 bottom-right).
bool QuarterBlocked(uint32_t flags, int32_t cellX, int32_t cellY) {
  // Cell (3, 4) has an odd x and an even y: the top-right quarter, held in the bit otherwise used
  // for the right edge.
  const bool right = cellX & 1, bottom = cellY & 1;
  const uint32_t bit = bottom ? (right ? kTileBlockDown : kTileBlockLeft) : (right ? kTileBlockRight : kTileBlockUp);
  return flags & bit;
}

// The edges of the tile under foot cell i that a move in direction d
// crosses. A character at an odd x straddles two tiles; with half-tile
// movement the edge is crossed only from the half of the tile next to it.
bool EdgeBlocks(uint32_t flags, int32_t d, int i, int32_t x, int32_t y, int8_t wholeTiles) {
  // At x = 3 cell 0 is the right half of tile 1 and cell 1 the left half of tile 2, so moving
  // right crosses the first's right edge, moving left the second's left edge.
  const bool xOdd = x & 1, yOdd = y & 1;
  if (xOdd && ((d == 6 && i == 0 && (flags & kTileBlockRight)) || (d == 4 && i == 1 && (flags & kTileBlockLeft)))) {
    return true;
  }
  if (wholeTiles == 0) {
    // With y = 4 the feet are in row 5, the bottom half of tile 2, so only a move down crosses an
    // edge there.
    return (d == 6 && i == 0 && !xOdd && (flags & kTileBlockRight)) ||
           (d == 4 && i == 0 && !xOdd && (flags & kTileBlockLeft)) || (d == 2 && !yOdd && (flags & kTileBlockDown)) ||
           (d == 8 && yOdd && (flags & kTileBlockUp));
  }
  if (wholeTiles == 1) {
    return (d == 2 && (flags & kTileBlockDown)) || (d == 8 && (flags & kTileBlockUp)) ||
           (d == 4 && (flags & kTileBlockLeft)) || (d == 6 && (flags & kTileBlockRight));
  }
  return false;
}

}  // namespace

bool IsInsideMap(const MapState& state, int32_t x, int32_t y) {
  // The right cell must fit too: 20 tiles give 40 columns and x up to 38. 64 bits keep the
  // doubling from overflowing.
  const int64_t columns = 2 * int64_t{GetMapWidth(state)}, rows = 2 * int64_t{GetMapHeight(state)};
  return (state.loopX || (x >= 0 && x < columns - 1)) && (state.loopY || (y >= 0 && y < rows));
}

bool IsCellPassable(const MapState& state, int32_t x, int32_t y, int32_t d) {
  const int32_t foot = WrapAdd(y, 1);
  if (!IsInsideMap(state, x, foot)) return false;
  const int8_t wholeTiles = TheGameInfo->Setting(kSettingWholeTileSteps);
  // Set once a layer holds a tile that does not defer to those below; lower layers are then
  // checked for blocked quarters only.
  bool decided = false;
  for (int layer = 2; layer >= 0; --layer) {
    bool solid = false;
    for (int i = 0; i < 2; ++i) {
      const int32_t cellX = WrapAdd(x, i);
      const int32_t chip = GetChipIndexAt(state, cellX, foot, layer);
      if (chip == 0 && layer != 0) continue;  // the empty tile above the ground
      const uint32_t flags = GetChipFlags(state, chip);
      if (flags & kTileQuarters) {
        if (QuarterBlocked(flags, cellX, foot)) return false;
        continue;
      }
      if (decided) continue;
      if (EdgeBlocks(flags, d, i, x, y, wholeTiles)) return false;
      // Every bit of the wall mask must be set; a part of them is no wall.
      if ((flags & kTileWall) == kTileWall) return false;
      if (!(flags & kTileLowerLayersDecide)) solid = true;
    }
    // Set after both cells, so the deciding layer is still checked in full.
    if (solid) decided = true;
  }
  return true;
}

bool IsBushAt(const MapState& state, int32_t x, int32_t y) {
  if (!MapLoaded(state)) return false;
  const int32_t foot = WrapAdd(y, 1);
  for (int layer = 2; layer >= 0; --layer) {
    // Both cells must be bush in the same layer.
    if ((GetChipFlags(state, GetChipIndexAt(state, x, foot, layer)) & kTileBush) &&
        (GetChipFlags(state, GetChipIndexAt(state, WrapAdd(x, 1), foot, layer)) & kTileBush)) {
      return true;
    }
  }
  return false;
}

bool IsCounterAt(const MapState& state, int32_t x, int32_t y) {
  if (!MapLoaded(state)) return false;
  for (int layer = 2; layer >= 0; --layer) {
    // One counter cell among the three is enough; y is used as given, without the step to the foot
    // row.
    for (int32_t dx : {0, -1, 1}) {
      if (GetChipFlags(state, GetChipIndexAt(state, WrapAdd(x, dx), y, layer)) & kTileCounter) return true;
    }
  }
  return false;
}

uint8_t GetTileTagAt(const MapState& state, int32_t x, int32_t y) {
  if (!MapLoaded(state)) return 0;
  const int32_t foot = WrapAdd(y, 1);
  for (int layer = 2; layer >= 0; --layer) {
    const uint8_t left = GetChipTag(state, GetChipIndexAt(state, x, foot, layer));
    const uint8_t right = GetChipTag(state, GetChipIndexAt(state, WrapAdd(x, 1), foot, layer));
    // The topmost layer with a tag wins, and its larger tag: 3 and 7 give 7.
    if (left || right) return std::max(left, right);
  }
  return 0;
}

int32_t GetEventIdAt(const MapState& state, int32_t x, int32_t y) {
  for (const EventCharacter& event : state.eventCharacters) {
    // Only an exact match counts, and the first event in list order wins.
    if (event.x == x && event.y == y) return event.eventId;
  }
  return -1;
}
