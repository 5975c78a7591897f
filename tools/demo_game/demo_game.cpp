// The demo game, part by part: "Game.dat", "Game.ini", the system, user and
// variable databases, the common events, the tileset, the start map and
// its images.
#include "tools/demo_game/demo_game.h"

#include "game/data/files/game_ini.h"
#include "game/world/map_data.h"
#include "platform/sjis.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/game_dat_writer.h"
#include "tests/support/game_files/game_ini_writer.h"
#include "tests/support/game_files/map_file_writer.h"
#include "tests/support/game_files/tileset_writer.h"
#include "tests/support/media/image_writers.h"
#include "tools/demo_game/demo_map.h"
#include "tools/demo_game/demo_save_point.h"
#include "tools/demo_game/demo_scenario.h"
#include "tools/demo_game/demo_scene.h"
#include "tools/demo_game/demo_sounds.h"
#include "tools/demo_game/demo_window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

constexpr int kText = 2000, kNumber = 1000;  // content kinds, as item codes
constexpr char kStartMapFile[] = "MapData\\Start.mps";
constexpr char kSecondMapFile[] = "MapData\\Second.mps";

// The talking event's id, after the demo map's own events.
constexpr int32_t kTalkingEventId = 7;
// Rows of the text colours: white, red, yellow, light blue; rows 10-13
// for the text entry and the ruby (yellow).
constexpr uint32_t kTextColours[] = {0xFFFFFF, 0xFF6060, 0xFFFF40, 0x60C0FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                     0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFF00, 0x000000, 0xFFFF40};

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
  game.settings[1] = 8;            // sheets of eight directions, as the demo's are
  Put(folder, "Game.dat", WriteGameDat(game));
}

// Window mode, both sounds, no frame skip, the default drawing mode (3D).
void WriteGameIniPart(const std::string& folder) {
  GameIniValues values;
  values.start = 0;
  values.softModeFlag = 0;
  Put(folder, "Game.ini", WriteGameIniFixture(values));
}

// A sound type: file, volume, speed, loop point or release value.
DbFixtureType SoundType(const std::string& name, const std::vector<DemoSoundRow>& rows) {
  std::vector<std::vector<int32_t>> numbers;
  std::vector<std::vector<std::string>> texts;
  for (const DemoSoundRow& row : rows) {
    numbers.push_back({row.volume, row.speed, row.extra});
    texts.push_back({row.file});
  }
  return Type(name, {"File", "Volume", "Speed", "Loop"}, {kText, kNumber, kNumber + 1, kNumber + 2}, numbers, texts);
}

