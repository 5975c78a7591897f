/*
 * Sets characters up with the game's movement settings, puts them on a map and converts cell
 * positions to draw positions. DrawPositionOf is the shared conversion: PlaceCharacter sets both
 * draw coordinates with it and IsCharacterMoving compares against it, so a character just placed
 * counts as standing. ConstructCharacter resets the whole character before applying the settings,
 * while ApplyMovementSettings alone leaves position, graphic and route untouched.
 */
#include "game/world/characters/character.h"

#include "game/data/records/game_info.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/game_values.h"
#include "game/world/map_state.h"

#include <algorithm>

namespace {

// "エラー：キャラクターをマップ外[X%d Y%d](Map%d)に場所移動させようとしました"
constexpr char kOutsideMapFormat[] =
    "\x83G\x83\x89\x81[\x81"
    "F\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x82\xF0\x83}\x83"
    "b\x83v\x8AO[X%d Y%d](Map%d)"
    "\x82\xC9\x8F\xEA\x8F\x8A\x88\xDA\x93\xAE\x82\xB3\x82\xB9\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です"
constexpr char kHeldInsideFormat[] =
    "\x8B\xAD\x90\xA7\x93I\x82\xC9\x83}\x83"
    "b\x83v\x93\xE0\x82\xC9\x82\xA8\x82\xB3\x82\xDF\x82\xDC\x82\xB7\x81"
    "A\x82\xB1\x82\xCC\x83}\x83"
    "b\x83v\x8D\xC5\x91\xE5\x88\xCA\x92u\x82\xCD[%d,%d]\x82\xC5\x82\xB7";

}  // namespace

int32_t DrawPositionOf(int32_t halfTiles) {
  // Unsigned arithmetic gives the wrap-around, as signed overflow is undefined in C++. Position 6
  // gives 12 times ChipSize.
  const uint32_t step = 2u * static_cast<uint32_t>(ChipSize);
  return static_cast<int32_t>(step * static_cast<uint32_t>(halfTiles));
}

bool IsCharacterMoving(const Character& character) {
  return character.drawX != DrawPositionOf(character.x) || character.drawY != DrawPositionOf(character.y);
}

void ConstructCharacter(Character& character, const GameInfo& info) {
  character = Character();
  character.eightDirectionSheet = info.Setting(kSettingSheetDirections) == 8;
  ApplyMovementSettings(character, info);
}

void ApplyMovementSettings(Character& character, const GameInfo& info) {
  character.tallFootprint = info.Setting(kSettingTallFootprint) == 1;
  character.stepSize = info.Setting(kSettingWholeTileSteps) == 1 ? 2 : 1;
  const int patterns = info.Setting(kSettingPatterns);
  // The rest column is the middle one counted from 0: 1 of columns 0 to 2, or 2 of columns 0 to 4.
  if (patterns == 3 || patterns == 5) {
    character.cycleCentre = character.restPattern = static_cast<int16_t>(patterns == 3 ? 1 : 2);
  }
}

void PlaceCharacter(Character& character, const MapState& map, int32_t tx, int32_t ty) {
  // The minimum of 1 keeps width - 1 and height - 1 from going negative on an empty map.
  const int32_t width = std::max(GetMapWidth(map), 1);
  const int32_t height = std::max(GetMapHeight(map), 1);
  if (tx >= width || ty >= height) {
    ShowErrorBanner(FormatGameText(kOutsideMapFormat, tx, ty, map.mapId),
                    FormatGameText(kHeldInsideFormat, width - 1, height - 1), "");
    tx = std::min(tx, width - 1);
    ty = std::min(ty, height - 1);
  }
  // Whole tiles become half tiles. On a map 20 tiles wide, tx = 25 is held at 19 and gives x = 38.
  character.x = std::max(tx, 0) * 2;
  character.y = std::max(ty, 0) * 2;
  character.drawX = DrawPositionOf(character.x);
  character.drawY = DrawPositionOf(character.y);
  character.directionToRestore = 0;
}
