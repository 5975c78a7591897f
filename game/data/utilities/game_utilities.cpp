/*
 * Provides the game's random numbers, Shift-JIS byte classification and small text helpers. The
 * random state is shared by all callers.
 */
#include "game/data/utilities/game_utilities.h"

#include "platform/hooks.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <cstdio>
#include <string>

namespace {
bool gameRandomSeeded = false;
uint32_t gameRandomState = 0;

bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
}  // namespace

uint32_t GameRandom(int mode, uint32_t value) {
  // Seeding comes before the mode is looked at, so a first call with mode 2 still ends with the
  // given value, and later calls don't overwrite it with the clock.
  if (!gameRandomSeeded) {
    gameRandomSeeded = true;
    gameRandomState = timeGetTime();
  }
  if (mode == 0) {
    // The product wraps at 32 bits and the shift leaves a state below 2^28: state 0 becomes 94123,
    // masked 94112, shifted 5882.
    gameRandomState = ((gameRandomState * 1103515245u + 94123u) & ~0xFu) >> 4;
  } else if (mode == 2) {
    gameRandomState = value;
  }
  return gameRandomState;
}

void ResetGameRandom() {
  gameRandomSeeded = false;
  gameRandomState = 0;
}

// The scan starts at byte 0 because a trail byte can look like a letter or a lead byte: for 83 66
// 41, bytes 0, 1 and 2 give 1, 2 and 0.
int GetSjisByteKind(const char* text, int n) {
  int state = 0;
  for (int i = 0; i <= n; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) return 0;
    if (state == 0 && IsSjisLeadByte(c)) {
      state = 1;
    } else if (state == 1 && IsTrail(c)) {
      state = 2;
    } else if (state == 2 && IsSjisLeadByte(c)) {
      state = 1;
    } else {
      state = 0;
    }
  }
  return state;
}

std::string IntToText(int32_t value) { return std::to_string(value); }

void ShowDebugMessageBox(const char* text, int a, int b) {
  char message[1024];
  snprintf(message, sizeof message, "%s %d %d", text ? text : "", a, b);
  // "デバッグ"
  MessageBoxA(nullptr, message,
              "\x83"
              "f\x83o\x83"
              "b\x83O",
              MB_OK);
}
