// Coordinates of map events and the hero in the variable ID space, read from
// the world's characters.
#include "game/data/variables/variable_parts.h"
#include "game/data/variables/world_link.h"

using namespace variable_ids;

namespace {

// The character the ID names; false for an absent map event.
bool CharacterOf(int32_t id, CharacterFields* fields) {
  const int32_t target = In(id, kHeroCoordFirst, kHeroCoordLast) ? kHeroTarget : (id - kEventCoordFirst) / 10;
  return FindCharacter(target, fields);
}

int32_t Doubled(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) * 2u); }

}  // namespace

int32_t ReadCoordinate(int32_t id) {
  CharacterFields character;
  if (!CharacterOf(id, &character)) return 0;
  switch (id % 10) {
    case 0: return *character.x / 2;
    case 1: return *character.y / 2;
    case 2: return *character.x;
    case 3: return *character.y;
    case 4: return *character.height;
    default: return 0;
  }
}

void WriteCoordinate(int32_t id, int32_t value) {
  CharacterFields character;
  if (!CharacterOf(id, &character)) return;
  switch (id % 10) {
    case 0: *character.x = Doubled(value); break;
    case 1: *character.y = Doubled(value); break;
    case 2: *character.x = value; break;
    case 3: *character.y = value; break;
    case 4: *character.height = value; break;
    default: break;
  }
}
