/*
 * Draws the map's three tile layers for one pass: below the characters, on their level or above
 * them. DrawTileLayers first brings the renderer's images in line with the map, then visits the
 * visible cells and hands each tile to DrawCell, which draws it only if its chip belongs to the
 * pass asked for. Autotiles are put together from four quarter cells, and ChipPlacer turns
 * positions into plain or zoomed drawing. The renderer carries scroll and animation frame between
 * calls, so the level pass relies on a scroll prepared before it.
 */
#include "game/world/drawing/tile_drawing.h"

#include "engine/core/api.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/world/drawing/world_draw_calls.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "platform/hooks.h"

namespace {

constexpr int32_t kLastAutotile = 900000;  // autotile 9 and above are never drawn
constexpr int32_t kScreenColumns = 20, kScreenRows = 15;

// "タイル番号が異常です=>%d 位置(Layer%d X:%d Y:%d)"
constexpr char kBadTileFormat[] =
    "\x83^\x83"
    "C\x83\x8B\x94\xD4\x8D\x86\x82\xAA\x88\xD9\x8F\xED\x82\xC5\x82\xB7=>%d \x88\xCA\x92u(Layer%d X:%d "
    "Y:%d)";

[[noreturn]] void BadTile(int32_t tile, int layer, int64_t column, int64_t row) {
  const std::string text = FormatGameText(kBadTileFormat, tile, layer, static_cast<int>(column), static_cast<int>(row));
  // The box's answer is ignored: either button leads to the end of the process.
  MessageBoxA(nullptr, text.c_str(), "Error!", MB_OKCANCEL);
  ExitProcess(1);
}

// A renderer whose copy of the image names differs from the map's takes
// the map's names and loads their images.
void LoadTileImages(TileLayerRenderer& r, const MapState& map) {
  // Runs on every draw call, so unchanged names must leave at once; the images are looked up again
  // only when a name differs.
  if (r.baseImageName == map.baseImageName && r.autotileImageNames == map.autotileImageNames) return;
  r.baseImageName = map.baseImageName;
  r.autotileImageNames = map.autotileImageNames;
  GraphicCache& cache = *TheGraphicCache;
  const int32_t chip = ChipSize;
  LoadGraphic(cache, r.baseImageName, chip, chip, 1);
  r.baseImageIndex = GraphicSlot(cache, r.baseImageName);
  for (size_t i = 0; i < r.autotileImageNames.size(); ++i) {
    const std::string& name = r.autotileImageNames[i];
    r.autotilePresent[i] = !name.empty();
    LoadGraphic(cache, name, chip / 2, chip / 2, 1);
    r.autotileImageIndexes[i] = GraphicSlot(cache, name);
    int width = 0, height = 0;
    const int32_t whole = GraphicCell(cache, r.autotileImageIndexes[i], -1);
    if (whole != -1) ApiQueryGraphSize(whole, &width, &height);
    // An image 48 wide with 16-pixel chips has 3 frames. One that is missing or narrower than a
    // chip gets 0, and DrawCell then skips its tiles.
    r.autotileFrameCounts[i] = width / chip;
  }
}

uint8_t PassOf(const TileLayerRenderer& r, int64_t chipIndex) {
  // A chip index without an entry counts as below the characters, so it is still drawn, once.
  return chipIndex >= 0 && static_cast<size_t>(chipIndex) < r.chipDrawPasses.size()
             ? r.chipDrawPasses[static_cast<size_t>(chipIndex)]
             : kPassBelow;
}

// Where chips go on the screen: at their point at scale 1 and zoom 100,
// else stretched about the zoom centre.
struct ChipPlacer {
  int32_t scale, percent, centreX, centreY;
  bool Plain() const { return scale == 1 && percent == 100; }
  int32_t Zoomed(int64_t v, int64_t centre) const {
    const int64_t scaled = v * scale;
    // The zoom centre stays in place and other points move away from it in proportion. Value 100,
    // centre 160, scale 2 and 150 percent give 200 + (200 - 320) * 50 / 100 = 140.
    return HoldInt32(scaled + (scaled - centre * scale) * (percent - 100) / 100);
  }
  void Draw(int32_t graph, int32_t x, int32_t y, int32_t size) const {
    if (graph == -1) return;
    if (Plain()) {
      WorldDrawSeam->drawAtPoint(x, y, graph, 1);
      return;
    }
    // Both edges go through Zoomed, rather than a size being scaled, so neighbouring chips round
    // their common edge to the same pixel and leave no gap.
    WorldDrawSeam->drawStretched(Zoomed(x, centreX), Zoomed(y, centreY), Zoomed(int64_t{x} + size, centreX),
                                 Zoomed(int64_t{y} + size, centreY), graph, 1);
  }
};

void DrawCell(const TileLayerRenderer& r, const ChipPlacer& placer, int pass, int32_t tile, int32_t x, int32_t y) {
  const GraphicCache& cache = *TheGraphicCache;
  const int32_t chip = ChipSize;
  if (tile < kEmptyTile) {
    // Base chips start at index 8 of the pass list, after the entries used for autotiles.
    if (PassOf(r, int64_t{tile} + 8) == pass) placer.Draw(GraphicCell(cache, r.baseImageIndex, tile), x, y, chip);
    return;
  }
  const int32_t k = tile / kEmptyTile;
  // k = 1 is the empty tile. Autotiles start at k = 2, with pass entry 1 and image 0. This test
  // must come before the image arrays are indexed with k - 2.
  if (tile >= kLastAutotile || k == 1 || PassOf(r, k - 1) != pass) return;
  const size_t image = static_cast<size_t>(k - 2);
  const int32_t frames = r.autotileFrameCounts[image];
  if (!r.autotilePresent[image] || frames < 1) return;
  const std::array<int32_t, 4> cells = AutotileQuarterCells(tile, frames, r.animationFrame);
  const int32_t half = chip / 2;
  const int32_t slot = r.autotileImageIndexes[image];
  // The quarter cells count from 1 and the cache's cells from 0, hence the - 1. Their order is top
  // left, top right, bottom left, bottom right.
  placer.Draw(GraphicCell(cache, slot, cells[0] - 1), x, y, half);
  placer.Draw(GraphicCell(cache, slot, cells[1] - 1), x + half, y, half);
  placer.Draw(GraphicCell(cache, slot, cells[2] - 1), x, y + half, half);
  placer.Draw(GraphicCell(cache, slot, cells[3] - 1), x + half, y + half, half);
}

}  // namespace

