// The corner codes of autotiles: each quarter's kind from its two side
// neighbours and the diagonal one, and the four quarters of a cell in the
// order top left, top right, bottom left, bottom right. (The fills that use
// them run as event commands: tests/game/event/commands/map_commands_test.cpp.)
#include "game/world/tile_rewrite.h"

#include <gtest/gtest.h>

namespace {

TEST(AutotileCorners, EachQuarterIsClassifiedByItsSidesAndDiagonal) {
  struct Row {
    bool vertical, horizontal, diagonal;
    int32_t kind;
  };
  // clang-format off
  const Row table[] = {
      {true, true, true, 4},    // inside
      {true, true, false, 3},   // inner corner
      {true, false, true, 1},   // vertical edge, whatever the diagonal
      {true, false, false, 1},
      {false, true, true, 2},   // horizontal edge
      {false, true, false, 2},
      {false, false, true, 0},  // outer corner
      {false, false, false, 0},
  };
  // clang-format on
  for (const Row& r : table) {
    EXPECT_EQ(ClassifyAutotileCorner(r.vertical, r.horizontal, r.diagonal), r.kind)
        << r.vertical << r.horizontal << r.diagonal;
  }
}

TEST(AutotileCorners, TheCodeHoldsTheQuartersInReadingOrder) {
  // Masks row by row, the cell itself in the middle.
  struct Case {
    const char* what;
    std::array<bool, 9> same;
    int32_t code;
  };
  constexpr bool o = false, X = true;
  const Case cases[] = {
      {"alone", {o, o, o, o, X, o, o, o, o}, 0},
      {"surrounded", {X, X, X, X, X, X, X, X, X}, 4444},
      {"diagonals alone count for nothing", {X, o, X, o, X, o, X, o, X}, 0},
      {"the top-left block: the corner of a map seen from its first cell", {X, X, X, X, X, o, X, o, o}, 4120},
      {"the bottom-right block", {o, o, o, o, X, X, o, X, X}, 214},
      {"a horizontal strip", {o, o, o, X, X, X, o, o, o}, 2222},
      {"a vertical strip", {o, X, o, o, X, o, o, X, o}, 1111},
      {"an inner corner at the bottom right", {X, X, X, X, X, X, X, X, o}, 4443},
      {"an inner corner at the top left", {o, X, X, X, X, X, X, X, X}, 3444},
  };
  for (const Case& c : cases) EXPECT_EQ(ComputeAutotileCornerCode(c.same), c.code) << c.what;
}

}  // namespace
