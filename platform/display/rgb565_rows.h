// Whole rows of 5:6:5 pixels into 0x00RRGGBB, the conversion behind every
// 16-bit picture shown in a 32-bit window. Each channel is widened exactly
// as PixelToRgb widens it (v * 255 / max, rounded down), sixteen pixels at
// a time with AVX2, eight with SSE2, the rest one by one.
#pragma once

#include "platform/display/pixel_layout.h"

#include <cstdint>

bool IsRgb565Layout(const PixelLayout& layout);
// 4 bytes, red 0xFF0000, green 0xFF00, blue 0xFF.
bool IsXrgbLayout(const PixelLayout& layout);

// count pixels from source (2 bytes each) into dest (4 bytes each, little
// endian); neither needs any alignment.
void Rgb565RowToXrgb(const uint8_t* source, uint8_t* dest, int count);
