#include "game/world/drawing/scene_map_part.h"

#include "engine/core/api.h"
#include "game/world/drawing/draw_rows.h"
#include "game/world/drawing/panorama_fog.h"
#include "game/world/drawing/tile_drawing.h"
#include "game/world/drawing/world_draw_calls.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "game/world/world_up_links.h"

namespace {

void DrawSpriteAt(std::vector<CharacterSprite>& sprites, int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < sprites.size())
    DrawCharacterSprite(sprites[static_cast<size_t>(index)]);
}

}  // namespace

TileLayerRenderer MakeTileLayerRenderer(const MapState& map) {
  TileLayerRenderer renderer;
  renderer.map = &map;
  RebuildChipDrawPasses(renderer);
  return renderer;
}

void RebuildChipDrawPasses(TileLayerRenderer& renderer) {
  renderer.chipDrawPasses.clear();
  if (renderer.map == nullptr) return;
  for (uint32_t flags : renderer.map->tileFlags) {
    renderer.chipDrawPasses.push_back(flags & kTileCharacterLevel      ? kPassLevel
                                      : flags & kTileLowerLayersDecide ? kPassAbove
                                                                       : kPassBelow);
  }
}

void ResetPanoramaLayer(PanoramaLayer& layer) { layer = PanoramaLayer(); }
void ResetFogLayer(FogLayer& layer) { layer = FogLayer(); }

void ScrollPanoramaAndFog(SceneMapPart& part) {
  ScrollPanorama(part.panorama);
  ScrollFog(part.fog);
}

void DrawMap(SceneMapPart& part, int32_t pixelScrollX, int32_t pixelScrollY) {
  TileLayerRenderer& renderer = part.tileRenderer;
  renderer.pixelScrollX = pixelScrollX;
  renderer.pixelScrollY = pixelScrollY;
  WorldDrawLinks->applyScreenTone(false, false);
  DrawPanorama(part.panorama);
  DrawTileLayers(renderer, kPassBelow, -1);
  ApiChooseDrawFilter(0);
  WorldDrawLinks->drawPictureLayer(-1);
  ApiChooseDrawFilter(0);
  // The pictures draw in colours of their own and leave white behind: the
  // characters and the chips between them take the tone again.
  WorldDrawLinks->applyScreenTone(false, false);
  BuildDrawRows(part, *TheMapState);
  for (;;) {
    // The walk reads the scroll after the pass below took the shake off it.
    const DrawItem item = NextDrawItem(part.rowLists, renderer.pixelScrollY);
    if (item.kind == DrawItemKind::kEnd) break;
    switch (item.kind) {
      case DrawItemKind::kEvent: DrawSpriteAt(part.eventSprites, item.value); break;
      case DrawItemKind::kHero: DrawCharacterSprite(part.heroSprite); break;
      case DrawItemKind::kFollower: DrawSpriteAt(part.followerSprites, item.value); break;
      default: DrawTileLayers(renderer, kPassLevel, item.value);
    }
  }
  DrawTileLayers(renderer, kPassAbove, -1);
  DrawFog(part.fog);
  // What is drawn after the map starts from the plain blend, not the fog's.
  WorldDrawSeam->setBlendModeAndParam(0, 255);
}
