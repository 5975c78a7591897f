// The player's character and the five followers that walk behind it.
#pragma once

#include "game/core/game_objects.h"
#include "game/core/main_interpreter.h"
#include "game/world/character.h"

#include <vector>

struct Hero : Character {
  // Takes the main interpreter's party shadow number (system variable 36) as
  // its own shadow: byte 0 of its byte list holds the number's low byte.
  Hero() {
    byteList[0] = static_cast<uint8_t>(TheMainInterpreter.partyShadowNumber);
    for (int n = 0; n < kFollowerCount; ++n) followers[static_cast<size_t>(n)].eventId = -3 - n;
  }
  static constexpr int kFollowerCount = 5;
  std::vector<Character> followers = std::vector<Character>(kFollowerCount);
};
