/*
 * Builds a live demo game in the global game objects, changes it by a seed, and turns it or a
 * slot's snapshot into plain save bytes that tests can compare. SetUp fills the globals in
 * dependency order, and the shaping functions then alter them in place. The body functions all
 * pass through PlainBody, while Plain and Scrambled convert whole files between their stored and
 * readable forms, using the key bytes in the 20-byte header.
 */
#include "tests/game/core/save_fixture.h"

#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/data/files/data_scramble.h"
#include "game/data/files/database_load_all.h"
#include "game/data/records/game_info.h"
#include "game/data/state/game_values.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "game/display/screen_effects.h"
#include "tools/demo_game/demo_game.h"

#include <cstdio>

void SaveGame::SetUp() {
  GameState::SetUp();
  WriteDemoGame(folder_.Path());
  GameFolder = folder_.Path() + "/";
  DataFolder = GameFolder + "\\Data\\";
  ASSERT_TRUE(LoadGameInfo(*TheGameInfo, "Game.dat"));
  // Must come before the interpreter, variable store and slot manager are made, as all three are
  // built from the common event list. A failed assertion in SetUp keeps the test body from
  // running.
  ASSERT_TRUE(LoadAllDatabases());
  *TheMainInterpreter = MainInterpreter(*TheCommonEventList);
  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  // The store holds a pointer to the live interpreter, not a copy of it.
  TheVariableStore->interpreter = &*TheMainInterpreter;
  ResetMapState(*TheMapState);
  ASSERT_TRUE(LoadMap(*TheMapState, kDemoStartMap));
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
}

void SaveGame::ShapeLiveGame(int32_t value) {
  VariableStore& store = *TheVariableStore;
  // With value 5 this variable becomes 5, the next 6, the text "text 5" and the play seconds 7, so
  // mixed-up variables show.
  WriteIntVariable(store, 2000000 + 7, value);
  WriteIntVariable(store, 2100000 + 3, value + 1);
  WriteTextVariable(store, 3000000 + 2, "text " + std::to_string(value));
  WriteIntVariable(store, 9000000 + 29, value + 2);  // play seconds
  MapState& map = *TheMapState;
  // After ShrinkLiveGame the layer is 1 x 1 and has no such cell, so the tile is left alone; the
  // event list below may be empty for the same reason.
  if (map.map.tiles[1].Contains(2, 3)) map.map.tiles[1][2][3] = 1000 + value;
  map.scrollX = 4 * value;
  if (!map.eventCharacters.empty()) map.eventCharacters[0].x = 2 * value;
  TheHero->x = 10 + value;
  ShowStringPicture(*ThePictureList, 5, "picture " + std::to_string(value), PictureValues{});
  ShowPicture(*ThePictureList, 7, "Missing.png", 1, 1, PictureValues{}, false);
  StartScreenToneChange(*TheMainInterpreter, value % 100, 20, 30, 40);
}

void SaveGame::ShrinkLiveGame() {
  MapState& map = *TheMapState;
  // The header's size and the size of every layer have to change together.
  map.map.header.width = map.map.header.height = 1;
  for (TileLayer& layer : map.map.tiles) layer.Resize(1, 1);
  map.eventCharacters.clear();
  TheVariableStore->commonSelfNumbers.clear();
  TheVariableStore->commonSelfTexts.clear();
}

std::string SaveGame::PlainBody(const GameStateParts& parts) {
  ReplayLog replay = parts.replay;
  SaveBuffer save;
  WriteGameStateBody({parts.map, parts.main, parts.variables, parts.hero, parts.pictures, parts.database, replay},
                     save);
  return std::string(save.buffer.begin(), save.buffer.begin() + save.cursor);
}

std::string SaveGame::LiveBody() {
  return PlainBody({*TheMapState, *TheMainInterpreter, *TheVariableStore, *TheHero, *ThePictureList,
                    *TheVariableDatabase, *TheReplayLog});
}

std::string SaveGame::LiveFields() {
  ReplayLog empty;
  return PlainBody(
      {*TheMapState, *TheMainInterpreter, *TheVariableStore, *TheHero, *ThePictureList, *TheVariableDatabase, empty});
}

std::string SaveGame::SlotBody(int32_t slot) {
  GameStateSnapshot& snapshot = SnapshotOfSlot(*TheSaveSlotManager, slot);
  GameStateParts parts = PartsOf(snapshot);
  // The live replay log is used here too, so a difference from LiveBody comes from the other
  // parts.
  return PlainBody({parts.map, parts.main, parts.variables, parts.hero, parts.pictures, parts.database, *TheReplayLog});
}

std::string SaveGame::SlotFileName(int32_t slot) const {
  char name[32];
  snprintf(name, sizeof name, "Save/SaveData%02d.sav", slot);
  return name;
}

std::string SaveGame::SlotFile(int32_t slot) const { return folder_.Read(SlotFileName(slot)); }

std::string SaveGame::Plain(std::string file) {
  // Without a full header there are no key bytes to read, so a short or missing file comes back
  // unchanged.
  if (file.size() < 20) return file;
  uint8_t key[3] = {static_cast<uint8_t>(file[0]), static_cast<uint8_t>(file[3]), static_cast<uint8_t>(file[9])};
  ScrambleDataBuffer("", reinterpret_cast<uint8_t*>(file.data()), 20, static_cast<int32_t>(file.size()), 3, key, 0,
                     nullptr);
  return file;
}

SaveGame::SmallSave SaveGame::SaveSmallGameInSlotThree() {
  // Shrinking comes first, since it would clear the event and common-event values that shaping
  // sets.
  ShrinkLiveGame();
  ShapeLiveGame(5);
  SmallSave save;
  EXPECT_TRUE(SaveGameSlot(3, true, "Save\\SaveData"));
  save.scrambled = SlotFile(3);
  save.plain = Plain(save.scrambled);
  if (save.plain.size() >= 20) save.plain[0] = save.plain[3] = save.plain[9] = 0;
  return save;
}

std::string SaveGame::Scrambled(std::string plain) {
  if (plain.size() < 20) return plain;
  uint8_t key[3] = {static_cast<uint8_t>(plain[0]), static_cast<uint8_t>(plain[3]), static_cast<uint8_t>(plain[9])};
  // The sum must be taken before scrambling, because it is a sum of the plain bytes.
  plain[2] = static_cast<char>(
      SumDataBytes(reinterpret_cast<const uint8_t*>(plain.data()), 20, static_cast<int32_t>(plain.size())));
  ScrambleDataBuffer("", reinterpret_cast<uint8_t*>(plain.data()), 20, static_cast<int32_t>(plain.size()), 3, key, 0,
                     nullptr);
  return plain;
}
