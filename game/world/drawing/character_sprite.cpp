/*
 * Keeps a character's sprite in step with the character and draws it, loading sheets only when
 * something changed. DrawCharacterSprite runs in a fixed order: sheet, shadow sheet, cells, screen
 * position, blend, shadow, body and flash. Each stage reads what earlier ones stored in the
 * sprite, so the order matters. Cells count from 1 in the sprite and from 0 in the graphic cache,
 * with 0 or less meaning nothing to draw. Positions are computed in 64 bits with the zoom applied,
 * and the display scale is applied last by SpriteCanvas.
 */
#include "game/world/drawing/character_sprite.h"

#include "engine/core/api.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "game/data/utilities/game_utilities.h"
#include "game/world/characters/character.h"
#include "game/world/characters/character_tick.h"
#include "game/world/drawing/world_draw_calls.h"
#include "game/world/map_ground.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"
#include "game/world/world_up_links.h"

#include <algorithm>

namespace {

constexpr size_t kSettingShadows = 5;  // 1: shadows are drawn
constexpr int32_t kShadowType = 9;     // system database type of the shadow images
// The shadow number for which LoadShadow looks up no image.
constexpr int32_t kNoShadow = 255;

// Case-sensitive, and a match anywhere in the name counts, not just at its end.
bool Contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// "T.png" or "T.PNG" whose T is not the second byte of a double-byte
// character; only the first occurrence of each is looked at.
bool EndsAsStandingSheet(const std::string& name) {
  for (const char* ending : {"T.png", "T.PNG"}) {
    const size_t at = name.find(ending);
    if (at != std::string::npos && GetSjisByteKind(name.c_str(), static_cast<int>(at)) == 0) return true;
  }
  return false;
}

// At least 1, so the column counts built from it can be divided by.
int32_t Patterns() { return std::max<int32_t>(TheGameInfo->Setting(kSettingPatterns), 1); }
bool ShadowsOn() { return TheGameInfo->Setting(kSettingShadows) == 1; }

int32_t ShadowColumns(bool eightDirections) {
  // With 3 patterns, an eight-direction sheet has 6 columns, three straight and three diagonal,
  // and a four-direction sheet has 3.
  const int32_t columns = 2 * Patterns();
  return std::max(eightDirections ? columns : columns / 2, 1);
}

// The whole image of a slot and its size.
struct SlotImage {
  int32_t graph = -1;
  int width = 0, height = 0;
};
SlotImage ImageOf(int32_t slot) {
  SlotImage image;
  image.graph = GraphicCell(*TheGraphicCache, slot, -1);
  // The size stays 0 by 0 when there is no graph, which gives cells and anchors of 0 rather than
  // stale ones.
  if (image.graph != -1) ApiQueryGraphSize(image.graph, &image.width, &image.height);
  return image;
}

// Loads a new sheet, or a tile chip of the tileset's base image. False
// when a named sheet does not load: the sprite is then never drawn again.
bool LoadSheet(CharacterSprite& sprite, const Character& k) {
  // Recorded before loading, so DrawCharacterSprite sees no difference on the next frame and does
  // not load again.
  sprite.cachedGraphicNumber = k.graphicNumber;
  sprite.cachedGraphicName = k.graphicName;
  GraphicCache& cache = *TheGraphicCache;
  const int32_t chip = ChipSize;
  // A negative number selects the named sheet. Zero and above is a chip of the tileset.
  if (k.graphicNumber < 0) {
    if (k.graphicName.empty()) {
      // Both are cleared so that a character whose graphic was taken away loses its shadow along
      // with its body.
      sprite.imageIndex = sprite.shadowImageIndex = -1;
      return true;
    }
    const SheetLayout layout = SheetLayoutOf(k.graphicName, Patterns(), k.eightDirectionSheet != 0);
    sprite.sheetKind = layout.kind;
    sprite.columns = layout.columns;
    const bool single = layout.kind == kSingleImage;
    if (!LoadGraphic(cache, k.graphicName, single ? 1 : layout.columns, single ? 1 : 4, 0)) {
      sprite.loadFailed = 1;
      return false;
    }
    sprite.imageIndex = GraphicSlot(cache, k.graphicName);
    const SlotImage image = ImageOf(sprite.imageIndex);
    sprite.cellWidth = single ? image.width : image.width / layout.columns;
    sprite.cellHeight = single ? image.height : image.height / 4;
    // The anchor is the middle of the cell's bottom edge, which puts the screen position at the
    // character's feet.
    sprite.anchorX = sprite.cellWidth / 2;
    sprite.anchorY = sprite.cellHeight;
    return true;
  }
  const std::string& base = TheMapState->baseImageName;
  LoadGraphic(cache, base, chip, chip, 1);
  sprite.imageIndex = GraphicSlot(cache, base);
  // Chip 0 becomes cell 1. The sum is widened first, so the largest chip number does not overflow.
  sprite.cell = HoldInt32(int64_t{k.graphicNumber} + 1);
  sprite.anchorX = chip / 2;
  sprite.anchorY = chip;
  sprite.cellWidth = sprite.cellHeight = chip;
  // SourceCorner uses this to find a chip when only part of it is drawn: cell 10 is index 9, so
  // column 1 of row 1.
  sprite.columns = 8;
  return true;
}

// Loads the shadow sheet of the character's shadow number.
void LoadShadow(CharacterSprite& sprite, Character& k) {
  // The default of 0 must match the one in DrawCharacterSprite, or a character without bytes would
  // load its shadow again on each draw.
  const uint8_t number = k.byteList.empty() ? 0 : k.byteList[0];
  k.loadedShadowNumber = number;
  sprite.shadowColumns = ShadowColumns(k.eightDirectionSheet != 0);
  // Cleared ahead of the returns below, so a character that changes to no shadow does not keep the
  // old image.
  sprite.shadowImageIndex = -1;
  if (number == kNoShadow || !ShadowsOn()) return;
  const std::string name = GetDbText(*TheSystemDatabase, kShadowType, number, 0);
  if (name.empty()) return;
  GraphicCache& cache = *TheGraphicCache;
  LoadGraphic(cache, name, sprite.shadowColumns, 4, 0);
  sprite.shadowImageIndex = GraphicSlot(cache, name);
  const SlotImage image = ImageOf(sprite.shadowImageIndex);
  // Half of one cell's width, used by the drawing as the reach to either side of the centre.
  sprite.shadowAnchorX = image.width / sprite.shadowColumns / 2;
  sprite.shadowAnchorY = image.height / 4;
}

// Chooses the cells of the character's direction and pattern.
void ChooseCells(CharacterSprite& sprite, Character& k) {
  if (k.graphicNumber >= 0) return;  // a tile chip keeps its cell
  if (sprite.sheetKind == kSingleImage) {
    sprite.cell = 1;
    return;
  }
  const bool eight = k.eightDirectionSheet != 0;
  const int64_t pattern = k.pattern;
  // The shadow sheet has its own column count, since a standing or walking body sheet is wider
  // than its shadow sheet.
  const SheetPlace shadow = SheetPlaceOf(k.direction, sprite.shadowColumns, eight);
  sprite.shadowCell = HoldInt32(int64_t{shadow.row} * sprite.shadowColumns + shadow.offset + pattern + 1);
  const SheetPlace place = SheetPlaceOf(k.direction, sprite.columns, eight);
  // On a plain four-direction sheet with 3 patterns, direction 4 is row 1, so first is 1 x 3 + 0 +
  // 1 = 4 and pattern 2 gives cell 6.
  const int64_t first = int64_t{place.row} * sprite.columns + place.offset + 1;
  switch (sprite.sheetKind) {
    // The first cell of the row is the standing picture, and the walking patterns follow it.
    case kStandingSheet: sprite.cell = HoldInt32(first + (IsMovingForSprite(k) ? pattern + 1 : 0)); break;
    case kStandingWalkingSheet:
      // The standing patterns come first in the row, so a moving character skips over Patterns()
      // cells to reach the walking ones.
      sprite.cell = HoldInt32(first + pattern + (IsMovingForSprite(k) ? Patterns() : 0));
      break;
    default: sprite.cell = HoldInt32(first + pattern);
  }
}

// Blend mode and parameter of a character's blend kind.
void SetCharacterBlend(int32_t blendMode, int32_t opacity, int32_t divisor, bool bush) {
  // Only a fully opaque character outside a bush uses mode 0. In a bush the divisor is 3, so an
  // opacity of 255 becomes a parameter of 85.
  if (blendMode <= 0) {
    if (opacity == 255 && !bush) {
      WorldDrawSeam->setBlendModeAndParam(0, 255);
    } else {
      WorldDrawSeam->setBlendModeAndParam(1, opacity / divisor);
    }
    return;
  }
  // Kinds 1, 2 and 3 become modes 2, 3 and 4, and larger kinds count as 3.
  WorldDrawSeam->setBlendModeAndParam(std::min(blendMode, 3) + 1, opacity / divisor);
}

// Destination rectangles in unscaled screen pixels, put on the screen at
// the display scale.
class SpriteCanvas {
public:
  explicit SpriteCanvas(int32_t scale) : scale_(scale) {}
  // The graph onto the rectangle: at its point when it keeps its size.
  void Graph(int32_t graph, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width, int64_t height) const {
    if (graph == -1) return;
    // The shadow passes -1 as its size, which no rectangle matches, so it takes the stretched path
    // even at scale 1.
    if (scale_ == 1 && x2 - x1 == width && y2 - y1 == height) {
      WorldDrawSeam->drawAtPoint(HoldInt32(x1), HoldInt32(y1), graph, 1);
      return;
    }
    WorldDrawSeam->drawStretched(S(x1), S(y1), S(x2), S(y2), graph, 1);
  }
  // A part of a sheet onto the rectangle.
  void Part(int32_t sheet, int32_t sx, int32_t sy, int32_t width, int32_t height, int64_t x1, int64_t y1, int64_t x2,
            int64_t y2) const {
    // The upper part of a cell no taller than half a chip has no height left, and it is skipped
    // here.
    if (sheet == -1 || width <= 0 || height <= 0) return;
    if (scale_ == 1 && x2 - x1 == width && y2 - y1 == height) {
      WorldDrawSeam->drawPart(HoldInt32(x1), HoldInt32(y1), sx, sy, width, height, sheet, 1, 0);
      return;
    }
    // The sub-graph exists for this one draw and is freed right after it. Without that, each
    // scaled draw would leave a handle behind.
    const int graph = ApiDeriveSubGraph(sx, sy, width, height, sheet);
    if (graph == -1) return;
    WorldDrawSeam->drawStretched(S(x1), S(y1), S(x2), S(y2), graph, 1);
    ApiFreeGraph(graph, 0);
  }

private:
  int32_t S(int64_t v) const { return HoldInt32(v * scale_); }
  int32_t scale_;
};

// Where the sprite is drawn this frame, zoomed: its centre x, feet y,
// ground y and sizes.
struct SpriteBox {
  // ax and ay are the body's anchors, sax and say the shadow's, and strip is the zoomed height of
  // half a chip.
  int64_t x, y, ground, ax, ay, sax, say, cellWidth, cellHeight, strip;
};

// The body: whole, or in a bush as its lower strip (at the bush's blend)
// and the part above it at the second blend.
struct BodyDraw {
  const CharacterSprite& sprite;
  const SpriteBox& box;
  const SpriteCanvas& canvas;
  int32_t graph;

