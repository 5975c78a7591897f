// Small services of the game: its own random source, the Shift-JIS byte
// classifier, the decimal text of a number and a debugging message box.
#pragma once

#include <cstdint>
#include <string>

// mode 0 advances the state and returns it, 1 returns it, 2 sets it to value
// and returns it, any other mode returns it. Seeded with the tick count on
// the first call.
uint32_t GameRandom(int mode, uint32_t value = 0);
// Back to unseeded: the next call seeds it again.
void ResetGameRandom();

// Byte n of the zero-terminated text: 1 a lead byte, 2 a trail byte, 0 a
// single-byte character (also 0 when the text ends before byte n).
int GetSjisByteKind(const char* text, int n);

// The decimal text of the value ("-12").
std::string IntToText(int32_t value);

// A message box "%s %d %d" with the caption "デバッグ".
void ShowDebugMessageBox(const char* text, int a, int b);
