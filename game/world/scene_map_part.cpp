#include "game/world/scene_map_part.h"

#include "game/world/map_state.h"

namespace {

constexpr uint8_t kBelowCharacters = 0, kCharacterLevel = 1, kAboveCharacters = 2;

}  // namespace

CharacterSprite MakeCharacterSprite(const Character* character) {
  CharacterSprite sprite;
  sprite.character = character;
  DrawCharacterSprite(sprite);
  return sprite;
}

TileLayerRenderer MakeTileLayerRenderer(const MapState& map) {
  TileLayerRenderer renderer;
  renderer.map = &map;
  RebuildChipDrawPasses(renderer);
  return renderer;
}

void RebuildChipDrawPasses(TileLayerRenderer& renderer) {
  renderer.chipDrawPasses.clear();
  if (!renderer.map) return;
  for (uint32_t flags : renderer.map->tileFlags) {
    renderer.chipDrawPasses.push_back(flags & kTileCharacterLevel     ? kCharacterLevel
                                      : flags & kTileLowerLayersDecide ? kAboveCharacters
                                                                       : kBelowCharacters);
  }
}

// The scroll accumulators these clear come with the panorama's and the
// fog's scroll.
void ResetPanoramaLayer(PanoramaLayer& layer) { layer = PanoramaLayer(); }
void ResetFogLayer(FogLayer& layer) { layer = FogLayer(); }

// The map's drawing comes with the map renderer; until then a frame shows
// the erased screen where the map would be.
void DrawMap(SceneMapPart&, int32_t, int32_t) {}
void ScrollPanoramaAndFog(SceneMapPart&) {}
void DrawCharacterSprite(CharacterSprite&) {}
