/*
 * Builds a small playable world out of fixture files and lets a test drive it. SetUp replaces the
 * interpreter runners with two functions that only note who was run, in a record the test reads
 * through CurrentTestInput. A test then loads a floor map, which writes the tileset and map files
 * before the game's own loader reads them and constructs the hero last. The remaining helpers
 * place characters, tick them to rest and look ahead in the random sequence.
 */
#include "tests/game/world/world_play.h"

#include "game/data/state/main_interpreter.h"
#include "game/world/world_objects.h"

namespace {

TestInput testInput;

// One tileset whose flags follow the order of TestChip, shifted by 8: kWall is 1, so its 0x0F
// stands at index 9, and kBridgeNoDown is 11, so its 0x11 stands at index 19. A new chip needs its
// flag at the matching place.
TilesetFileFixture TestTileset() {
  TilesetFileFixture file;
  file.version = kTilesetVersionWordFlags;
  TilesetFixture tileset;
  tileset.name = "test";
  tileset.images[0] = "chips.png";
  // Chip indexes 0-8: the empty tile and autotiles; 8 + n: plain chip n.
  tileset.flags = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x0F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x28, 0x2F, 0x80, 0x40, 0x11};
  tileset.tags = std::vector<uint8_t>(tileset.flags.size(), 0);
  file.tilesets = {tileset};
  return file;
}

void InterpreterFrame(EventInterpreter& interpreter) { testInput.framesRun.push_back(&interpreter); }
void RunnerFrame(CommonEventRunner& runner) { testInput.runnersRun.push_back(runner.number); }

}  // namespace

TestInput& CurrentTestInput() { return testInput; }

MapEvent TestEvent(int32_t id, int32_t tx, int32_t ty, bool graphic, uint8_t trigger, uint8_t options) {
  MapEvent event(id);
  event.x = tx;
  event.y = ty;
  EventPage& page = event.pages[0];
  page.graphicName = graphic ? "Chara\\walker.png" : "";
  page.condition.trigger = trigger;
  page.route.options = options;
  page.route.moveType = 0;
  page.commands = {Cmd({kCmdShowMessage}), Cmd({kCmdBlank})};
  return event;
}

void WorldPlay::SetUp() {
  WorldFiles::SetUp();
  // The record is shared by the whole program, so entries of an earlier test would remain without
  // this.
  testInput = TestInput();
  interpreters_.emplace(WorldInterpreterLinks, InterpreterRunners{
                                                   .runInterpreterFrame = InterpreterFrame,
                                                   .runCommonEventRunner = RunnerFrame,
                                               });
}

void WorldPlay::TearDown() {
  // The override goes before the base fixture is torn down, the reverse of SetUp.
  interpreters_.reset();
  WorldFiles::TearDown();
}

void WorldPlay::LoadPlainMap(int32_t width, int32_t height, std::vector<MapEvent> events, int32_t loop) {
  LoadFloorMap(TestTileset(), kFloor, width, height, std::move(events), loop);
}

void WorldPlay::LoadFloorMap(const TilesetFileFixture& tilesets, int32_t floor, int32_t width, int32_t height,
                             std::vector<MapEvent> events, int32_t loop) {
  // Row 0 names a map that is not written here; the map loaded below is row 1.
  SetMapRows({{"Maps\\Gone.mps"}, {"Maps\\Walk.mps", -2, -2, loop, -2}});
  PutTilesets(tilesets);
  MapFileFixture map = MakeMapFixture(width, height, std::move(events));
  map.header.tileset = 0;
  for (int layer = 0; layer < 3; ++layer) map.tiles[static_cast<size_t>(layer)] = TileLayer(width, height, kEmptyTile);
  map.tiles[0] = TileLayer(width, height, floor);
  PutMap("Maps\\Walk.mps", map);
  ResetMapState(*TheMapState);
  ASSERT_TRUE(LoadMap(*TheMapState, 1));
  ConstructHero(*TheHero, *TheGameInfo, *TheMainInterpreter);
}

Character WorldPlay::Walker(int32_t x, int32_t y) {
  Character character;
  ConstructCharacter(character, *TheGameInfo);
  character.eventId = 500;
  character.graphicName = "Chara\\walker.png";
  Stand(character, x, y);
  return character;
}

// The limit keeps a character that never comes to rest from hanging the test; reaching it reports
// nothing.
void WorldPlay::Arrive(Character& character) {
  for (int i = 0; i < 1000 && (IsCharacterMoving(character) || IsJumping(character)); ++i) TickCharacter(character);
}

void WorldPlay::RunMainInterpreter(bool running) {
  if (running) {
    BeginEventList(*TheMainInterpreter, mainList_, 1, -1);
  } else {
    ResetInterpreter(*TheMainInterpreter);
  }
}

// Reads the generator's state, draws once and puts the state back, so the state has to be taken
// before the draw.
uint32_t WorldPlay::PeekRandom() {
  const uint32_t state = GameRandom(1);
  const uint32_t next = GameRandom(0);
  GameRandom(2, state);
  return next;
}
