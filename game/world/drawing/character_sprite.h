// How a character's sheet is laid out and which cell shows it: the sheet
// kind by the file name's ending, the cells per sheet row, and the cells of
// a direction and pattern.
#pragma once

#include "game/world/drawing/scene_map_part.h"

#include <cstdint>
#include <string>

constexpr int32_t kSingleImage = -1, kPlainSheet = 0, kStandingSheet = 1, kStandingWalkingSheet = 2;

struct SheetLayout {
  int32_t kind;
  int32_t columns;
  bool operator==(const SheetLayout&) const = default;
};
// A name with "$.png" is one image; "TX.png" P standing and P walking
// patterns; "T.png" (that T a single-byte character) one standing image
// and P walking patterns; any other P patterns. Each row holds a straight
// and a diagonal half with eight-direction sheets, the straight half alone
// without.
SheetLayout SheetLayoutOf(const std::string& name, int32_t patterns, bool eightDirections);

// The row and the column offset of a direction on an eight-direction or a
// four-direction sheet whose rows are `columns` cells wide.
struct SheetPlace {
  int32_t row, offset;
};
SheetPlace SheetPlaceOf(int32_t direction, int32_t columns, bool eightDirections);
