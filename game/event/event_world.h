// What the interpreter and its commands ask of the map and its characters:
// started events, page selection, facing around an event, forced routes,
// the map scroll, screen positions, tile tags, passability and chips. A
// replaceable table, so tests can put fakes in place; its default asks the
// world (TheMapState, TheHero).
#pragma once

#include "game/data/event_records.h"

#include <cstdint>

struct Character;

struct EventWorld {
  // The first map event waiting to be run by the main interpreter: its id
  // and a copy of its active page's commands. Unless the event starts
  // automatically (it then keeps its mark and runs again whenever the main
  // interpreter is free), its mark is cleared and it turns to the hero.
  // False when none waits.
  bool (*takeStartedEvent)(int32_t* eventId, CommandList* commands);
  // Selects the active pages again (the map is flagged for it).
  void (*refreshEventPages)();
  // Turns a map event back to the direction it had when its event began.
  void (*restoreDirectionAfterEvent)(int32_t eventId);
  // Marks a map event as started for the main interpreter.
  void (*triggerMapEvent)(int32_t eventId);
  // Whether the hero, a follower or a map event follows a forced route.
  bool (*forcedRouteRuns)();
  // Whether the map still scrolls.
  bool (*mapScrolls)();
  // Screen positions of a character in pixels, with or without the
  // correction of a looping map; the y of its ground point (without it).
  int32_t (*screenX)(const Character& character, bool loopCorrection);
  int32_t (*screenY)(const Character& character, bool loopCorrection);
  int32_t (*groundScreenY)(const Character& character);
  int32_t (*tagUnderCharacter)(const Character& character);
  // At a position in half tiles.
  int32_t (*tileTagAt)(int32_t x, int32_t y);
  bool (*cellPassable)(int32_t x, int32_t y, int32_t direction);
  bool (*heroCanStep)(int32_t x, int32_t y, int32_t direction);
  int32_t (*chipIndexAt)(int32_t x, int32_t y, int32_t layer);
};

const EventWorld& GetEventWorld();
void SetEventWorld(const EventWorld& world);
void ResetEventWorld();
