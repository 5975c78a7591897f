/*
 * Draws the icon pixel by pixel on the first call of ProjectIconPixels and keeps it in a static
 * array, so the pointer handed out stays valid for later calls. Draw tests each pixel against the
 * square, then the triangle, and takes the background from a vertical gradient. Edges are hard: a
 * pixel is either opaque or fully transparent.
 */
#include "platform/window/window_icon.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kSize = kProjectIconSize;
constexpr int kInset = 1;
constexpr int kRadius = 6;

// Measures from the nearest point of the inner square 7 to 24, which rounds only the corners.
// Pixel (1, 1) is 6 off both ways, 72 > 36, so outside; (1, 15) is 6 off one way, 36, so inside.
bool InsideRoundedSquare(int x, int y) {
  const int low = kInset, high = kSize - 1 - kInset;
  if (x < low || x > high || y < low || y > high) return false;
  const int cx = x < low + kRadius ? low + kRadius : (x > high - kRadius ? high - kRadius : x);
  const int cy = y < low + kRadius ? low + kRadius : (y > high - kRadius ? high - kRadius : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= kRadius * kRadius;
}

// The triangle (11, 8), (11, 23), (24, 15.5), tested at the pixel centre.
bool InsideTriangle(int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  if (px < 11.0 || px > 24.0) return false;
  const double half = 7.5 * (24.0 - px) / 13.0;
  return py >= 15.5 - half && py <= 15.5 + half;
}

uint32_t Mix(uint32_t top, uint32_t bottom, int y) {
  uint32_t result = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((top >> shift) & 0xFF), b = static_cast<int>((bottom >> shift) & 0xFF);
    // Signed arithmetic, as a channel may fall from top to bottom. Red goes from 42 at y = 0 to 18
    // at y = 31; at y = 15 it is 42 - 11 = 31.
    result |= static_cast<uint32_t>(a + (b - a) * y / (kSize - 1)) << shift;
  }
  return result;
}

std::array<uint32_t, kSize * kSize> Draw() {
  std::array<uint32_t, kSize * kSize> pixels{};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      uint32_t colour = 0;  // transparent outside the square
      if (InsideRoundedSquare(x, y)) colour = InsideTriangle(x, y) ? 0xFFE8B632u : Mix(0x2A8C9Eu, 0x123F4Au, y);
      pixels[static_cast<size_t>(y * kSize + x)] = colour;
    }
  }
  return pixels;
}

}  // namespace

const uint32_t* ProjectIconPixels() {
  static const std::array<uint32_t, kSize* kSize> pixels = Draw();
  return pixels.data();
}