  void Whole() const {
    canvas.Graph(graph, box.x - box.ax, box.y - box.ay, box.x + box.ax, box.y, box.cellWidth, box.cellHeight);
  }
  void LowerStrip() const {
    // The source is cut in unzoomed sheet pixels, while the destination uses the zoomed strip, so
    // the two parts meet at the same height.
    const int32_t half = ChipSize / 2;
    const auto [sx, sy] = SourceCorner();
    canvas.Part(Sheet(), sx, sy + sprite.cellHeight - half, sprite.cellWidth, half, box.x - box.ax, box.y - box.strip,
                box.x + box.ax, box.y);
  }
  void UpperPart() const {
    const int32_t half = ChipSize / 2;
    const auto [sx, sy] = SourceCorner();
    canvas.Part(Sheet(), sx, sy, sprite.cellWidth, sprite.cellHeight - half, box.x - box.ax, box.y - box.ay,
                box.x + box.ax, box.y - box.strip);
  }

private:
  // The whole sheet rather than the cell, because SourceCorner measures from the sheet's top left
  // corner.
  int32_t Sheet() const { return GraphicCell(*TheGraphicCache, sprite.imageIndex, -1); }
  std::pair<int32_t, int32_t> SourceCorner() const {
    const int64_t index = int64_t{sprite.cell} - 1, columns = std::max(sprite.columns, 1);
    return {HoldInt32(index % columns * sprite.cellWidth), HoldInt32(index / columns * sprite.cellHeight)};
  }
};

// Clamped before the cast, since converting a double outside the int range is undefined. The upper
// limit is full brightness.
int32_t FlashBright(double value) { return static_cast<int32_t>(std::clamp(value, -1.0e6, 255.0)); }

}  // namespace

