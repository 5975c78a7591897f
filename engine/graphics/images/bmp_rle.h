// Run-length BMP pixel data (BI_RLE8, BI_RLE4) into one index byte per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes data into out (height rows of pitch bytes, zeroed by the caller).
// The file's first line is the image's last row when bottomUp is set.
// Runs and moves are cut at the image's edges and decoding stops where the
// data ends: nothing is written outside the image or read outside the data.
void DecodeBmpRunLengths(const uint8_t* data, size_t size, int bitsPerIndex, int width, int height, bool bottomUp,
                         uint8_t* out, int pitch);
