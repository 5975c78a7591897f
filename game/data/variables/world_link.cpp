/*
 * Forwards questions about the world through a table of functions, which starts with defaults
 * answering no map, no character and no movement, so calls work before the world is linked.
 */
#include "game/data/variables/world_link.h"

namespace {

int32_t NoMap() { return -1; }
bool NoCharacter(int32_t, CharacterFields*) { return false; }
bool NotMoving() { return false; }

}  // namespace

constinit Seam<WorldAnswers> WorldLinks{{
    .currentMapId = NoMap,
    .findCharacter = NoCharacter,
    .heroMoving = NotMoving,
}};

int32_t CurrentMapId() { return WorldLinks->currentMapId(); }
bool FindCharacter(int32_t target, CharacterFields* fields) { return WorldLinks->findCharacter(target, fields); }
bool IsHeroMoving() { return WorldLinks->heroMoving(); }
