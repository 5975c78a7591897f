#include "game/world/tile_rewrite.h"

#include "game/world/map_data.h"
#include "game/world/map_state.h"

#include <algorithm>

namespace {

constexpr int32_t kAutotileUnit = 100000;  // an autotile's number steps by this
constexpr int32_t kFullCorners = 4444;
constexpr int32_t kAutotileChips = 8;     // chips 0-7 are autotiles 1-8
constexpr int32_t kFirstCornerCoded = 2;  // autotile 1, the empty one, has no corners

// One layer as a width x height map: cells outside the map count as the
// same autotile; cells inside the map that the layer does not hold read as
// the empty tile and are never written.
class LayerOnMap {
public:
  LayerOnMap(TileLayer& layer, int32_t width, int32_t height) : layer_(layer), width_(width), height_(height) {}

  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  int32_t Read(int64_t x, int64_t y) const {
    return layer_.Contains(x, y) ? layer_[static_cast<size_t>(x)][y] : kEmptyTile;
  }
  void Write(int64_t x, int64_t y, int32_t value) {
    if (layer_.Contains(x, y)) layer_[static_cast<size_t>(x)][y] = value;
  }
  bool SameAutotile(int64_t x, int64_t y, int64_t autotile) const {
    if (!Inside(x, y)) return true;
    const int64_t value = Read(x, y);
    return value >= autotile * kAutotileUnit && value < (autotile + 1) * kAutotileUnit;
  }
  // The cell's corner code from its neighbours, for an autotile cell.
  void Recode(int64_t x, int64_t y) {
    const int32_t autotile = Read(x, y) / kAutotileUnit;
    if (autotile < kFirstCornerCoded) return;
    std::array<bool, 9> same{};
    for (int64_t dy = -1; dy <= 1; ++dy) {
      for (int64_t dx = -1; dx <= 1; ++dx)
        same[static_cast<size_t>((dy + 1) * 3 + dx + 1)] = SameAutotile(x + dx, y + dy, autotile);
    }
    Write(x, y, autotile * kAutotileUnit + ComputeAutotileCornerCode(same));
  }

private:
  TileLayer& layer_;
  int32_t width_, height_;
};

}  // namespace

int32_t ClassifyAutotileCorner(bool vertical, bool horizontal, bool diagonal) {
  if (vertical && horizontal) return diagonal ? 4 : 3;
  if (vertical) return 1;
  if (horizontal) return 2;
  return 0;
}

int32_t ComputeAutotileCornerCode(const std::array<bool, 9>& s) {
  return ClassifyAutotileCorner(s[1], s[3], s[0]) * 1000 + ClassifyAutotileCorner(s[1], s[5], s[2]) * 100 +
         ClassifyAutotileCorner(s[7], s[3], s[6]) * 10 + ClassifyAutotileCorner(s[7], s[5], s[8]);
}

void RewriteTiles(MapState& state, int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t chip) {
  const int32_t mapWidth = GetMapWidth(state), mapHeight = GetMapHeight(state);
  if (layer < 0 || layer > 2 || chip < 0 || static_cast<size_t>(chip) >= state.tileFlags.size()) return;
  LayerOnMap cells(state.map.tiles[static_cast<size_t>(layer)], mapWidth, mapHeight);
  if (!cells.Inside(x, y)) return;
  const int64_t right = int64_t{x} + std::min(width, mapWidth - x);  // one past the rectangle
  const int64_t bottom = int64_t{y} + std::min(height, mapHeight - y);
  const int32_t value = chip < kAutotileChips ? (chip + 1) * kAutotileUnit + kFullCorners : chip - kAutotileChips;
  for (int64_t column = x; column < right; ++column) {
    for (int64_t row = y; row < bottom; ++row) cells.Write(column, row, value);
  }
  // The border and the ring around it; the cells strictly inside the
  // rectangle see only their own autotile.
  const int64_t lastColumn = std::min<int64_t>(right + 1, mapWidth) - 1;
  const int64_t lastRow = std::min<int64_t>(bottom + 1, mapHeight) - 1;
  for (int64_t column = std::max(x - 1, 0); column <= lastColumn; ++column) {
    for (int64_t row = std::max(y - 1, 0); row <= lastRow; ++row) {
      const bool inside = column > x && column < right - 1 && row > y && row < bottom - 1;
      if (!inside) cells.Recode(column, row);
    }
  }
}
