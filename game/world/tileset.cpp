/*
 * Loads the tileset file and answers lookups by tileset number. ReadTilesetFile reads and
 * unscrambles the whole file into one buffer, takes the flag width from its version byte, and
 * calls ReadTileset once for each record. The records share the buffer's cursor, so each starts
 * where the one before ended, and a record misread by one byte shifts all that follow.
 */
#include "game/world/tileset.h"

#include "game/data/files/data_file_io.h"
#include "game/data/records/game_text.h"
#include "platform/hooks.h"

#include <string>

namespace {

constexpr uint8_t kImagesEnd = 0xFF;
constexpr uint8_t kFileEnd = 0xCF;
// The smallest record: eight empty texts and the name, the marker, two
// empty lists and the byte between them.
constexpr size_t kMinTilesetBytes = 9 * 4 + 1 + 4 + 1 + 4;

// "タイルセットデータの読み込みに失敗しました"
constexpr char kFileFailedText[] =
    "\x83^\x83"
    "C\x83\x8B\x83Z\x83"
    "b\x83g\x83"
    "f\x81[\x83^\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9"
    "\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "タイルセットのロードに失敗しました、ファイル破損の可能性があります"
constexpr char kRecordDamagedText[] =
    "\x83^\x83"
    "C\x83\x8B\x83Z\x83"
    "b\x83g\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5"
    "\x82\xBD\x81"
    "A\x83t\x83@\x83"
    "C\x83\x8B\x94j\x91\xB9\x82\xCC\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB7";

// Returns false so that a caller can show the message and fail in one statement; the button
// pressed makes no difference.
bool FileFailed() {
  MessageBoxA(nullptr, kFileFailedText, kFileReadErrorCaption, MB_OKCANCEL);
  return false;
}

}  // namespace

int32_t CountTilesets(const TilesetList& list) { return static_cast<int32_t>(list.entries.size()); }

Tileset TilesetOrDefault(const TilesetList& list, int32_t n) {
  if (n < 0 || n >= CountTilesets(list)) return Tileset();
  return list.entries[static_cast<size_t>(n)];
}

bool ReadTileset(Tileset& tileset, DataFileBuffer& file, int flagBytes) {
  tileset.name = file.ReadText();
  for (std::string& image : tileset.imageNames) image = file.ReadText();
  const uint8_t marker = file.ReadU8();
  // Tested before the marker, so a record cut short fails here without the damaged-record message.
  if (file.overrun) return false;
  if (marker != kImagesEnd) MessageBoxA(nullptr, kRecordDamagedText, "", MB_OK);
  const int32_t tags = file.ReadCount(1);
  tileset.tags.resize(static_cast<size_t>(tags));
  file.ReadItem(tileset.tags.data(), tileset.tags.size());
  file.ReadU8();  // not interpreted
  // The flags have a count of their own, so the two lists of a tileset may differ in length.
  const int32_t flags = file.ReadCount(static_cast<size_t>(flagBytes));
  tileset.flags.resize(static_cast<size_t>(flags));
  for (uint32_t& flag : tileset.flags) {
    // A one-byte flag is widened with zeros, so a bit such as 0x100 can come only from the
    // four-byte form.
    flag = flagBytes == 1 ? file.ReadU8() : static_cast<uint32_t>(file.ReadI32());
  }
  return !file.overrun;
}

bool ReadTilesetFile(TilesetList& list, const char* name) {
  const std::string path = std::string("Data\\") + name;
  DataFileBuffer file;
  if (!ReadWholeDataFile(path.c_str(), file)) return false;
  if (!UnscrambleDataFile(path.c_str(), file, kDataFileHeaderLayout)) return false;
  const uint8_t version = file.ReadU8();
  if (file.overrun || (version != kTilesetVersionByteFlags && version != kTilesetVersionWordFlags)) return false;
  const int flagBytes = version == kTilesetVersionByteFlags ? 1 : 4;
  const int32_t count = file.ReadCount(kMinTilesetBytes);
  if (file.overrun) return FileFailed();
  // From here on a failure leaves the list changed. If the second of three records fails, the list
  // still has three entries, and the third keeps its earlier or default contents.
  list.entries.resize(static_cast<size_t>(count));
  for (Tileset& tileset : list.entries) {
    if (!ReadTileset(tileset, file, flagBytes)) return FileFailed();
  }
  if (file.ReadU8() != kFileEnd || file.overrun) return FileFailed();
  FinishDataFile(path.c_str(), file, kDataFileHeaderLayout);
  return true;
}
