// What the data layer reads of the world (game/world, the layer above it):
// the loaded map and the characters that variable IDs and system strings
// name. The world fills WorldLinks when the game state is built; until
// then, and once the state is torn down, there is no map and no character.
#pragma once

#include "platform/seam.h"

#include <cstdint>
#include <string>

// The fields of one character that the variable store reads and writes.
struct CharacterFields {
  int32_t* x;  // half tiles
  int32_t* y;
  int32_t* height;  // pixels above the ground point
  std::string* graphicName;
};

// Characters are named by a target number: a map event's id (0 and up), the
// hero, or one of its five followers (-3 to -7).
constexpr int32_t kHeroTarget = -2;
constexpr int32_t kFirstFollowerTarget = -3;

struct WorldAnswers {
  // The id of the loaded map, -1 for none.
  int32_t (*currentMapId)();
  // The fields of the target's character; false when there is none.
  bool (*findCharacter)(int32_t target, CharacterFields* fields);
  // Whether the hero is still on its way to its cell.
  bool (*heroMoving)();
};
extern constinit Seam<WorldAnswers> WorldLinks;

// The three questions, through the links.
int32_t CurrentMapId();
bool FindCharacter(int32_t target, CharacterFields* fields);
bool IsHeroMoving();
