/*
 * Connects the event layer to the world code through a replaceable table of functions. Small
 * adapters supply TheMapState or TheHero, or find a character by its id; functions that already
 * fit are entered directly. Callers reach the table through GetEventWorld, and SetEventWorld and
 * ResetEventWorld change what it holds.
 */
#include "game/event/event_world.h"

#include "game/world/character_movement.h"
#include "game/world/character_tick.h"
#include "game/world/hero.h"
#include "game/world/map_events.h"
#include "game/world/map_ground.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_objects.h"

namespace {

// Writes both outputs only when an event was waiting; on false they keep their old values.
bool TakeStartedMapEvent(int32_t* eventId, CommandList* commands) {
  const EventCharacter* event = TakeStartedEvent();
  if (!event) return false;
  *eventId = event->eventId;
  *commands = event->commands;
  return true;
}

// An id that matches no event on the map is ignored, as it is in TriggerMapEventById.
void RestoreEventDirection(int32_t eventId) {
  if (EventCharacter* event = FindEventCharacter(eventId)) RestoreDirectionAfterEvent(*event);
}

void TriggerMapEventById(int32_t eventId) {
  if (EventCharacter* event = FindEventCharacter(eventId)) TriggerMapEvent(*event);
}

// A single forced route among the hero, the followers and the map events is enough, so a wait on
// this lasts until the last of them is done.
bool ForcedRouteRuns() {
  const Hero& hero = *TheHero;
  if (hero.forcedRoute) return true;
  for (const Character& follower : hero.followers) {
    if (follower.forcedRoute) return true;
  }
  for (const EventCharacter& event : TheMapState->eventCharacters) {
    if (event.forcedRoute) return true;
  }
  return false;
}

int32_t GroundScreenY(const Character& character) { return GetGroundScreenY(character, false); }
int32_t TileTagAt(int32_t x, int32_t y) { return GetTileTagAt(*TheMapState, x, y); }
bool CellPassable(int32_t x, int32_t y, int32_t direction) { return IsCellPassable(*TheMapState, x, y, direction); }
bool HeroCanStep(int32_t x, int32_t y, int32_t direction) { return CanStepWrapped(*TheHero, x, y, direction); }
int32_t ChipIndexAt(int32_t x, int32_t y, int32_t layer) { return GetChipIndexAt(*TheMapState, x, y, layer); }

constexpr EventWorld kWorld{
    .takeStartedEvent = TakeStartedMapEvent,
    .refreshEventPages = RefreshEventPages,
    .restoreDirectionAfterEvent = RestoreEventDirection,
    .triggerMapEvent = TriggerMapEventById,
    .forcedRouteRuns = ForcedRouteRuns,
    .mapScrolls = IsMapScrolling,
    .screenX = GetScreenX,
    .screenY = GetScreenY,
    .groundScreenY = GroundScreenY,
    .tagUnderCharacter = GetTagUnderCharacter,
    .tileTagAt = TileTagAt,
    .cellPassable = CellPassable,
    .heroCanStep = HeroCanStep,
    .chipIndexAt = ChipIndexAt,
};
// A changeable copy of the constant table, which itself stays intact for ResetEventWorld.
EventWorld currentWorld = kWorld;

}  // namespace

const EventWorld& GetEventWorld() { return currentWorld; }
// Overwrites the table in place, so references already taken from GetEventWorld see the new
// functions. Entries left unset are not filled in from kWorld; to change one function, copy the
// current table, alter that entry and pass the copy.
void SetEventWorld(const EventWorld& world) { currentWorld = world; }
void ResetEventWorld() { currentWorld = kWorld; }
