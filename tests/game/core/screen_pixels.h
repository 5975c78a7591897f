// Comparing the frames a headless run writes: a frame read back as RGB,
// colours on the game's 16-bit screen agree within a step, and the played
// time in the bottom right corner of a played-back frame is left out.
#pragma once

#include "tests/support/media/png_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// A frame the runner wrote as a PNG file, 8 bits a channel.
struct RgbFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // The pixel as 0xRRGGBB.
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

// The file's frame; empty when it is no PNG.
inline RgbFrame ReadRgbFrame(const std::string& path) {
  PngPixels pixels = ReadPngPixels(path, 3);
  return RgbFrame{pixels.width, pixels.height, std::move(pixels.bytes)};
}

inline constexpr int kTextLeft = 520, kTextTop = 456;

inline bool InTextCorner(int x, int y) { return x >= kTextLeft && y >= kTextTop; }

// Whether two colours (0xRRGGBB, any bits above ignored) agree within a
// step in each channel.
inline bool Near(uint32_t a, uint32_t b, int step) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > step) return false;
  }
  return true;
}