// The sheet is cut into half-chip cells, two per frame across, and each digit picks a pair of half
// rows: the upper for the top quarters, the lower for the bottom ones. With 3 frames, frame 4 and
// digits 0123, f is 1 and a row has 6 cells, giving 3, 16, 33 and 46.
std::array<int32_t, 4> AutotileQuarterCells(int32_t tile, int32_t frames, int32_t frame) {
  const int64_t f = frames > 0 ? frame % frames : 0;
  const int64_t digits = tile % kEmptyTile;
  const int64_t d1 = digits / 1000, d2 = digits % 1000 / 100, d3 = digits % 100 / 10, d4 = digits % 10;
  const int64_t row = 2 * int64_t{frames};
  return {HoldInt32(2 * f + 2 * row * d1 + 1), HoldInt32(2 * f + 2 * row * d2 + 2),
          HoldInt32(2 * f + row * (2 * d3 + 1) + 1), HoldInt32(2 * f + row * (2 * d4 + 1) + 2)};
}

void DrawTileLayers(TileLayerRenderer& r, int pass, int32_t row) {
  if (r.map == nullptr) return;
  const MapState& map = *r.map;
  LoadTileImages(r, map);
  // The shake is taken off the stored scroll itself. The level pass runs once per tile row and
  // must leave it alone, or each row would be shifted further than the last.
  if (pass != kPassLevel) {
    r.pixelScrollX = HoldInt32(int64_t{r.pixelScrollX} - map.shakeOffsetX);
    r.pixelScrollY = HoldInt32(int64_t{r.pixelScrollY} - map.shakeOffsetY);
  }
  r.animationFrame = map.frameCounter / 20;
  WorldDrawSeam->setBlendModeAndParam(0, 255);

  const int32_t chip = ChipSize;
  const int32_t width = GetMapWidth(map), height = GetMapHeight(map);
  // An empty map leaves here, before the wrapping below would divide by zero.
  if (width < 1 || height < 1) return;
  const int32_t sx = r.pixelScrollX, sy = r.pixelScrollY;
  // Quotient and remainder truncate the same way, so positions also hold for negative scrolls: at
  // -20 with chip 16 the first column is -1 and i = 0 lands at x = 4. The extra column at i = -1
  // then fills the left edge.
  const int32_t firstColumn = sx / chip, firstRow = sy / chip;
  int64_t firstJ = -1, lastJ = kScreenRows;
  if (pass == kPassLevel) {
    // The level pass draws the single map row that the walk handed out, turned into a row relative
    // to the screen.
    firstJ = lastJ = int64_t{row} - firstRow;
    if (firstJ > kScreenRows || (firstJ < -1 && !map.loopY)) return;
  }
  const ChipPlacer placer{DisplayScale, map.zoom.percent, map.zoom.centreX, map.zoom.centreY};
  for (int64_t j = firstJ; j <= lastJ; ++j) {
    const int64_t mapRow = firstRow + j;
    // Rows outside the map wrap, also on maps that do not loop vertically.
    const int64_t wrappedRow = PositiveRemainder(mapRow, height);
    const int32_t y = HoldInt32(j * chip - sy % chip);
    // Layers are finished row by row, so within a row layer 2 covers layer 1 and layer 1 covers
    // layer 0.
    for (int layer = 0; layer < 3; ++layer) {
      const TileLayer& tiles = map.map.tiles[static_cast<size_t>(layer)];
      for (int64_t i = -1; i <= kScreenColumns; ++i) {
        const int64_t mapColumn = firstColumn + i;
        // Columns wrap only on maps that loop horizontally; elsewhere those outside the map stay
        // undrawn.
        if (!map.loopX && (mapColumn < 0 || mapColumn >= width)) continue;
        const int64_t wrappedColumn = PositiveRemainder(mapColumn, width);
        if (!tiles.Contains(wrappedColumn, wrappedRow)) continue;
        const int32_t tile = tiles[static_cast<size_t>(wrappedColumn)][wrappedRow];
        // Checked before the pass is considered, so a negative tile in view stops the program
        // whichever pass meets it. The message gives the position before wrapping.
        if (tile < 0) BadTile(tile, layer, mapColumn, mapRow);
        DrawCell(r, placer, pass, tile, HoldInt32(i * chip - sx % chip), y);
      }
    }
  }
}