// Type 0 names the maps with their music and sound (the start map plays the
// theme and the hum and shows panorama 0; the second plays the MIDI tune,
// stops the hum and shows no panorama), types 1-3 the BGM, BGS and SE rows,
// type 7 holds the start position, type 9 the shadow image, type 10 the
// window graphics, type 11 the rule graphic of the scene's wipe, type 12 the
// text colours, type 13 the panorama and fog images with their speeds and
// follow ratios.
void WriteSystemDatabase(const std::string& folder) {
  DbFixture db;
  db.types.push_back(Type(
      "Maps", {"File", "Music", "Sound", "Loop", "Panorama"}, {kText, kNumber, kNumber + 1, kNumber + 2, kNumber + 3},
      {{kDemoThemeBgm, kDemoHumBgs, 0, 0}, {kDemoMidiBgm, -1, 0, -1}}, {{kStartMapFile}, {kSecondMapFile}}));
  db.types.push_back(SoundType("BGM", DemoBgmRows()));
  db.types.push_back(SoundType("BGS", DemoBgsRows()));
  db.types.push_back(SoundType("SE", DemoSeRows()));
  for (int type = 4; type < 7; ++type) db.types.push_back(Type("Type " + std::to_string(type), {}, {}, {}, {}));
  db.types.push_back(Type("Start position", {"Map", "X", "Y"}, {kNumber, kNumber + 1, kNumber + 2},
                          {{kDemoStartMap, kDemoStartX, kDemoStartY}}, {}));
  db.types.push_back(Type("Type 8", {}, {}, {}, {}));
  db.types.push_back(Type("Shadows", {"File"}, {kText}, {}, {{kDemoShadow}}));
  // The message cursor (two frames), the choice window's skin and cursor.
  db.types.push_back(Type("Window graphics", {"File", "Frames"}, {kText, kNumber}, {{2}, {1}, {1}},
                          {{kDemoMessageCursorFile}, {kDemoWindowSkinFile}, {kDemoChoiceCursorFile}}));
  db.types.push_back(Type("Transition graphics", {"File"}, {kText}, {}, {{kDemoRuleImage}}));
  std::vector<std::vector<int32_t>> colours;
  for (uint32_t rgb : kTextColours) {
    colours.push_back(
        {static_cast<int32_t>(rgb >> 16), static_cast<int32_t>(rgb >> 8 & 0xFF), static_cast<int32_t>(rgb & 0xFF)});
  }
  db.types.push_back(Type("Text colours", {"Red", "Green", "Blue"}, {kNumber, kNumber + 1, kNumber + 2}, colours, {}));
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

// Type 0 the characters (their names are the speakers of the scenario
// scripts), type 2 their six stats, type 17 the scenario events'
// occurrences (filled as they start), type 19 the places and type 20 the
// place table (the free events placed at each place).
void WriteVariableDatabase(const std::string& folder) {
  DbFixture db;
  std::vector<std::vector<int32_t>> levels, stats;
  std::vector<std::vector<std::string>> names;
  for (const DemoCharacter& character : DemoCharacters()) {
    names.push_back({Utf8ToSjis(character.name)});
    levels.push_back({1});
    stats.emplace_back(character.stats.begin(), character.stats.end());
  }
  db.types.push_back(Type("Characters", {"Name", "Level"}, {kText, kNumber}, levels, names));
  db.types.push_back(Type("Type 1", {}, {}, {}, {}));
  std::vector<std::string> statNames;
  std::vector<int32_t> statCodes;
  for (int32_t stat = 0; stat < 6; ++stat) {
    statNames.push_back("Stat " + std::to_string(stat));
    statCodes.push_back(kNumber + stat);
  }
  db.types.push_back(Type("Stats", statNames, statCodes, stats, {}));
  for (int type = 3; type < 17; ++type) db.types.push_back(Type("Type " + std::to_string(type), {}, {}, {}, {}));
  db.types.push_back(Type("Occurrences", {"Event", "Count", "Day"}, {kText, kNumber, kNumber + 1}, {}, {}));
  db.types.push_back(Type("Type 18", {}, {}, {}, {}));
  std::vector<std::vector<std::string>> places;
  for (const char* place : DemoPlaces()) places.push_back({Utf8ToSjis(place)});
  db.types.push_back(Type("Places", {"Name"}, {kText}, {}, places));
  std::vector<std::string> placedNames = {"Count", "List"};
  std::vector<int32_t> placedCodes = {kNumber, kText};
  for (int32_t content = 2; content < kDemoPlaceTableContents; ++content) {
    placedNames.push_back(content % 2 == 0 ? "File" : "Appearance");
    placedCodes.push_back(kText + content - 1);
  }
  const size_t placeCount = DemoPlaces().size();
  db.types.push_back(
      Type("Placed events", placedNames, placedCodes, std::vector<std::vector<int32_t>>(placeCount, {0}),
           std::vector<std::vector<std::string>>(placeCount, std::vector<std::string>(placedCodes.size() - 1))));
  PutDatabase(folder, "BasicData/CDataBase", db);
}

// 0: once at the start (automatic while the started flag is 0): gold 100,
// the two followers' sheets, the fog (image 1, alpha blend, opacity 100),
// the choice's decide, cursor and cancel sounds, the flag set. 1: every frame (parallel): the frame counter goes up.
// 2: called by events to come: 10 more gold. 120 and 121: called by the
// scenario scripts for their speech lines and choices; those between are
// empty.
void WriteCommonEvents(const std::string& folder) {
  using namespace commands;
  constexpr int32_t kAdd = kPlainA | kPlainB | Assign(1);
  std::vector<CommonEventFixture> events(kDemoChoiceCommon + 1);
  for (size_t i = 0; i < events.size(); ++i) events[i].event.number = static_cast<int32_t>(i);
  for (const CommonEvent& scenario : DemoScenarioCommonEvents()) {
    events[static_cast<size_t>(scenario.number)].event = scenario;
  }
  CommonEvent& start = events[0].event;
  start.name = "Game start";
  start.trigger = 0x21;  // automatic, variable == value
  start.conditionVariable = kDemoStartedVariable;
  start.conditionValue = 0;
  constexpr int32_t kFollowerGraphic = 9900011, kFogNumber = 9000061, kFogBlend = 9000064, kFogOpacity = 9000065;
  constexpr int32_t kChoiceDecideSound = 9000017, kChoiceCursorSound = 9000018, kChoiceCancelSound = 9000019;
  start.commands = {SetTo(kDemoGoldVariable, 100),
                    Cmd({kCmdStringOperation, kFollowerGraphic, 0, 0}, {kDemoFollowerSheets[0]}),
                    Cmd({kCmdStringOperation, kFollowerGraphic + 1, 0, 0}, {kDemoFollowerSheets[1]}),
                    SetTo(kFogNumber, 1),
                    SetTo(kFogBlend, 0),
                    SetTo(kFogOpacity, 100),
                    SetTo(kChoiceDecideSound, kDemoDecideSe),
                    SetTo(kChoiceCursorSound, kDemoCursorSe),
                    SetTo(kChoiceCancelSound, kDemoCancelSe),
                    SetTo(kDemoStartedVariable, 1),
                    Cmd({kCmdBlank})};
  CommonEvent& counter = events[1].event;
  counter.name = "Frame counter";
  counter.trigger = 0x03;  // parallel
  counter.commands = {Variable(kDemoFrameCountVariable, 0, 1, kAdd), Cmd({kCmdBlank})};
  CommonEvent& gold = events[2].event;
  gold.name = "Add gold";
  gold.trigger = 0x00;  // called
  gold.commands = {Variable(kDemoGoldVariable, 0, 10, kAdd), Cmd({kCmdBlank})};
  Put(folder, "Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events));
}

void WriteTilesets(const std::string& folder) {
  TilesetFileFixture file;
  file.tilesets = {DemoTileset()};
  Put(folder, "Data/BasicData/TileSetData.dat", WriteTilesetFile(file));
}

void WriteWindowImages(const std::string& folder) {
  for (const auto& [name, bytes] : DemoWindowImages()) Put(folder, "Data/" + name, bytes);
}

// The talking event, under the hero's start: decide starts it (a page of the
// confirm key) once the game has started, while the talked flag is 0. Its
// message, in the window, has a colour, a larger size, an icon, the gold
// variable and a key wait; the choice that comes with it writes the answer
// (yes 1; no or cancel 2), then the window goes and the flag ends the page.
MapEvent TalkingEvent() {
  using namespace commands;
  MapEvent event(kTalkingEventId);
  event.x = kDemoStartX;
  event.y = kDemoStartY;
  event.name = "Guide";
  EventPage& page = event.pages[0];
  page.condition.trigger = 0;      // the confirm key
  page.condition.flags[0] = 0x21;  // in use; ==
  page.condition.left[0] = kDemoTalkedVariable;
  page.condition.right[0] = 0;
  page.condition.flags[1] = 0x21;  // and once the game has started
  page.condition.left[1] = kDemoStartedVariable;
  page.condition.right[1] = 1;
  const std::string message = "\\c[1]Welcome\\c[0] to the \\f[28]demo\\f[22]! \\i[1]\nYou carry \\c[2]\\v[" +
                              std::to_string(kDemoGoldVariable - 2000000) + "]\\c[0] gold.\\!\nShall we go on?";
  page.commands = {DemoWindowShown(),
                   Cmd({kCmdShowMessage}, {message}),
                   Cmd({kCmdChoices, 2 | 3 << 4}, {"Yes", "No"}),
                   CaseMarker(2),
                   SetTo(kDemoAnswerVariable, 1, 1),
                   CaseMarker(3),
                   SetTo(kDemoAnswerVariable, 2, 1),
                   BranchEnd(),
                   DemoWindowErased(),
                   SetTo(kDemoTalkedVariable, 1),
                   Cmd({kCmdBlank})};
  return event;
}

// The start map of the demo with the talking event.
void WriteStartMap(const std::string& folder) {
  MapFileFixture map = DemoStartMap("Start");
  map.events.push_back(TalkingEvent());
  map.events.push_back(DemoSceneEvent());
  map.events.push_back(DemoStorytellerEvent());
  map.events.push_back(DemoSavePointEvent());
  map.header.eventCount = static_cast<int32_t>(map.events.size());
  Put(folder, std::string("Data/") + kStartMapFile, WriteMapFileFixture(map));
  for (const auto& [name, bytes] : DemoImages()) Put(folder, "Data/" + name, bytes);
  for (const auto& [name, bytes] : DemoSceneImages()) Put(folder, "Data/" + name, bytes);
}

void WriteSounds(const std::string& folder) {
  for (const auto& [name, bytes] : DemoSounds()) Put(folder, "Data/" + name, bytes);
}

void WriteScenario(const std::string& folder) {
  for (const auto& [name, bytes] : DemoScenarioFiles()) Put(folder, name, bytes);
}

void WriteSecondMap(const std::string& folder) {
  Put(folder, std::string("Data/") + kSecondMapFile, WriteMapFileFixture(DemoSecondMap("Second")));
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
  WriteWindowImages(folder);
  WriteStartMap(folder);
  WriteSecondMap(folder);
  WriteSounds(folder);
  WriteScenario(folder);
}
