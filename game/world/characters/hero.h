// The player's character and the five followers that walk behind it.
#pragma once

#include "game/world/characters/character.h"

#include <vector>

struct GameInfo;
struct MainInterpreter;

// Follower n (1-5) is element n-1: target -2 - n, passing through; made
// of the given character (a default one when none is given).
Character MakeFollower(int n, Character follower = Character());
// Follower n as a game builds one: a character with the game's movement
// settings, made a follower.
Character ConstructFollower(int n, const GameInfo& info);

// A new hero holds shadow number 0 in byte 0 of its byte list; it is built
// before the main interpreter, and takes the interpreter's party shadow
// number with TakePartyShadowNumber once that exists (and after a load).
struct Hero : Character {
  Hero() {
    isParty = 1;
    slidesOnBlockedDiagonal = 1;
    for (int n = 1; n <= kFollowerCount; ++n) followers.push_back(MakeFollower(n));
  }
  static constexpr int kFollowerCount = 5;
  uint8_t stepped = 0;              // the hero's cell changed during this update
  uint8_t singleSlotFollowers = 0;  // followers all take lastStepDirection
  int32_t lastStepDirection = 0;
  std::vector<Character> followers;
  bool operator==(const Hero&) const = default;
};

// Byte 0 of the hero's byte list takes the low byte of the main
// interpreter's party shadow number (system variable 36).
void TakePartyShadowNumber(Hero& hero, const MainInterpreter& interpreter);

// The hero's save record: the hero's character record, the follower count
// and each follower's record, the single-slot and step-recorded flags, and
// the step history. Visit walks its fields for the save's writer and reader
// (game/data/files/save_record_io.h).
template <class IO>
void Visit(IO& io, Hero& hero);
void WriteHero(const Hero& hero, SaveBuffer& save);
// False (overrun set) when a field does not fit, leaving what was read, or
// when the follower count is not five (damage: the game writes five, and
// nothing of the followers is read then). Followers the hero lacks are
// built by the game's settings.
bool ReadHero(Hero& hero, SaveBuffer& save);
