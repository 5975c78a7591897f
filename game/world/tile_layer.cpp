/*
 * Sizes the column-by-column cell store; since Resize leaves new cells uninitialised, the
 * constructor must fill them all after it.
 */
#include "game/world/tile_layer.h"

#include <algorithm>

TileLayer::TileLayer(int32_t width, int32_t height, int32_t value) {
  Resize(width, height);
  std::fill(cells_.begin(), cells_.end(), value);
}

void TileLayer::Resize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  cells_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
}
