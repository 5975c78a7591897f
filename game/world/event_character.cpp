/*
 * Builds a map event's running character from its stored definition.
 */
#include "game/world/event_character.h"

#include "game/world/map_state.h"

EventCharacter CreateEventCharacter(const MapEvent& definition, const MapState& map, const GameInfo& info) {
  EventCharacter event;
  ConstructCharacter(event, info);
  event.definition = definition;
  event.eventId = definition.id;
  event.passThrough = 1;
  PlaceCharacter(event, map, definition.x, definition.y);
  // y counts half tiles, so this lifts the event half a tile; drawY follows y.
  if (!definition.pages.empty() && GetRouteOptionBit6(definition.pages[0].route)) {
    event.y -= 1;
    event.drawY = DrawPositionOf(event.y);
  }
  return event;
}
