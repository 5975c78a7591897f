// A whole save file for tests, spelled byte by byte from the save's layout
// and written without the game's own record writers: SaveFixture describes
// the saved state (every field with a default), and the writer emits it in
// the layout of any save version from 96 to 105. The characters and the hero
// are the game's own records, written by tests/support/game_files/world_save_writer.h;
// the variable database's types are database_writer.h's DbFixtureType.
#pragma once

#include "game/world/characters/hero.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/data_file_writer.h"
#include "tests/support/game_files/database_writer.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The map's part: ids, scroll, the tiles (from version 105), the image
// names, the tile flags (one byte each up to version 99), the map events.
struct SaveMapFixture {
  int32_t mapId = 0;
  int32_t scrollX = 0, scrollY = 0;
  int32_t width = 20, height = 15;
  // 3 x width x height tile numbers, layer by layer, each column by column
  // (x outer, y inner); fewer entries leave the rest as the empty tile.
  std::vector<int32_t> tiles;
  std::string baseImage;
  std::array<std::string, 7> autotileImages;
  std::vector<uint32_t> tileFlags;
  std::vector<Character> events;
  std::vector<int32_t> reserved;
};

// The main interpreter's saved fields in their stored order, with the
// defaults of a fresh interpreter in a game of 32-pixel tiles.
struct SaveInterpreterFixture {
  uint8_t flagA = 0, flagB = 0;
  int32_t playSeconds = 0, spareInt = 0;
  int32_t currentBgm = -1, currentBgs = -1;
  float drawRatio = 1.0f;
  int32_t frameSkip = 0;
  int32_t messageNumber = 0;
  int32_t messageX = -1, messageY = -1, choiceX = -1, choiceY = -1;
  std::array<int32_t, 3> choiceSettings{-1, -1, -1};
  int32_t choiceStartRow = 0;
  // Current, target and start red, green, blue.
  std::array<int16_t, 9> tone{};
  int16_t toneRemaining = -1, toneTotal = -1;
  std::array<int16_t, 3> flashColour{};
  int16_t flashRemaining = -1, flashTotal = -1;
  int32_t textSize = 22;
  int32_t panoramaNumber = -1, panoramaValue2 = 0, panoramaValue3 = 0;
  int32_t fogNumber = -1, fogValue2 = 0, fogValue3 = 0, fogValue4 = 0, fogOpacity = 255;
  uint8_t autoMovesAllowed = 0;  // 1: map events and the hero keep moving while an event runs
  int16_t partyShadowNumber = 0;
  int32_t keyRepeatDelay = 16, keyRepeatInterval = 5;
  int16_t messageCentreX = 320, messageOffsetY = 137, entryFieldX = 150, entryFieldY = 400;
  int32_t messageSpeed = 120, textPictureSpeed = 1000000, messageOpenDelay = 1;
  uint8_t choicePlacementFlag = 1;
  int32_t droppedValue = 0;  // stored before the scroll lock in version 96 only
  int32_t scrollLock = 0;
  int32_t codedTextSetting = 0, windowSetting = 0;       // from 98
  int32_t transitionNumber = -1, transitionFrames = 20;  // from 100
  uint8_t transitionFlag = 0;
  std::vector<std::string> partyTexts;
  std::vector<int32_t> followerShadowNumbers = std::vector<int32_t>(5, -1);
  int32_t choiceStyle = 0, panoramaValue4 = 0, fogValue5 = 0;
  int32_t keyInputSetting1 = 0, keyInputSetting2 = 0;
  std::array<int32_t, 3> keyboardKeys{0x90, 0x91, 0x92}, padButtons{0x10, 0x20, 0x40};  // from 101
  int16_t followerSpacing = 2;                                                          // from 102
  std::string messagePrefix, messageSuffix;                                             // from 103
  int32_t frameCounter = 0;                                                             // from 104
};

struct SaveVariablesFixture {
  uint32_t randomState = 1;
  std::vector<std::vector<std::vector<int32_t>>> selfVariables;  // [map][event][slot]
  std::vector<std::vector<int32_t>> numericGroups;               // [group][index]
  std::vector<std::string> strings;
  std::vector<std::vector<int32_t>> commonSelfNumbers;    // [common][slot]
  std::vector<std::vector<std::string>> commonSelfTexts;  // [common][text slot]
};

struct SavePictureFixture {
  int32_t number = 1;
  uint8_t erasing = 0, remove = 0;
  int16_t anchor = 0;
  uint8_t stringPicture = 0, windowPicture = 0;
  std::string text = "Picture\\a.png";  // the file name, or a string picture's source text
  int32_t x = 0, y = 0, sizeX = 1, sizeY = 1;
  int32_t pattern = 1, opacity = 255, blend = 0;
  int32_t remaining = 0, total = 0;
  int32_t zoomX = 100, zoomY = 100, angle = 0;
  std::array<int32_t, 3> colourTarget{}, colourStart{};  // per channel, 0 neutral
  // From version 105: tone target, start, remaining, total; offset x and y
  // targets, x and y starts, remaining, total; zoom point x target and start,
  // y target and start, remaining, total; zoom percent target and start.
  // The tone's colours are packed, each channel at its neutral 100.
  std::array<int32_t, 18> effects{kNeutralTone, kNeutralTone, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100};
  static constexpr int32_t kNeutralTone = 100 << 16 | 100 << 8 | 100;
};

struct SaveReplayFixture {
  uint8_t form = 1;                                            // another form is written alone, without entries
  std::vector<std::pair<uint8_t, int32_t>> entries{{250, 1}};  // code, value
};

struct SaveFixture {
  std::string title = "Fixture Game";  // GameDatFixture's
  int16_t version = 105;
  // Plain by default; other key bytes scramble the body.
  DataFileKeys keys{{0, 0, 0}};
  SaveMapFixture map;
  SaveInterpreterFixture interpreter;
  SaveVariablesFixture variables;
  Hero hero;  // with its five followers
  std::vector<SavePictureFixture> pictures;
  std::vector<DbFixtureType> variableDb{MakeDbFixtureType(0, 2, 1, 2)};
  SaveReplayFixture replay;
};

// Each part alone, in the layout of the given version.
void PutSaveMap(ByteWriter& out, const SaveMapFixture& map, int16_t version);
void PutSaveInterpreter(ByteWriter& out, const SaveInterpreterFixture& interpreter, int16_t version);
void PutSaveVariables(ByteWriter& out, const SaveVariablesFixture& variables);
void PutSavePictures(ByteWriter& out, const std::vector<SavePictureFixture>& pictures, int16_t version);
void PutSaveVariableDb(ByteWriter& out, const std::vector<DbFixtureType>& types);
void PutSaveReplay(ByteWriter& out, const SaveReplayFixture& replay);

// The plain bytes from offset 20 to the end: marker, title, version, the
// parts in their order, marker.
std::string SaveFileBody(const SaveFixture& save);
// The whole file: the 20-byte header and the body, scrambled with the keys.
std::string WriteSaveFile(const SaveFixture& save);
