#include "game/event/event_world.h"

#include "game/world/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

namespace {

constexpr int32_t kAutomaticTrigger = 1;

// The first started map event: an automatic one keeps its mark. (Turning the
// event to the hero belongs to the characters' movement, still to come.)
bool TakeStartedEvent(int32_t* eventId, CommandList* commands) {
  for (EventCharacter& event : TheMapState->eventCharacters) {
    if (!event.started) continue;
    if (event.trigger != kAutomaticTrigger) event.started = 0;
    *eventId = event.eventId;
    *commands = event.commands;
    return true;
  }
  return false;
}

// Marks the event started when its page has commands and no erase runs.
void TriggerMapEvent(int32_t eventId) {
  MapState& map = *TheMapState;
  const int32_t index = FindMapEventIndex(map.map, eventId);
  if (index < 0 || static_cast<size_t>(index) >= map.eventCharacters.size()) return;
  EventCharacter& event = map.eventCharacters[static_cast<size_t>(index)];
  if (!event.commands.empty() && event.eraseTotal == -1) event.started = 1;
}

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

bool MapScrolls() {
  const MapScroll& scroll = TheMapState->mapScroll;
  return scroll.remainingX > 0 || scroll.remainingY > 0;
}

bool TallFootprint(const Character& character) { return character.tallFootprint != 0; }

int32_t ChipIndexAt(int32_t x, int32_t y, int32_t layer) { return GetChipIndexAt(*TheMapState, x, y, layer); }

void Nothing() {}
void NothingFor(int32_t) {}
int32_t NoScreenPosition(const Character&, bool) { return 0; }
int32_t ZeroFor(const Character&) { return 0; }
int32_t NoTag(int32_t, int32_t) { return 0; }
bool NotPassable(int32_t, int32_t, int32_t) { return false; }

// What the world's records answer now; page selection, facing, screen
// positions, tile tags and passability answer as for an empty map until the
// world provides them.
constexpr EventWorld kDefaultWorld{
    .takeStartedEvent = TakeStartedEvent,
    .refreshEventPages = Nothing,
    .restoreDirectionAfterEvent = NothingFor,
    .triggerMapEvent = TriggerMapEvent,
    .forcedRouteRuns = ForcedRouteRuns,
    .mapScrolls = MapScrolls,
    .screenX = NoScreenPosition,
    .screenY = NoScreenPosition,
    .groundScreenY = ZeroFor,
    .tagUnderCharacter = ZeroFor,
    .tallFootprint = TallFootprint,
    .tileTagAt = NoTag,
    .cellPassable = NotPassable,
    .heroCanStep = NotPassable,
    .chipIndexAt = ChipIndexAt,
};
EventWorld currentWorld = kDefaultWorld;

}  // namespace

const EventWorld& GetEventWorld() { return currentWorld; }
void SetEventWorld(const EventWorld& world) { currentWorld = world; }
void ResetEventWorld() { currentWorld = kDefaultWorld; }
