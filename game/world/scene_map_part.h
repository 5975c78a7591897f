// The drawing records of the map that the game scene keeps: a sprite for
// the hero, each follower and each map event, the tile layers' renderer,
// the panorama and the fog, and the lists of rows the characters are drawn
// in. The map drawing (DrawMap) draws them with the scene's pixel scroll.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Character;
struct MapState;

// What draws one character: its graphic, its cell and the values the
// drawing keeps between frames.
struct CharacterSprite {
  int32_t imageIndex = -1;
  int32_t cell = 0;
  const Character* character = nullptr;
  int32_t shadowCell = -1;
  int32_t screenX = 0, screenY = 0, groundY = 0, drawPriority = 0, opacity = 0, blend = 0;
  std::string graphicName;
  uint8_t graphicFailed = 0;
  uint8_t flag2 = 0;
  int32_t values[3] = {};
  int32_t columns = 6;
  int32_t lastInt = 0;
};

// A sprite for the character, prepared by one set-up pass of the drawing.
CharacterSprite MakeCharacterSprite(const Character* character);

// The chips' draw passes: 0 below the characters, 1 at their level (flag
// 0x100), 2 above them (flag 0x10).
struct TileLayerRenderer {
  const MapState* map = nullptr;
  std::string baseImageName;
  std::string autotileImageNames[7];
  std::vector<uint8_t> chipDrawPasses;  // one per chip index of the tileset
  uint8_t autotilePresent[7] = {};
  int32_t values[3] = {};
};
TileLayerRenderer MakeTileLayerRenderer(const MapState& map);
void RebuildChipDrawPasses(TileLayerRenderer& renderer);

struct PanoramaLayer {
  int32_t imageIndex = -1, secondIndex = -1;
  int32_t width = 0, height = 0, offsetX = 0, offsetY = 0;
};
struct FogLayer {
  int32_t imageIndex = -1, secondIndex = -1;
  int32_t width = 0, height = 0, offsetX = 0, offsetY = 0;
  int32_t blend = 0;
};
// Fresh layers.
void ResetPanoramaLayer(PanoramaLayer& layer);
void ResetFogLayer(FogLayer& layer);

struct DrawRowLists {
  std::vector<std::vector<int32_t>> rows[3];
  std::vector<uint8_t> bytes[3];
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

// The map of one frame (panorama, tile layers, the pictures below the
// characters, characters, fog) at the scene's pixel scroll.
void DrawMap(SceneMapPart& part, int32_t pixelScrollX, int32_t pixelScrollY);
// The per-frame scroll of the panorama and the fog.
void ScrollPanoramaAndFog(SceneMapPart& part);
// Draws one sprite; the first call (from MakeCharacterSprite) loads its
// graphic and sets its sizes.
void DrawCharacterSprite(CharacterSprite& sprite);
