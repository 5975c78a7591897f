// Draws one row of a few pixels through a chosen geometry, for the tables of
// worked examples.
#pragma once

#include "tests/engine/softrender/test_images.h"

#include <cstdint>
#include <vector>

namespace softtest {

enum class Geometry { Unscaled, RunTable, Scaled };

struct RowDraw {
  int type = 1;
  int kind = kPlain;
  std::vector<uint32_t> src;  // colours, alpha cells, or palette entries (index i = entry i)
  std::vector<uint32_t> dst;
  int mode = 0;
  int param = 0;
  uint32_t bright = 0xFFFFFF;
  int trans = 0;
  uint32_t transparent = 0xDEADBEEF;
  int weight = -1;  // blend-graph weight of every pixel, -1 without blend image
  Geometry geometry = Geometry::Unscaled;
  int mmx = 0;
};

// The destination row after the draw. The unscaled geometry uses no run
// table; the run-table geometry builds one and draws with transparent 1; the
// scaled geometry draws the row twice as tall and returns its first row.
std::vector<uint32_t> DrawRow(const RowDraw& draw);

inline uint32_t C32(uint32_t b, uint32_t g, uint32_t r, uint32_t x = 0) { return (x << 24) | (r << 16) | (g << 8) | b; }
inline uint32_t C16(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 5) | b; }

}  // namespace softtest
