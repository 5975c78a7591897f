// The character of one map event: the Character fields, the event's
// definition from the map file and what its active page brings.
#pragma once

#include "game/data/records/event_records.h"
#include "game/data/state/event_interpreter.h"
#include "game/world/characters/character.h"

#include <cstdint>
#include <vector>

struct EventCharacter : Character {
  int32_t activePage = -1;                             // index into definition.pages; -1 none
  std::vector<EventInterpreter> parallelInterpreters;  // one while the page's trigger is 2
  EventPage page;                                      // copy of the active page
  int32_t trigger = 0;                                 // trigger kind of the active page
  uint8_t started = 0;                                 // waits to be run by the main interpreter
  MapEvent definition;
  CommandList commands;  // the active page's command list
  int32_t eraseRemaining = -1;
  int32_t eraseTotal = -1;  // -1 while no erase runs
  int32_t eraseStartOpacity = 0;
  bool operator==(const EventCharacter&) const = default;
};

// The map events' characters, in the map file's (id) order.
using MapEventList = std::vector<EventCharacter>;

// The instance of a map event for the map being loaded: constructed with the
// game's movement settings, passing through, placed on the event's tile
// (half a tile higher when option bit 6 of its first page's route is set;
// an event without pages is not lifted), then given its page.
EventCharacter CreateEventCharacter(const MapEvent& definition, const MapState& map, const GameInfo& info);

// The map event with the id on the current map (TheMapState); null when it
// is not there.
EventCharacter* FindEventCharacter(int32_t id);
