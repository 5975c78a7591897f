// The demo game, part by part: "Game.dat", "Game.ini", the system, user and
// variable databases, the common events, the tileset, the start map and
// its images.
#include "tools/demo_game/demo_game.h"

#include "game/data/game_ini.h"
#include "game/world/map_data.h"
#include "tests/support/database_writer.h"
#include "tests/support/event_commands.h"
#include "tests/support/event_writer.h"
#include "tests/support/game_dat_writer.h"
#include "tests/support/game_ini_writer.h"
#include "tests/support/map_file_writer.h"
#include "tests/support/tileset_writer.h"
#include "tools/demo_game/demo_map.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

constexpr int kText = 2000, kNumber = 1000;  // content kinds, as item codes
constexpr char kStartMapFile[] = "MapData\\Start.mps";

// Writes one file; the name takes '/' or '\' separators.
void Put(const std::string& folder, std::string name, const std::string& bytes) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A database type of named contents (item codes kText/kNumber + slot) and
// rows of numbers and texts.
DbFixtureType Type(const std::string& name, const std::vector<std::string>& contents,
                   const std::vector<int32_t>& itemCodes, const std::vector<std::vector<int32_t>>& numbers,
                   const std::vector<std::vector<std::string>>& texts) {
  DbFixtureType type;
  type.name = name;
  type.contentNames = contents;
  type.itemCodes = itemCodes;
  const size_t rows = std::max(numbers.size(), texts.size());
  type.rowNumbers = numbers;
  type.rowTexts = texts;
  type.rowNumbers.resize(rows);
  type.rowTexts.resize(rows);
  for (size_t row = 0; row < rows; ++row) type.dataNames.push_back(name + " " + std::to_string(row));
  type.flags.assign(contents.size(), 0);
  type.notes.assign(contents.size(), "");
  type.textLists.assign(contents.size(), {});
  type.valueLists.assign(contents.size(), {});
  type.defaults.assign(contents.size(), 0);
  return type;
}

void PutDatabase(const std::string& folder, const std::string& base, const DbFixture& db) {
  Put(folder, "Data/" + base + ".dat", WriteDatabaseDat(db));
  Put(folder, "Data/" + base + ".project", WriteDatabaseProject(db));
}

void WriteGameDatPart(const std::string& folder) {
  GameDatFixture game;
  game.texts[0] = kDemoTitle;
  game.texts[7] = kDemoHeroSheet;  // the hero's graphic
  Put(folder, "Game.dat", WriteGameDat(game));
}

// Window mode, both sounds, no frame skip, drawing into software images
// (the mode in which the library draws text today).
void WriteGameIniPart(const std::string& folder) {
  GameIniValues values;
  values.start = 0;
  values.softModeFlag = 1;
  Put(folder, "Game.ini", WriteGameIniFixture(values));
}

// Type 0 names the maps (the start map shows panorama 0), type 7 holds the
// start position, type 9 the shadow images, type 13 the panorama and fog
// images with their speeds and follow ratios; the types between are empty
// until the demo has sounds and windows.
void WriteSystemDatabase(const std::string& folder) {
  DbFixture db;
  db.types.push_back(Type("Maps", {"File", "Music", "Sound", "Loop", "Panorama"},
                          {kText, kNumber, kNumber + 1, kNumber + 2, kNumber + 3}, {{-2, -2, 0, 0}},
                          {{kStartMapFile}}));
  for (int type = 1; type < 7; ++type) db.types.push_back(Type("Type " + std::to_string(type), {}, {}, {}, {}));
  db.types.push_back(Type("Start position", {"Map", "X", "Y"}, {kNumber, kNumber + 1, kNumber + 2},
                          {{kDemoStartMap, kDemoStartX, kDemoStartY}}, {}));
  db.types.push_back(Type("Type 8", {}, {}, {}, {}));
  db.types.push_back(Type("Shadows", {"File"}, {kText}, {}, {{kDemoShadow}, {kDemoEventShadow}}));
  for (int type = 10; type < 13; ++type) db.types.push_back(Type("Type " + std::to_string(type), {}, {}, {}, {}));
  db.types.push_back(Type("Panoramas and fogs", {"File", "Speed x", "Speed y", "Follow"},
                          {kText, kNumber + 1, kNumber + 2, kNumber + 3}, {{1, 0, 2}, {6, 3, 1}},
                          {{kDemoPanorama}, {kDemoFog}}));
  PutDatabase(folder, "BasicData/SysDataBase", db);
}

