// The player's character and the five followers that walk behind it.
#pragma once

#include "game/world/character.h"

#include <vector>

struct Hero : Character {
  Hero() {
    for (int n = 0; n < kFollowerCount; ++n) followers[static_cast<size_t>(n)].eventId = -3 - n;
  }
  static constexpr int kFollowerCount = 5;
  std::vector<Character> followers = std::vector<Character>(kFollowerCount);
};
