/*
 * Moves and draws two wrapping full-screen images, the panorama and the fog, through one shared
 * set of functions. LayerSettings binds a layer to its fields in the main interpreter, and the fog
 * flag picks the few differences in speed and blending. Draw compares the wanted number with the
 * loaded one and calls Load when they differ; Load fills the layer and the interpreter's settings
 * and ends with a Scroll, so the offsets are ready to draw. Scroll otherwise runs once a frame and
 * is the only step that moves the image.
 */
#include "game/world/drawing/panorama_fog.h"

#include "engine/core/api.h"
#include "game/data/records/database.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/world/drawing/world_draw_calls.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kImageType = 13;

// "遠景画像%d番に変更されましたが、画像がありません！"
constexpr char kPanoramaMissing[] =
    "\x89\x93\x8Ci\x89\xE6\x91\x9C%d\x94\xD4\x82\xC9\x95\xCF\x8DX\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81"
    "A\x89\xE6\x91\x9C\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I";
// "フォグ画像%d番に変更されましたが、画像がありません！"
constexpr char kFogMissing[] =
    "\x83t\x83H\x83O\x89\xE6\x91\x9C%d\x94\xD4\x82\xC9\x95\xCF\x8DX\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81"
    "A\x89\xE6\x91\x9C\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I";

// The main interpreter's settings of one layer.
struct LayerSettings {
  // References into the main interpreter: Load writes speeds and ratio through them even though it
  // receives the struct as const.
  int32_t& number;
  int32_t& speedX;
  int32_t& speedY;
  int32_t& ratio;
  const char* missingFormat;
  bool fog;
};

LayerSettings PanoramaSettings() {
  MainInterpreter& m = *TheMainInterpreter;
  return {m.panoramaNumber, m.panoramaValue2, m.panoramaValue3, m.panoramaValue4, kPanoramaMissing, false};
}
LayerSettings FogSettings() {
  MainInterpreter& m = *TheMainInterpreter;
  return {m.fogNumber, m.fogValue2, m.fogValue3, m.fogValue5, kFogMissing, true};
}

int32_t WholeImage(const PanoramaLayer& layer) { return GraphicCell(*TheGraphicCache, layer.imageIndex, -1); }

void Scroll(PanoramaLayer& layer, const LayerSettings& settings) {
  // Past this test the layer holds a loaded image, whose width and height Load has checked to be
  // above zero, so neither span is zero.
  if (settings.number < 0 || layer.imageIndex == -1) return;
  // Held at 1 or more because the fog divides by it.
  const int64_t step = std::max(FrameStep, 1);
  const int64_t spanX = 8 * int64_t{layer.width}, spanY = 8 * int64_t{layer.height};
  // Speeds count eighth pixels. At step 2 a panorama speed of 4 moves 8, one pixel; a fog speed of
  // 4 moves 2, and a fog speed of 1 truncates to no movement.
  const int64_t moveX = settings.fog ? settings.speedX / step : settings.speedX * step;
  const int64_t moveY = settings.fog ? settings.speedY / step : settings.speedY * step;
  // Only the layer's own movement accumulates. The map's share is worked out afresh from the
  // current scroll below, so it must not be stored here or it would be added again every frame.
  layer.accumulatedX = static_cast<int32_t>(PositiveRemainder(layer.accumulatedX + moveX, spanX));
  layer.accumulatedY = static_cast<int32_t>(PositiveRemainder(layer.accumulatedY + moveY, spanY));
  // The map scroll counts quarter pixels: doubled, eighth pixels.
  const MapState& map = *TheMapState;
  const int64_t ratio = settings.ratio;
  // A map scroll of 400 (100 pixels) with ratio 2 gives -400 eighths, 50 pixels the other way.
  // Ratio 0 leaves the image unmoved by the map.
  const int64_t followX = ratio != 0 ? -(int64_t{map.scrollX} * 2) / ratio : 0;
  const int64_t followY = ratio != 0 ? -(int64_t{map.scrollY} * 2) / ratio : 0;
  // The shake's pixels enter unscaled, as eighth pixels.
  layer.drawX = static_cast<int32_t>(PositiveRemainder(layer.accumulatedX + followX + map.shakeOffsetX, spanX));
  layer.drawY = static_cast<int32_t>(PositiveRemainder(layer.accumulatedY + followY + map.shakeOffsetY, spanY));
}

void Load(PanoramaLayer& layer, const LayerSettings& settings) {
  layer.accumulatedX = layer.accumulatedY = layer.drawX = layer.drawY = 0;
  layer.imageIndex = -1;
  layer.width = layer.height = 2;
  if (settings.number != -1) {
    const Database& db = *TheSystemDatabase;
    const std::string name = GetDbText(db, kImageType, settings.number, 0);
    if (!name.empty()) {
      GraphicCache& cache = *TheGraphicCache;
      int width = 0, height = 0;
      if (LoadGraphic(cache, name, 1, 1, 0)) {
        const int32_t slot = GraphicSlot(cache, name);
        ApiQueryGraphSize(GraphicCell(cache, slot, -1), &width, &height);
        // An image without pixels counts as none (its offsets would wrap
        // modulo 0).
        if (width > 0 && height > 0) {
          layer.imageIndex = slot;
          layer.width = width;
          layer.height = height;
        }
      } else {
        ShowErrorBanner(FormatGameText(settings.missingFormat, settings.number), name, "");
      }
    }
    // Read even when the name is empty or the image failed to load. The ratio keeps the
    // interpreter's present value when the type has fewer than four contents.
    settings.speedX = GetDbInt(db, kImageType, settings.number, 1);
    settings.speedY = GetDbInt(db, kImageType, settings.number, 2);
    if (GetDbContentCount(db, kImageType) >= 4) settings.ratio = GetDbInt(db, kImageType, settings.number, 3);
  }
  // Recorded after a failure as well, so a missing image is reported once and not on each draw.
  layer.loadedNumber = settings.number;
  Scroll(layer, settings);
}

