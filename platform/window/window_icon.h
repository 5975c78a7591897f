// The project's own window icon, drawn in code: a rounded teal square with a
// golden play triangle, 32 x 32 pixels of 0xAARRGGBB.
#pragma once

#include <cstdint>

constexpr int kProjectIconSize = 32;
const uint32_t* ProjectIconPixels();
