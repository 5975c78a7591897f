/*
 * Builds, measures and reads the pieces of the internal message form. UnitLength steps over
 * parameters by the counts in ParameterBytes, so a code with parameters that is absent there would
 * have them read as text.
 */
#include "game/display/message_code_form.h"

#include "platform/sjis.h"

#include <algorithm>
#include <limits>

namespace message_code {

namespace {
// The range takes in 0x5C, so a backslash byte may be the second half of a character.
bool IsSjisTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

int ParameterBytes(uint8_t code) {
  switch (code) {
    case kColour:
    case kFontSize:
    case kLineHeight:
    case kNarrowing:
    case kFontFace: return 1;
    case kSpeed:
    case kLineSpacing:
    case kIcon: return 2;
    default: return 0;
  }
}

std::string TwoByteParameter(int value) {
  // 300 splits into 1 and 44 and is stored as 15 and 58; 65535 wraps to 13 and 13, which
  // ReadTwoByte turns back into 65535.
  return {static_cast<char>(BiasedByte(value / 256)), static_cast<char>(BiasedByte(value % 256))};
}

std::string CodeBytes(Code code, std::string_view parameters) {
  std::string bytes{kStart, static_cast<char>(code)};
  bytes += parameters;
  return bytes;
}

size_t UnitLength(std::string_view text, size_t i) {
  const size_t left = text.size() - i;
  return UnitLength(static_cast<uint8_t>(text[i]), left > 1 ? static_cast<uint8_t>(text[i + 1]) : 0, left);
}

size_t UnitLength(uint8_t first, uint8_t second, size_t left) {
  if (left < 2) return 1;
  if (first == kStart) return std::min(left, size_t{2} + static_cast<size_t>(ParameterBytes(second)));
  return IsSjisLeadByte(first) && IsSjisTrailByte(second) ? 2 : 1;
}

int32_t ReadCodeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Holding the value at 2147483648 keeps long digit runs from overflowing, yet leaves the
    // lowest negative number reachable; the final clamp brings a positive one down to 2147483647.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{std::numeric_limits<int32_t>::max()} + 1);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace message_code
