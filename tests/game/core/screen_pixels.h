// Comparing the frames a headless run writes: colours on the game's 16-bit
// screen agree within a step, and the played time in the bottom right
// corner of a played-back frame is left out.
#pragma once

#include <cstdint>
#include <cstdlib>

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
