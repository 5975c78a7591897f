// Tilesets: the images a map's tiles are drawn from, and each chip's tag and
// flags; all of a game's tilesets come from "BasicData\TileSetData.dat".
#pragma once

#include "game/data/files/data_file_buffer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Tileset {
  std::string name;
  // Relative to the data folder: 0 the chip image, 1-7 autotile images 0-6.
  std::array<std::string, 8> imageNames;
  std::vector<uint8_t> tags = {0, 1, 2, 3, 4, 5, 6, 7};  // one per chip index
  std::vector<uint32_t> flags = std::vector<uint32_t>(8, 0);
  bool operator==(const Tileset&) const = default;
};

// Indexed by tileset number; a new list holds one default tileset.
struct TilesetList {
  std::vector<Tileset> entries = std::vector<Tileset>(1);
  bool operator==(const TilesetList&) const = default;
};

int32_t CountTilesets(const TilesetList& list);
// Tileset n of the list; a default tileset for a number outside it.
Tileset TilesetOrDefault(const TilesetList& list, int32_t n);

// "BasicData\TileSetData.dat"
inline constexpr char kTilesetFileName[] = "BasicData\\TileSetData.dat";

// Flag widths of the two file versions.
constexpr uint8_t kTilesetVersionByteFlags = 0xCF;
constexpr uint8_t kTilesetVersionWordFlags = 0xD0;

// Reads "Data\<name>" into the list. A missing file or an unknown version
// byte gives false without a message, the list unchanged. Counts and lengths
// are bounded by what remains of the file: a file whose records do not fit,
// or whose end byte is not 0xCF, shows "タイルセットデータの読み込みに失敗し
// ました" and gives false (the entries read so far stay). A wrong check byte
// ends the process with the damaged-file banner and exit code 1.
bool ReadTilesetFile(TilesetList& list, const char* name);

// One record at the cursor, flags of flagBytes (1 or 4) bytes each. A wrong
// marker after the image names shows "タイルセットのロードに失敗しました、
// ファイル破損の可能性があります" and reading goes on; false when the record
// does not fit the file.
bool ReadTileset(Tileset& tileset, DataFileBuffer& file, int flagBytes);
