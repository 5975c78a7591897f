/*
 * Builds a map event's character and finds it again by id.
 */
#include "game/world/characters/event_character.h"

#include "game/world/map_events.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

EventCharacter CreateEventCharacter(const MapEvent& definition, const MapState& map, const GameInfo& info) {
  EventCharacter event;
  ConstructCharacter(event, info);
  event.definition = definition;
  event.eventId = definition.id;
  // Stays in force when no page holds, because SelectEventPage then returns without touching the
  // event.
  event.passThrough = 1;
  PlaceCharacter(event, map, definition.x, definition.y);
  if (!definition.pages.empty() && GetRouteOptionBit6(definition.pages[0].route)) {
    event.y -= 1;
    event.drawY = DrawPositionOf(event.y);
  }
  // Comes last: the page replaces passThrough, and its standing triggers compare the final cell
  // with the hero's.
  SelectEventPage(event);
  return event;
}

EventCharacter* FindEventCharacter(int32_t id) {
  MapState& map = *TheMapState;
  const int32_t index = FindMapEventIndex(map.map, id);
  if (index < 0 || static_cast<size_t>(index) >= map.eventCharacters.size()) return nullptr;
  return &map.eventCharacters[static_cast<size_t>(index)];
}
