/*
 * Answers questions about the world through a replaceable set of functions, which starts as an
 * empty world and returns to it on reset.
 */
#include "game/data/world_link.h"

namespace {

int32_t NoMap() { return -1; }
bool NoCharacter(int32_t, CharacterFields*) { return false; }
bool NotMoving() { return false; }

constexpr WorldLink kNoWorld{NoMap, NoCharacter, NotMoving};
WorldLink currentLink = kNoWorld;

}  // namespace

// The link is copied, so the caller's object may go afterwards, but its functions must stay
// callable until the next set or reset.
void SetWorldLink(const WorldLink& link) { currentLink = link; }
void ResetWorldLink() { currentLink = kNoWorld; }

int32_t CurrentMapId() { return currentLink.currentMapId(); }
bool FindCharacter(int32_t target, CharacterFields* fields) { return currentLink.findCharacter(target, fields); }
bool IsHeroMoving() { return currentLink.heroMoving(); }
