// Shift-JIS (code page 932) text: the lead-byte test and conversion to and
// from UTF-8 through iconv. Text inside the engine and the game is Shift-JIS;
// conversion happens only at the platform boundary.
#pragma once

#include <string>
#include <string_view>

// 0x81-0x9F or 0xE0-0xFC: the first byte of a double-byte character.
constexpr bool IsSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// 0x40-0xFC but 0x7F: a byte that may follow a lead byte.
constexpr bool IsSjisTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// Bytes that do not convert become '?'; a conversion never fails.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

// Strict forms: false when any byte sequence does not convert.
bool TrySjisToUtf8(std::string_view sjis, std::string& out);
bool TryUtf8ToSjis(std::string_view utf8, std::string& out);