struct Piece {
  int32_t sourceX, sourceY, width, height;
};

// The image shifted by (c, d) and wrapped: A, B, C, D.
std::array<Piece, 4> PiecesOf(const PanoramaLayer& layer, int32_t c, int32_t d) {
  // With width 320 and c = 100, A is the left 220 columns, drawn from x = 100, and B and C take
  // the last 100 columns, drawn from x = 0. At c = 0 those two are empty and the draw loops skip
  // them.
  const int32_t w = layer.width, h = layer.height;
  return {Piece{0, 0, w - c, h - d}, Piece{w - c, h - d, c, d}, Piece{w - c, 0, c, h - d}, Piece{0, h - d, w - c, d}};
}

// Horizontal or vertical edges of the zoomed pieces: the screen edge, the
// seam and the far edge of the image.
struct ZoomedEdges {
  int32_t start, seam, end;
};
// The seam's first term keeps the eighths, the zoom term uses whole pixels. Centre 160, scale 2,
// 150 percent, size 320 and offset 320 (40 pixels) give start -160, seam 80 - 120 = -40 and end
// 640 + 160 = 800.
ZoomedEdges EdgesOf(int64_t offset, int64_t pixels, int64_t size, int64_t centre, int64_t scale, int64_t percent) {
  const int64_t zoom = percent - 100;
  return {HoldInt32(-centre * scale * zoom / 100),
          HoldInt32(offset * scale / 8 + (pixels - centre) * scale * zoom / 100),
          HoldInt32(size * scale + (size - centre) * scale * zoom / 100)};
}

void Draw(PanoramaLayer& layer, const LayerSettings& settings) {
  if (layer.loadedNumber != settings.number) Load(layer, settings);
  if (settings.number < 0 || layer.imageIndex == -1) return;
  const int32_t whole = WholeImage(layer);
  if (whole == -1) return;
  const MainInterpreter& m = *TheMainInterpreter;
  if (settings.fog) {
    const int32_t kind = m.fogValue4;
    const int mode = kind <= 0 ? 1 : kind == 1 ? 2 : kind == 2 ? 3 : 4;
    // This blend stays set on return; DrawMap puts the plain one back after the fog.
    WorldDrawSeam->setBlendModeAndParam(mode, std::clamp(m.fogOpacity, 0, 255));
  } else {
    WorldDrawSeam->setBlendModeAndParam(0, 255);
  }
  const int transparent = settings.fog ? 1 : 0;
  const MapState& map = *TheMapState;
  const int32_t scale = DisplayScale, percent = map.zoom.percent;
  if (scale == 1 && percent == 100) {
    const int32_t c = layer.drawX / 8, d = layer.drawY / 8;
    const std::array<Piece, 4> pieces = PiecesOf(layer, c, d);
    // Screen points in the order of PiecesOf; the two lists, and the rectangles in `to` below,
    // must change together.
    const std::array<std::array<int32_t, 2>, 4> at = {{{c, d}, {0, 0}, {0, d}, {c, 0}}};
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      if (p.width <= 0 || p.height <= 0) continue;
      WorldDrawSeam->drawPart(at[i][0], at[i][1], p.sourceX, p.sourceY, p.width, p.height, whole, transparent, 0);
    }
    return;
  }
  // At scale 2 an offset of 4 would put the seam at 1 while c is 0, leaving a column that no piece
  // covers; as 8 it gives c = 1 and a piece to fill it. The next Scroll computes the offset anew,
  // so this change does not add up.
  if (!settings.fog) {
    // Zoomed, an offset of half a pixel or more counts as a whole pixel.
    if (layer.drawX >= 4 && layer.drawX <= 7) layer.drawX = 8;
    if (layer.drawY >= 4 && layer.drawY <= 7) layer.drawY = 8;
  }
  const int32_t c = layer.drawX / 8, d = layer.drawY / 8;
  const ZoomedEdges x = EdgesOf(layer.drawX, c, layer.width, map.zoom.centreX, scale, percent);
  const ZoomedEdges y = EdgesOf(layer.drawY, d, layer.height, map.zoom.centreY, scale, percent);
  const std::array<Piece, 4> pieces = PiecesOf(layer, c, d);
  const std::array<std::array<int32_t, 4>, 4> to = {{{x.seam, y.seam, x.end, y.end},
                                                     {x.start, y.start, x.seam, y.seam},
                                                     {x.start, y.seam, x.seam, y.end},
                                                     {x.seam, y.start, x.end, y.seam}}};
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.width <= 0 || p.height <= 0) continue;
    // The stretched draw takes a whole graph and no source rectangle, so each piece gets a
    // temporary one. It must be freed after use or handles would pile up every frame; the whole
    // image stays with the cache.
    const int graph = ApiDeriveSubGraph(p.sourceX, p.sourceY, p.width, p.height, whole);
    if (graph == -1) continue;
    WorldDrawSeam->drawStretched(to[i][0], to[i][1], to[i][2], to[i][3], graph, transparent);
    ApiFreeGraph(graph, 0);
  }
}

}  // namespace

void ScrollPanorama(PanoramaLayer& layer) { Scroll(layer, PanoramaSettings()); }
void ScrollFog(FogLayer& layer) { Scroll(layer, FogSettings()); }
void DrawPanorama(PanoramaLayer& layer) { Draw(layer, PanoramaSettings()); }
void DrawFog(FogLayer& layer) { Draw(layer, FogSettings()); }
