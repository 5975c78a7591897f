/*
 * Starts graphics for each test, hands out seeded images and, at the end, empties the engine's
 * tables before taking the devices down.
 */
#include "tests/engine/graphics/graphs/graphics_fixture.h"

#include "engine/graphics/graphics_system.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/text/font_record.h"

#include <random>

void GraphicsTest::SetUp() { graphics_.emplace(); }

void GraphicsTest::TearDown() {
  // Has to come first: while inactive is set, freeing graphs does nothing.
  GraphicsState.inactive = 0;
  EndGraphicsSystem();
  InitGraphicsSystem();  // empties the tables of whatever the test left
  for (int i = 0; i < imageCount_; ++i) FreeGraphImage(&images_[i]);
  direct3D_.reset();
  graphics_.reset();
}

void GraphicsTest::StartDirect3D() {
  direct3D_.emplace();
  ASSERT_TRUE(direct3D_->Started());
}

GraphImage& GraphicsTest::RandomImage(int width, int height, uint32_t seed) {
  // Room for eight images in one test; a ninth would need a larger images_.
  GraphImage& image = images_[imageCount_++];
  EXPECT_EQ(AllocGraphImage32(width, height, &image), 0);
  std::mt19937 random(seed);
  for (int i = 0; i < image.pitch * height; ++i) image.pixels[i] = static_cast<uint8_t>(random());
  return image;
}

// Each font holds one image record of its own.
int GraphicsTest::GraphImageRecords() { return CountImageRecords() - CountFonts(); }

int GraphicsTest::GraphSurfaces2D() { return CountSurfaces2D() - CountFonts(); }
