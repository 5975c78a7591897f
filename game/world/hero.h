// The player's character and the five followers that walk behind it.
#pragma once

#include "game/world/character.h"

#include <vector>

struct MainInterpreter;

// A new hero holds shadow number 0 in byte 0 of its byte list; it is built
// before the main interpreter, and takes the interpreter's party shadow
// number with TakePartyShadowNumber once that exists (and after a load).
struct Hero : Character {
  Hero() {
    for (int n = 0; n < kFollowerCount; ++n) followers[static_cast<size_t>(n)].eventId = -3 - n;
  }
  static constexpr int kFollowerCount = 5;
  std::vector<Character> followers = std::vector<Character>(kFollowerCount);
  bool operator==(const Hero&) const = default;
};

// Byte 0 of the hero's byte list takes the low byte of the main
// interpreter's party shadow number (system variable 36).
void TakePartyShadowNumber(Hero& hero, const MainInterpreter& interpreter);
