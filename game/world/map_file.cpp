#include "game/world/map_file.h"

#include "engine/core/api.h"
#include "game/data/files/data_file_io.h"
#include "game/data/files/data_scramble.h"
#include "game/data/files/event_record_file.h"
#include "game/data/records/game_text.h"
#include "platform/hooks.h"

#include <algorithm>
#include <bit>
#include <string>

namespace {

// The smallest stored event: markers, tag, id, empty name, position, page
// count, empty byte list.
constexpr size_t kMinMapEventBytes = 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1;

// "マップファイル名が設定されていないマップに移動しようとしました。"
constexpr char kUnnamedText[] =
    "\x83}\x83"
    "b\x83v\x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2"
    "\x82\xC8\x82\xA2\x83}\x83"
    "b\x83v\x82\xC9\x88\xDA\x93\xAE\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC"
    "\x82\xB5\x82\xBD\x81"
    "B";
// "マップファイル %s がありません"
constexpr char kMissingFormat[] =
    "\x83}\x83"
    "b\x83v\x83t\x83@\x83"
    "C\x83\x8B %s \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。"
constexpr char kDamagedFormat[] =
    "\x83G\x83\x89\x81[\x81"
    "F\x83}\x83"
    "b\x83v\x83"
    "f\x81[\x83^ %s \x82\xAA\x94j\x91\xB9\x82\xB5\x82\xC4\x82"
    "\xA2\x82\xE9\x82\xA9\x81"
    "A\r\n\x83}\x83"
    "b\x83v\x83t\x83@\x83"
    "C\x83\x8B\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82"
    "\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
// "マップ移動エラー"
constexpr char kDamagedCaption[] =
    "\x83}\x83"
    "b\x83v\x88\xDA\x93\xAE\x83G\x83\x89\x81[";

void ClearMapData(MapData& map) {
  map.eventIds.fill(0);
  map.header = MapHeader();
  for (TileLayer& layer : map.tiles) layer.Resize(0, 0);  // keeps the storage for the next map
  map.events.clear();
}

// A library file read from its start in pieces: appended to a data-file
// buffer, or straight into a destination.
class PieceReader {
public:
  explicit PieceReader(const std::string& path)
      : handle_(ApiOpenLibraryFile(path.c_str(), 0)), size_(handle_ ? ApiGetLibraryFileSize(handle_) : -1) {}
  ~PieceReader() {
    if (handle_) ApiCloseLibraryFile(handle_);
  }
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  bool IsOpen() const { return handle_ != 0 && size_ >= 0; }
  int64_t Remaining() const { return size_ - position_; }
  // False when the file holds fewer than n more bytes.
  bool Read(void* destination, int64_t n) {
    if (n < 0 || n > Remaining()) return false;
    if (n > 0 && ApiReadLibraryFile(destination, static_cast<size_t>(n), handle_) == 0) return false;
    position_ += n;
    return true;
  }
  bool Append(DataFileBuffer& file, int64_t n) {
    if (n < 0 || n > Remaining()) return false;
    const size_t at = file.buffer.size();
    file.buffer.resize(at + static_cast<size_t>(n));
    return Read(file.buffer.data() + at, n);
  }

private:
  int handle_;
  int64_t size_;
  int64_t position_ = 0;
};

// The header, the version, the marker and the length of the map's name.
constexpr int64_t kLeadBytes = 20 + 4 + 1 + 4;
// After the name: tileset, width, height, event count.
constexpr int64_t kHeaderNumberBytes = 16;

static_assert(std::endian::native == std::endian::little);  // tiles are stored as the host holds them

// How a read of a map file ended.
enum class MapFileRead { kRead, kMissing, kDamaged, kWrongCheck };

// A scrambled file is read whole and unscrambled. A plain one is read in
// pieces, its tile layers straight from the file into the map's layers.
MapFileRead ReadMapFileAs(MapData& map, const char* name) {
  ClearMapData(map);
  const std::string path = std::string("Data\\") + name;
  PieceReader source(path);
  if (!source.IsOpen()) return MapFileRead::kMissing;
  DataFileBuffer file;
  if (!source.Append(file, kLeadBytes)) return MapFileRead::kDamaged;
  const auto& layout = kLongDataFileHeaderLayout;
  bool plain = true;
  for (int at : layout.keyAt) plain = plain && file.buffer[static_cast<size_t>(at)] == 0;
  if (plain) {
    file.cursor = layout.size;
  } else if (!source.Append(file, source.Remaining()) || !UnscrambleDataFile(name, file, layout)) {
    return MapFileRead::kDamaged;
  }
  file.ReadI32();  // format version: kept by the writer, not interpreted
  if (file.ReadU8() != kMapFileMarker) return MapFileRead::kDamaged;
  if (plain) {
    const int32_t nameLength = file.ReadI32();
    file.cursor -= 4;
    if (nameLength < 0 || !source.Append(file, int64_t{nameLength} + kHeaderNumberBytes)) return MapFileRead::kDamaged;
  }
  if (!ReadMapHeader(map.header, file)) return MapFileRead::kDamaged;
  const int64_t width = map.header.width, height = map.header.height;
  const uint64_t tileBytesLeft = plain ? static_cast<uint64_t>(source.Remaining()) : file.Remaining();
  if (width < 1 || height < 1 || static_cast<uint64_t>(width * height) > tileBytesLeft / (3 * sizeof(int32_t))) {
    return MapFileRead::kDamaged;
  }
  for (TileLayer& layer : map.tiles) {
    layer.Resize(map.header.width, map.header.height);
    const size_t bytes = layer.CellCount() * sizeof(int32_t);
    if (!(plain ? source.Read(layer.Data(), static_cast<int64_t>(bytes)) : file.ReadItem(layer.Data(), bytes))) {
      return MapFileRead::kDamaged;
    }
  }
  if (plain && !source.Append(file, source.Remaining())) return MapFileRead::kDamaged;
  if (!file.CountFits(map.header.eventCount, kMinMapEventBytes)) return MapFileRead::kDamaged;
  map.events.reserve(static_cast<size_t>(map.header.eventCount));
  for (int32_t i = 0; i < map.header.eventCount; ++i) {
    if (!ReadMapEvent(map.events.emplace_back(-1), file)) return MapFileRead::kDamaged;
  }
  std::stable_sort(map.events.begin(), map.events.end(),
                   [](const MapEvent& a, const MapEvent& b) { return a.id < b.id; });
  file.ReadU8();  // end marker: any value
  if (file.overrun) return MapFileRead::kDamaged;
  return DataFileIsWhole(file, layout) ? MapFileRead::kRead : MapFileRead::kWrongCheck;
}

}  // namespace

bool ReadMapFile(MapData& map, const char* name) {
  const MapFileRead read = ReadMapFileAs(map, name);
  if (read == MapFileRead::kRead) return true;
  if (read == MapFileRead::kWrongCheck) ReportDamagedDataFile(name);
  ClearMapData(map);
  if (read == MapFileRead::kMissing) {
    const std::string path = std::string("Data\\") + name;
    const std::string text = *name ? FormatGameText(kMissingFormat, path.c_str()) : kUnnamedText;
    MessageBoxA(nullptr, text.c_str(), kReadErrorCaption, MB_OKCANCEL);
  } else {
    MessageBoxA(nullptr, FormatGameText(kDamagedFormat, name).c_str(), kDamagedCaption, MB_OK);
  }
  return false;
}

bool ReadMapFileQuietly(MapData& map, const char* name) {
  if (ReadMapFileAs(map, name) == MapFileRead::kRead) return true;
  ClearMapData(map);
  return false;
}
