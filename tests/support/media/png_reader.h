// PNG files read back for checks by pixel, through libpng's simplified reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels of a PNG file, 8 bits a channel, rows top to bottom.
struct PngPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;  // channels bytes a pixel
};

// channels 3 (RGB) or 4 (RGBA); an empty result when the bytes are no PNG.
PngPixels DecodePngPixels(const std::string& fileBytes, int channels);
// The same from a file.
PngPixels ReadPngPixels(const std::string& path, int channels);
