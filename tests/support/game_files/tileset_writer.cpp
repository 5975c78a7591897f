/*
 * Supplies a sample of two tilesets and writes tileset fixtures as file bytes. TilesetFileBody
 * lets the version byte decide the width of the flags, and WriteTilesetFile passes the body on
 * with the keys. Unlike the map and save writers, it uses kDataFileHeader, not the long header.
 */
#include "tests/support/game_files/tileset_writer.h"

#include "tests/support/game_files/byte_writer.h"

TilesetFileFixture TwoTilesetFixture(uint8_t version) {
  TilesetFileFixture file;
  file.version = version;
  TilesetFixture first;
  first.name = "\x8A\x4F";  // "外"
  first.images = {"MapChip\\base.png", "a1.png", "a2.png", "a3.png", "", "a5.png", "a6.png", "a7.png"};
  first.tags = {0, 3, 0, 7, 1, 2, 9, 4, 5, 6, 250};
  first.flags = {0x00, 0x0F, 0x1F, 0x140, 0x90, 0x21, 0x80, 0x00, 0x10, 0x108, 0x4F};
  TilesetFixture second;
  second.name = "inside";
  second.images[0] = "inside.png";
  second.tags = {1, 2};
  // Three flags against two tags: the lists have separate counts in the file and needn't match.
  second.flags = {0x0F, 0x40, 0x100};
  second.spare = 7;
  file.tilesets = {first, second};
  return file;
}

std::string TilesetFileBody(const TilesetFileFixture& file) {
  ByteWriter out;
  out.U8(file.version);
  out.U32(static_cast<uint32_t>(file.tilesets.size()));
  for (const TilesetFixture& t : file.tilesets) {
    out.Text(t.name);
    for (const std::string& image : t.images) out.Text(image);
    out.U8(t.marker);
    out.U32(static_cast<uint32_t>(t.tags.size()));
    for (uint8_t tag : t.tags) out.U8(tag);
    out.U8(t.spare);
    out.U32(static_cast<uint32_t>(t.flags.size()));
    // Only 0xCF selects single bytes, so 0x140 becomes 0x40 there; any other version value writes
    // all 32 bits.
    for (uint32_t flag : t.flags) file.version == 0xCF ? out.U8(static_cast<uint8_t>(flag)) : out.U32(flag);
  }
  out.U8(file.endByte);
  return out.Take();
}

std::string WriteTilesetFile(const TilesetFileFixture& file, const DataFileKeys& keys) {
  return WriteDataFile(TilesetFileBody(file), kDataFileHeader, keys);
}
