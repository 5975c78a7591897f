// Starting map events by the hero's touch and confirm key and by their own
// steps into the hero.
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero.h"
#include "game/world/map_events.h"
#include "game/world/map_ground.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

namespace {

bool MainInterpreterRuns() { return IsInterpreterRunning(*TheMainInterpreter); }

// The event's rows reach row r within its vertical extent (one more below
// for a tall event, whose footprint covers the row above it).
bool RowReaches(const EventCharacter& event, int64_t r) {
  const int64_t extent = GetTriggerExtent(event, true);
  return event.y >= r - extent && event.y <= r + extent + (event.tallFootprint ? 1 : 0);
}

bool Within(int64_t value, int64_t centre, int64_t reach) { return value >= centre - reach && value <= centre + reach; }

// A blocking event that may start by a touch or key of the kinds in the mask.
bool BlockingCandidate(const EventCharacter& event, TriggerMask mask) {
  return MaskHasKind(mask, event.trigger) && !IsJumping(event) && !IsUnderfootEvent(event);
}

// The first blocking event of the kinds in the mask near (x, y) starts; the
// pass ends there. True when it started.
bool StartFirstFacing(TriggerMask mask, int32_t x, int32_t y) {
  for (EventCharacter& event : TheMapState->eventCharacters) {
    if (BlockingCandidate(event, mask) && RowReaches(event, y) &&
        Within(event.x, x, 1 + int64_t{GetTriggerExtent(event, false)})) {
      return TriggerMapEvent(event);
    }
  }
  return false;
}

int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

}  // namespace

bool TouchEventsHere(TriggerMask mask) {
  if (MainInterpreterRuns()) return false;
  const Hero& hero = *TheHero;
  bool started = false;
  for (EventCharacter& event : TheMapState->eventCharacters) {
    if (!MaskHasKind(mask, event.trigger) || IsJumping(event) || !IsUnderfootEvent(event) ||
        !RowReaches(event, hero.y)) {
      continue;
    }
    const int64_t reach = int64_t{GetTriggerExtent(event, false)} + (event.trigger == 4 ? 1 : 0);
    if (Within(event.x, hero.x, reach)) started |= TriggerMapEvent(event);
  }
  return started;
}

bool TouchFacedEvent(TriggerMask mask) {
  if (MainInterpreterRuns()) return false;
  const Hero& hero = *TheHero;
  const MapState& map = *TheMapState;
  const int32_t d = hero.direction, s = hero.stepSize;
  int32_t u, v;
  StepOffset(d, s, &u, &v);
  const int32_t up = hero.tallFootprint ? -2 : -s;
  int64_t x = int64_t{hero.x} + u, y = int64_t{hero.y} + (v < 0 ? up : v);
  // Folded into the map whether it loops or not; the fold of the far edges
  // takes 2W - 1 (2H - 1), as the game always has.
  const int64_t columns = 2 * int64_t{GetMapWidth(map)}, rows = 2 * int64_t{GetMapHeight(map)};
  if (x >= columns - 1) x -= columns - 1;
  if (y >= rows - 1) y -= rows - 1;
  if (x <= -1) x += columns;
  if (y <= -1) y += rows;
  int32_t fx = HoldInt32(x), fy = HoldInt32(y);
  if (StartFirstFacing(mask, fx, fy)) return true;
  if (!IsCounterAt(map, fx, fy)) return false;
  fx = WrapAdd(fx, u);  // across the counter: one step more, then half a tile more
  fy = WrapAdd(fy, v);
  if (StartFirstFacing(mask, fx, fy)) return true;
  return StartFirstFacing(mask, WrapAdd(fx, Sign(u)), WrapAdd(fy, Sign(v)));
}

bool TouchEventsAhead(int32_t targetX, int32_t targetY) {
  if (MainInterpreterRuns()) return false;
  bool started = false;
  for (EventCharacter& event : TheMapState->eventCharacters) {
    if (BlockingCandidate(event, TriggerKinds({3, 4})) && RowReaches(event, targetY) &&
        Within(event.x, targetX, 1 + int64_t{GetTriggerExtent(event, false)})) {
      started |= TriggerMapEvent(event);
    }
  }
  return started;
}

void TouchHeroAhead(EventCharacter& event, int32_t targetX, int32_t targetY) {
  if (MainInterpreterRuns() || event.trigger != 4) return;
  const Hero& hero = *TheHero;
  const int64_t across = GetTriggerExtent(event, false), along = GetTriggerExtent(event, true);
  const bool columnReaches = Within(hero.x, targetX, 1 + across);
  const bool rowReaches =
      hero.y >= int64_t{targetY} - along && hero.y <= targetY + along + (hero.tallFootprint ? 1 : 0);
  if (columnReaches && rowReaches && !IsJumping(event) && !IsUnderfootEvent(event)) TriggerMapEvent(event);
}
