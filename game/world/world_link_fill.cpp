/*
 * Answers the data layer's questions from the live world objects. The functions look up
 * TheMapState and TheHero at each call, so the answers follow the current state.
 */
#include "game/world/world_link_fill.h"

#include "game/data/variables/world_link.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

namespace {

int32_t LoadedMapId() { return TheMapState->mapId; }

Character* CharacterOfTarget(int32_t target) {
  Hero& hero = *TheHero;
  if (target == kHeroTarget) return &hero;
  // Follower targets count downwards: kFirstFollowerTarget is follower 0, one less is follower 1.
  // A slot without a follower gives null.
  const int32_t follower = kFirstFollowerTarget - target;
  if (follower >= 0 && follower < Hero::kFollowerCount) {
    return static_cast<size_t>(follower) < hero.followers.size() ? &hero.followers[static_cast<size_t>(follower)]
                                                                 : nullptr;
  }
  return target < 0 ? nullptr : FindEventCharacter(target);
}

bool FindWorldCharacter(int32_t target, CharacterFields* fields) {
  Character* character = CharacterOfTarget(target);
  if (!character) return false;
  *fields = {&character->x, &character->y, &character->height, &character->graphicName};
  return true;
}

bool HeroMoving() { return IsCharacterMoving(*TheHero); }

}  // namespace

void FillWorldLink() {
  WorldLinks.Set({
      .currentMapId = LoadedMapId,
      .findCharacter = FindWorldCharacter,
      .heroMoving = HeroMoving,
  });
}
