// The order in which characters and the tile rows at their level are
// drawn: every character's ground point falls into a bucket of 8-pixel
// rows of one of three levels (pass-through events below, the others, the
// hero and the followers at the characters' level, events drawn on top
// above), and a walk over the buckets hands out the characters and, between
// them on the characters' level, the tile rows whose turn has come.
#pragma once

#include "game/world/drawing/scene_map_part.h"

#include <cstdint>

// Codes in the buckets: an event's index in the map's list (0 and up), the
// hero, or follower n (from 0) as kFollowerCode - n.
constexpr int32_t kHeroCode = -10, kFollowerCode = -11;

// Fills the buckets from the scene's sprites' characters and starts the walk.
void BuildDrawRows(SceneMapPart& part, const MapState& map);

enum class DrawItemKind { kEvent, kHero, kFollower, kTileRow, kEnd };
struct DrawItem {
  DrawItemKind kind;
  int32_t value;  // the event's index, the follower's number, or the map row
  bool operator==(const DrawItem&) const = default;
};
// The next thing to draw; `scrollY` is the tile renderer's pixel scroll y.
DrawItem NextDrawItem(DrawRowLists& lists, int32_t scrollY);

// The phase of the scroll that decides which bucket rows hand out a tile
// row (row mod (C / 8) = rowPhase) and how far down it lies (offset).
struct DrawRowPhase {
  int32_t offset, rowPhase;
  bool operator==(const DrawRowPhase&) const = default;
};
DrawRowPhase RowPhaseOf(int32_t scrollY, int32_t chipSize);
