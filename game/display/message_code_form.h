// The internal form of message texts: Shift-JIS text in which the byte 0x01,
// a code byte and 0-2 parameter bytes stand for formatting. Parameter bytes
// may be any byte (0x00, 0x01, 0x0A, 0x0D among them), so the form is
// always carried with its length and parameters are read by position.
#pragma once

#include "platform/sjis.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace message_code {

constexpr char kStart = 0x01;

enum Code : uint8_t {
  kBackslash = 0x01,   // one literal backslash
  kColour = 0x02,      // biased: row of the text colour table
  kFontSize = 0x03,    // biased: size in game pixels
  kLineHeight = 0x04,  // biased: height of the current line
  kBoldOn = 0x05,
  kBoldOff = 0x06,
  kNarrowing = 0x07,  // raw: pixels less per character, 255 meaning 0
  kRuby = 0x09,       // base text, comma, ruby text and "]" follow as text
  kInstantOn = 0x0A,
  kInstantOff = 0x0B,
  kSpeed = 0x0C,  // two bytes: typing speed, 65535 the default
  kShortWait = 0x0E,
  kKeyWait = 0x0F,
  kAutoClose = 0x10,
  kFontFace = 0x11,     // raw: face 0-3
  kLineSpacing = 0x12,  // two bytes: spacing + 32000, 65535 the default
  kAlignLeft = 0x13,
  kAlignCentre = 0x14,
  kAlignRight = 0x15,
  kIcon = 0x16,  // two bytes: icon number 0-999
};

// Parameter bytes that follow the code byte (0 for codes without any and
// for bytes that are no code).
int ParameterBytes(uint8_t code);

// One-byte biased parameters store the number + 14; two-byte parameters
// store (v / 256 + 14) and (v mod 256 + 14), each mod 256.
constexpr int kBias = 14;
inline uint8_t BiasedByte(int value) { return static_cast<uint8_t>(value + kBias); }
inline int ReadBiased(uint8_t byte) { return static_cast<uint8_t>(byte - kBias); }
std::string TwoByteParameter(int value);
inline int ReadTwoByte(uint8_t high, uint8_t low) { return ReadBiased(high) * 256 + ReadBiased(low); }

// The code as its bytes: 0x01, the code byte, the parameters.
std::string CodeBytes(Code code, std::string_view parameters = {});

// The length of the unit that starts at i: a code with its parameters (cut
// at the text's end), a double-byte character (a lead byte followed by a
// trail byte), or one byte.
size_t UnitLength(std::string_view text, size_t i);
// The same from the unit's first byte, the byte after it (any byte when
// none follows) and the number of bytes from the unit's start to the end.
size_t UnitLength(uint8_t first, uint8_t second, size_t left);

// In a text that holds no code: whether byte i is a trail byte, told from
// the bytes before it without walking the text from its start. The lead
// bytes right before it (each of which may be a trail byte too) pair up
// from the last byte that can only end a character; a run of more than
// kMaxLeadRun of them is not followed and answers "unknown".
enum class TrailByte { kNo, kYes, kUnknown };
inline constexpr size_t kMaxLeadRun = 64;
inline TrailByte IsTrailByteAt(std::string_view text, size_t i) {
  size_t leads = 0;
  for (size_t k = i; k > 0 && IsSjisLeadByte(static_cast<unsigned char>(text[k - 1])); --k) {
    if (++leads > kMaxLeadRun) return TrailByte::kUnknown;
  }
  const bool afterLead = leads % 2 == 1;
  return afterLead && IsSjisTrailByte(static_cast<unsigned char>(text[i])) ? TrailByte::kYes : TrailByte::kNo;
}

// A number as codes write it: optional white space, an optional sign and
// decimal digits up to the first other byte or the end; no digits read 0;
// held at the 32-bit limits.
int32_t ReadCodeNumber(std::string_view text);

}  // namespace message_code
