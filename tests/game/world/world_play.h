// A small world to walk in: a map of floor tiles written with the fixture
// writers and loaded as the current map, a tileset whose chips block edges,
// quarters and whole tiles, events built by the test, the hero placed on
// it, and the interpreters the world runs recorded instead (the test's
// input goes into the game's input state).
#pragma once

#include "game/data/input/input_state.h"
#include "game/data/records/game_info.h"
#include "game/data/utilities/game_utilities.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/character_tick.h"
#include "game/world/characters/hero_update.h"
#include "game/world/characters/move_route.h"
#include "game/world/map_events.h"
#include "game/world/map_update.h"
#include "game/world/world_up_links.h"
#include "tests/game/world/world_test_files.h"
#include "tests/support/game_files/event_writer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Plain chip numbers of the test tileset (chip index = number + 8).
enum TestChip : int32_t {
  kFloor = 0,
  kWall = 1,            // 0x0F
  kNoDown = 2,          // 0x01
  kNoLeft = 3,          // 0x02
  kNoRight = 4,         // 0x04
  kNoUp = 5,            // 0x08
  kBridge = 6,          // 0x10: the layers below decide
  kQuarterTopLeft = 7,  // 0x28
  kQuarterAll = 8,      // 0x2F
  kCounter = 9,         // 0x80
  kBush = 10,           // 0x40
  kBridgeNoDown = 11,   // 0x11
};

// A map event at tile (tx, ty) with one page: a sheet graphic (or none),
// the trigger kind, the route's option bits and one command.
MapEvent TestEvent(int32_t id, int32_t tx, int32_t ty, bool graphic, uint8_t trigger = 0, uint8_t options = 0);

// What the world's links were asked in a test.
struct TestInput {
  std::vector<EventInterpreter*> framesRun;  // interpreters run by the map
  std::vector<int32_t> runnersRun;           // common events run by the map
};
TestInput& CurrentTestInput();

class WorldPlay : public WorldFiles {
protected:
  void SetUp() override;
  void TearDown() override;

  // Loads map 1: width x height tiles of floor on layer 0 and empty tiles
  // above, with the events; loop 1 horizontal, 2 vertical, 3 both.
  void LoadPlainMap(int32_t width, int32_t height, std::vector<MapEvent> events = {}, int32_t loop = 0);
  // The same with the tilesets given and a floor tile of the first.
  void LoadFloorMap(const TilesetFileFixture& tilesets, int32_t floor, int32_t width, int32_t height,
                    std::vector<MapEvent> events, int32_t loop);
  void SetTile(int layer, int32_t tx, int32_t ty, int32_t tile) {
    TheMapState->map.tiles[static_cast<size_t>(layer)][static_cast<size_t>(tx)][ty] = tile;
  }
  void SetSetting(size_t index, int8_t value) { TheGameInfo->settings[index] = value; }
  // Puts a character standing at half-tile (x, y).
  static void Stand(Character& character, int32_t x, int32_t y) {
    character.x = x;
    character.y = y;
    character.drawX = DrawPositionOf(x);
    character.drawY = DrawPositionOf(y);
  }
  EventCharacter& Event(size_t i) { return TheMapState->eventCharacters[i]; }
  Hero& TheHeroNow() { return *TheHero; }
  // A character as the game builds one, with a graphic.
  static Character Walker(int32_t x, int32_t y);
  // Ticks until the character stands on its cell (at most 1000 ticks).
  static void Arrive(Character& character);
  // Makes the main interpreter run a list (or stop).
  void RunMainInterpreter(bool running);
  // The random value the next GameRandom(0) gives, without using it up.
  static uint32_t PeekRandom();

  CommandList mainList_ = CommandList(2);

private:
  std::optional<Seam<InterpreterRunners>::Override> interpreters_;
};
