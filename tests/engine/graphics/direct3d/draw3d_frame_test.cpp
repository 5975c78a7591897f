// One frame of sprites, stretches, boxes and outlines drawn through
// Direct3D and in software images: the two frames are equal pixel for pixel.
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Seeded colours; keyed graphs have black (the transparent colour) at about
// every fourth pixel, alpha graphs alpha 0 or 255. At 16 bits an alpha-test
// texture keeps green in 5 bits, so green there is a multiple of 8 below 128,
// which 5 and 6 bits both hold exactly.
uint32_t SeededPixel(uint32_t seed, int x, int y, bool keyed, bool alpha, int bits) {
  std::mt19937 random(seed * 7919 + static_cast<uint32_t>(y * 64 + x));
  uint32_t r = random();
  if (keyed && r % 4 == 0) return 0xFF000000u;
  if (bits == 16) r &= 0xFF78FF;
  const uint32_t a = alpha && r % 3 == 0 ? 0 : 0xFF;
  return a << 24 | (r & 0xFFFFFF) | 0x010101;
}

std::vector<uint32_t> DrawFrame(int bits, ScreenPath path) {
  ScreenDraws screen(bits, path);
  EXPECT_TRUE(screen.Started());
  if (!screen.Started()) return {};
  // The graphs take the default alpha test: on the Direct3D path the keyed
  // graph's transparent colour becomes texture alpha 0.
  const int opaque = screen.Graph(23, 17, [bits](int x, int y) { return SeededPixel(1, x, y, false, false, bits); });
  const int keyed = screen.Graph(16, 16, [bits](int x, int y) { return SeededPixel(2, x, y, true, false, bits); });
  const int alpha = bits == 32
                        ? screen.Graph(
                              12, 9, [bits](int x, int y) { return SeededPixel(3, x, y, false, true, bits); }, true)
                        : -1;
  EXPECT_GE(opaque, 0);
  EXPECT_GE(keyed, 0);
  screen.Fill(0x203040);
  std::mt19937 random(5);
  for (int i = 0; i < 40; ++i) {
    const int x = static_cast<int>(random() % 660) - 10, y = static_cast<int>(random() % 500) - 10;
    switch (i % 8) {
      case 0: DrawGraphAtPoint(x, y, opaque, 0); break;
      case 1: DrawGraphAtPoint(x, y, keyed, 1); break;
      case 2: DrawGraphMirrored(x, y, keyed, 1); break;
      case 3: DrawGraphStretched(x, y, x + 46, y + 34, opaque, 0); break;
      case 4: DrawGraphStretched(x + 32, y + 32, x, y, keyed, 1); break;
      case 5: FillRectangle(x, y, x + 30, y + 12, PackScreenColor(i * 6, 255 - i * 5, 90)); break;
      case 6: OutlineRectangle(x, y, x + 25, y + 40, PackScreenColor(250, i * 3, 17)); break;
      case 7:
        if (alpha >= 0) DrawGraphAtPoint(x, y, alpha, 1);
        break;
    }
  }
  return screen.Frame();
}

}  // namespace

class Draw3DFrame : public ::testing::TestWithParam<int> {};

TEST_P(Draw3DFrame, Direct3DDrawsTheFrameThatSoftwareImagesDraw) {
  const std::vector<uint32_t> direct = DrawFrame(GetParam(), ScreenPath::Direct3D);
  const std::vector<uint32_t> software = DrawFrame(GetParam(), ScreenPath::SoftwareImages);
  ASSERT_EQ(direct.size(), software.size());
  ASSERT_FALSE(direct.empty());
  for (size_t i = 0; i < direct.size(); ++i) ASSERT_EQ(direct[i], software[i]) << "pixel " << i % 640 << "," << i / 640;
}

INSTANTIATE_TEST_SUITE_P(Bits, Draw3DFrame, ::testing::Values(16, 32));
