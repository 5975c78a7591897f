// "Game.dat" and the game-wide record GameInfo built from it: setting bytes
// (chip size, frame rate, MIDI, movement, text layout), texts (title, font
// faces, the archive key string, the hero's name) and a list of 16-bit values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct GameInfo {
  GameInfo() { SetGameInfoDefaults(); }
  void SetGameInfoDefaults();

  // Entry i, or 0 / "" for an index beyond the arrays.
  int8_t Setting(size_t i) const { return i < settings.size() ? settings[i] : 0; }
  const std::string& Text(size_t i) const;
  int16_t Value(size_t i) const { return i < values.size() ? values[i] : 0; }

  std::vector<int8_t> settings;
  std::vector<std::string> texts;
  std::vector<int16_t> values;
  bool operator==(const GameInfo&) const = default;
};

// Indexes of the setting bytes and texts that the runtime reads.
enum GameInfoSetting : size_t {
  kSettingChipSize = 0,
  kSettingMidiOn = 3,
  kSettingFramesPerSecond = 4,
  kSettingMidiDevice = 6,  // 0 the default output, else the other
};
enum GameInfoText : size_t {
  kTextTitle = 0,
  kTextArchiveKey = 2,
  kTextHeroName = 7,
};

// Reads the file (through the library's files, so archives are looked into)
// into the record. A missing file shows the message box "基本情報データ %s
// がありません" and returns false. A wrong end marker shows the damaged
// banner and loading goes on. A file whose items or tables lie outside it
// shows the damaged banner too and returns false: nothing of it is used.
bool LoadGameInfo(GameInfo& info, const char* name);

// Parses an already unscrambled Game.dat image into the record; false when
// an item or table lies outside the image (the record is then unchanged).
// *endMarkerOk tells whether the end marker byte holds 0xC2.
bool ParseGameInfo(GameInfo& info, std::span<const uint8_t> image, bool* endMarkerOk);