// Later tests override earlier ones. The single image is decided after the halving, so its one
// column is not divided. With 3 patterns and four directions, a "TX.png" name gives 12 / 2 = 6
// columns, a "T.png" name 8 / 2 = 4 and a plain one 3.
SheetLayout SheetLayoutOf(const std::string& name, int32_t patterns, bool eightDirections) {
  SheetLayout layout{kPlainSheet, 2 * patterns};
  if (EndsAsStandingSheet(name)) layout = {kStandingSheet, 2 * patterns + 2};
  if (Contains(name, "TX.png") || Contains(name, "TX.PNG")) layout = {kStandingWalkingSheet, 4 * patterns};
  if (!eightDirections) layout.columns /= 2;
  if (Contains(name, "$.png") || Contains(name, "$.PNG")) layout = {kSingleImage, 1};
  layout.columns = std::max(layout.columns, 1);
  return layout;
}

// Straight directions 2, 4, 6 and 8 take rows 0 to 3 in the left half. On an eight-direction sheet
// the diagonals 1, 3, 7 and 9 take rows 0 to 3 in the right half, so 7 is row (7 - 3) / 2 = 2,
// starting at column columns / 2.
SheetPlace SheetPlaceOf(int32_t direction, int32_t columns, bool eightDirections) {
  if (eightDirections) {
    switch (direction) {
      case 1:
      case 3: return {(direction - 1) / 2, columns / 2};
      case 7:
      case 9: return {(direction - 3) / 2, columns / 2};
      default: break;
    }
  }
  return {(direction - 2) / 2, 0};
}

