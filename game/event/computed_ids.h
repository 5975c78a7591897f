// Variable IDs that commands build from their arguments (the later targets
// of a range, the cells of a database) are taken in 64 bits. One that lies
// beyond 32 bits or outside every range of variable IDs addresses nothing:
// it is reported as a database read out of range and nothing is written.
// Within the ranges the arithmetic is kept as it is: an index past its span
// addresses the cell it lands on.
#pragma once

#include <cstdint>

// False (and the report made) when the ID addresses nothing.
bool TakeComputedId(int64_t id, int32_t* out);
// Whether a computed ID lies above every range of variable IDs.
bool IsAboveEveryVariableRange(int64_t id);

// The ID an indirect operand or target names: a small number (below
// 1,000,000) names normal variable 2,000,000 + it.
constexpr int32_t IndirectVariableId(int32_t value) { return value < 1000000 ? value + 2000000 : value; }
