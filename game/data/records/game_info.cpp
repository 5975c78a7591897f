/*
 * Parses the game-wide record from a byte image and supplies the values it starts with.
 * ParseGameInfo reads the image in its stored order: settings, texts, the marker offset and key
 * length, values, then two table offsets that lead to the scattered key bytes. It works on a copy
 * of the record and moves it back only after the last bounds check, so a refused image changes
 * nothing.
 */
#include "game/data/records/game_info.h"

#include "game/data/files/data_file_buffer.h"
#include "game/data/variables/runtime_random.h"

namespace {
constexpr int8_t kDefaultSettings[18] = {32, 8, 8, 1, 0, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 0};
const std::string kNoText;
// "新規ゲーム名"
constexpr const char kDefaultTitle[] = "\x90V\x8BK\x83Q\x81[\x83\x80\x96\xBC";
constexpr int32_t kGameDatHeaderSize = 10;
constexpr uint8_t kEndMarker = 0xC2;

template <typename T>
void GrowTo(std::vector<T>& items, int32_t count) {
  // Only grows: a file with 5 texts writes entries 0 to 4 of the 8 defaults and leaves 5 to 7
  // standing.
  if (items.size() < static_cast<size_t>(count)) items.resize(static_cast<size_t>(count));
}
}  // namespace

void GameInfo::SetGameInfoDefaults() {
  settings.assign(kDefaultSettings, kDefaultSettings + 18);
  texts.assign(8, std::string());
  texts[0] = kDefaultTitle;
  texts[1] = "0000-0000";
  // For non-negative draws, one picks the range, 15501 to 45500 or 0 to 14999, and a second the
  // number in it. The 16-bit cast below turns results above 32767 negative, such as 40000 into
  // -25536.
  int value = NextRuntimeRandom() % 10 <= 4 ? NextRuntimeRandom() % 30000 + 15501 : NextRuntimeRandom() % 15000;
  values.assign(1, static_cast<int16_t>(static_cast<uint16_t>(value)));
}

const std::string& GameInfo::Text(size_t i) const { return i < texts.size() ? texts[i] : kNoText; }

bool ParseGameInfo(GameInfo& info, std::span<const uint8_t> image, bool* endMarkerOk) {
  DataFileBuffer file;
  file.buffer.assign(image.begin(), image.end());
  GameInfo parsed = info;
  file.Seek(kGameDatHeaderSize);

  int32_t settingCount = file.ReadCount(1);
  GrowTo(parsed.settings, settingCount);
  for (int32_t i = 0; i < settingCount; ++i) parsed.settings[i] = file.ReadI8();

  int32_t textCount = file.ReadCount(4);
  GrowTo(parsed.texts, textCount);
  for (int32_t i = 0; i < textCount; ++i) parsed.texts[i] = file.ReadText();

  int32_t endMarkerOffset = file.ReadI32();
  int32_t keyLength = file.ReadI32();

  int32_t valueCount = file.ReadCount(2);
  GrowTo(parsed.values, valueCount);
  for (int32_t i = 0; i < valueCount; ++i) parsed.values[i] = file.ReadI16();

  int32_t tableAOffset = file.ReadI32();
  int32_t tableBOffset = file.ReadI32();
  // Each key character has a 16-bit number in both tables inside the file:
  // a length the file cannot hold is refused before the tables are sized.
  if (keyLength < 0 || file.overrun || uint64_t{static_cast<uint32_t>(keyLength)} * 2 > image.size()) {
    return false;
  }
  std::vector<uint16_t> tableA(static_cast<size_t>(keyLength));
  std::vector<uint16_t> tableB(static_cast<size_t>(keyLength));
  for (auto [offset, table] : {std::pair{tableAOffset, &tableA}, std::pair{tableBOffset, &tableB}}) {
    if (!file.Seek(offset) || uint64_t{static_cast<uint32_t>(keyLength)} * 2 > file.Remaining()) {
      return false;
    }
    for (auto& number : *table) number = file.ReadU16();
  }

  // The archive key string is assembled from bytes spread over the file.
  std::string& key = parsed.texts[2];
  // Entry 2 exists even when the file lists fewer texts, as long as the record came in with its 8
  // defaults.
  key.assign(static_cast<size_t>(keyLength), '\0');
  for (int32_t i = 0; i < keyLength; ++i) {
    // The sum wraps at 16 bits: 0xFFF0 + 0x20 gives position 0x10, so key bytes come from the
    // first 65536 bytes of the image.
    size_t position = static_cast<uint16_t>(tableA[i] + tableB[i]);
    if (position >= image.size()) return false;
    key[i] = static_cast<char>(image[position]);
  }
  if (file.overrun) return false;

  *endMarkerOk = endMarkerOffset >= 0 && static_cast<size_t>(endMarkerOffset) < image.size() &&
                 image[static_cast<size_t>(endMarkerOffset)] == kEndMarker;
  info = std::move(parsed);
  return true;
}
