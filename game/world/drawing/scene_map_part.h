// The drawing records of the map that the game scene keeps: a sprite for
// the hero, each follower and each map event, the tile layers' renderer,
// the panorama and the fog, and the buckets of rows the characters are
// drawn in. DrawMap draws them with the scene's pixel scroll.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Character;
struct MapState;

// What draws one character: its sheet and shadow in the graphic cache, the
// cells chosen for its direction and pattern, and where it stood when last
// drawn.
struct CharacterSprite {
  int32_t imageIndex = -1;         // cache slot of the sheet; -1 none
  int32_t cell = 0;                // 1-based
  int32_t shadowCell = 0;          // 1-based
  int32_t shadowImageIndex = -1;   // cache slot of the shadow sheet; -1 no shadow
  Character* character = nullptr;  // null: nothing is drawn
  int32_t screenX = 0;             // centre
  int32_t screenY = 0;             // feet
  int32_t priority = 0;
  int32_t groundY = 0;
  int32_t opacity = 0;
  int32_t blendMode = 0;
  int32_t cachedGraphicNumber = -1;
  int32_t anchorX = 0, anchorY = 0;  // half the cell width; the cell height
  int32_t shadowAnchorX = 0, shadowAnchorY = 0;
  std::string cachedGraphicName{};
  uint8_t loadFailed = 0;  // the sheet did not load: never drawn again
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t sheetKind = 0;  // -1 single image, 0 plain, 1 T sheet, 2 TX sheet
  int32_t columns = 6;
  int32_t shadowColumns = 0;
  bool operator==(const CharacterSprite&) const = default;
};

// A sprite for the character, prepared by one pass of DrawCharacterSprite
// (loading its sheet and setting its sizes).
CharacterSprite MakeCharacterSprite(Character* character);

// The tile layers' drawing state: the images it loaded for the map's
// tileset, and the pass each chip is drawn in.
struct TileLayerRenderer {
  const MapState* map = nullptr;
  std::string baseImageName;
  std::array<std::string, 7> autotileImageNames;
  int32_t baseImageIndex = -1;  // cache slots
  std::array<int32_t, 7> autotileImageIndexes = {-1, -1, -1, -1, -1, -1, -1};
  std::array<int32_t, 7> autotileFrameCounts = {};  // image width / chip size
  std::vector<uint8_t> chipDrawPasses;              // per chip index: 0 below, 1 level, 2 above
  std::array<uint8_t, 7> autotilePresent = {};
  int32_t animationFrame = 0;  // frame counter / 20
  int32_t pixelScrollX = 0, pixelScrollY = 0;
};
TileLayerRenderer MakeTileLayerRenderer(const MapState& map);
// The chips' passes from the map's tile flags: 1 with 0x100 (the
// characters' level), else 2 with 0x10 (above them), else 0.
void RebuildChipDrawPasses(TileLayerRenderer& renderer);

// A full-screen image that scrolls by itself, follows the map at a
// fraction of its speed and wraps. Offsets count eighth pixels.
struct PanoramaLayer {
  int32_t loadedNumber = -1;
  int32_t imageIndex = -1;        // cache slot; -1 none
  int32_t width = 2, height = 2;  // pixels
  int32_t drawX = 0, drawY = 0;   // 0 <= x < 8 x width
  int32_t accumulatedX = 0, accumulatedY = 0;
  bool operator==(const PanoramaLayer&) const = default;
};
struct FogLayer : PanoramaLayer {};
void ResetPanoramaLayer(PanoramaLayer& layer);
void ResetFogLayer(FogLayer& layer);

// The three levels' buckets of draw codes, one bucket per 8-pixel row of
// ground points, and the walk's cursors.
struct DrawRowLists {
  std::array<std::vector<std::vector<int32_t>>, 3> buckets;  // level 0 below, 1 the characters', 2 on top
  int32_t row = 0, bucket = 0, rowCount = 0, level = 0;
};

struct SceneMapPart {
  CharacterSprite heroSprite;
  std::vector<CharacterSprite> followerSprites;
  TileLayerRenderer tileRenderer;
  PanoramaLayer panorama;
  FogLayer fog;
  std::vector<CharacterSprite> eventSprites;  // the map's events, in its order
  DrawRowLists rowLists;
};

// The map of one frame at the scene's pixel scroll: the panorama, the tiles
// below the characters, the pictures below the characters, the characters
// with the tile rows at their level between them, the tiles above, the fog.
void DrawMap(SceneMapPart& part, int32_t pixelScrollX, int32_t pixelScrollY);
// The per-frame scroll of the panorama and the fog.
void ScrollPanoramaAndFog(SceneMapPart& part);
// Loads the sheet again when the character's graphic changed, chooses its
// cells and draws its shadow and body.
void DrawCharacterSprite(CharacterSprite& sprite);
