// Typed and composed text from SDL (UTF-8) into Shift-JIS.
#include "platform/input/typed_text.h"

#include "platform/sjis.h"

namespace {

bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

// The Shift-JIS offsets of the characters of a converted text, when each
// UTF-8 character became one Shift-JIS character; false otherwise.
bool OffsetsOfConverted(std::string_view utf8, const std::string& sjis, std::vector<int>& offsets) {
  size_t at = 0;
  for (unsigned char byte : utf8) {
    if (!StartsCharacter(byte)) continue;
    if (at >= sjis.size()) return false;
    offsets.push_back(static_cast<int>(at));
    at += IsSjisLeadByte(static_cast<unsigned char>(sjis[at])) ? 2 : 1;
  }
  offsets.push_back(static_cast<int>(sjis.size()));
  return at == sjis.size();
}

}  // namespace

std::string TypedTextToSjis(std::string_view utf8, std::vector<int>* offsets) {
  std::string sjis;
  std::vector<int> found;
  if (TryUtf8ToSjis(utf8, sjis) && OffsetsOfConverted(utf8, sjis, found)) {
    if (offsets) *offsets = std::move(found);
    return sjis;
  }
  // One character at a time: those without a Shift-JIS form are dropped.
  sjis.clear();
  if (offsets) offsets->clear();
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = start + 1;
    while (end < utf8.size() && !StartsCharacter(static_cast<unsigned char>(utf8[end]))) ++end;
    if (offsets) offsets->push_back(static_cast<int>(sjis.size()));
    std::string character;
    if (TryUtf8ToSjis(utf8.substr(start, end - start), character)) sjis += character;
    start = end;
  }
  if (offsets) offsets->push_back(static_cast<int>(sjis.size()));
  return sjis;
}
