// The world's per-frame services that the game's frame calls and that the
// world does not do yet (characters do not move, the map does not update):
// each does nothing, except that the hero is placed on its tile (without a
// camera to centre). docs/startup-notes.md lists them.
#include "game/world/character.h"
#include "game/world/character_movement.h"
#include "game/world/hero.h"
#include "game/world/hero_update.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_objects.h"

void UpdateMap() {}
void PlaceCharacterAndCenter(Hero& hero, int32_t tx, int32_t ty) { PlaceCharacter(hero, *TheMapState, tx, ty); }
void UpdateHero(Hero&) {}
void GatherFollowers(Hero&) {}
void ResetCharacterAnimation(Character&) {}
