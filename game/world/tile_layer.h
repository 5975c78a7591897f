// One layer of a map's tile numbers, stored column by column as the map
// file holds them: cell (x, y) of a W x H layer is element x * H + y, so
// layer[x][y] reads it and a whole layer is read or written in one piece.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Cells come uninitialised when a layer is sized to be filled from a file.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(at)) U;
    } else {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  }
};

class TileLayer {
public:
  TileLayer() = default;
  // width x height cells of the value (sizes below 0 count as 0).
  TileLayer(int32_t width, int32_t height, int32_t value);
  // width x height cells whose values the caller writes next (a layer read
  // from a file); the storage is reused when it is large enough.
  void Resize(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return cells_.empty(); }
  bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Column x; the caller keeps x below Width() and y below Height().
  int32_t* operator[](size_t x) { return cells_.data() + x * static_cast<size_t>(height_); }
  const int32_t* operator[](size_t x) const { return cells_.data() + x * static_cast<size_t>(height_); }
  // Every cell, column by column.
  int32_t* Data() { return cells_.data(); }
  const int32_t* Data() const { return cells_.data(); }
  size_t CellCount() const { return cells_.size(); }

  bool operator==(const TileLayer&) const = default;

private:
  int32_t width_ = 0, height_ = 0;
  std::vector<int32_t, UninitialisedAllocator<int32_t>> cells_;
};

using TileLayers = std::array<TileLayer, 3>;  // 0 bottom, 1 middle, 2 top
