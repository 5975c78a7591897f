// Writes "Game.dat" in its real form: setting bytes, texts, the archive key
// string spread over the file and reached through two tables of 16-bit
// numbers whose sums are the positions of its characters, 16-bit values, and
// the end marker byte 0xC2; scrambled as a data file.
#pragma once

#include "tests/support/game_files/data_file_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct GameDatFixture {
  std::vector<int8_t> settings{32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 0};
  // Text 2 is a placeholder; the loader replaces it by the key string.
  std::vector<std::string> texts{"Fixture Game", "0000-0000", "placeholder", "", "", "", "", "Hero"};
  std::string archiveKey = "ABCDEFGHIJKL";
  std::vector<int16_t> values{1234};
  DataFileKeys keys;
  bool endMarkerOk = true;
};

std::string WriteGameDat(const GameDatFixture& fixture);
