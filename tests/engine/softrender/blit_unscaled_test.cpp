#include "draw_cases.h"
#include "reference.h"
#include "test_images.h"

#include "engine/graphics/blend_tables.h"
#include "engine/graphics/graphics_state.h"
#include "engine/softrender/softrender.h"

#include <gtest/gtest.h>

using namespace softtest;

namespace {

constexpr int kDestWidth = 16, kDestHeight = 12;
constexpr IntRect kArea = {2, 1, 14, 10};

// Draws the case with the blit and with the reference and compares.
void CheckUnscaled(const DrawCase& c, std::mt19937& rng, bool clipped, int width) {
  const int type = c.wide ? 1 : 0;
  const int height = 1 + static_cast<int>(rng() % 5);
  const bool runTable = rng() % 2 == 0;
  const uint32_t transparent = c.kind == kPalette ? rng() % 4 : static_cast<uint32_t>(rng());
  auto src = MakeImage(width, height, type, c.kind, runTable, transparent);
  FillRandom(&src->m, &rng);
  if (runTable) BuildMemImgRunTable(&src->m);
  auto blend = MakeImage(width + static_cast<int>(rng() % 2), height, 2);
  FillRandom(&blend->m, &rng);
  auto dest = MakeImage(kDestWidth, kDestHeight, type);
  FillRandom(&dest->m, &rng);
  auto expected = MakeImage(kDestWidth, kDestHeight, type);
  CopyPixels(dest->m, &expected->m);

  int x, y;
  if (clipped) {
    x = static_cast<int>(rng() % (kDestWidth + width)) - width;
    y = static_cast<int>(rng() % (kDestHeight + height)) - height;
  } else {
    x = kArea.left + static_cast<int>(rng() % (kArea.right - kArea.left - width + 1));
    y = kArea.top + static_cast<int>(rng() % (kArea.bottom - kArea.top - height + 1));
  }
  GraphicsState.drawArea = kArea;
  SetBlend(c.mode, c.param, c.bright, c.mmx);
  const MEMIMG* blendImage = c.blend ? &blend->m : nullptr;
  BlitSoftImage(&dest->m, &src->m, x, y, c.trans, blendImage);
  ref::BlitUnscaled(&expected->m, src->m, x, y, c.trans, blendImage);
  const std::string diff = FirstDifference(dest->m, expected->m);
  ASSERT_TRUE(diff.empty()) << c.Describe() << " width " << width << " height " << height
                            << " at (" << x << ", " << y << ") run table " << runTable << ": "
                            << diff;
}

}  // namespace

// Every case against the reference, inside the draw area (where a transparent
// draw with a run table takes the run-table walk) and partly clipped.
TEST(BlitSoftImage, MatchesTheReferenceInEveryCase) {
  ResetDrawState(kDestWidth, kDestHeight);
  std::mt19937 rng(20240611);
  ForEachDrawCase([&](const DrawCase& c) {
    for (int width : {1 + static_cast<int>(rng() % 9), 2 + 2 * static_cast<int>(rng() % 4)}) {
      CheckUnscaled(c, rng, false, width);
      CheckUnscaled(c, rng, true, width);
    }
  });
}
