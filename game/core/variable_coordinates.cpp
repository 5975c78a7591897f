// Coordinates of map events and the hero in the variable ID space.
#include "game/core/event_records.h"
#include "game/core/game_objects.h"
#include "game/core/variable_parts.h"
#include "game/world/hero.h"
#include "game/world/map_state.h"

using namespace variable_ids;

namespace {

// The character the ID names; null for an absent map event.
Character* CharacterOf(int32_t id) {
  if (In(id, kHeroCoordFirst, kHeroCoordLast)) return &TheHero;
  // Ten consecutive IDs belong to one event: the offset divided by ten is the event's number, and
  // the ID's last digit picks the field. Offset 23 means event 2, field 3, which holds only while
  // kEventCoordFirst is a multiple of ten.
  const int32_t index = FindMapEventIndex(TheMapState.map, (id - kEventCoordFirst) / 10);
  if (index < 0 || static_cast<size_t>(index) >= TheMapState.eventCharacters.size()) return nullptr;
  return &TheMapState.eventCharacters[static_cast<size_t>(index)];
}

// Doubling in unsigned arithmetic wraps where a signed overflow would be undefined: 1073741824
// becomes -2147483648.
int32_t Doubled(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) * 2u); }

}  // namespace

int32_t ReadCoordinate(int32_t id) {
  const Character* character = CharacterOf(id);
  if (!character) return 0;
  switch (id % 10) {
    // Positions are kept in half steps, so digits 0 and 1 give whole ones, rounded toward zero: x
    // = 7 reads as 3, and writing that 3 back stores 6.
    case 0: return character->x / 2;
    case 1: return character->y / 2;
    case 2: return character->x;
    case 3: return character->y;
    case 4: return character->height;
    default: return 0;
  }
}

void WriteCoordinate(int32_t id, int32_t value) {
  Character* character = CharacterOf(id);
  if (!character) return;
  switch (id % 10) {
    case 0: character->x = Doubled(value); break;
    case 1: character->y = Doubled(value); break;
    case 2: character->x = value; break;
    case 3: character->y = value; break;
    case 4: character->height = value; break;
    default: break;
  }
}
