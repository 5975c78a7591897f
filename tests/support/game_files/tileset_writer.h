// "BasicData\TileSetData.dat" for tests, written byte by byte from a
// fixture in either version (flags of 1 byte in 0xCF, 4 bytes in 0xD0),
// scrambled with any key bytes (all 0: plain).
#pragma once

#include "tests/support/game_files/data_file_writer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TilesetFixture {
  std::string name;
  std::array<std::string, 8> images;
  uint8_t marker = 0xFF;  // after the image names
  std::vector<uint8_t> tags;
  uint8_t spare = 0;            // the byte between tags and flags
  std::vector<uint32_t> flags;  // the 0xCF form keeps each one's low byte
};

struct TilesetFileFixture {
  uint8_t version = 0xD0;
  std::vector<TilesetFixture> tilesets;
  uint8_t endByte = 0xCF;
};

// Two tilesets with names, images, tags and flags (flags above 0xFF among
// them), in the given version.
TilesetFileFixture TwoTilesetFixture(uint8_t version);

std::string TilesetFileBody(const TilesetFileFixture& file);
std::string WriteTilesetFile(const TilesetFileFixture& file, const DataFileKeys& keys = {});
