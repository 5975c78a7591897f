// What both encoders share: the image as rows of red, green and blue bytes,
// and their output gathered in memory and written to a file named by a
// Windows path in one go.
#pragma once

#include <cstdint>
#include <vector>

struct GraphImage;

// Row pointers followed by the rows (width x 3 bytes each, from
// GetGraphImagePixel) in one tracked-heap block, freed with FreeMemory;
// null when memory is short.
uint8_t** AllocRgbRows(const GraphImage& image);

// 0, or -1 when the file cannot be created or written.
int WriteImageFile(const char* fileName, const std::vector<uint8_t>& bytes);
