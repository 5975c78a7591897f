// The steps of ExpandMessageCodes, in the order it runs them. Internal to
// the message codes.
#pragma once

#include "game/display/message_codes.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include <string>
#include <string_view>

class GapText;

// A first line of "@" and a number: the number (0 after a banner when more
// than 9 bytes stand before the line feed) goes to system variable 0 and
// the line is removed; "@" without a line feed is removed alone.
void TakeNumberLine(VariableStore& store, std::string& text);

// Every variable code replaced by its value, form after form; values are
// searched again for their own and later forms.
void ExpandVariableCodes(VariableStore& store, std::string& text, const MessageCodeContext& context);
// The forms of the variable codes, in the order they are replaced (the
// three database forms together); "?" matches one digit.
inline constexpr std::string_view kVariableForms[] = {"\\v[",   "\\v?[",  "\\self[", "\\cself[",
                                                      "\\udb[", "\\cdb[", "\\sdb[",  "\\s["};
// The bytes that follow the backslash of some form.
inline constexpr std::array<bool, 256> kFormSecondBytes = [] {
  std::array<bool, 256> seconds{};
  for (std::string_view form : kVariableForms) seconds[static_cast<uint8_t>(form[1])] = true;
  return seconds;
}();
// Whether a variable code's form starts at `at` (characters or not).
bool StartsVariableCode(std::string_view text, size_t at);

// Two backslashes at a character's start become the literal-backslash
// code, and every carriage return goes, in one walk along the text.
void ConvertLiteralBackslashesAndDropReturns(std::string& text);

// Whether the byte stands in the text.
bool Holds(std::string_view text, char c);

// Every formatting code at a character's start converted to its internal
// code, pass by pass.
void ConvertFormattingCodes(std::string& text);

// A code's number read from at on (message_code::ReadCodeNumber), and the
// length of the unit that starts at i (message_code::UnitLength), in a text
// being edited.
int32_t ReadCodeNumberAt(const GapText& text, size_t at);
size_t UnitLengthAt(const GapText& text, size_t i);

// "エラー：" + name + "の「]」が見つかりません" (or "「:」" for a colon).
std::string MissingCloseMessage(std::string_view name, char close = ']');
