#include "game/world/character.h"

#include "game/data/game_values.h"

bool IsCharacterMoving(const Character& character) {
  // A 32-bit product: positions come from variable writes and may be any value.
  const uint32_t step = 2u * static_cast<uint32_t>(ChipSize);
  const auto at = [step](int32_t halfTiles) { return static_cast<int32_t>(step * static_cast<uint32_t>(halfTiles)); };
  return character.drawX != at(character.x) || character.drawY != at(character.y);
}
