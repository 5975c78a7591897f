/*
 * Stores texts in a save behind a 16-bit length and reads them back, cutting long ones between
 * Shift-JIS characters.
 */
#include "game/data/files/save_buffer.h"

#include "game/data/records/game_text.h"
#include "game/data/utilities/game_log.h"
#include "platform/sjis.h"

#include <cstring>

int16_t SaveVersion = kCurrentSaveVersion;

size_t SjisPrefixLength(const std::string& text, size_t limit) {
  size_t at = 0;
  while (at < text.size()) {
    // A lead byte at the very end counts as one byte. With two pairs and a limit of 3, the result
    // is 2.
    const size_t step = IsSjisLeadByte(static_cast<uint8_t>(text[at])) && at + 1 < text.size() ? 2 : 1;
    if (at + step > limit) break;
    at += step;
  }
  return at;
}

void WriteSaveText16(SaveBuffer& buffer, const std::string& text) {
  size_t length = text.size();
  if (length > kMaxSaveTextBytes) {
    length = SjisPrefixLength(text, kMaxSaveTextBytes);
    WriteGameLog(FormatGameText("Save: a text of %zu bytes was cut to %zu bytes", text.size(), length));
  }
  // A length of 65,535 is stored as the bits of -1, which ReadU16 turns back.
  buffer.WriteI16(static_cast<int16_t>(static_cast<uint16_t>(length + 1)));
  buffer.WriteItem(text.data(), length);
  buffer.WriteU8(0);
}

bool ReadSaveText16(SaveBuffer& buffer, std::string& text) {
  const uint16_t length = buffer.ReadU16();
  if (buffer.overrun) return false;
  if (length > buffer.Remaining()) {
    buffer.overrun = true;
    return false;
  }
  const char* start = reinterpret_cast<const char*>(buffer.buffer.data() + buffer.cursor);
  // The text ends at its first zero, but the cursor passes the full length.
  text.assign(start, strnlen(start, static_cast<size_t>(length)));
  buffer.cursor += length;
  return true;
}