// Draws once at creation, which also loads the sheet and fills the position and priority. The
// sprite keeps the pointer, so the character has to outlive it.
CharacterSprite MakeCharacterSprite(Character* character) {
  CharacterSprite sprite;
  sprite.character = character;
  DrawCharacterSprite(sprite);
  return sprite;
}

void DrawCharacterSprite(CharacterSprite& sprite) {
  if (sprite.character == nullptr || sprite.loadFailed) return;
  Character& k = *sprite.character;
  const MapState& map = *TheMapState;
  const int32_t chip = ChipSize;
  bool sheetLoaded = false;
  // A tileset switch reloads even when number and name are unchanged, because the same chip number
  // then stands for another base image.
  const bool tilesetSwitched = TheSystemState->spriteChange != 0;
  if (tilesetSwitched || sprite.cachedGraphicNumber != k.graphicNumber || sprite.cachedGraphicName != k.graphicName) {
    if (!LoadSheet(sprite, k)) return;
    sheetLoaded = k.graphicNumber < 0 && !k.graphicName.empty();
  }
  k.spriteCellHeight = sprite.cellHeight;
  const uint8_t shadowNumber = k.byteList.empty() ? 0 : k.byteList[0];
  // A new named sheet reloads the shadow too, as its column count follows the sheet's direction
  // setting. Otherwise a changed shadow number is enough, provided the character has a graphic
  // name.
  if (sheetLoaded || (k.loadedShadowNumber != shadowNumber && !k.graphicName.empty())) LoadShadow(sprite, k);
  ChooseCells(sprite, k);

  sprite.screenX = HoldInt32(int64_t{GetScreenX(k, true)} + map.shakeOffsetX);
  sprite.screenY = HoldInt32(int64_t{GetScreenY(k, true)} + map.shakeOffsetY);
  sprite.groundY = HoldInt32(int64_t{GetGroundScreenY(k, true)} + map.shakeOffsetY);
  // Position, priority, opacity and blend are stored before the return below, so they are current
  // even when the sprite is not drawn.
  sprite.priority = GetDrawPriority(k);
  sprite.opacity = k.opacity;
  sprite.blendMode = k.blendMode;
  // Only the horizontal position is tested, with a chip to spare on the left. With a chip of 32,
  // the sprite is skipped when its right edge is below -32 or its left edge is beyond 672.
  if (int64_t{sprite.screenX} + sprite.anchorX < -chip || int64_t{sprite.screenX} - sprite.anchorX > 21 * chip ||
      sprite.opacity == 0) {
    return;
  }
  const bool bush = IsBushAt(map, k.x, k.y) && k.jumpCounter <= 0;
  const int32_t divisor = bush ? 3 : 1;
  // Set before the shadow is drawn, so the shadow shares this blend with the body or its lower
  // strip.
  SetCharacterBlend(sprite.blendMode, sprite.opacity, divisor, bush);

  GraphicCache& cache = *TheGraphicCache;
  const int32_t body = sprite.cell >= 1 ? GraphicCell(cache, sprite.imageIndex, sprite.cell - 1) : -1;
  if (body == -1) return;

  int64_t x = sprite.screenX, y = sprite.screenY, ground = sprite.groundY;
  // On a looping map a character past the right edge may be one that should show on the left, a
  // map width away.
  if (map.loopX && x > 20 * chip) x -= int64_t{GetMapWidth(map)} * chip;
  if (map.loopY && y > int64_t{GetMapHeight(map)} * chip) {
    y -= int64_t{GetMapHeight(map)} * chip;
    // The ground moves with the feet, or the lift computed below would be wrong by a whole map
    // height.
    ground -= int64_t{GetMapHeight(map)} * chip;
  }
  const int64_t z = map.zoom.percent;
  // Moves a point away from the zoom centre: at 150 percent, 200 with centre 100 becomes 200 + 100
  // x 50 / 100 = 250. At 100 percent nothing changes.
  const auto zoomed = [z](int64_t v, int64_t centre) { return v + (v - centre) * (z - 100) / 100; };
  const auto sized = [z](int64_t v) { return v * z / 100; };
  // The values are matched to the fields of SpriteBox by position, so their order must follow the
  // struct.
  const SpriteBox box{zoomed(x, map.zoom.centreX),
                      zoomed(y, map.zoom.centreY),
                      zoomed(ground, map.zoom.centreY),
                      sized(sprite.anchorX),
                      sized(sprite.anchorY),
                      sized(sprite.shadowAnchorX),
                      sized(sprite.shadowAnchorY),
                      sized(sprite.cellWidth),
                      sized(sprite.cellHeight),
                      sized(chip / 2)};
  const SpriteCanvas canvas(DisplayScale);

  const int32_t shadow =
      sprite.shadowCell >= 1 ? GraphicCell(cache, sprite.shadowImageIndex, sprite.shadowCell - 1) : -1;
  if (shadow != -1 && ShadowsOn()) {
    // The higher the character is above the ground, the smaller its shadow. With sax 16 and a lift
    // of 40, ix is min(12, 10) = 10 and iy is min(8, 5) = 5, so the width drops from 32 to 12. The
    // caps keep a high jump from turning the rectangle inside out.
    const int64_t lift = box.ground - box.y;
    const int64_t iy = std::min(box.sax / 2, lift / 8), ix = std::min(box.sax * 4 / 5, lift / 4);
    canvas.Graph(shadow, box.x - box.sax + ix, box.ground - box.say + iy, box.x + box.sax - ix, box.ground - iy, -1,
                 -1);
  }

  const BodyDraw draw{sprite, box, canvas, body};
  // With setLower false, the lower strip or whole body keeps the blend set by SetCharacterBlend.
  // The upper part always sets its own, since the strip before it used the weaker one.
  const auto drawBody = [&](int lowerMode, int lowerParam, int upperMode, int upperParam, bool setLower) {
    if (!bush) {
      if (setLower) WorldDrawSeam->setBlendModeAndParam(lowerMode, lowerParam);
      draw.Whole();
      return;
    }
    if (setLower) WorldDrawSeam->setBlendModeAndParam(lowerMode, lowerParam);
    draw.LowerStrip();
    WorldDrawSeam->setBlendModeAndParam(upperMode, upperParam);
    draw.UpperPart();
  };
  // Kind 0 gives mode 1, so the upper part follows the sprite's opacity.
  const int upperMode = std::clamp(sprite.blendMode, 0, 3) + 1;
  if (k.flashRemaining <= 0) {
    drawBody(0, 0, upperMode, sprite.opacity, false);
    return;
  }
  // The share of the flash still to run, in thousandths: 10 of 40 frames gives 250. The maximum
  // avoids dividing by a total of 0.
  const int64_t f = int64_t{k.flashRemaining} * 1000 / std::max(k.flashTotal, 1);
  const uint32_t colour = static_cast<uint32_t>(k.flashColour);
  double q[3];
  for (int i = 0; i < 3; ++i) {
    // Takes bits 16-23, then 8-15, then 0-7, and moves 0 to 255 down to -100 to 155, so 100 means
    // no change.
    const int64_t component = int64_t{colour >> (16 - 8 * i) & 0xFF} - 100;
    q[i] = static_cast<double>(component * f / 1000);
  }
  // This pass can only darken, as values above 255 are held there. A component of 0 at full
  // strength gives 255 - 255 = 0.
  WorldDrawSeam->setBrightColor(FlashBright(255 + 2.55 * q[0]), FlashBright(255 + 2.55 * q[1]),
                                FlashBright(255 + 2.55 * q[2]));
  drawBody(0, 0, upperMode, sprite.opacity, false);
  // The second pass draws the body again in mode 2, with the brightness taken from the flash
  // alone. A component of 255 at strength 250 gives 155 x 250 / 1000 = 38, then 2.55 x 38, cut to
  // 96.
  WorldDrawSeam->setBrightColor(FlashBright(2.55 * q[0]), FlashBright(2.55 * q[1]), FlashBright(2.55 * q[2]));
  drawBody(2, 255, 2, sprite.opacity, true);
  // The draw brightness still holds the flash values at this point. The path without a flash
  // returned earlier and never changed it.
  WorldDrawLinks->applyScreenTone(false, false);
}