void WriteUserDatabase(const std::string& folder) {
  DbFixture db;
  db.types.push_back(Type("Items", {"Name", "Price"}, {kText, kNumber}, {{10}, {25}}, {{"Herb"}, {"Lamp"}}));
  PutDatabase(folder, "BasicData/DataBase", db);
}

void WriteVariableDatabase(const std::string& folder) {
  DbFixture db;
  db.types.push_back(Type("Party", {"Members"}, {kNumber}, {{1}}, {}));
  PutDatabase(folder, "BasicData/CDataBase", db);
}

// 0: once at the start (automatic while the started flag is 0): gold 100,
// the two followers' sheets, the fog (image 1, alpha blend, opacity 100),
// the flag set. 1: every frame (parallel): the frame counter goes up.
// 2: called by events to come: 10 more gold.
void WriteCommonEvents(const std::string& folder) {
  using namespace commands;
  constexpr int32_t kAdd = kPlainA | kPlainB | Assign(1);
  std::vector<CommonEventFixture> events(3);
  for (int32_t i = 0; i < 3; ++i) events[static_cast<size_t>(i)].event.number = i;
  CommonEvent& start = events[0].event;
  start.name = "Game start";
  start.trigger = 0x21;  // automatic, variable == value
  start.conditionVariable = kDemoStartedVariable;
  start.conditionValue = 0;
  constexpr int32_t kFollowerGraphic = 9900011, kFogNumber = 9000061, kFogBlend = 9000064, kFogOpacity = 9000065;
  start.commands = {SetTo(kDemoGoldVariable, 100),
                    Cmd({122, kFollowerGraphic, 0, 0}, {kDemoFollowerSheets[0]}),
                    Cmd({122, kFollowerGraphic + 1, 0, 0}, {kDemoFollowerSheets[1]}),
                    SetTo(kFogNumber, 1),
                    SetTo(kFogBlend, 0),
                    SetTo(kFogOpacity, 100),
                    SetTo(kDemoStartedVariable, 1),
                    Cmd({0})};
  CommonEvent& counter = events[1].event;
  counter.name = "Frame counter";
  counter.trigger = 0x03;  // parallel
  counter.commands = {Variable(kDemoFrameCountVariable, 0, 1, kAdd), Cmd({0})};
  CommonEvent& gold = events[2].event;
  gold.name = "Add gold";
  gold.trigger = 0x00;  // called
  gold.commands = {Variable(kDemoGoldVariable, 0, 10, kAdd), Cmd({0})};
  Put(folder, "Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events));
}

void WriteTilesets(const std::string& folder) {
  TilesetFileFixture file;
  file.tilesets = {DemoTileset()};
  Put(folder, "Data/BasicData/TileSetData.dat", WriteTilesetFile(file));
}

void WriteStartMap(const std::string& folder) {
  Put(folder, std::string("Data/") + kStartMapFile, WriteMapFileFixture(DemoStartMap("Start")));
  for (const auto& [name, bytes] : DemoImages()) Put(folder, "Data/" + name, bytes);
}

}  // namespace

void WriteDemoGame(const std::string& folder) {
  WriteGameDatPart(folder);
  WriteGameIniPart(folder);
  WriteSystemDatabase(folder);
  WriteUserDatabase(folder);
  WriteVariableDatabase(folder);
  WriteCommonEvents(folder);
  WriteTilesets(folder);
  WriteStartMap(folder);
}
